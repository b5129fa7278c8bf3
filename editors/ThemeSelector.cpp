/*
 * The theme selector's rules and its dialog. TThemeSelection holds the chosen theme row, palette
 * row and 3D flag, plus a private preview chart. It rebuilds the preview by copying the real
 * chart's published properties and cloning each series with its points, so every choice is tried
 * on the preview only; Confirm writes the choice to the real chart in one change group.
 * TChartThemeSelector passes each list or check box change to the selection, then repaints the
 * swatch strip and the preview, and asks before closing while a choice is pending.
 * AddThemesEditorPage registers an editor hook that builds the embedded dialog on the page's first
 * visit.
 */
#include "editors/ThemeSelector.h"

#include "core/ChangeRecorder.h"
#include "core/ClassRegistry.h"
#include "core/Color.h"
#include "core/Messages.h"
#include "core/Properties.h"
#include "editors/ChartEditor.h"
#include "editors/ChartWidget.h"
#include "engine/HeadlessHost.h"
#include "engine/Palettes.h"
#include "engine/Series.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plotiva {

namespace {

// A copy of Source with its points, made in Chart.
void CloneSeriesInto(TChartSeries& Source, TCustomChart& Chart) {
  // The copy is made by class name through the registry, with Chart as its owner; a made component
  // that is not a series is deleted and nothing is added.
  TComponent* Made = TClassRegistry::Instance().CreateComponent(Source.ClassName(), Chart);
  auto* Copy = dynamic_cast<TChartSeries*>(Made);
  if (!Copy) {
    delete Made;
    return;
  }
  // Properties are copied before the series joins the chart, and the points after it has joined.
  Copy->Assign(Source);
  Chart.AddSeries(Copy);
  Copy->AssignValues(Source);
}

} // namespace

// ---- TThemeSelection -----------------------------------------------------------------

TThemeSelection::TThemeSelection(TCustomChart& Chart) : FChart(Chart) {
  // Themes are registered before their names are gathered. Theme list item 0 is "Current", so
  // theme row N (N > 0) stands for FThemes[N - 1].
  RegisterThemes();
  AddThemeNames(FThemes);
  FThemeItems << MsgText(TMsg::ThemeCurrent);
  for (const auto& Entry : FThemes)
    FThemeItems << Entry.first;
  // Palette row N (N > 0) stands for palette index N - 1; row 0 is the default.
  TColorPalettes::TItems Palettes;
  ColorPaletteList().AddTo(Palettes, true);
  for (const auto& Entry : Palettes)
    FPaletteItems << Entry.first;
}

void TThemeSelection::Show() {
  FThemeRow = 0;
  const int Palette = FChart.ColorPaletteIndex();
  // Example: chart palette index 3 gives row 4. Index 0, a negative index, or an index whose row
  // would fall past the list all give row 0.
  FPaletteRow = Palette > 0 && Palette + 1 < FPaletteItems.size() ? Palette + 1 : 0;
  FView3D = FChart.View3D();
  RebuildPreview();
  // Rebuilding is not a user choice, so Show leaves nothing pending.
  FPending = false;
}

void TThemeSelection::RebuildPreview() {
  // The old series and tools are cleared first, so the clones below do not pile up on earlier
  // ones.
  while (FPreview.SeriesCount() > 0)
    delete FPreview.Series(0);
  FPreview.Tools().Clear();
  // The preview keeps its own size (the widget showing it gives that), not the chart's.
  const int Width = FPreview.Width(), Height = FPreview.Height();
  // Copying the published properties would also copy the real chart's bounds, so the preview's own
  // size is put back right after.
  AssignPublishedProperties(FPreview, FChart);
  FPreview.SetBounds(Width, Height);
  for (int i = 0; i < FChart.SeriesCount(); ++i)
    CloneSeriesInto(*FChart.Series(i), FPreview);
  // The 3D flag comes from the selection, not the chart, so a ticked "View 3D" survives every
  // rebuild.
  FPreview.SetView3D(FView3D);
}

void TThemeSelection::ApplyChosenTheme(TCustomChart& Target) {
  // PaletteArgument passes -1 for the "Default" palette row and palette index Row - 1 otherwise.
  if (FThemeRow > 0)
    ApplyChartTheme(*FThemes[std::size_t(FThemeRow - 1)].second, Target, PaletteArgument());
}

void TThemeSelection::ChooseTheme(int Row) {
  // Rows out of range are ignored, including the -1 a QListWidget reports when it has no current
  // row.
  if (Row < 0 || Row >= FThemeItems.size()) return;
  FThemeRow = Row;
  // The preview is rebuilt before the theme is applied, so each theme starts from the real chart
  // rather than from the previous theme. Row 0 leaves the preview a plain copy of the chart.
  RebuildPreview();
  ApplyChosenTheme(FPreview);
  FPending = Row > 0;
}

void TThemeSelection::ChoosePalette(int Row) {
  if (Row < 0 || Row >= FPaletteItems.size()) return;
  FPaletteRow = Row;
  // A palette row only recolours the preview. "Default" rebuilds it and reapplies the chosen
  // theme, so the preview gets the theme's or the chart's own colours back. Either way something
  // is now pending.
  if (Row > 0) {
    FPreview.SetColorPaletteIndex(Row - 1);
  } else {
    RebuildPreview();
    ApplyChosenTheme(FPreview);
  }
  FPending = true;
}

void TThemeSelection::SetView3D(bool Value) {
  FView3D = Value;
  FPreview.SetView3D(Value);
  FPending = true;
}

void TThemeSelection::Confirm() {
  // Every change below is recorded under one change group named "Apply Theme", which lasts until
  // the function returns.
  const TChangeGroup Step(QStringLiteral("Apply Theme"));
  FChart.SetView3D(FView3D);
  // A chosen theme takes the palette through PaletteArgument. With "Current", only the palette is
  // set; palette row 0 passes index -1.
  if (FThemeRow > 0)
    ApplyChosenTheme(FChart);
  else
    FChart.SetColorPaletteIndex(FPaletteRow - 1);
  FPending = false;
}

std::vector<TColor> TThemeSelection::PreviewColors() const {
  // An empty preview palette falls back to the default palette for the swatches.
  return FPreview.ColorPalette.empty() ? DefaultColorPalette() : FPreview.ColorPalette;
}

// ---- TChartThemeSelector -------------------------------------------------------------

TChartThemeSelector::TChartThemeSelector(TCustomChart& Chart, bool Embedded, QWidget* Parent)
    : QDialog(Parent), FSelection(Chart), FEmbedded(Embedded) {
  setWindowTitle(QStringLiteral("Chart Theme Selector"));
  FThemes = new QListWidget(this);
  // The list items come straight from the selection, so a list row and a selection row are the
  // same number.
  FThemes->addItems(FSelection.ThemeItems());
  FPalettes = new QListWidget(this);
  FPalettes->addItems(FSelection.PaletteItems());
  FSwatches = new QLabel(this);
  FView3D = new QCheckBox(QStringLiteral("View &3D"), this);
  FScale = new QCheckBox(QStringLiteral("&Scale"), this);

  auto* Choices = new QVBoxLayout;
  // The labels' hot keys go to their lists (a label without one shows the "&").
  auto* ThemesLabel = new QLabel(QStringLiteral("&Themes:"), this);
  ThemesLabel->setBuddy(FThemes);
  auto* PaletteLabel = new QLabel(QStringLiteral("&Palette:"), this);
  PaletteLabel->setBuddy(FPalettes);
  Choices->addWidget(ThemesLabel);
  Choices->addWidget(FThemes, 3);
  Choices->addWidget(PaletteLabel);
  Choices->addWidget(FPalettes, 2);
  Choices->addWidget(FSwatches);
  Choices->addWidget(FView3D);
  Choices->addWidget(FScale);

  auto* Preview = new QStackedWidget(this);
  FPreviewWidget = new TChartWidget(FSelection.Preview(), Preview);
  FScaled = new QLabel(Preview);
  FScaled->setAlignment(Qt::AlignCenter);
  FScaled->setMinimumSize(1, 1);
  Preview->addWidget(FPreviewWidget);
  Preview->addWidget(FScaled);
  Preview->setMinimumSize(420, 300);

  auto* Buttons = new QDialogButtonBox(this);
  // Embedded, there is only an "&Apply" button; as a window, there are "OK" and "Cancel".
  FConfirm = Buttons->addButton(Embedded ? QStringLiteral("&Apply") : QStringLiteral("OK"),
                                QDialogButtonBox::AcceptRole);
  if (!Embedded) Buttons->addButton(QDialogButtonBox::Cancel);

  auto* Body = new QHBoxLayout;
  Body->addLayout(Choices, 1);
  Body->addWidget(Preview, 3);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Body, 1);
  Layout->addWidget(Buttons);

  // The default asks through a message box. The cast relies on QMessageBox and QDialogButtonBox
  // sharing standard-button values.
  AskApplyChanges = [this] {
    return QDialogButtonBox::StandardButton(
        QMessageBox::question(this, windowTitle(), MsgText(TMsg::ThemeApplyChanges),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
  };
  connect(FThemes, &QListWidget::currentRowChanged, this, [this](int Row) {
    FSelection.ChooseTheme(Row);
    Refresh();
  });
  connect(FPalettes, &QListWidget::currentRowChanged, this, [this](int Row) {
    FSelection.ChoosePalette(Row);
    Refresh();
  });
  connect(FView3D, &QCheckBox::toggled, this, [this](bool On) {
    FSelection.SetView3D(On);
    Refresh();
  });
  // Stack page 1 is the scaled image and page 0 is the live preview widget.
  connect(FScale, &QCheckBox::toggled, this, [this, Preview](bool On) {
    Preview->setCurrentIndex(On ? 1 : 0);
    ShowPreview();
  });
  // "Accepted" goes through ConfirmChoice instead of closing directly, so the embedded page stays
  // open after "&Apply".
  connect(Buttons, &QDialogButtonBox::accepted, this, [this] { ConfirmChoice(); });
  // The rejected signal reaches the reject override, which asks about pending changes first.
  connect(Buttons, &QDialogButtonBox::rejected, this, &TChartThemeSelector::reject);
}

// The preview widget draws the selection's chart: it goes before the chart does
// (child widgets would otherwise outlive the members they show).
TChartThemeSelector::~TChartThemeSelector() { delete FPreviewWidget; }

void TChartThemeSelector::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FSelection.Show();
  // The signals are blocked so that setting the rows does not run ChooseTheme or ChoosePalette,
  // which would rebuild the preview again and mark a change as pending.
  const QSignalBlocker Themes(FThemes), Palettes(FPalettes), View3D(FView3D);
  FThemes->setCurrentRow(FSelection.ThemeRow());
  FPalettes->setCurrentRow(FSelection.PaletteRow());
  FView3D->setChecked(FSelection.View3D());
  Refresh();
}

void TChartThemeSelector::Refresh() {
  // The confirm button is enabled only while a choice differs from the real chart.
  FConfirm->setEnabled(FSelection.Pending());
  const std::vector<TColor> Colors = FSelection.PreviewColors();
  constexpr int Swatch = 14;
  // Example: 10 colours give a 140 by 14 pixmap, one 14-pixel square per colour with a grey frame.
  QPixmap Strip(int(Colors.size()) * Swatch, Swatch);
  QPainter Painter(&Strip);
  for (std::size_t i = 0; i < Colors.size(); ++i) {
    // ColorToRGB turns the colour into plain RGB before it is split into channels.
    const TColor C = ColorToRGB(Colors[i]);
    Painter.fillRect(int(i) * Swatch, 0, Swatch, Swatch, QColor(RedOf(C), GreenOf(C), BlueOf(C)));
    Painter.setPen(Qt::gray);
    Painter.drawRect(int(i) * Swatch, 0, Swatch - 1, Swatch - 1);
  }
  // Painting is ended before the pixmap is handed to the label.
  Painter.end();
  FSwatches->setPixmap(Strip);
  ShowPreview();
}

void TChartThemeSelector::ShowPreview() {
  if (!FScale->isChecked()) {
    FPreviewWidget->update();
    return;
  }
  // The preview at the real chart's size, shrunk smoothly into the visible area.
  TCustomChart& Chart = FSelection.Chart();
  // Zero sizes are raised to 1, so the off-screen host always gets a drawable area.
  const int W = std::max(1, Chart.Width()), H = std::max(1, Chart.Height());
  // The preview is rendered off screen at the real chart's size, then scaled to fit the label
  // while keeping its aspect ratio.
  THeadlessHost Host(FSelection.Preview(), W, H);
  const QImage Full = Host.Render();
  FScaled->setPixmap(QPixmap::fromImage(
      Full.scaled(FScaled->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TChartThemeSelector::ConfirmChoice() {
  FSelection.Confirm();
  FConfirmed = true;
  Refresh();
  // The embedded form stays open after confirming; the window form closes as accepted.
  if (!FEmbedded) accept();
}

bool TChartThemeSelector::MayClose() {
  if (!FSelection.Pending()) return true;
  // "Yes" confirms and closes, "No" drops the choice and closes, and "Cancel" or any other answer
  // keeps the dialog open.
  switch (AskApplyChanges()) {
  case QDialogButtonBox::Yes:
    FSelection.Confirm();
    FConfirmed = true;
    return true;
  case QDialogButtonBox::No:
    return true;
  default:
    return false;
  }
}

// Closing from the window frame goes through the same question as "Cancel" and Escape.
void TChartThemeSelector::closeEvent(QCloseEvent* Event) {
  if (MayClose())
    Event->accept();
  else
    Event->ignore();
}

void TChartThemeSelector::reject() {
  if (MayClose()) QDialog::reject();
}

const TChartThemeClass* TChartThemeSelector::Execute(TCustomChart& Chart, QWidget* Parent) {
  TChartThemeSelector Dialog(Chart, false, Parent);
  // Only an accepted dialog yields a row. Names are gathered again here, on the assumption that
  // they come in the same order as the selection's theme list.
  const int Row = Dialog.exec() == QDialog::Accepted ? Dialog.Selection().ThemeRow() : 0;
  TThemeNames Names;
  AddThemeNames(Names);
  return Row > 0 ? Names[std::size_t(Row - 1)].second : nullptr;
}

void AddThemesEditorPage() {
  static bool Added = false;
  // std::exchange returns the old value, so the hook is registered only once.
  if (std::exchange(Added, true)) return;
  static const QString PageName = QStringLiteral("Themes");
  ChartEditorExtensions().push_back(
      [](TChartEditForm&, TCustomChart& Chart, QWidget* Page, QTabWidget& Main) {
        // A null Page is the call that lays out the tabs: an empty holder named "Themes" with a
        // layout is added, and nothing more is built yet.
        if (!Page) {
          auto* Holder = new QWidget(&Main);
          Holder->setObjectName(PageName);
          new QVBoxLayout(Holder);
          Main.addTab(Holder, QStringLiteral("Themes"));
          return;
        }
        // Every page change is offered to the hooks: only the first visit of ours builds.
        if (Page->objectName() != PageName || Page->layout()->count() > 0) return;
        auto* Selector = new TChartThemeSelector(Chart, true, Page);
        // Qt::Widget makes the dialog an ordinary child of the page instead of a separate window.
        Selector->setWindowFlags(Qt::Widget);
        Page->layout()->addWidget(Selector);
      });
}

} // namespace plotiva
