// The chart theme selector: a theme list with "Current", a palette list with
// "Default", and a preview chart rebuilt from the real chart for every choice.
// TThemeSelection holds the rules and works without a display; the dialog shows it.
#pragma once

#include "engine/Chart.h"
#include "themes/ChartTheme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace plotiva {

class TChartWidget;

class TThemeSelection {
public:
  explicit TThemeSelection(TCustomChart& Chart);

  TCustomChart& Chart() const { return FChart; }
  TChart& Preview() { return FPreview; }
  // "Current" and then every theme's description.
  const QStringList& ThemeItems() const { return FThemeItems; }
  // "Default" and then every palette's name.
  const QStringList& PaletteItems() const { return FPaletteItems; }

  // Step 1: "Current" chosen, the palette row of the chart's palette, the preview
  // rebuilt, nothing pending.
  void Show();
  // Row 0 is "Current": the preview is rebuilt and nothing is pending. Other rows
  // apply their theme to a freshly rebuilt preview.
  void ChooseTheme(int Row);
  void ChoosePalette(int Row);
  void SetView3D(bool Value);
  // Applies the pending choice to the real chart; nothing is pending afterwards.
  void Confirm();

  int ThemeRow() const { return FThemeRow; }
  int PaletteRow() const { return FPaletteRow; }
  bool View3D() const { return FView3D; }
  bool Pending() const { return FPending; }
  // The preview chart's palette colours, for the swatches.
  std::vector<TColor> PreviewColors() const;

private:
  void RebuildPreview();
  void ApplyChosenTheme(TCustomChart& Target);
  int PaletteArgument() const { return FPaletteRow > 0 ? FPaletteRow - 1 : -1; }

  TCustomChart& FChart;
  TChart FPreview;
  QStringList FThemeItems, FPaletteItems;
  TThemeNames FThemes;
  int FThemeRow = 0, FPaletteRow = 0;
  bool FView3D = false, FPending = false;
};

// The dialog; in Embedded form (a page of the chart editor) it has no cancel button
// and its confirm button reads "&Apply" and closes nothing.
class TChartThemeSelector : public QDialog {
public:
  TChartThemeSelector(TCustomChart& Chart, bool Embedded, QWidget* Parent = nullptr);
  ~TChartThemeSelector() override;

  TThemeSelection& Selection() { return FSelection; }
  QListWidget* ThemeList() const { return FThemes; }
  QListWidget* PaletteList() const { return FPalettes; }
  QCheckBox* View3DBox() const { return FView3D; }
  QCheckBox* ScaleBox() const { return FScale; }
  QPushButton* ConfirmButton() const { return FConfirm; }

  // "Apply Changes ?" with yes, no and cancel; tests answer it themselves.
  std::function<QDialogButtonBox::StandardButton()> AskApplyChanges;

  // Shown modally: the chosen theme class when closed with OK, else none.
  static const TChartThemeClass* Execute(TCustomChart& Chart, QWidget* Parent = nullptr);

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

private:
  void Refresh();
  void ShowPreview();
  void ConfirmChoice();
  // "Apply Changes ?" while a change is pending: false keeps the dialog open.
  bool MayClose();

  TThemeSelection FSelection;
  bool FEmbedded;
  QListWidget* FThemes = nullptr;
  QListWidget* FPalettes = nullptr;
  QLabel* FSwatches = nullptr;
  QLabel* FScaled = nullptr;
  TChartWidget* FPreviewWidget = nullptr;
  QCheckBox* FView3D = nullptr;
  QCheckBox* FScale = nullptr;
  QPushButton* FConfirm = nullptr;
  bool FConfirmed = false;
};

// Offers the dialog in its embedded form as the chart editor's "Themes" page (an
// editor extension), built on the page's first visit. Adding it again does nothing.
void AddThemesEditorPage();

} // namespace plotiva
