/*
 * Works out the chart editor's behaviour apart from its widgets: the default options, page
 * captions, which pages show given the hidden tabs, and which page opens first. It also builds the
 * node hierarchy for tree mode and decides which series-list buttons are enabled. Group rows get
 * check states, and checks, drops and undo records change group membership. The dialog's
 * remembered size and position are read from a settings store, fitted to the screen and written
 * back on close. VisiblePages produces the TChartEditorPages that DefaultPage, BuildEditorTree and
 * ShowsChartSettings all read.
 */
#include "editors/ChartEditorModel.h"

#include "core/ChangeRecorder.h"
#include "core/Color.h"
#include "core/Settings.h"
#include "engine/AxisPanel.h"
#include "engine/SeriesGroups.h"

#include <algorithm>

namespace plotiva {

// ceGroups is not among the defaults, so the group panel then depends on design mode or
// SeriesViewAllowed (see SeriesViewShown).
TChartEditorOptions TChartEditorOptions::Defaults() {
  using enum TChartEditorOption;
  return {ceAdd,   ceDelete, ceChange,   ceClone,       ceDataSource,
          ceTitle, ceHelp,   ceGroupAll, ceOrderSeries, ceAskDelete};
}

// ---- pages ---------------------------------------------------------------------------

QString SubPageCaption(TChartSubPage Page) {
  // Indexed by the enum's value, so this array's order has to follow TChartSubPage;
  // MainPageCaption keeps the same rule for TChartMainPage.
  static const char* const Captions[ChartSubPageCount] = {
      "Series", "General", "Axis", "Titles", "Legend", "Panel", "Paging", "Walls", "3D"};
  return QString::fromLatin1(Captions[int(Page)]);
}

QString MainPageCaption(TChartMainPage Page) {
  static const char* const Captions[ChartMainPageCount] = {"Chart",      "Series", "Data", "Tools",
                                                           "Animations", "Export", "Print"};
  return QString::fromLatin1(Captions[int(Page)]);
}

bool TChartEditorPages::ShowsChartSettings() const {
  // Starts one past the Series sub-page, so this is true only when some settings sub-page other
  // than the series list is visible.
  return std::any_of(Sub.begin() + 1, Sub.end(), [](bool Shown) { return Shown; });
}

TChartEditorPages VisiblePages(const TChartEditorHiddenTabs& Hidden, bool AnyToolType,
                               bool AnyAnimationType) {
  using enum TChartEditorTab;
  // A page stays visible unless its tab is in Hidden; the flags of this result drive the tabs, the
  // tree and the default page.
  TChartEditorPages P;
  // The sub-pages follow the tabs cetMain to cet3D one to one.
  for (int i = 0; i < ChartSubPageCount; ++i)
    P.Sub[size_t(i)] = !Hidden.Contains(TChartEditorTab(i));
  // Unlike ShowsChartSettings, this counts the Series sub-page too, so the Chart main page stays
  // whenever the series list alone is shown.
  P.Main[size_t(TChartMainPage::Chart)] =
      std::any_of(P.Sub.begin(), P.Sub.end(), [](bool S) { return S; });
  P.Main[size_t(TChartMainPage::Series)] = !Hidden.Contains(cetAllSeries);
  P.Main[size_t(TChartMainPage::Data)] = !Hidden.Contains(cetSeriesData);
  // The Tools page also needs at least one tool type; Animations below likewise needs an animation
  // type.
  P.Main[size_t(TChartMainPage::Tools)] = !Hidden.Contains(cetTools) && AnyToolType;
  P.Main[size_t(TChartMainPage::Animations)] = !Hidden.Contains(cetAnimations) && AnyAnimationType;
  P.Main[size_t(TChartMainPage::Export)] = !Hidden.Contains(cetExport);
  P.Main[size_t(TChartMainPage::Print)] = !Hidden.Contains(cetPrintPreview);
  // These two only gate parts of the series editor; they are not pages in Sub or Main.
  P.SeriesGeneral = !Hidden.Contains(cetSeriesGeneral);
  P.SeriesMarks = !Hidden.Contains(cetSeriesMarks);
  return P;
}

namespace {

std::optional<TChartEditorPage> FirstVisibleAfterChart(const TChartEditorPages& Pages) {
  using enum TChartMainPage;
  // The Series main page is left out, so a chart with every sub-page hidden falls to Data, then
  // Tools, and so on; none visible at all gives no page.
  for (TChartMainPage M : {Data, Tools, Animations, Export, Print})
    if (Pages.Shows(M)) return TChartEditorPage{M, std::nullopt};
  return std::nullopt;
}

// The sub-page Wanted, else the next visible one after it, else the nearest before it.
std::optional<TChartEditorPage> ChartSubPageNear(int Wanted, const TChartEditorPages& Pages) {
  // Example: Wanted 2 (Axis) with Axis and Titles hidden and Legend shown checks 2 and 3, then
  // returns Legend at 4; only when nothing from Wanted on is shown does it walk back from Wanted -
  // 1 to 0.
  for (int i = Wanted; i < ChartSubPageCount; ++i)
    if (Pages.Sub[size_t(i)]) return TChartEditorPage{TChartMainPage::Chart, TChartSubPage(i)};
  for (int i = Wanted - 1; i >= 0; --i)
    if (Pages.Sub[size_t(i)]) return TChartEditorPage{TChartMainPage::Chart, TChartSubPage(i)};
  return FirstVisibleAfterChart(Pages);
}

std::optional<TChartMainPage> MainPageOfTab(TChartEditorTab Tab) {
  using enum TChartEditorTab;
  // Only these tabs have a page of their own outside the Chart sub-pages; both series tabs open
  // the Series main page.
  switch (Tab) {
  case cetSeriesData:
    return TChartMainPage::Data;
  case cetExport:
    return TChartMainPage::Export;
  case cetTools:
    return TChartMainPage::Tools;
  case cetAnimations:
    return TChartMainPage::Animations;
  case cetPrintPreview:
    return TChartMainPage::Print;
  case cetSeriesGeneral:
  case cetSeriesMarks:
    return TChartMainPage::Series;
  default:
    return std::nullopt;
  }
}

} // namespace

std::optional<TChartEditorPage> DefaultPage(TChartEditorTab Tab, const TChartEditorPages& Pages) {
  // A tab whose own main page is hidden falls through to the Chart sub-page search rather than
  // giving no page.
  if (const auto Main = MainPageOfTab(Tab); Main && Pages.Shows(*Main))
    return TChartEditorPage{*Main, std::nullopt};
  // cetMain to cet3D name their sub-page; the other tabs keep the series list, the
  // page the dialog starts on, or what is nearest to it.
  const int Wanted = int(Tab) < ChartSubPageCount ? int(Tab) : 0;
  return ChartSubPageNear(Wanted, Pages);
}

// ---- tree mode -----------------------------------------------------------------------

const QStringList& AxisNodeNames() {
  // The position of each name becomes its node's Index, so this order is what tree clicks map back
  // to.
  static const QStringList Names{"Left Axis",   "Right Axis",  "Top Axis",
                                 "Bottom Axis", "Depth Right", "Depth Top"};
  return Names;
}

const QStringList& TitleNodeNames() {
  static const QStringList Names{"Title", "SubTitle", "SubFoot", "Footer"};
  return Names;
}

const QStringList& WallNodeNames() {
  static const QStringList Names{"Left", "Right", "Bottom", "Back"};
  return Names;
}

namespace {

TEditorTreeNode Node(const QString& Text, TEditorNodeKind Kind, int Index) {
  TEditorTreeNode N;
  N.Text = Text;
  N.Kind = Kind;
  N.Index = Index;
  return N;
}

void AddChildren(TEditorTreeNode& Parent, const QStringList& Texts, TEditorNodeKind Kind) {
  for (int i = 0; i < Texts.size(); ++i)
    Parent.Children.push_back(Node(Texts[i], Kind, i));
}

TEditorTreeNode SubPageNode(TChartSubPage Page, int CustomAxes) {
  TEditorTreeNode N = Node(SubPageCaption(Page), TEditorNodeKind::SubPage, int(Page));
  if (Page == TChartSubPage::Axis) {
    QStringList Axes = AxisNodeNames();
    // Custom axes follow the six standard ones, numbered from 0: two custom axes add "Custom 0"
    // and "Custom 1" with Index 6 and 7.
    for (int i = 0; i < CustomAxes; ++i)
      Axes << QStringLiteral("Custom %1").arg(i);
    AddChildren(N, Axes, TEditorNodeKind::Axis);
  } else if (Page == TChartSubPage::Titles) {
    AddChildren(N, TitleNodeNames(), TEditorNodeKind::Title);
  } else if (Page == TChartSubPage::Walls) {
    AddChildren(N, WallNodeNames(), TEditorNodeKind::Wall);
  }
  return N;
}

} // namespace

std::vector<TEditorTreeNode> BuildEditorTree(const TEditorTreeContent& Content,
                                             const TChartEditorPages& Pages) {
  std::vector<TEditorTreeNode> Roots;
  // The series root is always added, even when the series sub-page is hidden, and its children
  // carry each series' position in Content.Series.
  TEditorTreeNode Series = Node(SubPageCaption(TChartSubPage::Series), TEditorNodeKind::SeriesRoot,
                                int(TChartSubPage::Series));
  AddChildren(Series, Content.Series, TEditorNodeKind::Series);
  // Ten or fewer series start expanded; eleven or more start collapsed.
  Series.Expanded = Content.Series.size() < 11;
  Roots.push_back(std::move(Series));
  if (Pages.ShowsChartSettings()) {
    TEditorTreeNode Chart = Node(MainPageCaption(TChartMainPage::Chart), TEditorNodeKind::ChartRoot,
                                 int(TChartMainPage::Chart));
    Chart.Expanded = true;
    // Starts at General because the Series sub-page is already the first root.
    for (int i = int(TChartSubPage::General); i < ChartSubPageCount; ++i)
      if (Pages.Sub[size_t(i)])
        Chart.Children.push_back(SubPageNode(TChartSubPage(i), Content.CustomAxes));
    Roots.push_back(std::move(Chart));
  }
  // Starting at Data skips Chart and Series, which the roots above already stand for; only Tools
  // and Animations get children.
  for (int i = int(TChartMainPage::Data); i < ChartMainPageCount; ++i) {
    const auto Page = TChartMainPage(i);
    if (!Pages.Shows(Page)) continue;
    TEditorTreeNode N = Node(MainPageCaption(Page), TEditorNodeKind::MainPage, i);
    if (Page == TChartMainPage::Tools) AddChildren(N, Content.Tools, TEditorNodeKind::Tool);
    if (Page == TChartMainPage::Animations)
      AddChildren(N, Content.Animations, TEditorNodeKind::Animation);
    Roots.push_back(std::move(N));
  }
  return Roots;
}

// ---- series list -----------------------------------------------------------------------

TSeriesListButtons SeriesListButtons(const TChartEditorOptions& Options,
                                     const TSeriesListSelection& Selection) {
  using enum TChartEditorOption;
  // Every button but Add needs exactly one selected series.
  const bool One = Selection.Selected.size() == 1;
  // With no single series the style is 0, but every flag below that reads it is already false
  // through One.
  const TChartSeriesStyle Style = One ? Selection.Selected.front()->Style() : 0;
  TSeriesListButtons B;
  B.Add = Options.Contains(ceAdd);
  B.Delete = One && !Selection.Inherited && Options.Contains(ceDelete) &&
             !(Style & (tssIsTemplate | tssDenyDelete));
  B.Title = One && Options.Contains(ceTitle);
  B.Change =
      One && !Selection.Inherited && Options.Contains(ceChange) && !(Style & tssDenyChangeType);
  B.Clone = One && Options.Contains(ceClone) && !(Style & (tssIsTemplate | tssDenyClone));
  B.ArrowsVisible = Options.Contains(ceOrderSeries);
  B.Up = One && Selection.Index > 0;
  // Index is checked against -1 as well; example: Index 2 with Count 3 is the last row, so Down is
  // off.
  B.Down = One && Selection.Index >= 0 && Selection.Index < Selection.Count - 1;
  return B;
}

bool& SeriesViewAllowed() {
  // A process-wide switch, off until someone sets it through the returned reference.
  static bool Allowed = false;
  return Allowed;
}

bool SeriesViewShown(const TChartEditorOptions& Options, bool Designing) {
  return Designing || SeriesViewAllowed() || Options.Contains(TChartEditorOption::ceGroups);
}

namespace {

Qt::CheckState CheckOf(TSeriesGroupActive Active) {
  // Any value other than gaYes or gaNo shows as partly checked.
  switch (Active) {
  case TSeriesGroupActive::gaYes:
    return Qt::Checked;
  case TSeriesGroupActive::gaNo:
    return Qt::Unchecked;
  default:
    return Qt::PartiallyChecked;
  }
}

Qt::CheckState AllSeriesCheck(const TCustomAxisPanel& Chart) {
  const int Active = Chart.CountActiveSeries();
  // A chart with no series has 0 active of 0, so the All row shows as checked.
  if (Active == Chart.SeriesCount()) return Qt::Checked;
  return Active == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

} // namespace

std::vector<TGroupRow> GroupRows(TCustomAxisPanel& Chart, bool GroupAll) {
  std::vector<TGroupRow> Rows;
  // The All row comes first with a null group, which SeriesOfGroup and ApplyGroupCheck read as
  // every series of the chart.
  if (GroupAll)
    Rows.push_back({QString::fromLatin1(AllGroupsText), nullptr, AllSeriesCheck(Chart)});
  TSeriesGroups& Groups = Chart.SeriesGroups();
  for (int i = 0; i < Groups.Count(); ++i) {
    TSeriesGroup* G = Groups.Group(i);
    Rows.push_back({G->Name(), G, CheckOf(G->Active())});
  }
  return Rows;
}

void ApplyGroupCheck(TCustomAxisPanel& Chart, TSeriesGroup* Group, Qt::CheckState Check) {
  // A partial check carries no on or off, so no series changes.
  if (Check == Qt::PartiallyChecked) return;
  const bool On = Check == Qt::Checked;
  // The Active state is set through the class's property info; a series whose class has no such
  // property is left as it is.
  for (TChartSeries* S : SeriesOfGroup(Chart, Group))
    if (const TPropInfo* Active = S->ClassInfo().FindProperty(QStringLiteral("Active")))
      Active->SetValue(*S, On);
}

void DropSeriesOnGroup(TChartSeries& Series, TSeriesGroup* Selected, TSeriesGroup* Target) {
  // Dropping on the group already selected changes nothing and records no undo step.
  if (Target == Selected) return;
  // The groups are noted for undo before either list changes; a series without a chart still moves
  // but leaves no undo record.
  if (TCustomAxisPanel* Chart = Series.ParentChart()) NoteGroupsChanging(*Chart);
  // A null Target (the All row) only removes the series from Selected, and a null Selected only
  // adds it to Target.
  if (Target) Target->Series().Add(&Series);
  if (Selected) Selected->Series().Remove(&Series);
}

namespace {

// Each group's members by series name, in group order.
const TUntabledState& GroupMembers() {
  // Saves membership as one list of names per group, so undo can rebuild it by name instead of by
  // pointer.
  static const TUntabledState State{
      QStringLiteral("Members"),
      [](TPersistent& Object) {
        QVariantList Groups;
        if (auto* G = dynamic_cast<TSeriesGroups*>(&Object))
          for (int i = 0; i < G->Count(); ++i) {
            QStringList Names;
            for (const TChartSeries* S : G->Group(i)->Series())
              Names << S->Name();
            Groups << Names;
          }
        return QVariant(Groups);
      },
      [](TPersistent& Object, const QVariant& Value) {
        auto* G = dynamic_cast<TSeriesGroups*>(&Object);
        auto* Chart = G ? dynamic_cast<TCustomAxisPanel*>(G->GetOwner()) : nullptr;
        if (!Chart) return;
        const QVariantList Groups = Value.toList();
        for (int i = 0; i < G->Count(); ++i) {
          TCustomSeriesList& Members = G->Group(i)->Series();
          // Every group is emptied; groups past the saved list stay empty, and saved names
          // matching no series are dropped.
          Members.Clear();
          if (i >= Groups.size()) continue;
          for (const QString& Name : Groups[i].toStringList())
            for (TChartSeries* S : Chart->SeriesList())
              if (S->Name() == Name) Members.Add(S);
        }
      }};
  return State;
}

} // namespace

// Members first: undo puts the groups' number back before their members.
void NoteGroupsChanging(TCustomAxisPanel& Chart) {
  NoteUntabledChanging(Chart.SeriesGroups(), GroupMembers());
  NoteObjectChanging(Chart.SeriesGroups());
}

std::vector<TChartSeries*> SeriesOfGroup(const TCustomAxisPanel& Chart, const TSeriesGroup* Group) {
  // A null group means the whole chart, in the chart's own series order.
  if (Group) return Group->Series().Items();
  return Chart.SeriesList().Items();
}

// ---- remembered size and position ----------------------------------------------------

std::optional<TEditorFontSetting> ParseEditorFont(const QString& Text) {
  // Expects exactly three comma-separated parts, name, size and color: "Arial,10,255" gives Arial
  // at size 10 with color 255, while an empty name, a size of 0 or below, or an unknown color name
  // gives none.
  const QStringList Parts = Text.split(u',');
  if (Parts.size() != 3 || Parts[0].trimmed().isEmpty()) return std::nullopt;
  bool SizeOk = false;
  const int Size = Parts[1].trimmed().toInt(&SizeOk);
  if (!SizeOk || Size <= 0) return std::nullopt;
  const QString ColorText = Parts[2].trimmed();
  bool ColorOk = false;
  TColor Color = ColorText.toInt(&ColorOk);
  if (!ColorOk) {
    const auto Named = IdentToColor(ColorText);
    if (!Named) return std::nullopt;
    Color = *Named;
  }
  return TEditorFontSetting{Parts[0].trimmed(), Size, Color};
}

namespace {

const QString TreeWidthName = QStringLiteral("TreeWidth");

std::optional<int> StoredInteger(const ISettingsStore& Store, const char* Name) {
  const QString N = QString::fromLatin1(Name);
  // An absent value gives none rather than 0, so PlaceEditor can tell "never saved" from a stored
  // 0.
  if (!Store.ValueExists(EditorSettingsKey, N)) return std::nullopt;
  return Store.ReadInteger(EditorSettingsKey, N, 0);
}

// A size text as a number of pixels at 96 per inch; Designed when it is none.
int SizeFromText(const QString& Text, int Designed) {
  bool Ok = false;
  const int Value = Text.trimmed().toInt(&Ok);
  return Ok && Value > 0 ? Value : Designed;
}

} // namespace

TChartEditorSettings TChartEditorSettings::Read(const ISettingsStore& Store) {
  TChartEditorSettings S;
  const QString& Key = EditorSettingsKey;
  // Without stored values, position, size and tree mode are remembered, and series groups start
  // off.
  S.RememberPosition = Store.ReadBool(Key, QStringLiteral("RememberPosition"), true);
  S.RememberSize = Store.ReadBool(Key, QStringLiteral("RememberSize"), true);
  S.TreeMode = Store.ReadBool(Key, QStringLiteral("TreeMode"), true);
  S.TreeWidth = Store.ReadInteger(Key, TreeWidthName, DesignedTreeWidth);
  S.Font = ParseEditorFont(Store.ReadString(Key, QStringLiteral("DefaultEditorFont"), QString()));
  S.SeriesGroups = Store.ReadBool(Key, QStringLiteral("SeriesGroups"), false);
  S.Left = StoredInteger(Store, "Left");
  S.Top = StoredInteger(Store, "Top");
  S.Width = StoredInteger(Store, "Width");
  S.Height = StoredInteger(Store, "Height");
  return S;
}

TEditorSize DefaultEditorSize(const QString& WidthText, const QString& HeightText,
                              int PixelsPerInch, int CaptionHeight) {
  // A resolution of 0 or below counts as 96 per inch, leaving sizes unscaled.
  const std::int64_t Ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
  // Absurd texts or resolutions still give a size a screen can show.
  const auto Scale = [Ppi](int Value) {
    // The product is taken in 64 bits so large inputs do not overflow; example: 600 at 144 per
    // inch gives 600 * 144 / 96 = 900, and any result is held between 100 and 10000.
    return int(std::clamp<std::int64_t>(Value * Ppi / 96, 100, 10000));
  };
  TEditorSize Size;
  Size.Width = Scale(SizeFromText(WidthText, QString::fromLatin1(EditorWidthText).toInt()));
  // The height grows by how much the caption exceeds 18 pixels: a caption of 24 adds 6, one of 18
  // adds nothing.
  Size.Height = Scale(SizeFromText(HeightText, QString::fromLatin1(EditorHeightText).toInt())) +
                CaptionHeight - 18;
  return Size;
}

namespace {

// Moves [Start, Start + Length) inside [Low, High), the low edge winning when it
// does not fit.
int PullInside(std::int64_t Start, std::int64_t Length, std::int64_t Low, std::int64_t High) {
  // Example: Start 1800, Length 400 in [0, 2000) moves to 1600; when Length exceeds the range,
  // Start falls below Low and the max puts it at Low.
  if (Start + Length > High) Start = High - Length;
  return int(std::max(Start, Low));
}

} // namespace

TEditorGeometry PlaceEditor(const TChartEditorSettings& Settings, const TRect& Designed,
                            const TRect& Screen) {
  std::int64_t Left = Designed.Left, Top = Designed.Top;
  std::int64_t Width = Designed.Width(), Height = Designed.Height();
  // A stored position counts only when both Left and Top exist; negative values become 0 before
  // the screen fit below.
  if (Settings.RememberPosition && Settings.Left && Settings.Top) {
    Left = std::max(0, *Settings.Left);
    Top = std::max(0, *Settings.Top);
  }
  if (Settings.RememberSize && Settings.Width && Settings.Height) {
    // A stored size is used only as a pair, each side at least 100 pixels.
    Width = std::max(100, *Settings.Width);
    Height = std::max(100, *Settings.Height);
  }
  // Not larger than the screen, and wholly on it: a position stored on another
  // screen, or for a larger one, must not leave the dialog out of reach.
  if (!Screen.IsEmpty()) {
    Width = std::min(Width, Screen.Width());
    Height = std::min(Height, Screen.Height());
    Left = PullInside(Left, Width, Screen.Left, Screen.Right);
    Top = PullInside(Top, Height, Screen.Top, Screen.Bottom);
  }
  TEditorGeometry G;
  G.Bounds = {int(Left), int(Top), int(Left + Width), int(Top + Height)};
  // The tree width is taken from the settings unconditionally, but never below 10 pixels.
  G.TreeWidth = std::max(10, Settings.TreeWidth);
  return G;
}

void WriteEditorSettings(ISettingsStore& Store, const TEditorClosingState& State) {
  const QString& Key = EditorSettingsKey;
  // The tree width is saved only while in tree mode, so the width stored from tree mode survives a
  // session without the tree.
  if (State.TreeMode) Store.WriteInteger(Key, TreeWidthName, State.TreeWidth);
  Store.WriteBool(Key, QStringLiteral("SeriesGroups"), State.SeriesGroups);
  if (State.RememberPosition) {
    Store.WriteInteger(Key, QStringLiteral("Left"), State.Bounds.Left);
    Store.WriteInteger(Key, QStringLiteral("Top"), State.Bounds.Top);
  }
  const int Width = int(State.Bounds.Width()), Height = int(State.Bounds.Height());
  // A size equal to the default is not written, so closing at the default size leaves whatever
  // size the store held before.
  if (State.RememberSize &&
      (Width != State.DefaultSize.Width || Height != State.DefaultSize.Height)) {
    Store.WriteInteger(Key, QStringLiteral("Width"), Width);
    Store.WriteInteger(Key, QStringLiteral("Height"), Height);
  }
}

} // namespace plotiva
