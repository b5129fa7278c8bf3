// plotiva import for XML documents, formulas and workbooks: an XML file or address
// fills the chart with the document's series (or one series of --series CLASS),
// --expression samples a formula of x into one series, and a workbook fills one
// series from a --range of a --sheet, or offers a sheet's used range as a table.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/PictureOutput.h"
#include "core/Exceptions.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "engine/HeadlessHost.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "io/Download.h"
#include "io/ExcelSource.h"
#include "io/ExpressionSource.h"
#include "io/Registration.h"
#include "io/TableChart.h"
#include "io/WorkbookTable.h"
#include "io/XMLSource.h"
#include "tools/Registration.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cmath>

namespace plotiva::cli {

namespace {

// An XML document by its name (.xml, also at the end of an address), or a local
// file whose first character after blanks and a byte-order mark is '<'.
bool IsXmlInput(const QString& Input) {
  QString Path = Input.trimmed();
  if (IsURL(Path)) Path = Path.section(u'?', 0, 0).section(u'#', 0, 0);
  if (Path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) return true;
  // An address that does not end in .xml is not XML. Its content is never fetched for sniffing.
  if (IsURL(Path)) return false;
  QFile File(Path);
  // A path that cannot be opened is simply not XML. The text reader reports the problem later.
  if (!File.open(QIODevice::ReadOnly)) return false;
  // Only the first 64 bytes are decoded. Leading blanks are trimmed before the '<' test.
  const QString Head = XmlDocumentText(File.read(64)).trimmed();
  return Head.startsWith(u'<');
}

// A local file whose first bytes are a workbook's.
bool IsWorkbookInput(const QString& Input) {
  // Addresses are never workbooks here. A local file is judged by its first 8 bytes, or fewer if
  // it is shorter.
  if (IsURL(Input)) return false;
  QFile File(Input);
  return File.open(QIODevice::ReadOnly) && HasWorkbookSignature(File.read(8));
}

// "B2:B20" of Option, split at its colon.
std::pair<QString, QString> ParseRangeOption(const QString& Option, const QString& Text) {
  // The first colon splits the text, so "A1:B2:C3" gives "A1" and "B2:C3". "B2", ":B20" and "B2:"
  // are refused.
  const qsizetype Colon = Text.indexOf(u':');
  if (Colon <= 0 || Colon == Text.size() - 1)
    throw EUsageError(
        QStringLiteral("bad %1 '%2', expected FROM:TO such as B2:B20").arg(Option, Quoted(Text)));
  return {Text.left(Colon), Text.mid(Colon + 1)};
}

// A number of an option, written with "." (as scripts write them); a usage error
// naming the option otherwise.
double ParseNumberOption(const QString& Option, const QString& Text) {
  // English settings make "." the decimal mark whatever the locale. Infinity and NaN are refused
  // as well as unreadable text.
  const std::optional<double> Value = KelStrToFloat(Text, TKelFormatSettings::English());
  if (!Value || !std::isfinite(*Value))
    throw EUsageError(QStringLiteral("bad %1 '%2', expected a number").arg(Option, Quoted(Text)));
  return *Value;
}

// The same registrations the text import makes before building a chart.
void StartLibrary() {
  StartChartLibrary();
  RegisterTools();
  RegisterDataSourceClasses();
}

int RunXmlImport(const QString& Input, const TArguments& Parsed, TCommandContext& Context) {
  // The output is checked before any library setup, so a missing -o or a wrong suffix is reported
  // first.
  const TImportOutput Output = ImportOutput(Parsed);
  StartLibrary();
  TChart Chart;
  Chart.SetBounds(Output.Size.Width, Output.Size.Height);
  auto* Source = new TKelXMLSource(&Chart);
  Source->SetName(QStringLiteral("XMLSource1"));
  // An existing local file is stored as an absolute path. An address is kept as given.
  Source->SetFileName(QFileInfo::exists(Input) ? QFileInfo(Input).absoluteFilePath() : Input);
  if (const auto Node = Parsed.Value(QStringLiteral("--node"))) Source->SetSeriesNode(*Node);
  // One series of the class asked for, else every series the document holds.
  if (const auto Class = Parsed.Value(QStringLiteral("--series")))
    Source->SetSeries(&AddSeriesOfClass(Chart, *Class, -1));
  else
    Source->SetChart(&Chart);
  // Activation reads the document into the chart. WriteImported keeps the source in the document
  // only with --link.
  Source->SetActive(true);
  return WriteImported(Chart, {Source}, Output, Parsed, Context);
}

// Without --range the sheet's used range, as a table; with it one series.
int RunWorkbookImport(const QString& Input, const TArguments& Parsed, TCommandContext& Context) {
  // Stored absolute, so a linked document does not depend on the working folder.
  const QString Path = QFileInfo(Input).absoluteFilePath();
  const auto Range = Parsed.Value(QStringLiteral("--range"));
  // --labels and --link only work with --range. When both are given, the error names --labels.
  if (!Range && (Parsed.Has(QStringLiteral("--labels")) || Parsed.Has(QStringLiteral("--link"))))
    throw EUsageError(QStringLiteral("%1 needs --range")
                          .arg(Parsed.Has(QStringLiteral("--labels")) ? QStringLiteral("--labels")
                                                                      : QStringLiteral("--link")));
  StartLibrary();
  // An empty or missing --sheet means the first sheet SheetNames lists. A workbook with none is an
  // error.
  QString Sheet = Parsed.Value(QStringLiteral("--sheet")).value_or(QString());
  if (Sheet.isEmpty()) {
    const QStringList Sheets = TKelExcelSource::SheetNames(Path);
    if (Sheets.isEmpty()) throw EKelError(QStringLiteral("%1 holds no worksheet").arg(Input));
    Sheet = Sheets.first();
  }
  const QString Class = Parsed.Value(QStringLiteral("--series")).value_or(QStringLiteral("auto"));
  const QString SeriesClass = Class == u"auto" ? QStringLiteral("TLineSeries") : Class;
  if (!Range) {
    // Without --range the sheet's used range is read as a whole table, one series per column as
    // FillChartFromTable decides.
    const TWorkbookTable Table = WorkbookTable(OpenWorkbook(Path)->Sheet(Sheet), Input);
    // --describe is handled before ImportOutput, so it works without -o and refuses it when given.
    if (Parsed.Has(QStringLiteral("--describe"))) {
      if (Parsed.Has(QStringLiteral("--output")))
        throw EUsageError(QStringLiteral("--describe takes neither -o nor --field"));
      Context.Out << QString::fromUtf8(QJsonDocument(TableLayoutToJson(Table.Layout)).toJson());
      return 0;
    }
    const TImportOutput Output = ImportOutput(Parsed);
    TChart Chart;
    Chart.SetBounds(Output.Size.Width, Output.Size.Height);
    FillChartFromTable(Chart, Table.Layout, Table.Data,
                       [&]() -> TChartSeries& { return AddSeriesOfClass(Chart, SeriesClass, -1); });
    return WriteImported(Chart, {}, Output, Parsed, Context);
  }
  // --range and --labels are parsed before the --describe check, so a malformed range is reported
  // ahead of that conflict.
  const auto [From, To] = ParseRangeOption(QStringLiteral("--range"), *Range);
  // Left as two empty strings when --labels is absent, and handed to the source as such.
  std::pair<QString, QString> Labels;
  if (const auto Text = Parsed.Value(QStringLiteral("--labels")))
    Labels = ParseRangeOption(QStringLiteral("--labels"), *Text);
  if (Parsed.Has(QStringLiteral("--describe")))
    throw EUsageError(QStringLiteral("--describe takes no --range"));
  const TImportOutput Output = ImportOutput(Parsed);
  TChart Chart;
  Chart.SetBounds(Output.Size.Width, Output.Size.Height);
  TChartSeries& Series = AddSeriesOfClass(Chart, SeriesClass, -1);
  auto* Source = new TKelExcelSource(&Chart);
  Source->SetName(QStringLiteral("ExcelSource1"));
  Source->SetFileName(Path);
  Source->SetWorkSheet(Sheet);
  Source->SetRangeFrom(From);
  Source->SetRangeTo(To);
  Source->SetLabelsFrom(Labels.first);
  Source->SetLabelsTo(Labels.second);
  Source->SetSeries(&Series);
  // Activation fills the single series from the range, with labels from the labels range when one
  // was given.
  Source->SetActive(true);
  return WriteImported(Chart, {Source}, Output, Parsed, Context);
}

int RunExpressionImport(const TArguments& Parsed, TCommandContext& Context) {
  // A formula has no SOURCE, so any positional argument is refused.
  if (!Parsed.Positional().isEmpty())
    throw EUsageError(QStringLiteral("unexpected argument '%1' with --expression")
                          .arg(Quoted(Parsed.Positional().first())));
  const TImportOutput Output = ImportOutput(Parsed);
  // Each option falls back to its default when absent. When present, it must parse as a finite
  // number, or the error names it.
  const auto Number = [&](const char* Option, double Default) {
    const auto Text = Parsed.Value(QString::fromLatin1(Option));
    return Text ? ParseNumberOption(QString::fromLatin1(Option), *Text) : Default;
  };
  // With no options, x runs from 0 to 359 in steps of 5.
  const double From = Number("--from", 0), To = Number("--to", 359), Step = Number("--step", 5);
  QStringList Variables;
  for (const QString& Entry : Parsed.Values(QStringLiteral("--var"))) {
    const qsizetype Equals = Entry.indexOf(u'=');
    // The name before "=" must not be empty. "=2" and "a" are both refused.
    if (Equals <= 0)
      throw EUsageError(QStringLiteral("bad --var '%1', expected NAME=VALUE").arg(Quoted(Entry)));
    // Checked here; the source reads "." as the decimal mark in any locale.
    ParseNumberOption(QStringLiteral("--var"), Entry.mid(Equals + 1));
    // The whole "NAME=VALUE" text is kept, not just the checked number.
    Variables << Entry;
  }
  StartLibrary();
  TChart Chart;
  Chart.SetBounds(Output.Size.Width, Output.Size.Height);
  // The series class defaults to TLineSeries.
  TChartSeries& Series = AddSeriesOfClass(
      Chart, Parsed.Value(QStringLiteral("--series")).value_or(QStringLiteral("TLineSeries")), -1);
  auto* Source = new TKelExpressionSource(&Chart);
  Source->SetName(QStringLiteral("ExpressionSource1"));
  // --expression is present here, because RunSourceImport calls this only when it is given.
  Source->SetExpression(*Parsed.Value(QStringLiteral("--expression")));
  // Checked after the source takes the text, against what Expression() returns.
  if (Source->Expression().isEmpty()) throw EKelError(QStringLiteral("Expression is empty."));
  Source->SetRangeFrom(From);
  Source->SetRangeTo(To);
  Source->SetStep(Step);
  Source->SetVariables(Variables);
  Source->SetSeries(&Series);
  Source->SetActive(true);
  return WriteImported(Chart, {Source}, Output, Parsed, Context);
}

} // namespace

// Shared by the XML, workbook and formula imports. It needs -o with a .kel or .png suffix,
// compared without case.
TImportOutput ImportOutput(const TArguments& Parsed) {
  TImportOutput Output;
  const auto Path = Parsed.Value(QStringLiteral("--output"));
  if (!Path) throw EUsageError(QStringLiteral("missing -o OUT"));
  Output.Path = *Path;
  const QString Suffix = QFileInfo(Output.Path).suffix();
  Output.Document = Suffix.compare(u"kel", Qt::CaseInsensitive) == 0;
  if (!Output.Document && Suffix.compare(u"png", Qt::CaseInsensitive) != 0)
    throw EUsageError(QStringLiteral("-o takes a .kel or .png file"));
  if (const auto Text = Parsed.Value(QStringLiteral("--size")))
    Output.Size = ParseSizeOption(*Text);
  return Output;
}

int WriteImported(TChart& Chart, const std::vector<TComponent*>& Sources,
                  const TImportOutput& Output, const TArguments& Parsed, TCommandContext& Context) {
  // The theme is applied before counting and writing, so it covers every series the source added.
  ApplyThemeOption(Chart, Parsed, -1);
  int Points = 0;
  for (const TChartSeries* S : Chart.SeriesList())
    Points += S->Count();
  const QString Where = QFileInfo(Output.Path).absoluteFilePath();
  if (Output.Document) {
    // Sources go into the document only with --link. Otherwise it keeps the points alone.
    const std::vector<TComponent*> Linked =
        Parsed.Has(QStringLiteral("--link")) ? Sources : std::vector<TComponent*>();
    SaveFile(Output.Path, [&](QIODevice& Device) { StoreChartDocument(Chart, Linked, Device); });
    // Always reports "N series, M points", even for a single series.
    Context.Out << "Wrote " << Where << " (" << Chart.SeriesCount() << " series, " << Points
                << " points)\n";
    return 0;
  }
  // The chart is rendered headless at the output size before SavePicture writes the .png.
  THeadlessHost Host(Chart, Output.Size.Width, Output.Size.Height);
  Host.Render();
  SavePicture(Chart, Output.Path, Output.Size.Width, Output.Size.Height, Parsed);
  Context.Out << "Wrote " << Where << " (" << Output.Size.Width << "x" << Output.Size.Height << ", "
              << Chart.SeriesCount() << " series, " << Points << " points)\n";
  return 0;
}

std::vector<TOptionDef> SourceImportOptionDefs() {
  return {{QStringLiteral("--node"), QString(), QStringLiteral("TITLE")},
          {QStringLiteral("--expression"), QString(), QStringLiteral("FORMULA")},
          {QStringLiteral("--from"), QString(), QStringLiteral("X")},
          {QStringLiteral("--to"), QString(), QStringLiteral("X")},
          {QStringLiteral("--step"), QString(), QStringLiteral("DX")},
          {QStringLiteral("--var"), QString(), QStringLiteral("NAME=VALUE"), false, true},
          {QStringLiteral("--sheet"), QString(), QStringLiteral("NAME")},
          {QStringLiteral("--range"), QString(), QStringLiteral("FROM:TO")},
          {QStringLiteral("--labels"), QString(), QStringLiteral("FROM:TO")}};
}

std::optional<int> RunSourceImport(const TArguments& Parsed, TCommandContext& Context) {
  // The order decides which importer takes the input: formula first, then workbook, then XML. Each
  // step refuses options that belong to the earlier ones.
  if (Parsed.Has(QStringLiteral("--expression"))) return RunExpressionImport(Parsed, Context);
  for (const char* Option : {"--from", "--to", "--step", "--var"})
    if (Parsed.Has(QString::fromLatin1(Option)))
      throw EUsageError(QStringLiteral("%1 needs --expression").arg(QString::fromLatin1(Option)));
  // A workbook is recognised by its bytes, not its name, and only for exactly one local positional
  // argument.
  if (Parsed.Positional().size() == 1 && IsWorkbookInput(Parsed.Positional().first()))
    return RunWorkbookImport(Parsed.Positional().first(), Parsed, Context);
  for (const char* Option : {"--sheet", "--range", "--labels"})
    if (Parsed.Has(QString::fromLatin1(Option)))
      throw EUsageError(QStringLiteral("%1 needs a workbook (xlsx, ods or xls)")
                            .arg(QString::fromLatin1(Option)));
  if (Parsed.Positional().size() == 1 && IsXmlInput(Parsed.Positional().first()))
    return RunXmlImport(Parsed.Positional().first(), Parsed, Context);
  if (Parsed.Has(QStringLiteral("--node")))
    throw EUsageError(QStringLiteral("--node needs an XML document"));
  // Not a formula, workbook or XML document. RunImport goes on to read the input as delimited
  // text.
  return std::nullopt;
}

} // namespace plotiva::cli
