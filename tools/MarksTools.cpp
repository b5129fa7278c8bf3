/*
 * Implements two series-mark tools. TDragMarksTool hit-tests marks on mouse down and remembers the
 * held series and mark index. On each move it shifts that mark's stored box and arrow end by the
 * mouse delta. Mouse up fires OnDraggedMark and clears the hold. TMarksTipTool finds the point
 * under the mouse on a move or a click, builds its text while the series' mark style is switched
 * for the moment, and shows the text as a host hint. It cancels the hint when no point is hit,
 * unless another tip tool is on the chart.
 */
#include "tools/MarksTools.h"

#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"
#include "tools/ToolAxis.h"

namespace plotiva {

// ---- dragging marks -----------------------------------------------------------------------

const TClassInfo& TDragMarksTool::StaticClassInfo() {
  using T = TDragMarksTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TDragMarksTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Event("OnDraggedMark", &T::OnDraggedMark)
          .Event("OnDraggingMark", &T::OnDraggingMark)
          .Build();
  return Info;
}

TDragMarksTool::TDragMarksTool(TComponent* AOwner) : TKelCustomToolSeries(AOwner) {}

QString TDragMarksTool::Description() const {
  return MsgText(TMsg::ToolDragMarks);
}
QString TDragMarksTool::LongDescription() const {
  return MsgText(TMsg::ToolDragMarksLong);
}

namespace {
// The visible mark under (X, Y) of Only, or of the active series from last to first.
int MarkUnder(TCustomAxisPanel& Chart, TChartSeries* Only, int X, int Y, TChartSeries*& Found) {
  // A series counts only when it is active with visible marks; -1 means no mark is under the
  // mouse.
  const auto Try = [&](TChartSeries& S) {
    if (!S.Active() || !S.Marks().Visible()) return -1;
    return S.Marks().Clicked(X, Y);
  };
  // With a fixed series only that series is tried, and Found is set even on a miss.
  if (Only) {
    Found = Only;
    return Try(*Only);
  }
  // Later series are tried first, so where marks overlap, the last series wins.
  for (int i = Chart.SeriesCount() - 1; i >= 0; --i) {
    const int Index = Try(*Chart.Series(i));
    if (Index != -1) {
      Found = Chart.Series(i);
      return Index;
    }
  }
  return -1;
}
} // namespace

void TDragMarksTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift,
                                int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  switch (Action) {
  case TToolMouseAction::tmDown: {
    TChartSeries* Found = nullptr;
    FIndex = MarkUnder(*Chart, Series(), X, Y, Found);
    // FHeld is set only on a hit, so a miss leaves both FHeld and FIndex cleared.
    FHeld = FIndex != -1 ? Found : nullptr;
    if (!FHeld) {
      FIndex = -1;
      return;
    }
    FOld = TPoint{X, Y};
    Chart->SetCancelMouse(true);
    break;
  }
  case TToolMouseAction::tmMove:
    if (TChartSeries* S = FHeld.Get()) {
      // With no stored position the move is ignored and FOld is not advanced.
      TSeriesMarkPosition* P = S->Marks().Positions().Position(FIndex);
      if (!P) return;
      // Delta from the last step, e.g. FOld (100, 50) and mouse (104, 47) move the box and the
      // arrow tip by (4, -3).
      const int DX = X - FOld.X, DY = Y - FOld.Y;
      P->Custom = true;
      P->LeftTop.X += DX;
      P->LeftTop.Y += DY;
      P->ArrowTo.X += DX;
      P->ArrowTo.Y += DY;
      // FOld advances, so the next delta counts from this move.
      FOld = TPoint{X, Y};
      Chart->Invalidate();
      Chart->SetCancelMouse(true);
      if (OnDraggingMark) OnDraggingMark(*this, FIndex, Button, Shift, X, Y);
    } else {
      // With no mark held, a move only shows the hand cursor over a mark.
      TChartSeries* Found = nullptr;
      if (MarkUnder(*Chart, Series(), X, Y, Found) != -1) {
        SetChartCursor(*Chart, crHandPoint);
        Chart->SetCancelMouse(true);
      }
    }
    break;
  case TToolMouseAction::tmUp:
    // OnDraggedMark fires for every press that hit a mark, even if the mouse never moved.
    if (FHeld && OnDraggedMark) OnDraggedMark(*this, FIndex, Button, Shift, X, Y);
    FHeld = nullptr;
    FIndex = -1;
    break;
  }
}

// ---- mark tips ----------------------------------------------------------------------------

const TEnumInfo MarkToolMouseActionInfo{"TMarkToolMouseAction", {"mtmMove", "mtmClick"}};

const TClassInfo& TMarksTipTool::StaticClassInfo() {
  using T = TMarksTipTool;
  static const TClassInfo Info =
      TClassBuilder<T>("TMarksTipTool", &TKelCustomToolSeries::StaticClassInfo())
          .Creatable()
          .Object<TKelFont>(
              "Font", [](T& Self) { return &Self.Font(); }, &T::SetFont)
          .Integer("HideDelay", &T::HideDelay, &T::SetHideDelay, 2500)
          .NotCopied()
          .Enumeration("MouseAction", &T::MouseAction, &T::SetMouseAction,
                       MarkToolMouseActionInfo, TMarkToolMouseAction::mtmMove)
          .Integer("MouseDelay", &T::MouseDelay, &T::SetMouseDelay, 500)
          .NotCopied()
          .Enumeration("Style", &T::Style, &T::SetStyle, SeriesMarksStyleInfo,
                       TSeriesMarksStyle::smsLabel)
          .Event("OnCancelHint", &T::OnCancelHint)
          .Event("OnGetText", &T::OnGetText)
          .Build();
  return Info;
}

TMarksTipTool::TMarksTipTool(TComponent* AOwner)
    : TKelCustomToolSeries(AOwner), FFont(std::make_unique<TKelFont>()) {}

TMarksTipTool::~TMarksTipTool() = default;

QString TMarksTipTool::Description() const {
  return MsgText(TMsg::ToolMarksTip);
}
QString TMarksTipTool::LongDescription() const {
  return MsgText(TMsg::ToolMarksTipLong);
}

// These read and write the application's hint delays, so every tool and hint in the program shares
// them.
int TMarksTipTool::HideDelay() const {
  return ApplicationHintDelays().HideDelay;
}
void TMarksTipTool::SetHideDelay(int Value) {
  ApplicationHintDelays().HideDelay = Value;
}
int TMarksTipTool::MouseDelay() const {
  return ApplicationHintDelays().ShowDelay;
}
void TMarksTipTool::SetMouseDelay(int Value) {
  ApplicationHintDelays().ShowDelay = Value;
}

QString TMarksTipTool::TipText(TChartSeries& Series, int Index) {
  TCustomAxisPanel* Chart = Series.ParentChart();
  // The style and the painting come back however the text handlers end.
  struct TStyleBack {
    TSeriesMarks& Marks;
    TSeriesMarksStyle Saved;
    ~TStyleBack() { Marks.SetStyle(Saved); }
  };
  // Repainting stays off while the style is swapped; with no chart nothing is suspended.
  std::optional<TAutoRepaintOff> Quiet;
  if (Chart) Quiet.emplace(*Chart);
  // Back is declared after Quiet, so it is destroyed first: the style is restored before
  // repainting resumes.
  TStyleBack Back{Series.Marks(), Series.Marks().Style()};
  Series.Marks().SetStyle(FStyle);
  QString Text = Series.GetMarkText(Index);
  // The handler may rewrite the text in place.
  if (OnGetText) OnGetText(*this, Text);
  return Text;
}

void TMarksTipTool::CancelTip() {
  TCustomAxisPanel& Chart = *ParentChart();
  if (OnCancelHint) OnCancelHint(*this);
  Chart.HintText.clear();
  if (Chart.Host()) Chart.Host()->CancelHint();
}

void TMarksTipTool::ChartMouse(TToolMouseAction Action, TMouseButton, TShiftState, int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart) return;
  // mtmMove reacts only to moves and mtmClick only to presses; any other pairing does nothing.
  const bool Asked = (FMouseAction == TMarkToolMouseAction::mtmMove &&
                      Action == TToolMouseAction::tmMove) ||
                     (FMouseAction == TMarkToolMouseAction::mtmClick &&
                      Action == TToolMouseAction::tmDown);
  if (!Asked) return;
  TChartSeries* Found = nullptr;
  int Index = -1;
  if (TChartSeries* S = Series()) {
    Index = S->Active() ? S->Clicked(X, Y) : -1;
    Found = S;
  } else {
    // Stops at the first active series, from last to first, with a point under the mouse; Found
    // holds the last series tried.
    for (int i = Chart->SeriesCount() - 1; i >= 0 && Index == -1; --i)
      if (Chart->Series(i)->Active()) {
        Found = Chart->Series(i);
        Index = Found->Clicked(X, Y);
      }
  }
  if (Index == -1) {
    // Another tip tool may be showing its own tip.
    for (const TKelCustomTool* Tool : Chart->Tools())
      if (Tool != this && dynamic_cast<const TMarksTipTool*>(Tool)) return;
    CancelTip();
    return;
  }
  const QString Text = TipText(*Found, Index);
  // Unchanged text leaves the current hint up rather than showing it again on every move within
  // one point.
  if (Text == Chart->HintText) return;
  if (Chart->Host()) Chart->Host()->CancelHint();
  Chart->HintText = Text;
  // clAutoColor on the tool's brush is passed to the host as clNone.
  const TColor Color = Brush().Color() == clAutoColor ? clNone : Brush().Color();
  if (Chart->Host()) Chart->Host()->ShowHint(Text, TPoint{X, Y}, *FFont, Color);
}

} // namespace plotiva
