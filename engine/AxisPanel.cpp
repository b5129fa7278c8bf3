/*
 * Builds a chart panel that owns axes, series, tools, animations and a page setting, and runs the
 * paint pipeline that lays them out and draws them. TChartPage splits the points into pages of
 * MaxPointsPerPage, counting pages from the longest active series on one axis pair; CalcPageMinMax
 * turns the current page into an axis range. The constructor creates six standard axes whose order
 * in FAxes matters for the layout. InternalDraw calls the layout steps in a fixed order (depth
 * slots, wall space, axis rectangle, series margins, projection) before it draws walls, axes,
 * series and titles. Tools and animations hear each stage through NotifyStage, and get input by
 * iterating over snapshots that skip elements removed meanwhile.
 */
#include "engine/AxisPanel.h"

#include "core/ChangeRecorder.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "engine/PaintGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace plotiva {

// ---- TChartPage -------------------------------------------------------------------------

const TClassInfo& TChartPage::StaticClassInfo() {
  using P = TChartPage;
  // Built once, on first call; each property's default matches the field initialiser in the header
  // (false, 1, 0, true).
  static const TClassInfo Info =
      TClassBuilder<P>("TChartPage", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Boolean("AutoScale", &P::AutoScale, &P::SetAutoScale, false)
          .Integer("Current", &P::Current, &P::SetCurrent, 1)
          .Integer("MaxPointsPerPage", &P::MaxPointsPerPage, &P::SetMaxPointsPerPage, 0)
          .Boolean("ScaleLastPage", &P::ScaleLastPage, &P::SetScaleLastPage, true)
          .Build();
  return Info;
}

// With an owning chart the field is set through the chart's SetPanelField; a page made without a
// chart just stores the value.
void TChartPage::SetAutoScale(bool Value) {
  if (FChart)
    FChart->SetPanelField(FAutoScale, Value);
  else
    FAutoScale = Value;
}

void TChartPage::SetScaleLastPage(bool Value) {
  if (FChart)
    FChart->SetPanelField(FScaleLastPage, Value);
  else
    FScaleLastPage = Value;
}

// Count is never below 1, so the clamp range is valid: with 3 pages, 0 becomes 1 and 9 becomes 3.
// A value equal to the current page after clamping neither repaints nor calls OnPageChange.
void TChartPage::SetCurrent(int Value) {
  Value = std::clamp(Value, 1, Count());
  if (Value == FCurrent) return;
  FCurrent = Value;
  PageChanged();
  if (FChart && FChart->OnPageChange) FChart->OnPageChange(*FChart);
}

void TChartPage::SetMaxPointsPerPage(int Value) {
  // The field stays unchanged when the exception is thrown.
  if (Value < 0) throw EChartException(MsgText(TMsg::MaxPointsPerPageNegative));
  if (Value == FMaxPointsPerPage) return;
  FMaxPointsPerPage = Value;
  // The current page is clamped to the new page count, e.g. 100 points on page 8 of 10, then size
  // 50: Count is 2, so Current becomes 2. OnPageChange is not called here.
  FCurrent = std::clamp(FCurrent, 1, Count());
  PageChanged();
}

void TChartPage::PageChanged() {
  // A page without a chart has nothing to repaint or notify.
  if (!FChart) return;
  FChart->Invalidate();
  TChartChangePage Event;
  FChart->BroadcastEvent(Event);
}

int TChartPage::Count() const {
  // One page when paging is off, there is no chart or it has no series.
  if (FMaxPointsPerPage <= 0 || !FChart || FChart->SeriesCount() == 0) return 1;
  // The first series decides the orientation: with YMandatory the pages are counted along the
  // bottom and top axes, else along the left and right ones.
  const bool Horizontal = FChart->Series(0)->YMandatory;
  const auto PagesOf = [&](const TChartAxis* Axis) {
    int Most = 0;
    for (const TChartSeries* S : FChart->SeriesList())
      if (S->Active() && S->AssociatedToAxis(*Axis)) Most = std::max(Most, S->Count());
    // Ceiling division on 64 bits so Most + per-page cannot overflow: 25 points at 10 per page
    // give (25 + 9) / 10 = 3 pages.
    return Most == 0 ? 1 : int((std::int64_t(Most) + FMaxPointsPerPage - 1) / FMaxPointsPerPage);
  };
  return Horizontal ? std::max(PagesOf(FChart->BottomAxis()), PagesOf(FChart->TopAxis()))
                    : std::max(PagesOf(FChart->LeftAxis()), PagesOf(FChart->RightAxis()));
}

void TChartPage::Next() {
  // Does nothing with paging off or on the last page.
  if (FMaxPointsPerPage > 0 && FCurrent < Count()) SetCurrent(FCurrent + 1);
}

void TChartPage::Previous() {
  // Does nothing with paging off or on the first page.
  if (FMaxPointsPerPage > 0 && FCurrent > 1) SetCurrent(FCurrent - 1);
}

void TChartPage::AssignProperties(const TPersistent& Source) {
  TPersistent::AssignProperties(Source);
  // The table sets Current before MaxPointsPerPage, which clamps it to the pages
  // there were: set it again once the page size is the source's.
  SetCurrent(static_cast<const TChartPage&>(Source).Current());
}

// ---- TCustomAxisPanel -----------------------------------------------------------------------

const TClassInfo& TCustomAxisPanel::StaticClassInfo() {
  using P = TCustomAxisPanel;
  // Width3D is written only with CustomWidth3D, reading through Width3DProperty. The three legacy
  // entries forward to FPage and are never written.
  static const TClassInfo Info =
      TClassBuilder<P>("TCustomAxisPanel", &TCustomKelPanelExtended::StaticClassInfo())
          .Integer("Chart3DPercent", &P::Chart3DPercent, &P::SetChart3DPercent, 15)
          .Boolean("AxisBehind", &P::AxisBehind, &P::SetAxisBehind, true)
          .Boolean("AxisVisible", &P::AxisVisible, &P::SetAxisVisible, true)
          .Boolean("ClipPoints", &P::ClipPoints, &P::SetClipPoints, true)
          .Boolean("CustomWidth3D", &P::CustomWidth3D, &P::SetCustomWidth3D, false)
          .Object<TChartPage>(
              "Pages", [](P& Self) { return &Self.Pages(); }, &P::SetPages)
          .Boolean("View3DWalls", &P::View3DWalls, &P::SetView3DWalls, true)
          .Integer("Width3D", &P::Width3DProperty, &P::SetWidth3D, 0)
          .Stored(&P::CustomWidth3D)
          // The axes are the chart's own parts: files keep their settings, while
          // copying a chart leaves them to the axes' owner.
          .Object<TChartAxis>(
              "LeftAxis", [](P& Self) { return Self.LeftAxis(); }, nullptr)
          .NotCopied()
          .Object<TChartAxis>(
              "TopAxis", [](P& Self) { return Self.TopAxis(); }, nullptr)
          .NotCopied()
          .Object<TChartAxis>(
              "RightAxis", [](P& Self) { return Self.RightAxis(); }, nullptr)
          .NotCopied()
          .Object<TChartAxis>(
              "BottomAxis", [](P& Self) { return Self.BottomAxis(); }, nullptr)
          .NotCopied()
          .Object<TChartDepthAxis>(
              "DepthAxis", [](P& Self) { return Self.DepthAxis(); }, nullptr)
          .NotCopied()
          .Object<TChartDepthAxis>(
              "DepthTopAxis", [](P& Self) { return Self.DepthTopAxis(); }, nullptr)
          .NotCopied()
          .Collection<TChartAxis>("CustomAxes",
                                  [](P& Self) { return &Self.Axes().CustomAxes(); })
          .NotCopied()
          .Collection<TSeriesGroup>("SeriesGroups", [](P& Self) { return &Self.SeriesGroups(); })
          .NotCopied() // copied with the series list
          // Read from older files, which kept the page settings on the chart.
          .Integer("MaxPointsPerPage", &P::MaxPointsPerPage, &P::SetMaxPointsPerPage, 0)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Integer("Page", &P::Page, &P::SetPage, 1)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Boolean("ScaleLastPage", &P::ScaleLastPage, &P::SetScaleLastPage, true)
          .Stored([](const P&) { return false; })
          .NotCopied()
          .Build();
  return Info;
}

void TCustomAxisPanel::Loaded() {
  TCustomKelPanelExtended::Loaded();
  const std::vector<TChartSeries*> Written = FSeriesList.WrittenSeries();
  // The written series are taken once; each group resolves its members against them after the base
  // class has finished loading.
  for (int i = 0; i < SeriesGroups().Count(); ++i) SeriesGroups().Group(i)->ResolveMembers(Written);
}

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner)
    : TCustomKelPanelExtended(AOwner), FSeriesList(this) {
  // Quiet keeps repainting off while the parts are created and is released at the end of the
  // constructor.
  TAutoRepaintOff Quiet(*this);
  const auto Standard = [this](const char* Id, bool Horizontal, bool OtherSide) {
    return FAxes.Add(
        std::make_unique<TChartAxis>(this, QString::fromLatin1(Id), Horizontal, OtherSide));
  };
  // The order of adding fixes the indexes 0 to 5 in FAxes; CalcAxesRect passes true to CalcRect
  // for indexes below 5 (Bottom, Top, Left, Right, Depth), so reordering changes the layout.
  FBottomAxis = Standard("Bottom", true, false);
  FTopAxis = Standard("Top", true, true);
  FLeftAxis = Standard("Left", false, false);
  FRightAxis = Standard("Right", false, true);
  FDepthAxis = static_cast<TChartDepthAxis*>(
      FAxes.Add(std::make_unique<TChartDepthAxis>(this, "Depth", false)));
  FDepthTopAxis = static_cast<TChartDepthAxis*>(
      FAxes.Add(std::make_unique<TChartDepthAxis>(this, "DepthTop", true)));
  // Each depth axis refers to the other through Partner.
  FDepthAxis->Partner = FDepthTopAxis;
  FDepthTopAxis->Partner = FDepthAxis;
  // The page is made last, holding this chart, so its setters go through SetPanelField.
  FPage = std::make_unique<TChartPage>(this);
}

TCustomAxisPanel::~TCustomAxisPanel() {
  DetachElements();
}

// Series and tools may outlive the chart (their owner frees them): they forget it now.
void TCustomAxisPanel::DetachElements() {
  // The loops run over copies of the lists and clear the parent of each series and its marks, each
  // tool and each animation.
  for (TChartSeries* S : std::vector<TChartSeries*>(FSeriesList.Items())) {
    S->FParent = nullptr;
    S->Marks().SetParentChart(nullptr);
  }
  for (TKelCustomTool* T : std::vector<TKelCustomTool*>(FTools.Items()))
    T->FParent = nullptr;
  for (TKelCustomAnimation* A : std::vector<TKelCustomAnimation*>(FAnimations.Items()))
    A->FParent = nullptr;
}

void TCustomAxisPanel::SetChart3DPercent(int Value) {
  // E.g. 0 or 101 throws, and the field keeps its value.
  if (Value < 1 || Value > 100)
    throw EChartException(FormatMsg(TMsg::Chart3DPercentRange, {1, 100}));
  SetPanelField(F3DPercent, Value);
}

// The paint recomputes Width3D; a given depth is kept apart so that a 2D paint
// does not lose it.
void TCustomAxisPanel::SetWidth3D(int Value) {
  // Returns early only when both the user depth and the current Width3D already equal Value;
  // otherwise the value is kept in IUserWidth3D, which Width3DProperty reports with CustomWidth3D.
  if (Value == IUserWidth3D && Value == Width3D()) return;
  IUserWidth3D = Value;
  TCustomKelPanel::SetWidth3D(Value);
  Invalidate();
}

void TCustomAxisPanel::AddSeries(TChartSeries* ASeries) {
  // A null series is ignored.
  if (ASeries) ASeries->SetParentChart(this);
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* ASeries) {
  // Only a series whose parent is this chart is detached; a series of another chart is left alone.
  if (ASeries && ASeries->ParentChart() == this) ASeries->SetParentChart(nullptr);
}

void TCustomAxisPanel::ExchangeSeries(int Index1, int Index2) {
  // The change is noted before the swap; the event then names the series now at Index1, the one
  // that was at Index2.
  NoteElementsChanging(*this, nullptr, nullptr);
  FSeriesList.Exchange(Index1, Index2);
  BroadcastSeriesEvent(TChartSeriesEvent::seSwap, FSeriesList.Item(Index1));
  Invalidate();
}

int TCustomAxisPanel::CountActiveSeries() const {
  return int(std::count_if(FSeriesList.begin(), FSeriesList.end(),
                           [](const TChartSeries* S) { return S->Active(); }));
}

TChartSeries* TCustomAxisPanel::GetASeries() const {
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) return S;
  return nullptr;
}

TChartSeries* TCustomAxisPanel::SeriesLegend(int ItemIndex, bool OnlyActive) const {
  int Index = 0;
  // Index counts only series that pass the filter, since the && stops before Index++: with A
  // hidden from the legend, then B and C, ItemIndex 1 gives C.
  for (TChartSeries* S : FSeriesList)
    if (S->ShowInLegend() && (!OnlyActive || S->Active()) && Index++ == ItemIndex) return S;
  return nullptr;
}

QString TCustomAxisPanel::SeriesTitleLegend(int ItemIndex, bool OnlyActive) const {
  const TChartSeries* S = SeriesLegend(ItemIndex, OnlyActive);
  if (!S) return QString();
  // LegendTitle wins; otherwise the same title SeriesTitle gives.
  if (!S->LegendTitle().isEmpty()) return S->LegendTitle();
  return SeriesTitle(*S);
}

QString SeriesTitle(const TChartSeries& Series) {
  // A title of spaces counts as empty; legend column separators in it are replaced by spaces.
  if (!Series.Title().trimmed().isEmpty())
    return QString(Series.Title()).replace(LegendColumnSeparator, QChar(' '));
  if (!Series.Name().isEmpty()) return Series.Name();
  if (const TCustomAxisPanel* Chart = Series.ParentChart())
    return QStringLiteral("Series%1").arg(Chart->SeriesList().IndexOf(&Series) + 1);
  return QString();
}

std::vector<TChartSeries*> TCustomAxisPanel::ActiveSeries() const {
  std::vector<TChartSeries*> Result;
  std::copy_if(FSeriesList.begin(), FSeriesList.end(), std::back_inserter(Result),
               [](const TChartSeries* S) { return S->Active(); });
  return Result;
}

bool TCustomAxisPanel::ActiveSeriesUseAxes() const {
  // all_of is true on an empty list, so no series or no active series gives true.
  return std::all_of(FSeriesList.begin(), FSeriesList.end(),
                     [](const TChartSeries* S) { return !S->Active() || S->UseAxis(); });
}

void TCustomAxisPanel::BroadcastSeriesEvent(TChartSeriesEvent Event, TChartSeries* ASeries) {
  // Nothing is sent while DoNotBroadcast is set.
  if (DoNotBroadcast) return;
  TKelSeriesEvent Notice;
  Notice.Event = Event;
  Notice.Series = ASeries;
  BroadcastEvent(Notice);
}

bool TCustomAxisPanel::CalcPageMinMax(const TChartAxis& Axis, double& AMin, double& AMax) const {
  const int PerPage = FPage->MaxPointsPerPage();
  // Paging off: the axis keeps its own range.
  if (PerPage <= 0) return false;
  const TChartSeries* Most = nullptr;
  for (const TChartSeries* S : FSeriesList)
    if (S->Active() && S->AssociatedToAxis(Axis) && (!Most || S->Count() > Most->Count())) Most = S;
  if (!Most || Most->Count() == 0) return false;
  // The page is clamped to the points that exist.
  const int Last = Most->Count() - 1;
  // Example: 10 per page, page 3, 25 points: First is 20, PageLast is min(29, 24) = 24, OnPage is
  // 5. On page 5 First clamps to 24, so OnPage is 1.
  const int First =
      int(std::clamp<std::int64_t>(std::int64_t(FPage->Current() - 1) * PerPage, 0, Last));
  const int PageLast = int(std::min<std::int64_t>(std::int64_t(First) + PerPage - 1, Last));
  const auto Value = [&](int i) {
    return Axis.Horizontal() ? Most->GetxValue(i) : Most->GetyValue(i);
  };
  AMin = Value(First);
  AMax = Value(PageLast);
  const int OnPage = PageLast - First + 1;
  if (!FPage->ScaleLastPage() && OnPage < PerPage)
    AMax = AMin == AMax ? AMin + double(PerPage) / OnPage : AMin + PerPage * (AMax - AMin) / OnPage;
  return true;
}

// ---- notifications ----------------------------------------------------------------------

void TCustomAxisPanel::NotifyStage(TChartToolEvent Stage) {
  // Copies are iterated and each element is checked again, so one removed by an earlier handler is
  // skipped; tools hear each stage before animations.
  for (TKelCustomTool* Tool : std::vector<TKelCustomTool*>(FTools.Items()))
    if (FTools.IndexOf(Tool) >= 0 && Tool->Active()) Tool->ChartStageEvent(Stage);
  for (TKelCustomAnimation* Animation : std::vector<TKelCustomAnimation*>(FAnimations.Items()))
    if (FAnimations.IndexOf(Animation) >= 0 && Animation->Active())
      Animation->ChartStageEvent(Stage);
}

void TCustomAxisPanel::NotifyAfterDraw() {
  // Each hook is called only when assigned.
  if (OnAfterDraw) OnAfterDraw(*this);
}
void TCustomAxisPanel::NotifyBeforeDrawAxes() {
  if (OnBeforeDrawAxes) OnBeforeDrawAxes(*this);
}
void TCustomAxisPanel::NotifyBeforeDrawChart() {
  if (OnBeforeDrawChart) OnBeforeDrawChart(*this);
}
void TCustomAxisPanel::NotifyBeforeDrawSeries() {
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(*this);
}

bool TCustomAxisPanel::PlaneSeenFromBehind(int Z) const {
  const TCanvas3D& C = Canvas();
  // A fully rotating canvas never counts as seen from behind.
  if (C.SupportsFullRotation()) return false;
  const TPoint P0 = C.Calculate3DPosition(ChartRect.Left, ChartRect.Top, Z);
  const TPoint P1 = C.Calculate3DPosition(ChartRect.Right, ChartRect.Top, Z);
  const TPoint P2 = C.Calculate3DPosition(ChartRect.Right, ChartRect.Bottom, Z);
  // Projects three corners of ChartRect at depth Z; the plane is seen from behind when
  // TurnsClockwise is false for them.
  return !TurnsClockwise(P0, P1, P2);
}

// ---- the pipeline -----------------------------------------------------------------------

void TCustomAxisPanel::InternalDraw(const TRect& UserRect) {
  TAutoRepaintOff Quiet(*this);
  const TView3DOptions& Options = View3DOptions();
  // E.g. a 3D view rotated to 90 (not orthogonal) counts as inverted; a 2D view never does.
  InvertedRotation =
      View3D() && (Options.Orthogonal() ? Options.OrthoAngle() > 90 : Options.Rotation() < 180);
  TCanvas3D& C = Canvas();
  const bool FullRotation = C.SupportsFullRotation();
  // Without full rotation the panel is painted flat first; with it, the panel is painted after
  // Projection, with ChartRect set to the whole bounds and then restored.
  if (!FullRotation) PaintPanel(ChartBounds());
  NotifyStage(TChartToolEvent::tsBeforeDraw);
  NotifyBeforeDrawChart();
  for (TChartSeries* S : ActiveSeries())
    S->PreparePaint();
  if (!IsEmbedded()) {
    if (FullRotation) {
      C.Projection(Width3D(), ChartBounds(), ChartRect);
      const TRect Saved = ChartRect;
      ChartRect = ChartBounds();
      PaintPanel(ChartBounds());
      ChartRect = Saved;
    }
    // Embedded charts draw no titles or legend and set no projection here.
    PaintTitlesAndLegend(true);
  }
  // Depth slots come first, since the later steps run on the depth positions each series takes
  // from them; the projection without full rotation is set only once ChartRect is final.
  AssignDepthSlots();
  CalcWallsSpace();
  CalcAxesRect();
  for (TChartSeries* S : ActiveSeries())
    S->CalcDepthPositions();
  CalcSeriesMargins();
  if (!IsEmbedded() && !FullRotation) C.Projection(Width3D(), ChartBounds(), ChartRect);

  PaintWalls();
  // AxisBehind draws the axes before the series, else after; either way tools get tsBeforeDrawAxes
  // just before DrawAxes.
  if (FAxisBehind) {
    NotifyStage(TChartToolEvent::tsBeforeDrawAxes);
    DrawAxes();
  }
  NotifyStage(TChartToolEvent::tsBeforeDrawSeries);
  NotifyBeforeDrawSeries();
  DrawAllSeries();
  NotifyStage(TChartToolEvent::tsAfterDrawSeries);
  if (!FAxisBehind) {
    NotifyStage(TChartToolEvent::tsBeforeDrawAxes);
    DrawAxes();
  }
  // Titles and legend after the series only without full rotation; with it they were painted once
  // before.
  if (!IsEmbedded() && !FullRotation) PaintTitlesAndLegend(false);
  NotifyStage(TChartToolEvent::tsAfterDraw);
  // The canvas is reset before the OnAfterDraw hook runs.
  C.ResetState();
  NotifyAfterDraw();
}

void TCustomAxisPanel::PaintShown() {
  for (TChartSeries* S : ActiveSeries())
    S->FinishPaint();
}

void TCustomAxisPanel::AssignDepthSlots() {
  // Internal-use series get no slot. Without z-ordering or 3D every slotted series is put at slot
  // 0 and the maximum stays 0.
  FMaxZOrder = 0;
  std::vector<TChartSeries*> Slotted;
  for (TChartSeries* S : ActiveSeries())
    if (!S->IInternalUse) Slotted.push_back(S);
  if (!ApplyZOrder() || !View3D()) {
    for (TChartSeries* S : Slotted)
      S->IZOrder = 0;
    return;
  }
  // Starts at -1 before each series' AssignZOrder.
  FMaxZOrder = -1;
  for (TChartSeries* S : Slotted)
    S->AssignZOrder();
  // Unless the depth axis is inverted the slots are flipped: with FMaxZOrder 2, slots 0, 1, 2
  // become 2, 1, 0.
  if (!FDepthAxis->Inverted())
    for (TChartSeries* S : Slotted)
      S->IZOrder = FMaxZOrder - S->IZOrder;
}

bool TCustomAxisPanel::AxisShown(const TChartAxis& Axis) const {
  if (!FAxisVisible || !Axis.Visible()) return false;
  // Depth axes depend only on the 3D view.
  if (Axis.IsDepthAxis()) return View3D();
  // The first active series in list order decides: one not using axes hides the axis, one
  // associated with it shows it. With active series but none associated, it is hidden; with none
  // active, shown.
  for (const TChartSeries* S : ActiveSeries()) {
    if (!S->UseAxis()) return false;
    if (S->AssociatedToAxis(Axis)) return true;
  }
  return CountActiveSeries() == 0;
}

namespace {
bool Intersects(const TRect& A, const TRect& B) {
  // Strict comparisons: rectangles that only share an edge (Right 10 and Left 10) or are empty do
  // not intersect.
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) &&
         std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}
} // namespace

void TCustomAxisPanel::CalcAxesRect() {
  // Visibility and range come first, then label sizes, which the rectangle pass uses.
  for (const auto& Axis : FAxes) {
    Axis->IVisible = AxisShown(*Axis);
    Axis->AdjustMaxMin();
  }
  for (const auto& Axis : FAxes)
    Axis->CalcLabelSizes();
  TRect R = ChartRect;
  // Each visible axis shrinks the plot area in index order; a shrink that leaves no overlap with
  // the current area is dropped, keeping the area as it was.
  for (int i = 0; i < FAxes.Count(); ++i) {
    TChartAxis& Axis = *FAxes.Item(i);
    if (Axis.IVisible) {
      TRect Shrunk = R;
      Axis.CalcRect(Shrunk, i < 5);
      if (Intersects(Shrunk, R)) R = Shrunk;
    } else if (FAxes.LabelPosition) {
      // Hidden axes are passed to the LabelPosition hook when one is set.
      FAxes.LabelPosition(Axis);
    }
  }
  ChartRect = R;
  ReCalcWidthHeight();
  // Label sizes are computed again once ChartRect and the width and height are final.
  for (const auto& Axis : FAxes)
    Axis->CalcLabelSizes();
}

void TCustomAxisPanel::CalcSeriesMargins() {
  const std::vector<TChartSeries*> Active = ActiveSeries();
  for (const auto& AxisPtr : FAxes) {
    TChartAxis& Axis = *AxisPtr;
    TRect M{};
    // Series margins count at an end only when that end is automatic and has no offset.
    const bool MinFree = Axis.MinimumOffset() == 0 && Axis.AutomaticMinimum();
    const bool MaxFree = Axis.MaximumOffset() == 0 && Axis.AutomaticMaximum();
    for (TChartSeries* S : Active) {
      // Depth axes skip the series, so they get only offsets and gap.
      if (Axis.IsDepthAxis() || !S->AssociatedToAxis(Axis)) continue;
      int Low = 0, High = 0; // pixels at the minimum and the maximum end
      if (Axis.Horizontal())
        S->GetHorizMargins(Low, High);
      else
        S->GetVertMargins(High, Low);
      int& MinSide = Axis.Horizontal() ? M.Left : M.Bottom;
      int& MaxSide = Axis.Horizontal() ? M.Right : M.Top;
      // Each end keeps the largest margin any associated series asks for.
      if (MinFree) MinSide = std::max(MinSide, Low);
      if (MaxFree) MaxSide = std::max(MaxSide, High);
    }
    const bool Across = Axis.Horizontal() || Axis.IsDepthAxis();
    int& LowEnd = Across ? M.Left : M.Bottom;
    int& HighEnd = Across ? M.Right : M.Top;
    // An inverted axis swaps the ends: MinimumOffset 5 on an inverted horizontal axis goes to
    // M.Right.
    int& MinEnd = Axis.Inverted() ? HighEnd : LowEnd;
    int& MaxEnd = Axis.Inverted() ? LowEnd : HighEnd;
    MinEnd += Axis.MinimumOffset();
    MaxEnd += Axis.MaximumOffset();
    if (Axis.IGapSize > 0) MaxEnd += Axis.IGapSize;
    Axis.AdjustMaxMinRect(M);
  }
}

void TCustomAxisPanel::DrawAxes() {
  // With the axes switched off no "Axes" group is opened and the hook is not called.
  if (!FAxisVisible) return;
  TCanvas3D& C = Canvas();
  TElementScope Element(C, QStringLiteral("Axes"), this);
  NotifyBeforeDrawAxes();
  // The walls pass draws the bottom axis when the floor is seen from behind.
  const bool BottomByWalls =
      !C.SupportsFullRotation() && View3D() && FView3DWalls && PlaneSeenFromBehind(0);
  for (const auto& Axis : FAxes)
    if (Axis->IVisible && !(Axis.get() == FBottomAxis && BottomByWalls)) Axis->Draw(true);
}

TRect TCustomAxisPanel::SeriesClipBox() const {
  // One pixel taller than ChartRect at top and bottom, not wider.
  return MakeRect(ChartRect.Left, ChartRect.Top - 1, ChartRect.Right, ChartRect.Bottom + 1);
}

void TCustomAxisPanel::DrawAllSeries() {
  TCanvas3D& C = Canvas();
  TElementScope Element(C, QStringLiteral("Series"), this);
  std::vector<TChartSeries*> Order(FSeriesList.begin(), FSeriesList.end());
  // The first series alone decides whether the whole list is drawn in reverse.
  if (!C.SupportsFullRotation() && !Order.empty() && !Order.front()->DepthDrawsForward())
    std::reverse(Order.begin(), Order.end());
  std::vector<TChartSeries*> Done;
  for (TChartSeries* S : Order) {
    // Done holds series already painted with a shared slot, so none is drawn twice.
    if (!S->Active() || std::find(Done.begin(), Done.end(), S) != Done.end()) continue;
    if (C.SupportsFullRotation() || !View3D() || !S->HasSameZOrderSeries())
      DrawSeries(*S);
    else
      DrawSameZOrderSeries(*S, Order, Done);
  }
  // Marks on top are drawn after every series, in the same order.
  for (TChartSeries* S : Order)
    if (S->Active() && S->Marks().OnTop) DrawSeriesMarks(*S);
}

void TCustomAxisPanel::DrawSeries(TChartSeries& ASeries) {
  ASeries.CalcFirstLastVisibleIndex();
  // -1 means no point is visible: nothing is drawn and neither hook runs.
  if (ASeries.FirstValueIndex() == -1) return;
  TCanvas3D& C = Canvas();
  std::optional<TElementScope> Group;
  if (C.SupportsID) Group.emplace(C, ASeries.ElementName(), &ASeries);
  ASeries.NotifyBeforeDrawValues();
  if (!ASeries.DrawValuesSuppressed()) {
    // The clip scope ends before the marks, which set their own clip.
    TClipScope Clip(C);
    if (ASeries.UseAxis() && FClipPoints && CanClip()) Clip.ClipCube(SeriesClipBox(), 0, Width3D());
    ASeries.PaintAllValues();
  }
  if (!ASeries.Marks().OnTop) DrawSeriesMarks(ASeries);
  ASeries.NotifyAfterDrawValues();
}

void TCustomAxisPanel::DrawSameZOrderSeries(TChartSeries& First,
                                            const std::vector<TChartSeries*>& Order,
                                            std::vector<TChartSeries*>& Done) {
  std::vector<TChartSeries*> Slot;
  for (TChartSeries* S : Order)
    if (S->Active() && !S->HasZValues() && S->ZOrder() == First.ZOrder()) Slot.push_back(S);
  Done.insert(Done.end(), Slot.begin(), Slot.end());
  TCanvas3D& C = Canvas();
  TClipScope Clip(C);
  int Low = std::numeric_limits<int>::max(), High = -1;
  for (TChartSeries* S : Slot) {
    S->CalcFirstLastVisibleIndex();
    S->NotifyBeforeDrawValues();
    // The clip is set once, by the first series that qualifies, and covers the whole slot.
    if (!Clip.Active() && S->UseAxis() && FClipPoints && CanClip())
      Clip.ClipCube(SeriesClipBox(), 0, Width3D());
    if (S->FirstValueIndex() < 0) continue;
    // Low and High span the union of the visible ranges: A at 3..8 and B at 5..12 give 3..12. High
    // stays -1 when none is visible.
    Low = std::min(Low, S->FirstValueIndex());
    High = std::max(High, S->LastValueIndex());
  }
  if (High >= 0) {
    std::vector<int> Indexes;
    First.DrawOrder(Low, High, Indexes);
    // Without an order from First, indexes go up from Low to High, or down when First does not
    // draw values forward.
    if (Indexes.empty()) {
      for (int i = Low; i <= High; ++i)
        Indexes.push_back(i);
      if (!First.DrawValuesForward()) std::reverse(Indexes.begin(), Indexes.end());
    }
    for (int i : Indexes) {
      const auto Paint = [i](TChartSeries* S) {
        // A series with fewer points than the index is skipped for it.
        if (S->Count() > i) S->PaintValue(i);
      };
      if (First.DrawSeriesForward(i))
        std::for_each(Slot.begin(), Slot.end(), Paint);
      else
        std::for_each(Slot.rbegin(), Slot.rend(), Paint);
    }
  }
  // The clip is released before the marks, so marks are not cut by the series clip; hooks run even
  // for series with no visible points.
  Clip.Release();
  for (TChartSeries* S : Slot) {
    if (!S->Marks().OnTop) DrawSeriesMarks(*S);
    S->NotifyAfterDrawValues();
  }
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries& ASeries) {
  // Nothing is drawn for hidden marks or a series without points.
  if (!ASeries.Marks().Visible() || ASeries.Count() == 0) return;
  TCanvas3D& C = Canvas();
  TClipScope Clip(C);
  // Marks are clipped only when their own Clip is set.
  if (ASeries.Marks().Clip() && CanClip()) Clip.ClipCube(SeriesClipBox(), 0, Width3D());
  TElementScope Element(C, QStringLiteral("Marks"), &ASeries.Marks());
  ASeries.PaintMarks();
}

void TCustomAxisPanel::DrawZoomRectangle() {
  TCanvas3D& C = Canvas();
  TFrontPlaneScope Front(C);
  TKelZoom& Z = Zoom();
  // Not-XOR with the back colour's complement: white where the band crosses the
  // background, and a second drawing restores every pixel.
  const TColor Inverse = 0xFFFFFF - (ColorToRGB(BackColor()) & 0xFFFFFF);
  const TKelZoomBrush* Fill = Z.ExistingBrush();
  if (Fill)
    C.AssignBrushColor(*Fill, Inverse ^ ColorToRGB(Fill->Color()), BackColor());
  else
    C.Brush().SetStyle(TBrushStyle::bsClear);
  C.AssignVisiblePenColor(*Z.Pen(), Inverse ^ ColorToRGB(Z.Pen()->Color()));
  C.Pen().SetMode(TPenMode::pmNotXor);
  // Without a fill the band is drawn transparent, leaving the interior untouched.
  if (!Fill || Fill->Style() == TBrushStyle::bsClear)
    C.SetBackMode(TCanvasBackMode::cbmTransparent);
  C.Rectangle(Z.X0, Z.Y0, Z.X1, Z.Y1);
  // The pen goes back to copy mode so later drawing is not inverted.
  C.Pen().SetMode(TPenMode::pmCopy);
}

void TCustomAxisPanel::AfterMouseLeave() {
  NotifyStage(TChartToolEvent::tsMouseLeave);
}

void TCustomAxisPanel::DrawOverlay() {
  // The band is drawn only while a zoom is in progress.
  if (Zoom().Active()) DrawZoomRectangle();
}

namespace {
// Calls Call on every active element of a snapshot of List, skipping those that
// left the list meanwhile; stops early when Stop says so.
template <class T, class F, class S>
bool EachActive(const TChartElementList<T>& List, F Call, S Stop) {
  // The list is copied first; an element no longer in the list, or inactive, is skipped.
  for (T* Element : std::vector<T*>(List.Items())) {
    if (List.IndexOf(Element) < 0 || !Element->Active()) continue;
    Call(*Element);
    // Stop is checked after each call, so the first active element always runs; false tells the
    // caller to skip the next list.
    if (Stop()) return false;
  }
  return true;
}
} // namespace

void TCustomAxisPanel::ToolsMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift,
                                  int X, int Y) {
  const auto Stop = [this] { return CancelMouse(); };
  const auto Call = [&](auto& Element) { Element.ChartMouse(Action, Button, Shift, X, Y); };
  // Animations get the event only when no tool set CancelMouse. The flag is not cleared here
  // first.
  if (EachActive(FTools, Call, Stop)) EachActive(FAnimations, Call, Stop);
}

void TCustomAxisPanel::ToolsWheel(TToolWheelAction Action, int WheelDelta, int X, int Y) {
  // A flag left over from an earlier event must not stop this one.
  SetCancelMouse(false);
  // Only the tools hear the wheel.
  EachActive(
      FTools, [&](TKelCustomTool& Tool) { Tool.ChartWheel(Action, WheelDelta, X, Y); },
      [this] { return CancelMouse(); });
}

void TCustomAxisPanel::ToolsKey(TToolKeyAction Action, int& Key, TShiftState Shift) {
  // Key is passed on by reference, so a tool may change it for later tools and the caller; key and
  // drag never stop early.
  EachActive(
      FTools, [&](TKelCustomTool& Tool) { Tool.ChartKey(Action, Key, Shift); },
      [] { return false; });
}

void TCustomAxisPanel::ToolsDrag(TToolDragAction Action, TComponent* Target, int X, int Y) {
  // Every active tool gets the drag, in list order.
  EachActive(
      FTools, [&](TKelCustomTool& Tool) { Tool.ChartDrag(Action, Target, X, Y); },
      [] { return false; });
}

} // namespace plotiva
