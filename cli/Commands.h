// The plotiva subcommands.
#pragma once

#include "cli/Arguments.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

namespace plotiva {
class TChart;
class TChartSeries;
class TComponent;
struct TChartThemeClass;
} // namespace plotiva

namespace plotiva::cli {

struct TCommandContext {
  QTextStream& Out;
  QTextStream& Err;
};

struct TCommand {
  QString Name;
  QString Summary;
  QString Operands; // "CHART", or empty for none
  std::vector<TOptionDef> Options;
  // Said after the options in the usage line: limits, options that exclude each other.
  QString Remarks;
  // Empty while the subcommand is not built yet. Gets the arguments parsed against
  // Options; returns the exit status.
  std::function<int(const TArguments& Parsed, TCommandContext& Context)> Run;
};

// "plotiva render CHART -o OUT [--size WxH] ...", from the command's own options.
QString CommandUsage(const TCommand& Command);

const std::vector<TCommand>& Commands();

// plotiva render, convert and info: chart documents.
int RunRender(const TArguments& Parsed, TCommandContext& Context);
int RunConvert(const TArguments& Parsed, TCommandContext& Context);
int RunInfo(const TArguments& Parsed, TCommandContext& Context);
// plotiva data: series data as text, XML, HTML or a spreadsheet.
int RunData(const TArguments& Parsed, TCommandContext& Context);
// plotiva gallery.
int RunGallery(const TArguments& Parsed, TCommandContext& Context);
// plotiva import.
int RunImport(const TArguments& Parsed, TCommandContext& Context);
// import's options for XML documents and formulas, and the import of those: none
// when the arguments ask for another kind of source.
std::vector<TOptionDef> SourceImportOptionDefs();
std::optional<int> RunSourceImport(const TArguments& Parsed, TCommandContext& Context);
// import's options for database queries and tables, and their import: none when
// SOURCE is no database address.
std::vector<TOptionDef> DatabaseImportOptionDefs();
std::optional<int> RunDatabaseImport(const TArguments& Parsed, TCommandContext& Context);
// Where an import writes: a chart document or a picture of a size.
struct TImportOutput {
  QString Path;
  bool Document = false;
  TSize Size{400, 250};
};
TImportOutput ImportOutput(const TArguments& Parsed);
// Writes the chart as a document (with Sources when --link asks) or a picture.
int WriteImported(TChart& Chart, const std::vector<TComponent*>& Sources,
                  const TImportOutput& Output, const TArguments& Parsed, TCommandContext& Context);
// A new series of the registered series class Name in Chart, with Samples sample
// values (0: its preferred count, -1: none); other names are user errors.
TChartSeries& AddSeriesOfClass(TChart& Chart, const QString& Name, int Samples);
// A user error unless Path names a .png file (the one picture format so far).
void CheckPngOutput(const QString& Path);
// Writes Image as PNG and says where; a user error when it cannot.
void WritePng(const QImage& Image, const QString& Path, TCommandContext& Context);
// The palette given by index or name (ignoring case); a user error otherwise.
int ParsePalette(const QString& Text);
// The theme given by registry index, description or class name (ignoring case); a
// user error otherwise.
const TChartThemeClass* ParseTheme(const QString& Text);
// Applies the theme of --theme, when given, with PaletteIndex (-1: the theme's own).
void ApplyThemeOption(TChart& Chart, const TArguments& Parsed, int PaletteIndex);
// One sample chart per registered theme, captioned, four to a row.
QImage RenderThemeSheet(TSize Cell);

// Runs the whole command line (without the program name); returns the exit status:
// 0 success, 1 a user error, 2 bad usage.
int RunCommandLine(const QStringList& Args, TCommandContext& Context);

} // namespace plotiva::cli
