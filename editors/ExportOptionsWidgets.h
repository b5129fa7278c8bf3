// The settings page of each picture format's options, made from the options object.
#pragma once

class QWidget;

namespace plotiva {

class TKelExportOptions;

// A page that edits Options in place, or null when the options have nothing to show.
QWidget* CreateExportOptionsWidget(TKelExportOptions& Options, QWidget* Parent);

} // namespace plotiva
