#pragma once

namespace plotiva {

// Registers the database chart, the data sets and links, and the database and
// cross-tab sources with the class registry and the list of source classes.
void RegisterDatabaseClasses();

} // namespace plotiva
