// The chart editor: the dialog with the chart's pages (series list, chart
// settings, the selected series, data, tools, animations, export and print) in
// tabs or in a tree, and the component that opens it.
#pragma once

#include "core/Component.h"
#include "editors/ChartEditorModel.h"
#include "editors/PropertyPage.h"
#include "engine/PanelEvents.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace plotiva {

class IKelPrinter;
class IPrintPrompts;
class ISettingsStore;
class TChartGrid;
class TChartSeries;
class TCustomChart;
class TElementPage;
class TKelCustomTool;
class TSeriesEditor;
class TToolsPage;

// What the dialog asks the user; tests answer without windows.
class IChartEditorPrompts {
public:
  virtual ~IChartEditorPrompts() = default;
  virtual bool Confirm(QWidget* Parent, const QString& Question);
  // A line of text; none when cancelled.
  virtual std::optional<QString> AskText(QWidget* Parent, const QString& Title,
                                         const QString& Prompt, const QString& Initial);
  // The gallery: a new series for Chart, or Existing changed to another type.
  virtual TChartSeries* Gallery(QWidget* Parent, TCustomChart& Chart, TChartSeries* Existing);
};

class TChartEditForm;

// A hook that may add pages to the dialog: the dialog, its chart, the page (none
// while the dialog shows; the page changed to later) and the main page control.
using TChartEditorExtension =
    std::function<void(TChartEditForm& Form, TCustomChart& Chart, QWidget* Page, QTabWidget& Main)>;
std::vector<TChartEditorExtension>& ChartEditorExtensions();

class TChartEditForm : public QDialog, private IKelEventListener {
public:
  explicit TChartEditForm(ISettingsStore& Settings, QWidget* Parent = nullptr);
  ~TChartEditForm() override;

  TCustomChart* Chart() const { return FChart.Get(); }
  void SetChart(TCustomChart* Value);
  const TChartEditorOptions& Options() const { return FOptions; }
  void SetOptions(const TChartEditorOptions& Value) { FOptions = Value; }
  void SetHiddenTabs(const TChartEditorHiddenTabs& Value) { FHidden = Value; }
  void SetDefaultTab(std::optional<TChartEditorTab> Value) { FDefaultTab = Value; }
  void SetSeriesToOpen(TChartSeries* Value) { FSeriesToOpen = Value; }
  void SetToolToOpen(TKelCustomTool* Value) { FToolToOpen = Value; }
  bool TreeMode() const { return FTreeMode; }
  void SetTreeMode(bool Value) { FTreeMode = Value; }
  void SetRememberPosition(bool Value) { FRememberPosition = Value; }
  void SetRememberSize(bool Value) { FRememberSize = Value; }
  void SetHighlightTabs(bool Value) { FHighlight = Value; }
  void SetPrompts(IChartEditorPrompts* Value) { FPrompts = Value ? Value : &FDefaultPrompts; }
  TEditorSize DefaultSize() const { return FDefaultSize; }
  // Something may have changed the chart: an edit, a series or tool command, a
  // visit to the data grid.
  bool Edited() const { return FEdited; }
  std::function<void()> OnChangeSeriesOrder;

  // The showing steps; the first show runs them, tests may run them earlier.
  void Prepare();
  // Opens a page: a main page, or "Chart" with one of its sub-pages.
  void ShowPage(const TChartEditorPage& Page);
  // The page's content, built on its first visit.
  QWidget* SubPage(TChartSubPage Page);
  QWidget* MainPage(TChartMainPage Page);
  TElementPage* ElementPage(TChartSubPage Page) const;
  QTabWidget* MainPages() const { return FMain; }
  QTabWidget* ChartPages() const { return FChartPages; }
  const TChartEditorPages& VisiblePages() const { return FPages; }
  bool Built(TChartSubPage Page) const { return FLazy.Built(Page); }
  bool Built(TChartMainPage Page) const { return FLazy.Built(Page); }

  // ---- the series list page ----
  QListWidget* SeriesList() const { return FSeriesList; }
  QListWidget* GroupList() const { return FGroupList; }
  QWidget* GroupPanel() const { return FGroupPanel; }
  enum TSeriesButton {
    sbAdd,
    sbDelete,
    sbTitle,
    sbClone,
    sbChange,
    sbUp,
    sbDown,
    SeriesButtonCount
  };
  QPushButton* SeriesButton(TSeriesButton B) const { return FButtons[size_t(B)]; }
  // Switches the list between series names and titles ("&Title..." then renames
  // the name), and the group panel off and on.
  QToolButton* SeriesViewButton() const { return FSeriesView; }
  bool ShowsNames() const { return FShowNames; }
  // The series selected in the list, in list order.
  std::vector<TChartSeries*> SelectedSeries() const;
  void SelectSeries(TChartSeries* Series);
  // The series list's commands.
  void AddSeries();
  void DeleteSeries();
  void RenameSeries();
  void CloneSeries();
  void ChangeSeries();
  void MoveSeries(int Delta);
  // Opens the selected series' editor, on Caption when given.
  void EditSelectedSeries(const QString& Caption = {});
  // Groups.
  void AddGroup();
  void RenameGroup();
  void DeleteGroup();
  void DropOnGroup(int GroupRow);
  // The series shown in the list again, and the buttons.
  void FillSeriesList();
  // The groups shown again (after an undo, say).
  void FillGroups();

  TSeriesEditor* SeriesEditor() const { return FSeriesEditor; }
  TToolsPage* ToolsPage() const { return FToolsPage; }
  TChartGrid* DataGrid() const { return FGrid; }
  QTreeWidget* Tree() const { return FTree; }

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  void BuildSeriesListPage(QWidget* Page);
  void BuildGroupPanel(QWidget* Page);
  void BuildSubPage(TChartSubPage Page);
  void BuildMainPage(TChartMainPage Page);
  void SubPageChanged(int Index);
  void MainPageChanged(int Index);
  void ApplyHiddenTabs();
  void UpdateSeriesButtons();
  TSeriesGroup* SelectedGroup() const;
  void SetSeriesView(bool Names);
  QString ListText(const TChartSeries& Series) const;
  void BuildTree();
  void TreeNodeChosen(QTreeWidgetItem* Item);
  void Highlight();
  void ApplyGeometry();
  TPropertyEditContext EditContext();
  void ChartEdited();
  void SeriesListChanged();
  // Series that go while the dialog is open leave its list and editor at once.
  void HandleEvent(TKelEvent& Event) override;

  ISettingsStore& FSettings;
  IChartEditorPrompts FDefaultPrompts;
  IChartEditorPrompts* FPrompts = &FDefaultPrompts;
  TComponentRef<TCustomChart> FChart;
  TComponentRef<TChartSeries> FSeriesToOpen;
  TComponentRef<TKelCustomTool> FToolToOpen;
  TChartEditorOptions FOptions = TChartEditorOptions::Defaults();
  TChartEditorHiddenTabs FHidden;
  std::optional<TChartEditorTab> FDefaultTab;
  TChartEditorPages FPages;
  TLazyPages FLazy;
  TChartEditorSettings FStored;
  TEditorSize FDefaultSize;
  bool FTreeMode = true;
  bool FRememberPosition = true;
  bool FRememberSize = true;
  bool FHighlight = false;
  bool FPrepared = false;
  bool FFilling = false;
  bool FEdited = false;
  bool FShowNames = false;
  int FWidthWithoutTree = 0;

  QSplitter* FSplitter = nullptr;
  QTreeWidget* FTree = nullptr;
  QTabWidget* FMain = nullptr;
  QTabWidget* FChartPages = nullptr;
  std::array<QWidget*, ChartSubPageCount> FSubPages{};
  std::array<QWidget*, ChartMainPageCount> FMainPages{};
  std::array<TElementPage*, ChartSubPageCount> FElementPages{};
  QListWidget* FSeriesList = nullptr;
  QListWidget* FGroupList = nullptr;
  QWidget* FGroupPanel = nullptr;
  std::array<QPushButton*, SeriesButtonCount> FButtons{};
  QToolButton* FSeriesView = nullptr;
  QPushButton* FHelp = nullptr;
  TSeriesEditor* FSeriesEditor = nullptr;
  TToolsPage* FToolsPage = nullptr;
  TChartGrid* FGrid = nullptr;
  std::unique_ptr<IKelPrinter> FPrinter;
  std::unique_ptr<IPrintPrompts> FPrintPrompts;
};

// The component that opens the editor on a chart.
class TChartEditor {
public:
  explicit TChartEditor(ISettingsStore& Settings) : FSettings(Settings) {}

  TCustomChart* Chart = nullptr;
  TChartSeries* Series = nullptr;
  QString Title;
  TChartEditorOptions Options = TChartEditorOptions::Defaults();
  TChartEditorHiddenTabs HideTabs;
  TChartEditorTab DefaultTab = TChartEditorTab::cetMain;
  bool TreeView = false;
  bool RememberPosition = false;
  bool HighLightTabs = false;
  bool AutoRepaint = true;
  int PixelsPerInch = 0;
  int Width = 0;
  int Height = 0;
  // A tool to open on the tools page.
  TKelCustomTool* Tool = nullptr;
  IChartEditorPrompts* Prompts = nullptr;
  // After Execute: whether the dialog may have changed the chart.
  bool Modified = false;

  std::function<void(TChartEditor& Sender, TChartEditForm& Form)> OnShow;
  std::function<void(TChartEditor& Sender)> OnClose;
  std::function<void(TChartEditor& Sender)> OnChangeSeriesOrder;

  // Runs the dialog modally over Parent; nothing without a chart.
  void Execute(QWidget* Parent = nullptr);
  // The dialog set up as Execute sets it up, not yet shown.
  std::unique_ptr<TChartEditForm> CreateForm(QWidget* Parent = nullptr);

private:
  ISettingsStore& FSettings;
};

} // namespace plotiva
