// What the window shows around the chart beyond its menus: the gallery strip (its
// samples, its menu, samples dropped on the chart) and the chart alone on the
// whole screen.
#include "app/GalleryStrip.h"
#include "app/MainForm.h"

#include "core/ChangeRecorder.h"
#include "core/ClassRegistry.h"
#include "editors/ChartWidget.h"
#include "engine/GalleryPanel.h"
#include "engine/SeriesTypes.h"
#include "tools/FullScreenTool.h"
#include "tools/SelectorTool.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace plotiva {

namespace {

// The series classes of the gallery strip, in this order.
const char* const GalleryClasses[] = {
    "TLineSeries",      "TBarSeries",       "THorizBarSeries", "TPieSeries",     "TPointSeries",
    "THorizLineSeries", "TDonutSeries",     "TBarJoinSeries",  "TVolumeSeries",  "TFastLineSeries",
    "TAreaSeries",      "THistogramSeries", "TBezierSeries",   "TPyramidSeries", "TPolarSeries",
    "TRadarSeries",     "TMyPointSeries",   "THorizAreaSeries"};

// The registered ones of the strip's classes.
std::vector<const TClassInfo*> StandardGalleryClasses() {
  // Names the registry does not know are skipped, so the result keeps the table's order but can be
  // shorter than the table, or empty.
  std::vector<const TClassInfo*> Classes;
  for (const char* Name : GalleryClasses)
    if (const TClassInfo* Class = TClassRegistry::Instance().Find(QString::fromLatin1(Name)))
      Classes.push_back(Class);
  return Classes;
}

} // namespace

// The menu is a child of Widget and is the context of the connection, so the popup link goes away
// with the menu. The caller fills in the menu's items.
QMenu* NewContextMenu(QWidget* Widget) {
  auto* Menu = new QMenu(Widget);
  Widget->setContextMenuPolicy(Qt::CustomContextMenu);
  // Scrolled widgets report the place in their viewport.
  auto* Scrolled = qobject_cast<QAbstractScrollArea*>(Widget);
  QWidget* Area = Scrolled ? Scrolled->viewport() : Widget;
  QObject::connect(Widget, &QWidget::customContextMenuRequested, Menu,
                   [Menu, Area](const QPoint& At) { Menu->popup(Area->mapToGlobal(At)); });
  return Menu;
}

void TMainForm::CreateGalleryStrip() {
  // The panel is filled with the standard classes before the strip wraps it; choosing a sample
  // afterwards runs GallerySampleChosen.
  FGalleryPanel = std::make_unique<TChartGalleryPanel>(nullptr, &FSettings);
  FGalleryPanel->SetDisplaySub(true);
  FGalleryPanel->CreateChartList(StandardGalleryClasses());
  FGallery = new TGalleryStrip(*FGalleryPanel);
  FGalleryPanel->OnChangeChart = [this](TChartGalleryPanel&) { GallerySampleChosen(); };
  CreateGalleryMenu();
}

void TMainForm::CreateGalleryMenu() {
  QMenu* Menu = NewContextMenu(FGallery);
  FGalleryBorder =
      AddCheck(Menu, QStringLiteral("Border"), true, [this](bool) { ShowGalleryBorders(); });
  FGalleryRight = AddCheck(Menu, QStringLiteral("&Right side"), false, [this](bool On) {
    // This needs the strip's parent to use a box layout. The strip is removed first, so count() is
    // the number of the other widgets: On puts the strip last and off puts it first.
    auto* Row = static_cast<QBoxLayout*>(FGallery->parentWidget()->layout());
    Row->removeWidget(FGallery);
    Row->insertWidget(On ? Row->count() : 0, FGallery);
  });
  AddCheck(Menu, QStringLiteral("&Show Hints"), true,
           [this](bool On) { FGallery->ShowHints = On; });
  FGallerySmall = AddCheck(Menu, QStringLiteral("Sm&all"), false, [this](bool On) {
    FGallery->SetCellWidth(On ? TGalleryStrip::SmallWidth : TGalleryStrip::LargeWidth);
  });
  // Smooth starts from the panel's current value and also saves each change to the settings. View
  // 3D changes the document's chart as well and marks the document modified.
  FGallerySmooth =
      AddCheck(Menu, QStringLiteral("S&mooth"), FGalleryPanel->Smooth(), [this](bool On) {
        FGalleryPanel->SetSmooth(On);
        TChartGalleryPanel::SaveSmooth(FSettings, On);
      });
  FGallery3D = AddCheck(Menu, QStringLiteral("View &3D"), FGalleryPanel->View3D(), [this](bool On) {
    FGalleryPanel->SetView3D(On);
    FDocument->Chart().SetView3D(On);
    MarkModified();
  });
  Menu->addSeparator();
  AddCommand(Menu, QStringLiteral("&Hide"), [this] { FShowGallery->setChecked(false); });
}

// Example: a null series or a TBarSeries leaves Shown null and the standard list; a series whose
// class name is none of the eighteen shows its own class's sub-styles. When Shown is unchanged,
// the list is not rebuilt.
void TMainForm::ShowGalleryFor(const TChartSeries* Series) {
  const bool Listed =
      !Series || std::any_of(std::begin(GalleryClasses), std::end(GalleryClasses),
                             [Series](const char* Name) { return Series->ClassName() == Name; });
  // A series of a class the strip does not list is offered its own sub-styles.
  const TClassInfo* Shown = Listed ? nullptr : &Series->ClassInfo();
  if (Shown == FGalleryShows) return;
  FGalleryShows = Shown;
  if (Shown)
    FGalleryPanel->CreateSubStyleList(*Shown);
  else
    FGalleryPanel->CreateChartList(StandardGalleryClasses());
  FGallery->Relayout();
  ShowGalleryBorders();
}

// Every series of every sample chart gets the pen state, so it runs again after each rebuild of
// the list.
void TMainForm::ShowGalleryBorders() {
  const bool On = FGalleryBorder->isChecked();
  for (int i = 0; i < FGalleryPanel->ChartCount(); ++i)
    for (TChartSeries* S : FGalleryPanel->GetChart(i)->SeriesList())
      S->Pen().SetVisible(On);
  FGallery->Samples()->update();
}

// With no selected series, or no class from the panel, nothing happens. For the same class only a
// positive sub-style is applied, after the series is noted as changing. For another class the
// selection is cleared, the class changed, a positive sub-style applied, and the selector pointed
// at Series again. All of this is grouped under Step.
void TMainForm::GallerySampleChosen() {
  const TClassInfo* SeriesClass = nullptr;
  const TClassInfo* FunctionClass = nullptr;
  int Sub = 0;
  TChartSeries* Series = FSelection.Series;
  if (!Series || !FGalleryPanel->GetSeriesClass(SeriesClass, FunctionClass, Sub) || !SeriesClass)
    return;
  TChangeGroup Step(QStringLiteral("Change Series Style"));
  if (&Series->ClassInfo() == SeriesClass) {
    if (Sub <= 0) return;
    NoteObjectChanging(*Series);
    Series->ApplySubStyle(Sub);
  } else {
    FDocument->Selector()->ClearSelection();
    ChangeSeriesClass(Series, *SeriesClass);
    if (Sub > 0) Series->ApplySubStyle(Sub);
    FDocument->Selector()->SetSeries(Series);
  }
  MarkModified();
  RefreshSeriesList();
}

// At is in window coordinates; a hidden view never counts.
bool TMainForm::OverChart(const QPoint& At) const {
  return FChartView->isVisible() && FChartView->rect().contains(FChartView->mapFrom(this, At));
}

// False only when the drag carries no series class, so the event can be handled otherwise. A
// sample dropped off the chart returns true without being accepted, so no series is added. A new
// series gets the class's own number of sample values.
bool TMainForm::DropSample(QDropEvent* Event) {
  const TClassInfo* Class = DraggedSeriesClass(*Event->mimeData());
  if (!Class) return false;
  if (!OverChart(Event->position().toPoint())) return true;
  Event->acceptProposedAction();
  TChart& C = FDocument->Chart();
  TChangeGroup Step(QStringLiteral("Add Series"));
  TChartSeries* Series = CreateSeriesOfClass(&C, &C, *Class, nullptr);
  // 0: the class's own number of sample values.
  Series->FillSampleValues(0);
  SeriesListChanged(Series);
  return true;
}

// For other drags, acceptance stays as it was set elsewhere.
void TMainForm::dragMoveEvent(QDragMoveEvent* Event) {
  // Samples land on the chart only; files anywhere.
  if (DraggedSeriesClass(*Event->mimeData()))
    Event->setAccepted(OverChart(Event->position().toPoint()));
}

// With no full-screen tool nothing happens; a call while the chart is shown full screen releases
// it.
void TMainForm::ToggleFullScreen() {
  TFullScreenTool* Tool = FDocument->FullScreen();
  if (!Tool) return;
  if (Tool->Shown()) {
    Tool->Release();
    return;
  }
  Tool->Execute();
  // The release key goes to the chart.
  FChartView->activateWindow();
  FChartView->setFocus();
}

} // namespace plotiva
