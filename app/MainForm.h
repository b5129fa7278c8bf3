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
#include "editors/ChartEditorModel.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

class QActionGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDockWidget;
class QLabel;
class QLayout;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QUndoStack;

namespace plotiva {

class IRecoveryPrompts;
class ISettingsStore;
class TDocumentRecovery;
class TBorderBar;
class TChartGalleryPanel;
class TChartGrid;
class TChartGridNavigator;
class TChartPreview;
class TChartEditForm;
class TDocumentUndo;
class TChartWidget;
class TFontBar;
class TKelCommander;
class TKelInspector;
class TKelSeriesSource;
class TProgressPanel;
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
  // Keeps recovery copies of the document in Folder, and offers those that earlier
  // runs left there at the first show (Prompts: null for the platform's dialog).
  void StartRecovery(const QString& Folder, IRecoveryPrompts* Prompts = nullptr);
  TDocumentRecovery* Recovery() const { return FRecovery.get(); }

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
  // The kinds of source "Add..." offers, and the window of the source being edited.
  QMenu* SourceAddMenu() const { return FSourceAddMenu; }
  QDialog* SourceDialog() const;
  QUndoStack* UndoStack() const;
  TDocumentUndo& Undo() const { return *FUndo; }
  TProgressPanel* ProgressPanel() const { return FProgress; }
  TKelCommander* Commander() const { return FCommander; }
  TKelInspector* Inspector() const { return FInspector; }
  QDockWidget* InspectorDock() const { return FInspectorDock; }
  // Translates the window into the current language, the user's data left as it is.
  void TranslateTexts();
  // After a language was applied: the texts the window took from the message table
  // again, then every open window translated.
  void LanguageChanged();
  QComboBox* ThemeList() const { return FThemeList; }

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
  // ---- the sources' editor pages (MainFormSources.cpp) -------------------------------------
  // The document's sources and those bound to its series.
  std::vector<TKelSeriesSource*> ListedSources() const;
  void CreateSourceMenu();
  // Shows the page of Source (null: a new source of Class for the current series).
  void EditSource(const TClassInfo& Class, TKelSeriesSource* Source);
  void EditCurrentSource();
  QMenu* FSourceAddMenu = nullptr;
  QPointer<QDialog> FSourceDialog;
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

  // ---- the commander bar and the inspector (MainFormCommander.cpp) -------------------------
  void CreateCommander(QToolBar* Bar);
  void CreateInspector();
  void ShowSelectionInInspector();
  TKelCommander* FCommander = nullptr;
  TKelInspector* FInspector = nullptr;
  QDockWidget* FInspectorDock = nullptr;
  // ---- language (MainFormLanguage.cpp) -------------------------------------------------------
  void ChooseInterfaceLanguage();
  QComboBox* FThemeList = nullptr;

  // ---- undo and redo (MainFormUndo.cpp) ------------------------------------------------------
  void CreateUndo();
  void ReleaseUndo();
  void AddUndoCommands(QMenu* Menu);
  // Undoes (or redoes) the last step and brings the window's lists up to date.
  void StepBack(bool Undo);

  // ---- commands --------------------------------------------------------------------------
  void CopyToClipboard();
  // Looks for a text among the data grid's cells, from the current cell on.
  void FindInData();
  void OpenWebGallery();
  void CheckVersion();
  void SendByMail();
  void ExportChart();
  // A text table as a new chart, through the import dialog; asks for the file
  // when none is given.
  void ImportData(const QString& FileName = QString());
  void PrintPreview();
  void PrintChart();
  void EnsurePrinter();
  void SetDataPlacement(int Mode);
  void SetMouseMode(int Mode, bool On);
  void AddAnnotation();
  void SetColorMode(const QString& Item);
  void PartItemChosen(const TPartMenuItem& Item);
  // ---- the chart editor (MainFormEditor.cpp) ----------------------------------------------
  // Opens the editor on Tab (its start page when none), with Series or Tool opened;
  // Ready runs once the dialog's pages are set up.
  void OpenChartEditor(std::optional<TChartEditorTab> Tab, TChartSeries* Series = nullptr,
                       TKelCustomTool* Tool = nullptr,
                       std::function<void(TChartEditForm&)> Ready = {});
  // The editor on the selected element's page.
  void EditSelectedPart();
  // The editor of the series list's current series, on its Page when given.
  void EditCurrentSeries(const QString& Page = {});
  void ChartDoubleClicked();
  // An element menu's "..." item: the editor, or the sub-editor of the object it names.
  QAction* AddElementEditor(QMenu* Menu, const QString& Text, TPersistent* Object);
  void ShowTab(int Index);

  // ---- selection and mouse ----------------------------------------------------------------
  void SelectorChanged();
  void ChartMouseMove(int X, int Y);
  void RefreshSeriesList();
  void RefreshDataSources();
  void RefreshStatusKeys();
  void DocumentChanged();
  // Status panel 0 names the selected part in the current language.
  void ShowSelectionText();
  void MarkModified();

  ISettingsStore& FSettings;
  std::unique_ptr<IDocumentPrompts> FOwnPrompts;
  IDocumentPrompts* FPrompts = nullptr;
  TWebChartLoader FWebLoader; // before the document, which uses it
  std::unique_ptr<TDocumentController> FDocument;
  // After the document: the recorder goes first.
  std::unique_ptr<TDocumentUndo> FUndo;
  TRecentFiles FRecent;
  std::unique_ptr<TKelConfiguration> FConfig;
  std::unique_ptr<TQtPrinter> FPrinter;
  std::unique_ptr<TQtPrintPrompts> FPrintPrompts;
  std::unique_ptr<TChartGalleryPanel> FGalleryPanel;
  QString FStartFile;
  // The address of the last chart asked for from the web.
  QString FWebAddress;
  // The text looked for last.
  QString FFindText;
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
  TProgressPanel* FProgress = nullptr;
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
  // After the document: goes first, while the document is still there.
  std::unique_ptr<IRecoveryPrompts> FOwnRecoveryPrompts;
  IRecoveryPrompts* FRecoveryPrompts = nullptr;
  std::unique_ptr<TDocumentRecovery> FRecovery;
};

} // namespace plotiva
