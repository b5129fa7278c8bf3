// Registration of the data-source and chart-import classes.
#pragma once

namespace plotiva {
// By name for documents, and the sources in the list the editors offer.
void RegisterDataSourceClasses();
} // namespace plotiva
