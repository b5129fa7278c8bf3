// Themes on the command line: --theme on the commands that draw a chart, and the
// contact sheet of every registered theme.
#include "cli/Commands.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "themes/ChartTheme.h"
#include "tools/Registration.h"

#include <QPainter>

namespace plotiva::cli {

const TChartThemeClass* ParseTheme(const QString& Text) {
  RegisterThemes();
  // The text is trimmed before the lookup. The error gives the valid numbers as 0 to one less than
  // the registered count.
  if (const TChartThemeClass* Class = FindTheme(Text.trimmed())) return Class;
  throw EKelError(QStringLiteral("--theme: no theme '%1' (0 to %2, a name or a class name)")
                      .arg(Text.left(100))
                      .arg(ChartThemes().Count() - 1));
}

void ApplyThemeOption(TChart& Chart, const TArguments& Parsed, int PaletteIndex) {
  // Nothing changes when --theme is absent. PaletteIndex goes through to ApplyChartTheme
  // unchanged.
  if (const auto Text = Parsed.Value(QStringLiteral("--theme"))) {
    RegisterTools(); // the facts theme adds a tool
    ApplyChartTheme(*ParseTheme(*Text), Chart, PaletteIndex);
  }
}

namespace {

constexpr int SheetColumns = 4;

// The same sample chart for every theme: bars and a line with marks, a title.
QImage RenderThemeSample(const TChartThemeClass& Theme, TSize Cell) {
  TChart Chart;
  Chart.SetBounds(Cell.Width, Cell.Height);
  Chart.Title().SetText({QStringLiteral("Sales")});
  auto* Bars = new TBarSeries(&Chart);
  auto* Line = new TLineSeries(&Chart);
  Chart.AddSeries(Bars);
  Chart.AddSeries(Line);
  // Bars take the values in order. The line takes them reversed, less one: 7, 5, 8, 4, 6, 3.
  const double Values[] = {4, 7, 5, 9, 6, 8};
  for (int i = 0; i < 6; ++i) {
    Bars->Add(Values[i]);
    Line->Add(Values[5 - i] - 1);
  }
  ApplyChartTheme(Theme, Chart);
  THeadlessHost Host(Chart, Cell.Width, Cell.Height);
  return Host.Render();
}

} // namespace

QImage RenderThemeSheet(TSize Cell) {
  RegisterThemes();
  RegisterTools();
  const int Count = ChartThemes().Count();
  // Rounded up, so 10 themes fill 3 rows of 4 with two empty cells.
  const int Rows = (Count + SheetColumns - 1) / SheetColumns;
  constexpr int CaptionHeight = 22;
  // Each row holds a 22-pixel caption above a cell-sized sample.
  QImage Sheet(SheetColumns * Cell.Width, Rows * (Cell.Height + CaptionHeight),
               QImage::Format_RGB32);
  // A null image means the sheet could not be allocated.
  if (Sheet.isNull()) throw EKelError(QStringLiteral("the theme sheet is too large for memory"));
  Sheet.setDotsPerMeterX(3780);
  Sheet.setDotsPerMeterY(3780);
  Sheet.fill(Qt::white);
  QPainter Painter(&Sheet);
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(13);
  Painter.setFont(Font);
  TThemeNames Names;
  AddThemeNames(Names);
  for (int i = 0; i < Count; ++i) {
    // Theme i sits in column i mod 4 and row i div 4. For example i = 5 is column 1, row 1.
    const int Left = (i % SheetColumns) * Cell.Width,
              Top = (i / SheetColumns) * (Cell.Height + CaptionHeight);
    // The caption reads "index: name" and is centred in the strip above the sample.
    Painter.drawText(QRect(Left, Top, Cell.Width, CaptionHeight), Qt::AlignCenter,
                     QStringLiteral("%1: %2").arg(i).arg(Names[std::size_t(i)].first));
    Painter.drawImage(Left, Top + CaptionHeight,
                      RenderThemeSample(*Names[std::size_t(i)].second, Cell));
  }
  return Sheet;
}

} // namespace plotiva::cli
