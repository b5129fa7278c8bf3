// plotiva import: a chart filled from a delimited text file or a web address,
// written as a chart document (with the source itself on request) or a picture.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/PictureOutput.h"
#include "core/Exceptions.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "io/Registration.h"
#include "io/TextSource.h"
#include "tools/Registration.h"

#include <QFileInfo>

namespace plotiva::cli {

namespace {

// "NAME:COLUMN" with a column from 1 up.
std::pair<QString, int> ParseField(const QString& Text) {
  const qsizetype Colon = Text.lastIndexOf(u':');
  if (Colon <= 0)
    throw EUsageError(QStringLiteral("bad --field '%1', expected NAME:COLUMN").arg(Quoted(Text)));
  return {Text.left(Colon),
          int(ParseWholeNumber(QStringLiteral("--field"), Text.mid(Colon + 1), 1, 100000))};
}

// The one character (or TAB written as \t) that separates the fields.
QString ParseSeparator(const QString& Text) {
  if (Text == u"\\t") return QStringLiteral("\t");
  if (Text.size() != 1)
    throw EUsageError(QStringLiteral("bad --separator '%1', expected one character").arg(Quoted(Text)));
  return Text;
}

} // namespace

int RunImport(const TArguments& Parsed, TCommandContext& Context) {
  if (const std::optional<int> Status = RunSourceImport(Parsed, Context)) return *Status;
  if (Parsed.Positional().size() != 1)
    throw EUsageError(Parsed.Positional().isEmpty() ? QStringLiteral("missing SOURCE")
                                                    : QStringLiteral("unexpected argument '%1'")
                                                          .arg(Quoted(Parsed.Positional().at(1))));
  const QString Input = Parsed.Positional().first();
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  const bool Document = QFileInfo(*Output).suffix().compare(u"kel", Qt::CaseInsensitive) == 0;
  if (!Document && QFileInfo(*Output).suffix().compare(u"png", Qt::CaseInsensitive) != 0)
    throw EUsageError(QStringLiteral("-o takes a .kel or .png file"));
  TSize Size{400, 250};
  if (const auto Text = Parsed.Value(QStringLiteral("--size"))) Size = ParseSizeOption(*Text);
  std::optional<QString> Separator;
  if (const auto Text = Parsed.Value(QStringLiteral("--separator"))) Separator = ParseSeparator(*Text);
  std::vector<std::pair<QString, int>> Fields;
  for (const QString& Field : Parsed.Values(QStringLiteral("--field")))
    Fields.push_back(ParseField(Field));

  StartChartLibrary();
  RegisterTools();
  RegisterDataSourceClasses();
  TChart Chart;
  Chart.SetBounds(Size.Width, Size.Height);
  TChartSeries& Series = AddSeriesOfClass(
      Chart, Parsed.Value(QStringLiteral("--series")).value_or(QStringLiteral("TLineSeries")), -1);
  auto* Source = new TSeriesTextSource(&Chart);
  Source->SetName(QStringLiteral("TextSource1"));
  Source->SetSeries(&Series);
  Source->SetFileName(QFileInfo::exists(Input) ? QFileInfo(Input).absoluteFilePath() : Input);
  const bool Header = Parsed.Has(QStringLiteral("--header"));
  if (!Fields.empty()) {
    for (const auto& [Name, Column] : Fields) Source->AddField(Name, Column);
    if (Separator) Source->SetFieldSeparator(*Separator);
    Source->SetHeaderLines(Header ? 1 : 0);
  }
  Source->SetActive(true);
  if (Fields.empty() && (Separator || Header))
    Source->FixFields(Separator, Header ? std::optional<int>(1) : std::nullopt);
  // Without --link the document keeps the points only.
  if (!Parsed.Has(QStringLiteral("--link"))) delete Source;

  if (Document) {
    std::vector<TComponent*> Sources;
    if (Parsed.Has(QStringLiteral("--link"))) Sources.push_back(Source);
    SaveFile(*Output, [&](QIODevice& Device) { StoreChartDocument(Chart, Sources, Device); });
    Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Series.Count()
                << " points)\n";
    return 0;
  }
  THeadlessHost Host(Chart, Size.Width, Size.Height);
  Host.Render();
  SavePicture(Chart, *Output, Size.Width, Size.Height, Parsed);
  Context.Out << "Wrote " << QFileInfo(*Output).absoluteFilePath() << " (" << Size.Width << "x"
              << Size.Height << ", " << Series.Count() << " points)\n";
  return 0;
}

} // namespace plotiva::cli
