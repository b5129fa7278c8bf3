/*
 * Builds the chart editor's Qt pages: element pages, a series editor and a tools page. An element
 * page takes a function that lists name and object pairs. It calls that function again on each
 * Build and Refresh, so lists such as custom axes follow the chart. Each page tears down all its
 * tabs and rebuilds them from the current element or series, then restores the tab that was open.
 * Edits to the chart run inside TChangeGroup scopes. Each scope closes before Notify, which
 * invalidates the chart and then calls the context's Changed callback, so the change is grouped
 * before any listener runs.
 */
#include "editors/ChartEditorPages.h"

#include "core/ChangeRecorder.h"
#include "core/ClassRegistry.h"
#include "editors/SourceEditors.h"
#include "engine/Chart.h"
#include "engine/KelFunction.h"
#include "engine/SeriesSource.h"
#include "engine/SeriesTypes.h"
#include "functions/LowerPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plotiva {

namespace {

// The nested object a published property holds.
TPersistent* PartOf(TPersistent& Object, const char* Property) {
  // Looks the property up by name in the object's class info; a class without such a property
  // gives null.
  const TPropInfo* P = Object.ClassInfo().FindProperty(QString::fromLatin1(Property));
  return P ? P->ObjectValue(Object) : nullptr;
}

// The name is captured as a pointer, not copied, so it must outlive the returned function; every
// call in this file passes a string literal.
std::function<TPersistent*(TPersistent&)> Part(const char* Property) {
  return [Property](TPersistent& Element) { return PartOf(Element, Property); };
}

// Caption of the last tab, which edits the object without a property list, in both element pages
// and the series editor.
const QString AllCaption = QStringLiteral("All");

// Either part of the context may be unset; the chart is invalidated before the Changed callback
// runs.
void Notify(const TPropertyEditContext& Context) {
  if (Context.Chart) Context.Chart->Invalidate();
  if (Context.Changed) Context.Changed();
}

} // namespace

// ---- element pages ---------------------------------------------------------------------

TElementPage::TElementPage(TElements Elements, std::vector<TElementSection> Sections,
                           TPropertyEditContext Context, QWidget* Parent)
    : QWidget(Parent), FElements(std::move(Elements)), FSections(std::move(Sections)),
      FContext(std::move(Context)) {
  auto* Layout = new QVBoxLayout(this);
  FChooser = new QComboBox(this);
  Layout->addWidget(FChooser, 0, Qt::AlignLeft);
  FTabs = new QTabWidget(this);
  Layout->addWidget(FTabs, 1);
  // The list is read once here to fill the chooser; a single element, as from Only, hides the
  // chooser.
  const auto List = FElements();
  for (const auto& [Name, Element] : List)
    FChooser->addItem(Name);
  FChooser->setVisible(List.size() > 1);
  // Connected after filling: the first addItem on the empty combo moves its index to 0, which
  // would otherwise run Build before the explicit call below.
  connect(FChooser, &QComboBox::currentIndexChanged, this, [this] { Build(); });
  Build();
}

// Build runs through the currentIndexChanged connection, so only when Index differs from the
// current one.
void TElementPage::Choose(int Index) {
  FChooser->setCurrentIndex(Index);
}

int TElementPage::Chosen() const {
  return FChooser->currentIndex();
}

void TElementPage::Build() {
  // The open tab's index is kept, so switching from one axis to another reopens the same section,
  // e.g. index 1 "Labels" stays open.
  const int Tab = FTabs->currentIndex();
  while (FTabs->count() > 0) {
    QWidget* Old = FTabs->widget(0);
    FTabs->removeTab(0);
    // removeTab does not delete the page widget, so each is deleted here.
    delete Old;
  }
  const auto List = FElements();
  // An empty chooser gives index -1, read as 0; an empty list leaves FShown null and the page with
  // no tabs.
  const int Index = std::max(0, FChooser->currentIndex());
  FShown = Index < int(List.size()) ? List[size_t(Index)].second : nullptr;
  if (!FShown) return;
  // A section with no Part edits the element itself through its property list; with a Part it
  // edits the nested object, and is skipped when that part is null.
  for (const TElementSection& S : FSections)
    if (TPersistent* Target = S.Part ? S.Part(*FShown) : FShown)
      FTabs->addTab(MakeObjectEditor(*Target, FContext, FTabs, S.Only), S.Caption);
  FTabs->addTab(MakeObjectEditor(*FShown, FContext, FTabs), AllCaption);
  // Clamped because skipped sections can shrink the tab count; on the first Build Tab is -1,
  // giving 0.
  FTabs->setCurrentIndex(std::max(0, std::min(Tab, FTabs->count() - 1)));
}

// Compares names rather than always rebuilding, so open editors survive while the element list is
// unchanged.
void TElementPage::Refresh() {
  const auto List = FElements();
  QStringList Names;
  for (const auto& Item : List)
    Names << Item.first;
  QStringList Shown;
  for (int i = 0; i < FChooser->count(); ++i)
    Shown << FChooser->itemText(i);
  const int Index = FChooser->currentIndex();
  if (Names != Shown) {
    // The blocker keeps clear and addItems from firing Build; whether to rebuild is decided below.
    const QSignalBlocker Block(FChooser);
    FChooser->clear();
    FChooser->addItems(Names);
    // The old index is clamped to the new last entry: with Custom 1 at index 7 and one custom axis
    // removed, 7 names give index 6; no names give -1.
    FChooser->setCurrentIndex(std::min(Index, int(Names.size()) - 1));
    FChooser->setVisible(Names.size() > 1);
  }
  const int Now = std::max(0, FChooser->currentIndex());
  // Rebuilds when the chosen entry now holds a different object even though the names match;
  // otherwise the existing property pages refresh in place.
  if (Now >= int(List.size()) || List[size_t(Now)].second != FShown) {
    Build();
    return;
  }
  for (TPropertyPage* Page : PropertyPagesIn(*this))
    Page->Refresh();
}

std::vector<std::pair<QString, TPersistent*>> ChartAxes(TCustomChart& Chart) {
  const QStringList& Names = AxisNodeNames();
  // The six standard axes take the first six AxisNodeNames, which must have at least that many
  // entries.
  std::vector<std::pair<QString, TPersistent*>> Axes = {
      {Names[0], Chart.LeftAxis()},  {Names[1], Chart.RightAxis()},
      {Names[2], Chart.TopAxis()},   {Names[3], Chart.BottomAxis()},
      {Names[4], Chart.DepthAxis()}, {Names[5], Chart.DepthTopAxis()}};
  // A chart with no custom axes list contributes none; custom axes are numbered from 0, "Custom 0"
  // first.
  if (TChartCustomAxes* Custom = Chart.Axes().ExistingCustomAxes())
    for (int i = 0; i < Custom->Count(); ++i)
      Axes.emplace_back(QStringLiteral("Custom %1").arg(i), Custom->Axis(i));
  return Axes;
}

namespace {

using TElements = TElementPage::TElements;

// One unnamed element, captured by reference, so it must outlive the page.
TElements Only(TPersistent& Element) {
  return [&Element] {
    return std::vector<std::pair<QString, TPersistent*>>{{QString(), &Element}};
  };
}

std::vector<TElementSection> AxisSections() {
  return {
      {QStringLiteral("Scales"),
       {},
       {"Automatic", "AutomaticMinimum", "Minimum", "AutomaticMaximum", "Maximum", "Increment",
        "Logarithmic", "LogarithmicBase", "Inverted", "MinimumOffset", "MaximumOffset",
        "MinimumRound", "MaximumRound"}},
      {QStringLiteral("Labels"),
       {},
       {"Labels", "LabelStyle", "AxisValuesFormat", "DateTimeFormat", "ExactDateTime",
        "LabelsAngle", "LabelsFont", "LabelsAlign", "LabelsAlternate", "LabelsOnAxis",
        "LabelsSeparation", "LabelsSize", "LabelsMultiLine", "LabelsExponent", "RoundFirstLabel",
        "LabelsBehind", "LabelsAsSeriesTitles"}},
      {QStringLiteral("Title"), Part("Title"), {}},
      {QStringLiteral("Ticks"),
       {},
       {"Ticks", "TicksInner", "MinorTicks", "TickLength", "TickInnerLength", "MinorTickCount",
        "MinorTickLength", "TickOnLabelsOnly"}},
      {QStringLiteral("Grid"), Part("Grid"), {}},
      {QStringLiteral("Minor Grid"), Part("MinorGrid"), {}},
      {QStringLiteral("Position"),
       {},
       {"Visible", "Axis", "OtherSide", "Horizontal", "StartPosition", "EndPosition",
        "PositionPercent", "PositionUnits", "ZPosition", "TitleSize", "UsePartnerAxis"}},
  };
}

// Text, then format: what titles, the legend and walls share as framed shapes.
const QStringList ShapeFormat{"Color",     "Transparent", "Transparency", "Frame",  "Pen",
                              "Brush",     "Gradient",    "Shadow",       "Bevel",  "BevelWidth",
                              "RoundSize", "ShapeStyle",  "Emboss",       "Picture"};

std::vector<TElementSection> TitleSections() {
  return {{QStringLiteral("Text"),
           {},
           {"Visible", "Text", "Alignment", "Font", "AdjustFrame", "VertMargin", "CustomPosition",
            "Left", "Top", "TextFormat"}},
          {QStringLiteral("Format"), {}, ShapeFormat}};
}

std::vector<TElementSection> LegendSections() {
  return {{QStringLiteral("Style"),
           {},
           {"Visible",       "Alignment",       "LegendStyle",     "TextStyle",      "Inverted",
            "CheckBoxes",    "CheckBoxesStyle", "FontSeriesColor", "MaxNumRows",     "ResizeChart",
            "TopPos",        "HorizMargin",     "VertMargin",      "VertSpacing",    "ColorWidth",
            "TextSymbolGap", "FirstValue",      "CurrentPage",     "CustomPosition", "Left",
            "Top",           "PositionUnits",   "LeftPercent",     "TopPercent",     "Series"}},
          {QStringLiteral("Symbols"), Part("Symbol"), {}},
          {QStringLiteral("Title"), Part("Title"), {}},
          {QStringLiteral("Format"), {}, QStringList{"Font", "DividingLines"} + ShapeFormat}};
}

// The "Walls" section ignores the wall it is given and edits the chart's View3DWalls, so every
// wall's page shows that chart setting.
std::vector<TElementSection> WallSections(TCustomChart& Chart) {
  return {{QStringLiteral("Format"),
           {},
           {"Visible", "Color", "Transparent", "Transparency", "Dark3D", "AutoHide", "Size",
            "StartPosition", "EndPosition", "Pen", "Brush", "Picture"}},
          {QStringLiteral("Gradient"), Part("Gradient"), {}},
          {QStringLiteral("Walls"),
           [&Chart](TPersistent&) -> TPersistent* { return &Chart; },
           {"View3DWalls"}}};
}

} // namespace

// Returns null for any sub-page without a case here, such as Series. The Titles and Walls lists
// are built inside functions, so they read the chart's objects each time the page builds.
TElementPage* MakeChartSubPage(TChartSubPage Page, TCustomChart& Chart,
                               const TPropertyEditContext& Context, QWidget* Parent) {
  switch (Page) {
  case TChartSubPage::General:
    return new TElementPage(
        Only(Chart),
        {{QStringLiteral("General"),
          {},
          {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom", "MarginUnits", "View3D",
           "ClipPoints", "AxisVisible", "AxisBehind", "ColorPaletteIndex"}},
         {QStringLiteral("Zoom and Scroll"),
          {},
          {"AllowZoom", "AnimatedZoom", "AnimatedZoomSteps", "Zoom", "AllowPanning", "Panning",
           "ScrollMouseButton"}},
         {QStringLiteral("Paging"), Part("Pages"), {}}},
        Context, Parent);
  case TChartSubPage::Axis:
    // A function rather than a fixed list, so Refresh sees custom axes added after the page was
    // made.
    return new TElementPage([&Chart] { return ChartAxes(Chart); }, AxisSections(), Context, Parent);
  case TChartSubPage::Titles:
    return new TElementPage(
        [&Chart] {
          const QStringList& N = TitleNodeNames();
          return std::vector<std::pair<QString, TPersistent*>>{{N[0], &Chart.Title()},
                                                               {N[1], &Chart.SubTitle()},
                                                               {N[2], &Chart.SubFoot()},
                                                               {N[3], &Chart.Foot()}};
        },
        TitleSections(), Context, Parent);
  case TChartSubPage::Legend:
    return new TElementPage(Only(Chart.Legend()), LegendSections(), Context, Parent);
  case TChartSubPage::Panel:
    return new TElementPage(Only(Chart),
                            {{QStringLiteral("Panel"),
                              {},
                              {"Color", "BackColor", "BevelInner", "BevelOuter", "BevelWidth",
                               "BorderRound", "BorderWidth", "Border", "Shadow", "Emboss"}},
                             {QStringLiteral("Gradient"), Part("Gradient"), {}},
                             {QStringLiteral("Image"), Part("BackImage"), {}}},
                            Context, Parent);
  case TChartSubPage::Paging:
    return new TElementPage(Only(Chart.Pages()), {}, Context, Parent);
  case TChartSubPage::Walls:
    return new TElementPage(
        [&Chart] {
          const QStringList& N = WallNodeNames();
          return std::vector<std::pair<QString, TPersistent*>>{{N[0], &Chart.LeftWall()},
                                                               {N[1], &Chart.RightWall()},
                                                               {N[2], &Chart.BottomWall()},
                                                               {N[3], &Chart.BackWall()}};
        },
        WallSections(Chart), Context, Parent);
  case TChartSubPage::View3D:
    return new TElementPage(
        Only(Chart.View3DOptions()),
        {{QStringLiteral("3D"),
          [&Chart](TPersistent&) -> TPersistent* { return &Chart; },
          {"View3D", "Chart3DPercent", "View3DWalls", "CustomWidth3D", "Width3D"}},
         {QStringLiteral("View"),
          {},
          {"Orthogonal", "OrthoAngle", "Rotation", "Elevation", "Perspective", "Zoom", "Tilt",
           "HorizOffset", "VertOffset", "FontZoom", "ZoomText"}}},
        Context, Parent);
  default:
    return nullptr;
  }
}

// ---- series editor ---------------------------------------------------------------------

TSeriesEditor::TSeriesEditor(TCustomChart& Chart, const TPropertyEditContext& Context,
                             const TChartEditorPages& Pages, bool DataSourcePage, QWidget* Parent)
    : QWidget(Parent), FChart(Chart), FContext(Context), FPages(Pages),
      FDataSourcePage(DataSourcePage) {
  auto* Layout = new QVBoxLayout(this);
  FChooser = new QComboBox(this);
  Layout->addWidget(FChooser, 0, Qt::AlignLeft);
  FTabs = new QTabWidget(this);
  Layout->addWidget(FTabs, 1);
  // activated fires only on a user's choice, not on RefreshChooser's programmatic index changes.
  // The index is checked because the chooser can lag the chart's series list.
  connect(FChooser, &QComboBox::activated, this, [this](int Index) {
    if (Index < 0 || Index >= FChart.SeriesCount()) return;
    SetSeries(FChart.Series(Index));
    if (OnSeriesChosen) OnSeriesChosen(Series());
  });
  // A series that goes while its editor is open leaves an empty editor.
  FSeries.OnCleared = [this] {
    RefreshChooser();
    Build();
  };
  RefreshChooser();
  Build();
}

TSeriesEditor::~TSeriesEditor() {
  // Cleared so that FSeries being cleared while the editor is destroyed does not run
  // RefreshChooser and Build on members already being torn down.
  FSeries.OnCleared = nullptr;
}

void TSeriesEditor::SetSeries(TChartSeries* Value) {
  // Choosing the same series again keeps a source kind chosen but not yet applied; a different
  // series drops it, since it belonged to the old one.
  if (Value == FSeries.Get()) return;
  FSeries = Value;
  FChosenSource = nullptr;
  RefreshChooser();
  Build();
}

void TSeriesEditor::RefreshChooser() {
  const QSignalBlocker Block(FChooser);
  FChooser->clear();
  for (int i = 0; i < FChart.SeriesCount(); ++i)
    FChooser->addItem(SeriesTitle(*FChart.Series(i)));
  FChooser->setCurrentIndex(FChart.SeriesList().IndexOf(FSeries.Get()));
}

void TSeriesEditor::OpenPage(const QString& Caption) {
  // With no matching caption the current tab stays; if several match, the last one wins.
  for (int i = 0; i < FTabs->count(); ++i)
    if (FTabs->tabText(i) == Caption) FTabs->setCurrentIndex(i);
}

void TSeriesEditor::Build() {
  // The caption is kept rather than the index, because which tabs exist depends on the series and
  // its style.
  const QString Current = FTabs->count() ? FTabs->tabText(FTabs->currentIndex()) : QString();
  while (FTabs->count() > 0) {
    QWidget* Old = FTabs->widget(0);
    FTabs->removeTab(0);
    delete Old;
  }
  // These point into the tabs just deleted, so they are reset before any page is made again.
  FSubStyles = nullptr;
  FSources = nullptr;
  TChartSeries* S = Series();
  if (!S) {
    FTabs->addTab(new QLabel(QStringLiteral("No series selected."), FTabs),
                  QStringLiteral("Series"));
    return;
  }
  if (FPages.SeriesGeneral) FTabs->addTab(MakeGeneralPage(*S), QStringLiteral("General"));
  if (FPages.SeriesMarks)
    if (TPersistent* Marks = PartOf(*S, "Marks"))
      FTabs->addTab(MakeObjectEditor(*Marks, FContext, FTabs), QStringLiteral("Marks"));
  // The Data Source tab needs both the editor's DataSourcePage flag and a series style without the
  // tssHideDataSource bit.
  if (FDataSourcePage && !(S->Style() & tssHideDataSource))
    FTabs->addTab(MakeSourcePage(*S), QStringLiteral("Data Source"));
  // With General, Marks and Data Source all absent, the full object editor keeps the editor from
  // showing no tabs.
  if (FTabs->count() == 0) FTabs->addTab(MakeObjectEditor(*S, FContext, FTabs), AllCaption);
  OpenPage(Current);
}

QWidget* TSeriesEditor::MakeGeneralPage(TChartSeries& S) {
  auto* Page = new QWidget(FTabs);
  auto* Layout = new QVBoxLayout(Page);
  const QStringList SubStyles = SubStyleNames(S.ClassInfo());
  if (!SubStyles.isEmpty()) {
    auto* Row = new QFormLayout;
    FSubStyles = new QComboBox(Page);
    FSubStyles->addItems(SubStyles);
    // The series' current sub-style is not read, so none shows as selected.
    FSubStyles->setCurrentIndex(-1);
    connect(FSubStyles, &QComboBox::activated, this, [this](int Index) {
      if (TChartSeries* Now = Series()) {
        {
          const TChangeGroup Step(QStringLiteral("Change Series Style"));
          NoteObjectChanging(*Now); // sub-styles set their values directly
          // Inside the change group, so the noted state and the new sub-style form one undo step
          // named "Change Series Style".
          Now->ApplySubStyle(Index);
        }
        Notify(FContext);
        Build();
      }
    });
    Row->addRow(QStringLiteral("Sub-style:"), FSubStyles);
    Layout->addLayout(Row);
  }
  auto* Tabs = new QTabWidget(Page);
  // The Format tab edits a fixed common subset; the next tab, captioned with the class name, edits
  // the series without a property list.
  Tabs->addTab(MakeObjectEditor(S, FContext, Tabs,
                                {"SeriesColor", "ColorEachPoint", "Pen", "Brush", "Title",
                                 "ShowInLegend", "Active", "HorizAxis", "VertAxis", "ValueFormat",
                                 "PercentFormat", "Depth", "Cursor"}),
               QStringLiteral("Format"));
  Tabs->addTab(MakeObjectEditor(S, FContext, Tabs), S.ClassName());
  Layout->addWidget(Tabs, 1);
  return Page;
}

namespace {

// Whether a kind of data source serves Chart (database sources need a database chart).
bool SourceAvailable(const TClassInfo& C, const TCustomAxisPanel& Chart) {
  // A throwaway instance made with no owner only to ask whether it serves this chart; the
  // unique_ptr destroys it on return. An instance that is not a TKelSeriesSource counts as
  // unavailable.
  const std::unique_ptr<TPersistent> Probe = C.Factory(nullptr);
  const auto* Source = dynamic_cast<const TKelSeriesSource*>(Probe.get());
  return Source && Source->Available(&Chart);
}

// Function classes, then the data-source classes that serve Chart, as the registry
// knows them.
std::vector<const TClassInfo*> SourceClasses(const TCustomAxisPanel& Chart) {
  std::vector<const TClassInfo*> Functions, Sources;
  // Abstract classes are skipped; registry order is kept within functions and within sources.
  for (const TClassInfo* C : TClassRegistry::Instance().Classes()) {
    if (C->IsAbstract()) continue;
    if (C->InheritsFrom(TKelFunction::StaticClassInfo())) Functions.push_back(C);
    if (C->InheritsFrom(TKelSeriesSource::StaticClassInfo()) && SourceAvailable(*C, Chart))
      Sources.push_back(C);
  }
  Functions.insert(Functions.end(), Sources.begin(), Sources.end());
  return Functions;
}

QString SourceCaption(const TClassInfo& C) {
  const QString Kind = C.InheritsFrom(TKelFunction::StaticClassInfo()) ? QStringLiteral("Function")
                                                                       : QStringLiteral("Source");
  // Kind then name: a function class described as "Average" reads "Function: Average"; an empty
  // description falls back to the class name.
  return QStringLiteral("%1: %2").arg(Kind, C.Description.isEmpty() ? C.Name : C.Description);
}

TPersistent* CurrentSource(TChartSeries& S) {
  // A function wins over a data source; a data source that is not a TKelSeriesSource gives null.
  if (TKelFunction* F = S.FunctionType()) return F;
  return dynamic_cast<TKelSeriesSource*>(S.DataSource());
}

// A series whose function or source changes is kept whole by undo, as if it left
// its chart and joined it again: its function lies outside the tables.
void NoteSeriesRemade(TChartSeries& S) {
  // A series without a parent chart is changed with nothing noted.
  if (TCustomAxisPanel* Chart = S.ParentChart()) {
    NoteElementsChanging(*Chart, nullptr, &S);
    NoteElementsChanging(*Chart, &S, nullptr);
  }
}

} // namespace

QWidget* TSeriesEditor::MakeSourcePage(TChartSeries& S) {
  auto* Page = new QWidget(FTabs);
  auto* Layout = new QVBoxLayout(Page);
  FSources = new QComboBox(Page);
  // The "(none)" entry carries no item data, so ChooseSource reads an empty class name and removes
  // the series' function or source.
  FSources->addItem(QStringLiteral("(none)"));
  const auto Classes = SourceClasses(FChart);
  TPersistent* Current = CurrentSource(S);
  // A kind chosen but not applied yet, the series' source, or the kind of source
  // its binding strings describe (the database sources).
  const TClassInfo* Shown = FChosenSource         ? FChosenSource
                            : Current             ? &Current->ClassInfo()
                            : S.DataSource()      ? CurrentSeriesSourceClass(S)
                                                  : nullptr;
  for (const TClassInfo* C : Classes) {
    FSources->addItem(SourceCaption(*C), C->Name);
    // When Shown matches no listed class, the combo stays on "(none)", which addItem made current.
    if (Shown == C) FSources->setCurrentIndex(FSources->count() - 1);
  }
  connect(FSources, &QComboBox::activated, this, [this](int Index) {
    if (TChartSeries* Now = Series()) ChooseSource(*Now, Index);
  });
  Layout->addWidget(FSources, 0, Qt::AlignLeft);
  if (S.FunctionType()) {
    // Oscillators have a scale of their own: they read best in a pane below the prices.
    auto* Pane = new QCheckBox(QStringLiteral("Own pane below the chart"), Page);
    Pane->setObjectName(QStringLiteral("LowerPane"));
    Pane->setChecked(InLowerPane(S));
    // Connected after setChecked, so the initial state does not trigger a pane change.
    connect(Pane, &QCheckBox::toggled, this, [this](bool Checked) {
      if (TChartSeries* Now = Series()) {
        {
          const TChangeGroup Step(QStringLiteral("Change Pane"));
          if (Checked)
            PutInLowerPane(*Now);
          else
            LeaveLowerPane(*Now);
        }
        Notify(FContext);
      }
    });
    Layout->addWidget(Pane, 0, Qt::AlignLeft);
  }
  if (Shown && HasSourceEditor(*Shown)) {
    // A kind with a page of its own edits there; its Apply binds the series.
    auto* Own = dynamic_cast<TKelSeriesSource*>(Current);
    std::unique_ptr<TSourceEditorPage> Editor =
        CreateSourceEditor(*Shown, S, Own && &Own->ClassInfo() == Shown ? Own : nullptr, Page);
    connect(Editor->ApplyButton(), &QPushButton::clicked, this, [this] {
      // Clearing the pending kind makes the next Build show the source the series now has.
      FChosenSource = nullptr;
      Notify(FContext);
    });
    Layout->addWidget(Editor.release(), 1);
  } else if (Current) {
    // With no editor of its own, the current function or source is edited as an object.
    Layout->addWidget(MakeObjectEditor(*Current, FContext, Page), 1);
  }
  // The series' own link to its source, and the rest of the list of sources.
  Layout->addWidget(MakeObjectEditor(
      S, FContext, Page, {"DataSource", "XLabelsSource", "RecalcOptions", "ColorSource"}));
  return Page;
}

void TSeriesEditor::ChooseSource(TChartSeries& S, int Index) {
  const QString ClassName = FSources->itemData(Index).toString();
  const TClassInfo* Class =
      ClassName.isEmpty() ? nullptr : TClassRegistry::Instance().Find(ClassName);
  TPersistent* Current = CurrentSource(S);
  // Choosing the kind the series already has changes nothing.
  if (Current && Class && &Current->ClassInfo() == Class) return;
  // A kind with its own editor page is only remembered and shown; the series is left unchanged
  // until that page's Apply.
  FChosenSource = Class && HasSourceEditor(*Class) ? Class : nullptr;
  if (FChosenSource) {
    // Its page binds the series when applied; until then the series stays as it is.
    Build();
    OpenPage(QStringLiteral("Data Source"));
    return;
  }
  // Noting, clearing the old function or source, and creating the new one form one undo step; with
  // Class null ("(none)") only the removal happens.
  const TChangeGroup Step(QStringLiteral("Change Data Source"));
  NoteSeriesRemade(S);
  if (S.FunctionType()) S.SetFunction(nullptr);
  if (auto* Old = dynamic_cast<TKelSeriesSource*>(S.DataSource())) delete Old;
  if (Class && Class->InheritsFrom(TKelFunction::StaticClassInfo())) {
    CreateSeriesFunction(S, *Class);
  } else if (Class) {
    // The new source is owned by the series' owner, or by the chart when the series has none.
    TComponent& Owner = S.Owner() ? *S.Owner() : static_cast<TComponent&>(FChart);
    auto* Source = static_cast<TKelSeriesSource*>(
        TClassRegistry::Instance().CreateComponent(Class->Name, Owner));
    Source->SetSeries(&S);
  }
  Notify(FContext);
  Build();
  // Build restores the tab open before, so the Data Source tab is reopened explicitly.
  OpenPage(QStringLiteral("Data Source"));
}

// ---- tools -------------------------------------------------------------------------------

TToolsPage::TToolsPage(TCustomChart& Chart, const TPropertyEditContext& Context, QWidget* Parent)
    : QWidget(Parent), FChart(Chart), FContext(Context) {
  // The list above, the selected tool's properties below: they need the width.
  auto* Layout = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  FList = new QListWidget(this);
  FList->setMaximumHeight(120);
  Top->addWidget(FList, 1);
  auto* Buttons = new QVBoxLayout;
  FAdd = new QPushButton(QStringLiteral("&Add..."), this);
  FDelete = new QPushButton(QStringLiteral("&Delete"), this);
  FUp = new QPushButton(QStringLiteral("Up"), this);
  FDown = new QPushButton(QStringLiteral("Down"), this);
  for (QPushButton* B : {FAdd, FDelete, FUp, FDown})
    Buttons->addWidget(B);
  Buttons->addStretch(1);
  Top->addLayout(Buttons);
  Layout->addLayout(Top);
  FHolder = new QWidget(this);
  auto* Holder = new QVBoxLayout(FHolder);
  Holder->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FHolder, 1);

  // The menu belongs to the Add button; each action captures a reference to the registry's class
  // info, which must stay valid while the menu exists.
  auto* Menu = new QMenu(FAdd);
  TKelToolTypes& Types = ToolTypeRegistry();
  for (int i = 0; i < Types.Count(); ++i) {
    const TClassInfo& Class = Types.Get(i);
    const QString Text = ToolDescription(Class);
    Menu->addAction(Text.isEmpty() ? Class.Name : Text, this, [this, &Class] { AddTool(Class); });
  }
  FAdd->setMenu(Menu);
  connect(FDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(FUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(FDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(FList, &QListWidget::currentRowChanged, this, [this] {
    // FFilling stops Fill's clear and inserts from showing an editor for every row; Fill calls
    // ShowSelected once at its end.
    if (!FFilling) ShowSelected();
  });
  connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    if (FFilling) return;
    // Row numbers equal tool indexes because Fill adds one row per tool, in order. The Active
    // property is set through EditProperty, then the open tool page refreshes so its Active field
    // matches the check.
    TKelCustomTool* Tool = FChart.Tools().Item(FList->row(Item));
    const TPropInfo* Active = Tool->ClassInfo().FindProperty(QStringLiteral("Active"));
    EditProperty(FContext, *Tool, *Active, Item->checkState() == Qt::Checked);
    if (auto* Page = ToolPage()) Page->Refresh();
  });
  Fill();
}

void TToolsPage::Fill() {
  FFilling = true;
  const int Row = FList->currentRow();
  FList->clear();
  for (TKelCustomTool* Tool : FChart.Tools()) {
    const QString Description = ToolDescription(Tool->ClassInfo());
    QString Text = Description.isEmpty() ? Tool->ClassName() : Description;
    if (!Tool->Name().isEmpty()) Text += QStringLiteral(" (%1)").arg(Tool->Name());
    auto* Item = new QListWidgetItem(Text, FList);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(Tool->Active() ? Qt::Checked : Qt::Unchecked);
  }
  // The old row is clamped: with three tools and row 2, after a delete two rows give row 1. With
  // no row selected and tools present, the first is selected.
  FList->setCurrentRow(std::min(Row, FList->count() - 1));
  if (FList->currentRow() < 0 && FList->count() > 0) FList->setCurrentRow(0);
  FFilling = false;
  ShowSelected();
}

TKelCustomTool* TToolsPage::Selected() const {
  const int Row = FList->currentRow();
  // Bounds-checked against the chart's tools, since the list can lag them.
  return Row >= 0 && Row < FChart.Tools().Count() ? FChart.Tools().Item(Row) : nullptr;
}

TPropertyPage* TToolsPage::ToolPage() const {
  return FEditor ? FirstPropertyPage(*FEditor) : nullptr;
}

void TToolsPage::Select(const TKelCustomTool* Tool) {
  FList->setCurrentRow(FChart.Tools().IndexOf(Tool));
}

void TToolsPage::ShowSelected() {
  // The previous editor is always dropped. Delete needs a tool, Up is disabled on the first row,
  // and Down is disabled on the last.
  delete FEditor;
  FEditor = nullptr;
  TKelCustomTool* Tool = Selected();
  FDelete->setEnabled(Tool);
  FUp->setEnabled(Tool && FList->currentRow() > 0);
  FDown->setEnabled(Tool && FList->currentRow() < FList->count() - 1);
  if (!Tool) return;
  FEditor = MakeObjectEditor(*Tool, FContext, FHolder);
  FHolder->layout()->addWidget(FEditor);
}

void TToolsPage::AddTool(const TClassInfo& ToolClass) {
  TKelCustomTool* Tool = nullptr;
  {
    const TChangeGroup Step(QStringLiteral("Add Tool"));
    // The group closes before Notify; the new tool is then selected after Fill rebuilds the list.
    Tool = FChart.Tools().Add(ToolClass);
  }
  Notify(FContext);
  Fill();
  Select(Tool);
}

void TToolsPage::DeleteSelected() {
  TKelCustomTool* Tool = Selected();
  if (!Tool) return;
  // The editor goes before the tool, so it never outlives the object it edits.
  delete FEditor;
  FEditor = nullptr;
  {
    const TChangeGroup Step(QStringLiteral("Delete Tool"));
    Tool->SetParentChart(nullptr); // out of the chart whole, so that undo keeps it
    delete Tool;
  }
  Notify(FContext);
  Fill();
}

void TToolsPage::MoveSelected(int Delta) {
  const int Row = FList->currentRow();
  const int To = Row + Delta;
  // Delta is -1 or 1; a move past either end, e.g. Up from row 0 giving To -1, does nothing.
  if (Row < 0 || To < 0 || To >= FChart.Tools().Count()) return;
  {
    const TChangeGroup Step(QStringLiteral("Move Tool"));
    NoteElementsChanging(FChart, nullptr, nullptr); // the list's order changes
    FChart.Tools().Exchange(Row, To);
  }
  Notify(FContext);
  Fill();
  // Fill restores the old row, so the moved tool is reselected at its new place.
  FList->setCurrentRow(To);
}

} // namespace plotiva
