/*
 * Builds a print preview dialog around a preview panel. The top bar picks and sets up the printer,
 * and the left column holds orientation, four margin fields, a detail slider and switches, beside
 * the widget that shows the panel. The constructor loads every control from the printer and chart,
 * then connects handlers that write changes back and invalidate the preview. FShowing marks
 * updates made by code, so handlers that are already connected skip them. TChartPreviewer::Create
 * applies its settings and disables the controls of options it lacks, and ShowChartPreview runs
 * the dialog modally with a page navigator.
 */
#include "editors/ChartPreview.h"

#include "core/Color.h"
#include "editors/ChartWidget.h"
#include "editors/WaitCursor.h"
#include "engine/AxisPanel.h"
#include "print/ChartPrinting.h"
#include "print/QtPrinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace plotiva {

namespace {

// Maps a side index to a margin: 0 left, 1 top, 2 right, anything else bottom. It returns a
// reference, so callers can read or assign it. (Side + 2) % 4 gives the opposite side: 0 and 2
// pair up, as do 1 and 3.
int& MarginOf(TRect& R, int Side) {
  return Side == 0 ? R.Left : Side == 1 ? R.Top : Side == 2 ? R.Right : R.Bottom;
}

} // namespace

// ---- prompts ------------------------------------------------------------------------------

bool TQtPrintPrompts::SetupPrinter(IKelPrinter& Printer) {
  // Only a Qt printer exposes a QPrinter that the page setup dialog can edit; any other printer
  // makes this report false.
  auto* Platform = dynamic_cast<TQtPrinter*>(&Printer);
  if (!Platform) return false;
  QPageSetupDialog Dialog(&Platform->Device(), FParent);
  return Dialog.exec() == QDialog::Accepted;
}

// A throwaway QPrinter carries the range into the platform's print dialog and back out; From and
// To are in-out and change only when the dialog is accepted.
bool TQtPrintPrompts::AskPageRange(int Min, int Max, int& From, int& To) {
  QPrinter Printer;
  Printer.setFromTo(From, To);
  QPrintDialog Dialog(&Printer, FParent);
  Dialog.setMinMax(Min, Max);
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (Dialog.exec() != QDialog::Accepted) return false;
  // A page of 0 means no bound was chosen, so it falls back to the full range: with Min 1, Max 5
  // and both at 0, the result is From 1, To 5.
  From = Printer.fromPage() ? Printer.fromPage() : Min;
  To = Printer.toPage() ? Printer.toPage() : Max;
  return true;
}

// ---- page navigator -----------------------------------------------------------------------

TChartPageNavigator::TChartPageNavigator(TCustomAxisPanel& Chart, QWidget* Parent)
    : QWidget(Parent), FChart(Chart) {
  auto* Layout = new QHBoxLayout(this);
  // Each button runs its action and then refreshes the label, so the label follows every page
  // change made here.
  auto Button = [&](const QString& Caption, std::function<void()> Action) {
    auto* B = new QPushButton(Caption, this);
    connect(B, &QPushButton::clicked, this, [this, Action] {
      Action();
      Refresh();
    });
    Layout->addWidget(B);
  };
  Button(QStringLiteral("|<"), [this] { FChart.SetPage(1); });
  Button(QStringLiteral("<"), [this] { FChart.PreviousPage(); });
  FLabel = new QLabel(this);
  Layout->addWidget(FLabel);
  Button(QStringLiteral(">"), [this] { FChart.NextPage(); });
  Button(QStringLiteral(">|"), [this] { FChart.SetPage(FChart.NumPages()); });
  Refresh();
}

void TChartPageNavigator::Refresh() {
  FLabel->setText(QStringLiteral("%1 / %2").arg(FChart.Page()).arg(FChart.NumPages()));
}

void TChartPageNavigator::Print(IKelPrinter* Printer, IPrintPrompts& Prompts) {
  const int Count = FChart.NumPages();
  // With fewer than two pages, page 1 is printed without asking, even when the count is 0.
  if (Count < 2) {
    PrintPages(FChart, Printer, 1, 1);
    return;
  }
  int From = 1, To = Count;
  // Cancelling the range prompt prints nothing.
  if (Prompts.AskPageRange(1, Count, From, To)) PrintPages(FChart, Printer, From, To);
}

// ---- preview dialog -----------------------------------------------------------------------

TChartPreview::TChartPreview(TCustomKelPanel* Chart, IKelPrinter* Printer, IPrintPrompts& Prompts,
                             QWidget* Parent)
    : QDialog(Parent), FChart(Chart), FPrinter(Printer), FPrompts(Prompts),
      FPreview(std::make_unique<TKelPreviewPanel>()) {
  setWindowTitle(QStringLiteral("Print Preview"));
  FPreview->SetPrinter(Printer);
  FPreview->SetPanel(Chart);
  FPreview->SetBevelOuter(TPanelBevel::bvNone);
  FPreview->Gradient()->SetVisible(true);
  FPreview->Gradient()->SetEndColor(RGBColor(128, 128, 128));
  FPreview->Shadow().SetVisible(true);
  FPreview->Shadow().SetColor(RGBColor(128, 128, 128));
  FPreview->Shadow().SetHorizSize(4);
  FPreview->Shadow().SetVertSize(4);

  // Top bar.
  FPrinters = new QComboBox(this);
  FSetup = new QPushButton(QStringLiteral("&Setup..."), this);
  FPrint = new QPushButton(QStringLiteral("&Print"), this);
  auto* Close = new QPushButton(QStringLiteral("Close"), this);
  auto* Top = new QHBoxLayout;
  auto* PrinterLabel = new QLabel(QStringLiteral("P&rinter:"), this);
  PrinterLabel->setBuddy(FPrinters);
  Top->addWidget(PrinterLabel);
  Top->addWidget(FPrinters, 1);
  for (QPushButton* B : {FSetup, FPrint, Close})
    Top->addWidget(B);

  // Left column.
  auto* Left = new QVBoxLayout;
  auto* Orientation = new QGroupBox(QStringLiteral("Orien&tation:"), this);
  FPortrait = new QRadioButton(QStringLiteral("P&ortrait"), Orientation);
  FLandscape = new QRadioButton(QStringLiteral("&Landscape"), Orientation);
  auto* OrientationLayout = new QVBoxLayout(Orientation);
  OrientationLayout->addWidget(FPortrait);
  OrientationLayout->addWidget(FLandscape);
  Left->addWidget(Orientation);
  auto* MarginsBox = new QGroupBox(QStringLiteral("Margins (%)"), this);
  auto* MarginsLayout = new QGridLayout(MarginsBox);
  // Each point is (row, column) in the grid, which places the four fields in a cross: top above,
  // bottom below, left and right on the middle row.
  const QPoint Places[4] = {{1, 0}, {0, 1}, {1, 2}, {2, 1}}; // left, top, right, bottom
  for (int Side = 0; Side < 4; ++Side) {
    FMargins[Side] = new QSpinBox(MarginsBox);
    FMargins[Side]->setRange(0, 99);
    FMargins[Side]->setSingleStep(5);
    MarginsLayout->addWidget(FMargins[Side], Places[Side].x(), Places[Side].y());
    // Side is captured by value, so one handler serves all four fields.
    connect(FMargins[Side], &QSpinBox::valueChanged, this,
            [this, Side](int Value) { MarginChanged(Side, Value); });
  }
  Left->addWidget(MarginsBox);
  Left->addWidget(new QLabel(QStringLiteral("Detail:"), this));
  FDetail = new QSlider(Qt::Horizontal, this);
  // The slider shows the print resolution plus 100: position 100 is resolution 0 ("Normal"), and
  // position 0 is resolution -100 ("More").
  FDetail->setRange(0, 100);
  auto* DetailLabels = new QHBoxLayout;
  DetailLabels->addWidget(new QLabel(QStringLiteral("More"), this));
  DetailLabels->addStretch();
  DetailLabels->addWidget(new QLabel(QStringLiteral("Normal"), this));
  Left->addWidget(FDetail);
  Left->addLayout(DetailLabels);
  FResetMargins = new QPushButton(QStringLiteral("Reset &Margins"), this);
  FViewMargins = new QCheckBox(QStringLiteral("&View Margins"), this);
  FProportional = new QCheckBox(QStringLiteral("Proport&ional"), this);
  FSmooth = new QCheckBox(QStringLiteral("S&mooth"), this);
  FBackground = new QCheckBox(QStringLiteral("&Background"), this);
  Left->addWidget(FResetMargins);
  for (QCheckBox* B : {FViewMargins, FProportional, FSmooth, FBackground})
    Left->addWidget(B);
  Left->addStretch();

  FPreviewWidget = new TChartWidget(*FPreview, this);
  FPreviewWidget->setMinimumSize(432, 312);
  auto* Body = new QHBoxLayout;
  Body->addLayout(Left);
  Body->addWidget(FPreviewWidget, 1);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addLayout(Body, 1);
  // Kept so AddPageNavigator can append the navigator to this column later.
  FLeftColumn = Left;

  // Show.
  FillPrinters();
  // Without a printer, setup and orientation are disabled; Print also needs a chart.
  const bool HasPrinter = FPrinter && FPrinter->HasPrinter();
  FPrint->setEnabled(HasPrinter && FChart);
  FSetup->setEnabled(HasPrinter);
  Orientation->setEnabled(HasPrinter);
  if (HasPrinter) FPrinter->SetOrientation(TPrinterOrientation::poLandscape);
  ShowOrientation();
  // While this is set, the margin fields already connected to MarginChanged ignore the values
  // being loaded.
  FShowing = true;
  if (FChart) {
    FProportional->setChecked(FChart->PrintProportional());
    FDetail->setValue(FChart->PrintResolution() + 100);
    // The margins the chart had when the dialog opened; Reset Margins restores them, and
    // UpdateResetMargins compares against them.
    FRememberedMargins = FChart->PrintMargins;
    if (FChart->PrintProportional() && HasPrinter)
      FChart->PrintMargins = CalcProportionalMargins(*FChart, FPrinter);
    ShowMargins();
  }
  FShowing = false;
  FProportional->setEnabled(FChart);
  FDetail->setEnabled(FChart);
  MarginsBox->setEnabled(FChart);
  FResetMargins->setEnabled(false);
  FViewMargins->setChecked(true);
  FSmooth->setChecked(FPreview->AsBitmap());
  FBackground->setChecked(PanelSwitches().PrintPanelBackground);

  // Behaviour.
  connect(FPrinters, &QComboBox::currentIndexChanged, this, [this](int Index) {
    // Index changes made while FillPrinters refills the list are skipped. After a switch, the
    // radio buttons' orientation is reapplied to the newly chosen printer.
    if (FShowing || !FPrinter) return;
    FPrinter->SetPrinterIndex(Index);
    FPrinter->SetOrientation(FLandscape->isChecked() ? TPrinterOrientation::poLandscape
                                                     : TPrinterOrientation::poPortrait);
    FPreview->Invalidate();
  });
  connect(FSetup, &QPushButton::clicked, this, [this] {
    // After an accepted setup, the list and orientation are reread from the printer.
    if (FPrinter && FPrompts.SetupPrinter(*FPrinter)) {
      FillPrinters();
      ShowOrientation();
      FPreview->Invalidate();
    }
  });
  // Only Landscape is connected. The two radios share one group box and exclude each other, so
  // either click toggles this one.
  connect(FLandscape, &QRadioButton::toggled, this, [this](bool Landscape) {
    if (FShowing || !FPrinter) return;
    FPrinter->SetOrientation(Landscape ? TPrinterOrientation::poLandscape
                                       : TPrinterOrientation::poPortrait);
    // Proportional margins depend on the page shape, so a new orientation recalculates them.
    if (FChart && FChart->PrintProportional()) {
      FChart->PrintMargins = CalcProportionalMargins(*FChart, FPrinter);
      ShowMargins();
    }
    FPreview->Invalidate();
  });
  connect(FProportional, &QCheckBox::toggled, this, [this](bool On) {
    if (FShowing || !FChart) return;
    FChart->SetPrintProportional(On);
    if (On) FChart->PrintMargins = CalcProportionalMargins(*FChart, FPrinter);
    ShowMargins();
    // Turning proportional off offers Reset Margins.
    if (!On) FResetMargins->setEnabled(true);
    FPreview->Invalidate();
  });
  connect(FResetMargins, &QPushButton::clicked, this, [this] {
    if (!FChart) return;
    FChart->PrintMargins = FRememberedMargins;
    ShowMargins();
    FResetMargins->setEnabled(false);
    FPreview->Invalidate();
  });
  connect(FDetail, &QSlider::valueChanged, this, [this](int Position) {
    if (FShowing || !FChart) return;
    FChart->SetPrintResolution(Position - 100);
    FPreview->Invalidate();
  });
  // Only the margin lines' visibility changes; the preview is not invalidated here.
  connect(FViewMargins, &QCheckBox::toggled, this,
          [this](bool On) { FPreview->Margins().SetVisible(On); });
  connect(FSmooth, &QCheckBox::toggled, this, [this](bool On) {
    FPreview->SetAsBitmap(On);
    FPreview->Invalidate();
  });
  connect(FBackground, &QCheckBox::toggled, this, [this](bool On) {
    // A global switch; TChartPreviewer::Create restores its earlier value when the dialog is
    // destroyed.
    PanelSwitches().PrintPanelBackground = On;
    FPreview->Invalidate();
  });
  connect(FPrint, &QPushButton::clicked, this, [this] { PrintChart(); });
  connect(Close, &QPushButton::clicked, this, &QDialog::reject);
  // Runs when margins are dragged in the preview. It mirrors the new margins into the fields and
  // then updates Reset Margins against the remembered ones.
  FPreview->OnChangeMargins = [this](TKelPreviewPanel&, bool, const TRect&) {
    FShowing = true; // the fields follow the drag without re-entering their logic
    ShowMargins();
    FProportional->setChecked(false);
    FShowing = false;
    UpdateResetMargins();
  };
}

TChartPreview::~TChartPreview() {
  // The widget shows the preview panel: it goes first.
  delete FPreviewWidget;
}

void TChartPreview::AddPageNavigator(TCustomAxisPanel& Chart) {
  // Only one navigator is added; later calls do nothing.
  if (FNavigator) return;
  FNavigator = new TChartPageNavigator(Chart, this);
  FLeftColumn->addWidget(FNavigator);
}

void TChartPreview::FillPrinters() {
  // The old FShowing value is restored rather than cleared, so a call made inside another guarded
  // section does not end that section early.
  const bool Was = FShowing;
  FShowing = true;
  FPrinters->clear();
  if (FPrinter) {
    FPrinters->addItems(FPrinter->Printers());
    FPrinters->setCurrentIndex(FPrinter->PrinterIndex());
  }
  FShowing = Was;
}

void TChartPreview::ShowOrientation() {
  const bool Was = FShowing;
  FShowing = true;
  // Portrait is shown whenever there is no printer.
  const bool Landscape = FPrinter && FPrinter->HasPrinter() &&
                         FPrinter->Orientation() == TPrinterOrientation::poLandscape;
  (Landscape ? FLandscape : FPortrait)->setChecked(true);
  FShowing = Was;
}

void TChartPreview::ShowMargins() {
  // Without a chart, the fields keep their current values.
  if (!FChart) return;
  const bool Was = FShowing;
  FShowing = true;
  TRect M = FChart->PrintMargins;
  for (int Side = 0; Side < 4; ++Side)
    FMargins[Side]->setValue(MarginOf(M, Side));
  FShowing = Was;
}

void TChartPreview::MarginChanged(int Side, int Value) {
  if (FShowing || !FChart) return;
  TRect M = FChart->PrintMargins;
  // The new value is checked against the opposite side; setting left (0), for example, checks
  // against right (2). A rejected value makes the field revert.
  if (!PreviewMarginAllowed(Value, MarginOf(M, (Side + 2) % 4))) {
    ShowMargins(); // the field reverts
    return;
  }
  MarginOf(M, Side) = Value;
  FChart->PrintMargins = M;
  // A margin entered by hand turns proportional off. The checkbox is unchecked under FShowing, so
  // its handler does not recompute the margins.
  FChart->SetPrintProportional(false);
  FShowing = true;
  FProportional->setChecked(false);
  FShowing = false;
  UpdateResetMargins();
  FPreview->Invalidate();
}

void TChartPreview::UpdateResetMargins() {
  // Enabled only while the margins differ from those of the opening state.
  FResetMargins->setEnabled(FChart && !(FChart->PrintMargins == FRememberedMargins));
}

void TChartPreview::PrintChart() {
  TWaitCursor Wait;
  auto* Paged = dynamic_cast<TCustomAxisPanel*>(FChart);
  // The navigator prints only when one was added and the chart is paged with more than one page.
  // Otherwise the preview panel prints.
  if (FNavigator && Paged && Paged->NumPages() > 1)
    FNavigator->Print(FPrinter, FPrompts);
  else
    FPreview->Print();
}

// ---- front end --------------------------------------------------------------------------

std::unique_ptr<TChartPreview> TChartPreviewer::Create(TCustomKelPanel& Chart, IKelPrinter* Printer,
                                                       IPrintPrompts& Prompts, QWidget* Parent) {
  // The global background switch is replaced before the dialog is built, because the constructor
  // reads it into the Background box.
  const bool SavedBackground = PanelSwitches().PrintPanelBackground;
  PanelSwitches().PrintPanelBackground = PrintPanelBackground;
  auto Dialog = std::make_unique<TChartPreview>(&Chart, Printer, Prompts, Parent);
  QObject::connect(Dialog.get(), &QObject::destroyed,
                   [SavedBackground] { PanelSwitches().PrintPanelBackground = SavedBackground; });
  TKelPreviewPanel& Preview = Dialog->PreviewPanel();
  Preview.SetPaperColor(PaperColor);
  Preview.SetDragImage(DragImage);
  Preview.SetAsBitmap(AsBitmap);
  Preview.SetAllowResize(Has(TChartPreviewOption::cpoResizeChart));
  Preview.SetAllowMove(Has(TChartPreviewOption::cpoMoveChart));
  // The constructor checked this box from the panel's earlier state. Checking it again can fire
  // its handler, which sets AsBitmap and invalidates the preview.
  Dialog->SmoothBox()->setChecked(AsBitmap);
  // Each option lists the controls it governs; a missing option disables them. This only disables
  // and never re-enables what the constructor turned off.
  const std::pair<TChartPreviewOption, std::vector<QWidget*>> Controls[] = {
      {TChartPreviewOption::cpoChangePrinter, {Dialog->PrinterList()}},
      {TChartPreviewOption::cpoSetupPrinter, {Dialog->SetupButton()}},
      {TChartPreviewOption::cpoChangeDetail, {Dialog->DetailSlider()}},
      {TChartPreviewOption::cpoChangePaperOrientation,
       {Dialog->PortraitButton(), Dialog->LandscapeButton()}},
      {TChartPreviewOption::cpoChangeMargins,
       {Dialog->MarginBox(0), Dialog->MarginBox(1), Dialog->MarginBox(2), Dialog->MarginBox(3),
        Dialog->ResetMarginsButton()}},
      {TChartPreviewOption::cpoProportional, {Dialog->ProportionalBox()}},
      {TChartPreviewOption::cpoDragChart, {Dialog->PreviewWidget()}},
      {TChartPreviewOption::cpoPrintPanel, {Dialog->BackgroundBox()}},
      {TChartPreviewOption::cpoAsBitmap, {Dialog->SmoothBox()}},
  };
  for (const auto& [Option, Widgets] : Controls)
    if (!Has(Option))
      for (QWidget* W : Widgets)
        W->setEnabled(false);
  return Dialog;
}

void ShowChartPreview(QWidget* Owner, TCustomAxisPanel& Chart, IKelPrinter* Printer) {
  TQtPrintPrompts Prompts(Owner);
  // The dialog lives on the stack and runs modally.
  TChartPreview Dialog(&Chart, Printer, Prompts, Owner);
  Dialog.AddPageNavigator(Chart);
  Dialog.exec();
  // The chart is redrawn afterwards because the dialog may have changed its print margins,
  // resolution or proportional setting.
  Chart.Invalidate();
}

} // namespace plotiva
