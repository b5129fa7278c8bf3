// The print preview dialog: printer, orientation, margins, detail and smoothing
// beside a preview of the chart on its paper, with a page navigator for charts of
// several pages; and the configurable front end that opens it.
#pragma once

#include "print/PreviewPanel.h"

#include <QDialog>
#include <QWidget>
#include <memory>
#include <set>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace plotiva {

class TCustomAxisPanel;
class TChartWidget;

// The questions printing asks the user: tests answer them without dialogs.
class IPrintPrompts {
public:
  virtual ~IPrintPrompts() = default;
  // The printer's setup dialog; false when cancelled.
  virtual bool SetupPrinter(IKelPrinter& Printer) = 0;
  // A print dialog with a page range Min..Max; false when cancelled.
  virtual bool AskPageRange(int Min, int Max, int& From, int& To) = 0;
};

// The platform's page setup and print dialogs.
class TQtPrintPrompts : public IPrintPrompts {
public:
  explicit TQtPrintPrompts(QWidget* Parent = nullptr) : FParent(Parent) {}
  bool SetupPrinter(IKelPrinter& Printer) override;
  bool AskPageRange(int Min, int Max, int& From, int& To) override;

private:
  QWidget* FParent;
};

// Pages of a paged chart: first, previous, next, last, and printing a page range.
class TChartPageNavigator : public QWidget {
public:
  TChartPageNavigator(TCustomAxisPanel& Chart, QWidget* Parent = nullptr);
  void Refresh();
  // One page without asking for fewer than 2 pages, else the chosen range.
  void Print(IKelPrinter* Printer, IPrintPrompts& Prompts);
  QLabel* PageLabel() const { return FLabel; }

private:
  TCustomAxisPanel& FChart;
  QLabel* FLabel = nullptr;
};

class TChartPreview : public QDialog {
public:
  TChartPreview(TCustomKelPanel* Chart, IKelPrinter* Printer, IPrintPrompts& Prompts,
                QWidget* Parent = nullptr);
  ~TChartPreview() override;

  TKelPreviewPanel& PreviewPanel() const { return *FPreview; }
  TChartWidget* PreviewWidget() const { return FPreviewWidget; }
  TChartPageNavigator* Navigator() const { return FNavigator; }
  QComboBox* PrinterList() const { return FPrinters; }
  QPushButton* SetupButton() const { return FSetup; }
  QPushButton* PrintButton() const { return FPrint; }
  QRadioButton* PortraitButton() const { return FPortrait; }
  QRadioButton* LandscapeButton() const { return FLandscape; }
  // Left, top, right, bottom.
  QSpinBox* MarginBox(int Side) const { return FMargins[Side]; }
  QSlider* DetailSlider() const { return FDetail; }
  QPushButton* ResetMarginsButton() const { return FResetMargins; }
  QCheckBox* ViewMarginsBox() const { return FViewMargins; }
  QCheckBox* ProportionalBox() const { return FProportional; }
  QCheckBox* SmoothBox() const { return FSmooth; }
  QCheckBox* BackgroundBox() const { return FBackground; }

  // Shows the paging controls of a paged chart.
  void AddPageNavigator(TCustomAxisPanel& Chart);

private:
  void FillPrinters();
  void ShowOrientation();
  void ShowMargins();
  void MarginChanged(int Side, int Value);
  void UpdateResetMargins();
  void PrintChart();

  TCustomKelPanel* FChart;
  IKelPrinter* FPrinter;
  IPrintPrompts& FPrompts;
  std::unique_ptr<TKelPreviewPanel> FPreview;
  TChartWidget* FPreviewWidget = nullptr;
  TChartPageNavigator* FNavigator = nullptr;
  QVBoxLayout* FLeftColumn = nullptr;
  QComboBox* FPrinters = nullptr;
  QPushButton* FSetup = nullptr;
  QPushButton* FPrint = nullptr;
  QRadioButton* FPortrait = nullptr;
  QRadioButton* FLandscape = nullptr;
  QSpinBox* FMargins[4] = {};
  QSlider* FDetail = nullptr;
  QPushButton* FResetMargins = nullptr;
  QCheckBox* FViewMargins = nullptr;
  QCheckBox* FProportional = nullptr;
  QCheckBox* FSmooth = nullptr;
  QCheckBox* FBackground = nullptr;
  TRect FRememberedMargins;
  bool FShowing = false; // the fields are being filled, not edited
};

enum class TChartPreviewOption {
  cpoChangePrinter,
  cpoSetupPrinter,
  cpoResizeChart,
  cpoMoveChart,
  cpoChangeDetail,
  cpoChangePaperOrientation,
  cpoChangeMargins,
  cpoProportional,
  cpoDragChart,
  cpoPrintPanel,
  cpoAsBitmap
};

// Opens the preview with some controls switched off and the look settings copied.
class TChartPreviewer {
public:
  std::set<TChartPreviewOption> Options{
      TChartPreviewOption::cpoChangePrinter, TChartPreviewOption::cpoSetupPrinter,
      TChartPreviewOption::cpoResizeChart,   TChartPreviewOption::cpoMoveChart,
      TChartPreviewOption::cpoChangeDetail,  TChartPreviewOption::cpoChangePaperOrientation,
      TChartPreviewOption::cpoChangeMargins, TChartPreviewOption::cpoProportional,
      TChartPreviewOption::cpoDragChart,     TChartPreviewOption::cpoPrintPanel,
      TChartPreviewOption::cpoAsBitmap};
  TColor PaperColor = clWhite;
  bool DragImage = false;
  bool PrintPanelBackground = true;
  bool AsBitmap = false;

  // The dialog set up for Chart (not yet shown); the print-background setting comes
  // back when it is destroyed.
  std::unique_ptr<TChartPreview> Create(TCustomKelPanel& Chart, IKelPrinter* Printer,
                                        IPrintPrompts& Prompts, QWidget* Parent = nullptr);
  bool Has(TChartPreviewOption Option) const { return Options.count(Option) != 0; }
};

// The preview of Chart with its page navigator, shown modally; the chart repaints after.
void ShowChartPreview(QWidget* Owner, TCustomAxisPanel& Chart, IKelPrinter* Printer);

} // namespace plotiva
