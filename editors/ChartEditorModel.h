// The chart editor's rules without any window: which pages show, which page opens
// first, which sub-pages exist yet, the tree of pages, which series-list commands
// are enabled, series groups, and the size and position the dialog remembers.
#pragma once

#include "core/Types.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace plotiva {

class ISettingsStore;
class TChartSeries;
class TCustomAxisPanel;
class TSeriesGroup;

enum class TChartEditorTab {
  cetMain,
  cetGeneral,
  cetAxis,
  cetTitles,
  cetLegend,
  cetPanel,
  cetPaging,
  cetWalls,
  cet3D,
  cetSeriesGeneral,
  cetSeriesMarks,
  cetAllSeries,
  cetSeriesData,
  cetExport,
  cetExportNative,
  cetTools,
  cetAnimations,
  cetPrintPreview
};
inline constexpr int ChartEditorTabCount = int(TChartEditorTab::cetPrintPreview) + 1;

// A set of tabs, one bit per value.
class TChartEditorHiddenTabs {
public:
  TChartEditorHiddenTabs() = default;
  TChartEditorHiddenTabs(std::initializer_list<TChartEditorTab> Tabs) {
    for (TChartEditorTab T : Tabs)
      Include(T);
  }
  bool Contains(TChartEditorTab Tab) const { return FBits & Bit(Tab); }
  void Include(TChartEditorTab Tab) { FBits |= Bit(Tab); }
  void Exclude(TChartEditorTab Tab) { FBits &= ~Bit(Tab); }
  bool Empty() const { return FBits == 0; }

private:
  static std::uint32_t Bit(TChartEditorTab Tab) { return 1u << unsigned(Tab); }
  std::uint32_t FBits = 0;
};

enum class TChartEditorOption {
  ceAdd,
  ceDelete,
  ceChange,
  ceClone,
  ceDataSource,
  ceTitle,
  ceHelp,
  ceGroupAll,
  ceOrderSeries,
  ceAskDelete,
  ceGroups
};

class TChartEditorOptions {
public:
  TChartEditorOptions() = default;
  TChartEditorOptions(std::initializer_list<TChartEditorOption> Options) {
    for (TChartEditorOption O : Options)
      Include(O);
  }
  // Every option but ceGroups.
  static TChartEditorOptions Defaults();
  bool Contains(TChartEditorOption Option) const { return FBits & Bit(Option); }
  void Include(TChartEditorOption Option) { FBits |= Bit(Option); }
  void Exclude(TChartEditorOption Option) { FBits &= ~Bit(Option); }
  bool operator==(const TChartEditorOptions&) const = default;

private:
  static std::uint32_t Bit(TChartEditorOption Option) { return 1u << unsigned(Option); }
  std::uint32_t FBits = 0;
};

// ---- pages ---------------------------------------------------------------------------

// The sub-pages of "Chart", in order.
enum class TChartSubPage { Series, General, Axis, Titles, Legend, Panel, Paging, Walls, View3D };
inline constexpr int ChartSubPageCount = int(TChartSubPage::View3D) + 1;
// The main pages, in order.
enum class TChartMainPage { Chart, Series, Data, Tools, Animations, Export, Print };
inline constexpr int ChartMainPageCount = int(TChartMainPage::Print) + 1;

QString SubPageCaption(TChartSubPage Page);
QString MainPageCaption(TChartMainPage Page);

// Which pages show, after the hidden tabs and the registered tool and animation types.
struct TChartEditorPages {
  std::array<bool, ChartSubPageCount> Sub{};
  std::array<bool, ChartMainPageCount> Main{};
  bool SeriesGeneral = true;
  bool SeriesMarks = true;

  bool Shows(TChartSubPage P) const { return Sub[size_t(P)]; }
  bool Shows(TChartMainPage P) const { return Main[size_t(P)]; }
  // A sub-page other than the series list shows.
  bool ShowsChartSettings() const;
};

TChartEditorPages VisiblePages(const TChartEditorHiddenTabs& Hidden, bool AnyToolType,
                               bool AnyAnimationType);

// The page a default tab opens: a main page and, for "Chart", its sub-page. None
// when nothing is visible at all.
struct TChartEditorPage {
  TChartMainPage Main = TChartMainPage::Chart;
  std::optional<TChartSubPage> Sub;
  bool operator==(const TChartEditorPage&) const = default;
};

std::optional<TChartEditorPage> DefaultPage(TChartEditorTab Tab, const TChartEditorPages& Pages);

// Which sub-pages and main pages were built: each is made on its first visit.
class TLazyPages {
public:
  // True the first time for each page: the caller builds it now.
  bool FirstVisit(TChartSubPage Page) { return Mark(FSub[size_t(Page)]); }
  bool FirstVisit(TChartMainPage Page) { return Mark(FMain[size_t(Page)]); }
  bool Built(TChartSubPage Page) const { return FSub[size_t(Page)]; }
  bool Built(TChartMainPage Page) const { return FMain[size_t(Page)]; }

private:
  static bool Mark(bool& Done) { return !std::exchange(Done, true); }
  std::array<bool, ChartSubPageCount> FSub{};
  std::array<bool, ChartMainPageCount> FMain{};
};

// ---- tree mode -----------------------------------------------------------------------

enum class TEditorNodeKind {
  SeriesRoot,
  Series,
  ChartRoot,
  SubPage,
  Axis,
  Title,
  Wall,
  MainPage,
  Tool,
  Animation
};

struct TEditorTreeNode {
  QString Text;
  TEditorNodeKind Kind = TEditorNodeKind::MainPage;
  // The series, axis (standard axes first, then custom), title, wall, tool or
  // animation index; the page for page nodes.
  int Index = 0;
  bool Expanded = false;
  std::vector<TEditorTreeNode> Children;
};

// What the tree shows of a chart.
struct TEditorTreeContent {
  QStringList Series; // titles of the series shown in the editor
  int CustomAxes = 0;
  QStringList Tools;      // descriptions
  QStringList Animations; // descriptions
};

// The standard axes' node texts, in tree order; custom axes follow as "Custom n".
const QStringList& AxisNodeNames();
const QStringList& TitleNodeNames();
const QStringList& WallNodeNames();

std::vector<TEditorTreeNode> BuildEditorTree(const TEditorTreeContent& Content,
                                             const TChartEditorPages& Pages);

// ---- series list -----------------------------------------------------------------------

struct TSeriesListSelection {
  // Selected series of the list, in list order.
  std::vector<const TChartSeries*> Selected;
  // Place of the single selected series in the list shown, and that list's length.
  int Index = -1;
  int Count = 0;
  // The selected series comes from an ancestor form and cannot be removed or changed.
  bool Inherited = false;
};

struct TSeriesListButtons {
  bool Add = false;
  bool Delete = false;
  bool Title = false;
  bool Change = false;
  bool Clone = false;
  bool ArrowsVisible = false;
  bool Up = false;
  bool Down = false;
  bool operator==(const TSeriesListButtons&) const = default;
};

TSeriesListButtons SeriesListButtons(const TChartEditorOptions& Options,
                                     const TSeriesListSelection& Selection);

// The switch that offers the series-view button everywhere (off by default).
bool& SeriesViewAllowed();
// The series-view button (series names or titles in the list) shows while the chart
// is being designed, when the switch allows it, or with groups.
bool SeriesViewShown(const TChartEditorOptions& Options, bool Designing);

// One row of the group list: "(all)" (no group) or a series group.
struct TGroupRow {
  QString Text;
  TSeriesGroup* Group = nullptr; // null for "(all)"
  Qt::CheckState Check = Qt::Unchecked;
};

inline constexpr char AllGroupsText[] = "(all)";

std::vector<TGroupRow> GroupRows(TCustomAxisPanel& Chart, bool GroupAll);
// The group check: checked makes every member active, unchecked inactive, partly
// checked leaves them. Group null is "(all)", every series of the chart. Each
// series is switched through its table, so that undo hears of it.
void ApplyGroupCheck(TCustomAxisPanel& Chart, TSeriesGroup* Group, Qt::CheckState Check);
// A series dragged from the list filtered by Selected onto Target: it joins Target
// (not twice) and leaves Selected. Target null ("(all)") only removes it.
void DropSeriesOnGroup(TChartSeries& Series, TSeriesGroup* Selected, TSeriesGroup* Target);
// Tells the change recorder that the chart's groups (their number, names and
// members) are about to change: members lie outside the tables.
void NoteGroupsChanging(TCustomAxisPanel& Chart);
// The series the list shows for a group; every series for "(all)" or none.
std::vector<TChartSeries*> SeriesOfGroup(const TCustomAxisPanel& Chart, const TSeriesGroup* Group);

// ---- remembered size and position ----------------------------------------------------

inline constexpr char EditorWidthText[] = "414";
inline constexpr char EditorHeightText[] = "347";
inline constexpr int DesignedTreeWidth = 160;

struct TEditorSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const TEditorSize&) const = default;
};

struct TEditorFontSetting {
  QString Name;
  int Size = 0;
  TColor Color = 0;
};

// "name,size,colour"; none when absent or not of that shape.
std::optional<TEditorFontSetting> ParseEditorFont(const QString& Text);

struct TEditorGeometry {
  TRect Bounds; // Left, Top, Right, Bottom
  int TreeWidth = DesignedTreeWidth;
};

struct TChartEditorSettings {
  bool RememberPosition = true;
  bool RememberSize = true;
  bool TreeMode = true;
  int TreeWidth = DesignedTreeWidth;
  std::optional<TEditorFontSetting> Font;
  bool SeriesGroups = false;
  // Stored position and size, when present.
  std::optional<int> Left, Top, Width, Height;

  static TChartEditorSettings Read(const ISettingsStore& Store);
};

// The size the dialog starts with: the size texts scaled from 96 pixels per inch;
// a text that is not a positive number gives the designed size. The height also
// gets CaptionHeight - 18.
TEditorSize DefaultEditorSize(const QString& WidthText, const QString& HeightText,
                              int PixelsPerInch, int CaptionHeight);

// Where the dialog shows: Designed is its rectangle before the settings, Screen the
// available area of the screen. Stored values apply when remembered; sizes are at
// least 100 and the tree at least 10; the dialog is pulled inside Screen.
TEditorGeometry PlaceEditor(const TChartEditorSettings& Settings, const TRect& Designed,
                            const TRect& Screen);

// What the dialog writes back when it goes.
struct TEditorClosingState {
  bool TreeMode = false;
  int TreeWidth = DesignedTreeWidth;
  bool SeriesGroups = false;
  bool RememberPosition = false;
  bool RememberSize = false;
  TRect Bounds;
  TEditorSize DefaultSize;
};

void WriteEditorSettings(ISettingsStore& Store, const TEditorClosingState& State);

} // namespace plotiva
