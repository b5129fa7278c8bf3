// plotiva import: a chart filled from a delimited text file or a web address,
// written as a chart document (with the source itself on request) or a picture.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/PictureOutput.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "io/Download.h"
#include "io/Registration.h"
#include "io/TableChart.h"
#include "io/TableReader.h"
#include "io/TextSource.h"
#include "tools/Registration.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace plotiva::cli {

namespace {

// "NAME:COLUMN" with a column from 1 up.
std::pair<QString, int> ParseField(const QString& Text) {
  // The last colon splits the text, so a name may hold colons: "a:b:3" gives name "a:b" and column
  // 3. A missing colon (-1) or an empty name (0) is a usage error.
  const qsizetype Colon = Text.lastIndexOf(u':');
  if (Colon <= 0)
    throw EUsageError(QStringLiteral("bad --field '%1', expected NAME:COLUMN").arg(Quoted(Text)));
  // The text after the colon goes to ParseWholeNumber with 1 and 100000 as its bounds, and its
  // errors name the option "--field".
  return {Text.left(Colon),
          int(ParseWholeNumber(QStringLiteral("--field"), Text.mid(Colon + 1), 1, 100000))};
}

// The one character (or TAB written as \t) that separates the fields.
QString ParseSeparator(const QString& Text) {
  // The two characters backslash and t stand for a real TAB, and the word "spaces" stands for one
  // blank. Any other text must be exactly one character long.
  if (Text == u"\\t") return QStringLiteral("\t");
  if (Text == u"spaces") return QStringLiteral(" ");
  if (Text.size() != 1)
    throw EUsageError(
        QStringLiteral("bad --separator '%1', expected one character").arg(Quoted(Text)));
  return Text;
}

// Calls Read with the source: a file, or the download of an address.
void ReadSource(const QString& Input, const std::function<void(QIODevice&)>& Read) {
  // An address is trimmed and downloaded through ReadURL. The lambda builds the failure message
  // from the download's code and text, with the address added.
  if (IsURL(Input)) {
    ReadURL(
        Input.trimmed(),
        [&](const TDownloadResult& R) {
          return FormatMsg(TMsg::SourceSeriesDownloadFailed, {R.Code, Input + u' ' + R.Text});
        },
        Read);
    return;
  }
  QFile File(Input);
  // A file that cannot be opened is an EKelError that carries the path and Qt's error text.
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("%1: %2").arg(Input, File.errorString()));
  Read(File);
}

// The table the source holds, as the reader proposes it (with what the options
// fix), its values, and a series per numeric column.
struct TImportedTable {
  TTableLayout Layout;
  TTableData Data;
};

TImportedTable ReadImportTable(const QString& Input, const TTableLayoutHints& Hints,
                               bool DescribeOnly) {
  TImportedTable Table;
  // The sample and the full read both use the one device handed to the callback, in this order.
  // ProposeTableLayout works from the sample only, with Hints fixing what the options gave. With
  // DescribeOnly, Data stays default-built.
  ReadSource(Input, [&](QIODevice& Device) {
    Table.Layout = ProposeTableLayout(ReadTableSample(Device), Input, Hints);
    if (!DescribeOnly) Table.Data = ReadTable(Device, Table.Layout, Input);
  });
  return Table;
}

} // namespace

int RunImport(const TArguments& Parsed, TCommandContext& Context) {
  // The database importer and then the source importer each return nullopt when the arguments are
  // not theirs. Only then is the input treated as delimited text.
  if (const std::optional<int> Status = RunDatabaseImport(Parsed, Context)) return *Status;
  if (const std::optional<int> Status = RunSourceImport(Parsed, Context)) return *Status;
  // Exactly one SOURCE is needed. With none the error says it is missing; with more, it quotes the
  // second one.
  if (Parsed.Positional().size() != 1)
    throw EUsageError(
        Parsed.Positional().isEmpty()
            ? QStringLiteral("missing SOURCE")
            : QStringLiteral("unexpected argument '%1'").arg(Quoted(Parsed.Positional().at(1))));
  const QString Input = Parsed.Positional().first();
  const bool Describe = Parsed.Has(QStringLiteral("--describe"));
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  if (!Output && !Describe) throw EUsageError(QStringLiteral("missing -o OUT"));
  // --describe needs no output. It refuses -o and --field, since it only prints the proposed
  // layout.
  if (Describe && (Output || Parsed.Has(QStringLiteral("--field"))))
    throw EUsageError(QStringLiteral("--describe takes neither -o nor --field"));
  if (Describe) {
    TTableLayoutHints Hints;
    if (const auto Text = Parsed.Value(QStringLiteral("--separator")))
      Hints.Separator = ParseSeparator(*Text)[0].unicode();
    if (Parsed.Has(QStringLiteral("--header"))) Hints.Header = true;
    const TTableLayout Layout = ReadImportTable(Input, Hints, true).Layout;
    Context.Out << QString::fromUtf8(QJsonDocument(TableLayoutToJson(Layout)).toJson());
    return 0;
  }
  // The output suffix is compared without case, so "OUT.KEL" is a chart document and "OUT.PNG" a
  // picture. Any other suffix is refused.
  const bool Document = QFileInfo(*Output).suffix().compare(u"kel", Qt::CaseInsensitive) == 0;
  if (!Document && QFileInfo(*Output).suffix().compare(u"png", Qt::CaseInsensitive) != 0)
    throw EUsageError(QStringLiteral("-o takes a .kel or .png file"));
  // Used for the chart bounds, for the render and for the picture, unless --size replaces it.
  TSize Size{400, 250};
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) Size = ParseSizeOption(*Text);
  std::optional<QString> Separator;
  if (const auto Text = Parsed.Value(QStringLiteral("--separator")))
    Separator = ParseSeparator(*Text);
  std::vector<std::pair<QString, int>> Fields;
  for (const QString& Field : Parsed.Values(QStringLiteral("--field")))
    Fields.push_back(ParseField(Field));

  StartChartLibrary();
  RegisterTools();
  RegisterDataSourceClasses();
  TChart Chart;
  Chart.SetBounds(Size.Width, Size.Height);
  // "auto", which is also the value when --series is absent, becomes a line series.
  QString SeriesClass = Parsed.Value(QStringLiteral("--series")).value_or(QStringLiteral("auto"));
  if (SeriesClass == u"auto") SeriesClass = QStringLiteral("TLineSeries");
  const bool Link = Parsed.Has(QStringLiteral("--link"));
  const bool Header = Parsed.Has(QStringLiteral("--header"));
  std::vector<TComponent*> Sources;
  // The manual path builds a single series, filled by a text source. The table path below may
  // create one series per column through FillChartFromTable.
  if (!Fields.empty() || Link) {
    // Manual fields, and documents that keep reading the source: one series filled
    // by the text source itself.
    TChartSeries& Series = AddSeriesOfClass(Chart, SeriesClass, -1);
    auto* Source = new TSeriesTextSource(&Chart);
    Source->SetName(QStringLiteral("TextSource1"));
    Source->SetSeries(&Series);
    // An existing local file is stored by its absolute path. Other input, such as an address, is
    // stored as given.
    Source->SetFileName(QFileInfo::exists(Input) ? QFileInfo(Input).absoluteFilePath() : Input);
    if (!Fields.empty()) {
      for (const auto& [Name, Column] : Fields)
        Source->AddField(Name, Column);
      if (Separator) Source->SetFieldSeparator(*Separator);
      // Header lines are set here only with manual fields. Without fields, FixFields below
      // receives the separator and header after activation.
      Source->SetHeaderLines(Header ? 1 : 0);
    }
    // Activation is what fills the series from the source.
    Source->SetActive(true);
    if (Fields.empty() && (Separator || Header))
      Source->FixFields(Separator, Header ? std::optional<int>(1) : std::nullopt);
    // Without --link the document keeps the points only.
    if (Link)
      Sources.push_back(Source);
    else
      delete Source;
  } else {
    TTableLayoutHints Hints;
    if (Separator) Hints.Separator = (*Separator)[0].unicode();
    if (Header) Hints.Header = true;
    // Without --link or fields, the whole table is read here. FillChartFromTable calls the lambda
    // each time it needs another series of the chosen class.
    const TImportedTable Table = ReadImportTable(Input, Hints, false);
    FillChartFromTable(Chart, Table.Layout, Table.Data,
                       [&]() -> TChartSeries& { return AddSeriesOfClass(Chart, SeriesClass, -1); });
    // The warning is plural except at exactly one row: 1 gives "1 row", 3 gives "3 rows".
    if (Table.Data.SkippedRows > 0)
      Context.Err << "plotiva import: warning: " << Table.Data.SkippedRows << " row"
                  << (Table.Data.SkippedRows == 1 ? "" : "s") << " of " << Input
                  << " skipped: they do not fit the table\n";
  }
  // The theme is applied after the series exist, so it reaches all of them.
  ApplyThemeOption(Chart, Parsed, -1);
  if (Parsed.Has(QStringLiteral("--gapless")))
    for (TChartSeries* Series : Chart.SeriesList())
      if (const TPropInfo* Gaps = Series->ClassInfo().FindProperty(QStringLiteral("HideDateGaps")))
        Gaps->SetValue(*Series, true);
  // Points total every series. With 2 series of 10 and 12 points the text reads "2 series, 22
  // points", and a single series of 10 reads "10 points".
  int Points = 0;
  for (int i = 0; i < Chart.SeriesCount(); ++i)
    Points += Chart.Series(i)->Count();
  const QString Counted =
      Chart.SeriesCount() == 1
          ? QStringLiteral("%1 points").arg(Points)
          : QStringLiteral("%1 series, %2 points").arg(Chart.SeriesCount()).arg(Points);

  if (Document) {
    // Sources holds the text source only with --link, so without it the document stores the points
    // alone.
    SaveFile(*Output, [&](QIODevice& Device) { StoreChartDocument(Chart, Sources, Device); });
    Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Counted << ")\n";
    return 0;
  }
  // The chart is rendered headless at the output size before SavePicture writes it. The earlier
  // suffix check means the file here is always a .png.
  THeadlessHost Host(Chart, Size.Width, Size.Height);
  Host.Render();
  SavePicture(Chart, *Output, Size.Width, Size.Height, Parsed);
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Size.Width << "x"
              << Size.Height << ", " << Counted << ")\n";
  return 0;
}

} // namespace plotiva::cli
