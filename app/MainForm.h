// The application's main window: the chart with its series list, data sources,
// gallery strip, data grid, text form and print preview, the menus and tool bars
// of the commands, and the status bar.
#pragma once

#include "app/Configuration.h"
#include "app/DocumentController.h"
#include "app/GalleryStrip.h"
#include "app/PartMenus.h"
#include "app/RecentFiles.h"
#include "app/WebCharts.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;

namespace plotiva {

class ISettingsStore;
class TBorderBar;
class TChartGalleryPanel;
class TChartGrid;
class TChartGridNavigator;
class TChartPreview;
class TChartWidget;
class TFontBar;
class TKelSeriesSource;
class TQtPrinter;
class TQtPrintPrompts;

// The settings keys of the window (functions: they are made from another file's constant).
QString ConfigKey();
QString RecentFilesKey();

// Text of a disabled command whose piece of the program is not there yet.
QString MissingFeatureTip(const QString& What);

// A context menu of Widget that shows where the user asks for it.
QMenu* NewContextMenu(QWidget* Widget);
// What the "..." items of chart elements wait for.
QString ElementEditors();

class TMainForm : public QMainWindow {
public:
  // Prompts: null for the platform's dialogs.
  TMainForm(ISettingsStore& Settings, IDocumentPrompts* Prompts = nullptr,
            QWidget* Parent = nullptr);
  ~TMainForm() override;

  TDocumentController& Document() { return *FDocument; }
  TRecentFiles& RecentFiles() { return FRecent; }
  // Loaded at the first show, after the default series.
  void SetStartFile(const QString& FileName) { FStartFile = FileName; }

  // ---- for tests and the screenshot hook ------------------------------------------------
  QTabWidget* MainTabs() const { return FTabs; }
  TChartWidget* ChartView() const { return FChartView; }
  TChartGrid* Grid() const { return FGrid; }
  QLabel* StatusPanel(int Index) const { return FStatus[size_t(Index)]; }
  QMenu* ReopenMenu() const { return FReopenMenu; }
  QMenu* PartMenu() const { return FPartMenu; }
  QListWidget* SeriesList() const { return FSeriesList; }
  QListWidget* DataSourceList() const { return FSourceList; }
  const TSelectedPart& Selection() const { return FSelection; }
  QMenu* DataMenu() const { return FDataMenu; }
  TGalleryStrip* GalleryStrip() const { return FGallery; }
  // The command of a menu by its path of texts, such as {"&File", "&New"}.
  QAction* MenuAction(const QStringList& Path) const;
  TFontBar* FontBar() const { return FFontBar; }
  TBorderBar* BorderBar() const { return FBorderBar; }
  QComboBox* PartList() const { return FPartList; }

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  // Swallows tool tips while "Show Hints" is off.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // ---- creation (MainForm.cpp) ---------------------------------------------------------
  void CreateCentralParts();
  void CreateSidePanel();
  // ---- the series list (MainFormSeries.cpp) ----------------------------------------------
  QLayout* CreateSeriesButtons(QWidget* Page);
  void CreateSeriesMenu();
  TChartSeries* CurrentSeries() const;
  void AddSeries();
  void DeleteSeries();
  void MoveSeries(int Step);
  void RenameSeries();
  void DuplicateSeries();
  void SeriesListChanged(TChartSeries* Selected);
  QLayout* CreateSourceButtons(QWidget* Page);
  TKelSeriesSource* CurrentSource() const;
  void DeleteSource();
  void RenameSource();
  void CreateStatusBar();
  void CreateConfiguration();
  void FirstShow();
  void BindDocument();

  // ---- the gallery strip and full screen (MainFormView.cpp) --------------------------------
  void CreateGalleryStrip();
  void CreateGalleryMenu();
  // The standard classes, or the sub-styles of a selected series' class not among them.
  void ShowGalleryFor(const TChartSeries* Series);
  void ShowGalleryBorders();
  void GallerySampleChosen();
  bool OverChart(const QPoint& At) const;
  // A dragged sample dropped on the chart adds a series of its class; false for other drops.
  bool DropSample(QDropEvent* Event);
  void ToggleFullScreen();
  QAction* FGalleryBorder = nullptr;
  QAction* FGalleryRight = nullptr;
  QAction* FGallerySmall = nullptr;
  QAction* FGallerySmooth = nullptr;
  QAction* FGallery3D = nullptr;
  const TClassInfo* FGalleryShows = nullptr; // null: the standard classes

  // ---- the Data tab (MainFormData.cpp) ------------------------------------------------------
  QWidget* CreateDataPage();
  void CreateDataMenu();
  QMenu* FDataMenu = nullptr;

  // ---- menus and tool bars (MainFormMenus.cpp) -------------------------------------------
  void CreateMenus();
  void CreateFileMenu();
  void CreateEditMenu();
  void CreateViewMenu();
  void CreateToolsMenu();
  void CreateHelpMenu();
  void CreateToolBars();
  void BuildThemeMenu();
  // ---- chart themes (MainFormThemes.cpp) ------------------------------------------------
  void SetUpChartThemes();
  void ChooseChartTheme();
  void CreateThemeBar();
  // ---- font and border bars, element list, colour modes (MainFormToolBars.cpp) -------------
  void CreateFormatBars();
  void ShowSelectionInBars();
  // The chart's elements now, the selection's text current.
  void RefreshPartList();
  void PartListChosen(int Index);
  void FilterDrawnChart(TCustomKelPanel& Panel);
  void RebuildReopenMenu();
  QAction* AddCommand(QMenu* Menu, const QString& Text, std::function<void()> Run,
                      const QKeySequence& Shortcut = {});
  QAction* AddCheck(QMenu* Menu, const QString& Text, bool On, std::function<void(bool)> Toggled);
  // A command that waits for a piece of the program not built yet: disabled, with a tip.
  QAction* AddHook(QMenu* Menu, const QString& Text, const QString& Missing);
  void FillPartMenu(QMenu* Menu, const std::vector<TPartMenuItem>& Items, TPersistent* Object);

  // ---- commands --------------------------------------------------------------------------
  void CopyToClipboard();
  void OpenWebGallery();
  void CheckVersion();
  void SendByMail();
  void ExportChart();
  void PrintPreview();
  void PrintChart();
  void EnsurePrinter();
  void SetDataPlacement(int Mode);
  void SetMouseMode(int Mode, bool On);
  void AddAnnotation();
  void SetColorMode(const QString& Item);
  void PartItemChosen(const TPartMenuItem& Item);
  void ShowTab(int Index);

  // ---- selection and mouse ----------------------------------------------------------------
  void SelectorChanged();
  void ChartMouseMove(int X, int Y);
  void RefreshSeriesList();
  void RefreshDataSources();
  void RefreshStatusKeys();
  void DocumentChanged();
  void MarkModified();

  ISettingsStore& FSettings;
  std::unique_ptr<IDocumentPrompts> FOwnPrompts;
  IDocumentPrompts* FPrompts = nullptr;
  TWebChartLoader FWebLoader; // before the document, which uses it
  std::unique_ptr<TDocumentController> FDocument;
  TRecentFiles FRecent;
  std::unique_ptr<TKelConfiguration> FConfig;
  std::unique_ptr<TQtPrinter> FPrinter;
  std::unique_ptr<TQtPrintPrompts> FPrintPrompts;
  std::unique_ptr<TChartGalleryPanel> FGalleryPanel;
  QString FStartFile;
  // The address of the last chart asked for from the web.
  QString FWebAddress;
  bool FShown = false;
  bool FShowHints = true;
  TSelectedPart FSelection;

  QTabWidget* FTabs = nullptr;
  QSplitter* FChartSplitter = nullptr;
  TChartWidget* FChartView = nullptr;
  QWidget* FDataPage = nullptr;
  TChartGrid* FGrid = nullptr;
  TChartGridNavigator* FNavigator = nullptr;
  QPlainTextEdit* FTextView = nullptr;
  QWidget* FPrintPage = nullptr;
  TChartPreview* FPreview = nullptr;
  QTabWidget* FSideTabs = nullptr;
  QListWidget* FSeriesList = nullptr;
  QListWidget* FSourceList = nullptr;
  QWidget* FSourcePage = nullptr;
  TGalleryStrip* FGallery = nullptr;
  QMenu* FReopenMenu = nullptr;
  QAction* FReopenSeparator = nullptr;
  QMenu* FThemeMenu = nullptr;
  QMenu* FPartMenu = nullptr;
  std::array<QLabel*, 7> FStatus{};
  QTimer* FKeyTimer = nullptr;
  // Standard, font, page, series, tools, border.
  std::array<QToolBar*, 6> FToolBars{};
  TFontBar* FFontBar = nullptr;
  TBorderBar* FBorderBar = nullptr;
  QComboBox* FPartList = nullptr;
  // The drawn chart in grey: -1 colours, 0 plain average, 1 by eye weights.
  int FGrayMode = -1;
  bool FGrayInverted = false;
  QAction* FZoomMode = nullptr;
  QAction* FScrollMode = nullptr;
  QAction* FDrawLinesMode = nullptr;
  QAction* FTextMode = nullptr;
  QAction* FShowSeriesList = nullptr;
  QAction* FShowSources = nullptr;
  QAction* FShowGallery = nullptr;
  QAction* FShowStatusBar = nullptr;
  std::array<QAction*, 3> FDataModes{};
};

} // namespace plotiva
