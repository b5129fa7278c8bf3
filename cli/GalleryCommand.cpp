// plotiva gallery: every registered series (or function) type with its
// sub-styles, as a contact sheet of live samples or as a list.
#include "canvas/Filter.h"
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "engine/GalleryPanel.h"
#include "engine/Palettes.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>

namespace plotiva::cli {

namespace {

// The caption column is this many pixels wide at the left of each sheet row. Its text is inset 6
// pixels on each side.
constexpr int CaptionWidth = 150;

struct TSheetOptions {
  bool Functions = false;
  bool View3D = false;
  bool Smooth = false;
  int Palette = NewChartPaletteIndex;
  // By default a cell is 160x120 and uses the new chart palette; --palette and --cell change
  // these.
  TSize Cell{160, 120};
};

// The entries a gallery of this kind shows, in registry order.
std::vector<const TKelSeriesType*> GalleryEntries(bool Functions) {
  std::vector<const TKelSeriesType*> Entries;
  const TKelSeriesTypes& Types = SeriesTypeRegistry();
  for (int i = 0; i < Types.Count(); ++i) {
    const TKelSeriesType& Entry = Types.Get(i);
    // An entry is shown only when it has gallery samples. A non-null FunctionClass marks the
    // function kind, so each gallery kind shows only its own entries.
    if (Entry.NumGallerySeries > 0 && (Entry.FunctionClass != nullptr) == Functions)
      Entries.push_back(&Entry);
  }
  return Entries;
}

// Sub-style names of an entry's row; function samples show the function alone.
QStringList RowStyles(const TKelSeriesType& Entry) {
  // A function entry, or one without a series class, gets no sub-styles and so fills a single
  // cell.
  return Entry.SeriesClass && !Entry.FunctionClass ? SubStyleNames(*Entry.SeriesClass)
                                                   : QStringList();
}

// The entry's samples across one row: each sub-style, or the entry alone.
QImage RenderRow(const TKelSeriesType& Entry, const TSheetOptions& Options) {
  // The row is at least one cell wide. For example, 4 sub-styles with 160x120 cells make a 640x120
  // panel.
  const int Cols = std::max<int>(1, int(RowStyles(Entry).size()));
  TMemorySettings Settings;
  TChartGalleryPanel Main(nullptr, &Settings);
  Main.SetView3D(Options.View3D);
  Main.SetSmooth(Options.Smooth);
  Main.SetPaletteIndex(Options.Palette);
  Main.SetDisplaySub(false);
  Main.SetNumCols(Cols);
  Main.SetNumRows(1);
  Main.SetBounds(Cols * Options.Cell.Width, Options.Cell.Height);
  Main.SelectChart(Main.CreateChart(Entry));
  // An entry without sub-styles is rendered from the main panel as its single sample.
  if (RowStyles(Entry).isEmpty()) {
    Main.SelectChart(nullptr);
    return Main.Render();
  }
  TChartGalleryPanel Sub(nullptr, &Settings);
  // The sub panel shares the settings object and is filled from the chart selected in the main
  // panel. It is what gets rendered for entries with sub-styles.
  Main.FillSubGallery(Sub);
  Sub.SelectChart(nullptr);
  return Sub.Render();
}

QImage RenderSheet(const TSheetOptions& Options) {
  const std::vector<const TKelSeriesType*> Entries = GalleryEntries(Options.Functions);
  // The sheet is as wide as its longest row. For example, with at most 5 styles and 160-pixel
  // cells it is 150 + 5*160 = 950 pixels wide.
  int MaxCols = 1;
  for (const TKelSeriesType* Entry : Entries)
    MaxCols = std::max<int>(MaxCols, int(RowStyles(*Entry).size()));
  // One row per registered entry: the sheet grows with the registries, within the
  // pixel budget of every picture.
  QString Error;
  // The sizes are computed in 64 bits so a large registry or cell cannot overflow int.
  // NewFilterImage returns a null image and sets Error when the size is refused.
  QImage Sheet =
      NewFilterImage(CaptionWidth + std::int64_t(MaxCols) * Options.Cell.Width,
                     std::max<std::int64_t>(1, std::int64_t(Entries.size())) * Options.Cell.Height,
                     QImage::Format_RGB32, Error);
  if (Sheet.isNull()) throw EKelError(Error);
  Sheet.setDotsPerMeterX(3780);
  Sheet.setDotsPerMeterY(3780);
  Sheet.fill(Qt::white);
  QPainter Painter(&Sheet);
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(13);
  Painter.setFont(Font);
  // Each row gets the caption "page: description", then the class name on the next line. The
  // samples follow to the right, with a light grey line on the row's last pixel row.
  for (int Row = 0; Row < int(Entries.size()); ++Row) {
    const TKelSeriesType& Entry = *Entries[std::size_t(Row)];
    const int Top = Row * Options.Cell.Height;
    const QString ClassName =
        Entry.FunctionClass ? Entry.FunctionClass->Name : Entry.SeriesClass->Name;
    Painter.setPen(Qt::black);
    Painter.drawText(QRect(6, Top, CaptionWidth - 12, Options.Cell.Height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     Entry.GalleryPage() + QStringLiteral(": ") + Entry.DescriptionLine() +
                         QStringLiteral("\n") + ClassName);
    // A row with fewer styles than the widest row leaves white space at its right.
    Painter.drawImage(CaptionWidth, Top, RenderRow(Entry, Options));
    Painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    Painter.drawLine(0, Top + Options.Cell.Height - 1, Sheet.width(),
                     Top + Options.Cell.Height - 1);
  }
  return Sheet;
}

void PrintList(QTextStream& Out, bool Json) {
  QJsonArray List;
  const TKelSeriesTypes& Types = SeriesTypeRegistry();
  // Unlike the sheet, the list includes every registry entry, also those with no gallery samples,
  // of both kinds.
  for (int i = 0; i < Types.Count(); ++i) {
    const TKelSeriesType& Entry = Types.Get(i);
    const QStringList Styles = RowStyles(Entry);
    if (!Json) {
      // Each entry is one tab-separated line of eight fields, with "-" for a missing class.
      Out << (Entry.FunctionClass ? "function" : "series") << '\t' << Entry.GalleryPage() << '\t'
          << Entry.DescriptionLine() << '\t'
          << (Entry.SeriesClass ? Entry.SeriesClass->Name : QStringLiteral("-")) << '\t'
          << (Entry.FunctionClass ? Entry.FunctionClass->Name : QStringLiteral("-")) << '\t'
          << Entry.NumGallerySeries << '\t' << Entry.SubIndex << '\t' << Styles.join(", ") << '\n';
      continue;
    }
    QJsonObject Item;
    Item[QStringLiteral("kind")] = Entry.FunctionClass ? "function" : "series";
    Item[QStringLiteral("page")] = Entry.GalleryPage();
    // The JSON gives the full description and null for a missing class, where the text form has
    // the description line and "-".
    Item[QStringLiteral("description")] = Entry.Description();
    Item[QStringLiteral("seriesClass")] =
        Entry.SeriesClass ? QJsonValue(Entry.SeriesClass->Name) : QJsonValue();
    Item[QStringLiteral("functionClass")] =
        Entry.FunctionClass ? QJsonValue(Entry.FunctionClass->Name) : QJsonValue();
    Item[QStringLiteral("numGallerySeries")] = Entry.NumGallerySeries;
    Item[QStringLiteral("subIndex")] = Entry.SubIndex;
    Item[QStringLiteral("subStyles")] = QJsonArray::fromStringList(Styles);
    List.append(Item);
  }
  if (Json) Out << QJsonDocument(List).toJson(QJsonDocument::Indented);
}

} // namespace

int ParsePalette(const QString& Text) {
  bool IsNumber = false;
  const int Number = Text.trimmed().toInt(&IsNumber);
  const TColorPalettes& Palettes = ColorPaletteList();
  // A number is accepted only from 0 to Count-1.
  if (IsNumber && Number >= 0 && Number < Palettes.Count()) return Number;
  // The name search runs only when the text is not a number, so an out-of-range number always
  // fails. A failure is a user error, not a usage error.
  for (int i = 0; !IsNumber && i < Palettes.Count(); ++i)
    if (Palettes.Name(i).compare(Text.trimmed(), Qt::CaseInsensitive) == 0) return i;
  throw EKelError(QStringLiteral("--palette: no palette '%1' (0 to %2 or a name)")
                      .arg(Text)
                      .arg(Palettes.Count() - 1));
}

int RunGallery(const TArguments& Parsed, TCommandContext& Context) {
  if (!Parsed.Positional().isEmpty())
    throw EUsageError(QStringLiteral("unexpected argument '%1'").arg(Parsed.Positional().first()));
  StartChartLibrary(0);
  // --list is handled before -o is looked at, so -o is not needed for it.
  if (Parsed.Has(QStringLiteral("--list"))) {
    PrintList(Context.Out, Parsed.Has(QStringLiteral("--json")));
    return 0;
  }
  const auto Output = Parsed.Value(QStringLiteral("--output"));
  if (!Output || Output->isEmpty())
    throw EUsageError(QStringLiteral("missing -o SHEET.png or --list"));
  TSheetOptions Options;
  Options.Functions = Parsed.Has(QStringLiteral("--functions"));
  Options.View3D = Parsed.Has(QStringLiteral("--3d"));
  Options.Smooth = Parsed.Has(QStringLiteral("--smooth"));
  if (const auto Text = Parsed.Value(QStringLiteral("--palette")))
    Options.Palette = ParsePalette(*Text);
  if (const auto Text = Parsed.Value(QStringLiteral("--cell"))) {
    const auto Cell = ParseSize(*Text);
    // A cell must be from 40x30 up to 2000x2000 pixels. Other sizes and unreadable text fail.
    if (!Cell || Cell->Width < 40 || Cell->Height < 30 || Cell->Width > 2000 || Cell->Height > 2000)
      throw EUsageError(QStringLiteral("bad --cell '%1', expected WxH from 40x30 to 2000x2000")
                            .arg(Quoted(*Text)));
    Options.Cell = *Cell;
  }
  // The output name is checked before any rendering work starts.
  CheckPngOutput(*Output);
  if (Parsed.Has(QStringLiteral("--themes"))) {
    // The theme sheet uses only the cell size; --functions, --3d, --smooth and --palette do not
    // affect it.
    WritePng(RenderThemeSheet(Options.Cell), *Output, Context);
    return 0;
  }
  // An empty registry is reported as an error rather than written out as a blank one-row sheet.
  if (GalleryEntries(Options.Functions).empty())
    throw EKelError(
        QStringLiteral("no %1 types are registered")
            .arg(Options.Functions ? QStringLiteral("function") : QStringLiteral("series")));
  WritePng(RenderSheet(Options), *Output, Context);
  return 0;
}

} // namespace plotiva::cli
