// The gallery's windows: the widget that shows a gallery panel, the borderless
// sub-gallery window below a chosen sample, the gallery dialog with its kind and
// page tabs, and the list-style gallery dialog.
#pragma once

#include "core/Types.h"
#include "engine/GalleryPanel.h"

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabBar;

namespace plotiva {

class ISettingsStore;

// Shows a gallery panel (not owned) and hands it mouse and keys.
class TGalleryPanelWidget : public QWidget {
public:
  explicit TGalleryPanelWidget(TChartGalleryPanel& Panel, QWidget* Parent = nullptr);
  ~TGalleryPanelWidget() override;
  TChartGalleryPanel& Panel() const { return FPanel; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  // Opens the sub-gallery window below the selected sample.
  void OpenSubGallery();

  TChartGalleryPanel& FPanel;
};

// The rectangle moved left or up so that it stays inside WorkArea, 2 pixels from
// its right and bottom edges.
TRect KeepInWorkArea(const TRect& Wanted, const TRect& WorkArea);

// The borderless window with the sub-styles of a sample: Escape closes it without
// a choice, a click on its top bar or a double click on a sub-style accepts.
class TSubGalleryWindow : public QWidget {
public:
  TSubGalleryWindow(TChartGalleryPanel& Main, QWidget* Parent);
  ~TSubGalleryWindow() override;
  TChartGalleryPanel& SubPanel() const { return *FSub; }
  // Places the window with its top-left corner at Global, inside the screen's work area.
  void ShowAt(const QPoint& Global);
  // Gives the main panel's selected sample the sub-panel's chosen sub-style.
  void Accept();

  static constexpr int BarHeight = 12;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TChartGalleryPanel& FMain;
  std::unique_ptr<TChartGalleryPanel> FSub;
  TGalleryPanelWidget* FView = nullptr;
};

// The gallery dialog: kind and page tabs, 3D and smooth boxes, palettes and search.
class TKelGallery : public QDialog {
public:
  // Chart3D and PaletteIndex are the chart's; a palette of -1 shows palette 13.
  TKelGallery(QWidget* Parent, ISettingsStore& Settings, bool Chart3D, int PaletteIndex,
              TChartSeries* Changing = nullptr);
  ~TKelGallery() override;

  TChartGalleryPanel& Panel() const { return *FPanel; }
  QTabBar& KindTabs() const { return *FKinds; }
  QTabBar& PageTabs() const { return *FPages; }
  QCheckBox& View3DBox() const { return *F3D; }
  QCheckBox& SmoothBox() const { return *FSmooth; }
  QComboBox& PaletteBox() const { return *FPalettes; }
  QLineEdit& SearchBox() const { return *FSearch; }
  // What OK returns; SeriesClass is null when no sample is selected.
  TGalleryChoice Choice() const;

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  void FillPageTabs();
  void ShowPage();
  void Search(const QString& Text);
  void ApplyPalette();
  bool RemembersSize() const;

  ISettingsStore& FSettings;
  std::unique_ptr<TChartGalleryPanel> FPanel;
  TGalleryPanelWidget* FView = nullptr;
  QTabBar* FKinds = nullptr;
  QTabBar* FPages = nullptr;
  QCheckBox* F3D = nullptr;
  QCheckBox* FSmooth = nullptr;
  QComboBox* FPalettes = nullptr;
  QLineEdit* FSearch = nullptr;
  bool FSearching = false;
};

// The list-style gallery ("GalleryMode" not 0): the types as a list, same results.
class TKelGalleryForm : public QDialog {
public:
  TKelGalleryForm(QWidget* Parent, bool Chart3D, int PaletteIndex);
  QListWidget& List() const { return *FList; }
  TGalleryChoice Choice() const;

private:
  QListWidget* FList = nullptr;
  QCheckBox* F3D = nullptr;
  QComboBox* FPalettes = nullptr;
};

// Shows the gallery the user prefers for Chart and, on OK, creates a series (or
// changes Existing) as chosen. Returns the chart's new or changed series, or null.
TChartSeries* ShowGalleryFor(QWidget* Parent, TCustomChart& Chart, TChartSeries* Existing);

} // namespace plotiva
