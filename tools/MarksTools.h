// Tools on series marks: dragging them with the mouse, and showing a point's mark
// text as a hint.
#pragma once

#include "canvas/KelFont.h"
#include "engine/Marks.h"
#include "engine/ToolSeries.h"

#include <functional>
#include <memory>

namespace plotiva {

// Drags a series mark with the mouse: only marks of Series() when it is set, else those of any
// active series with visible marks.
class TDragMarksTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  explicit TDragMarksTool(TComponent* AOwner = nullptr);

  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  using TDragMarkEvent = std::function<void(TDragMarksTool& Sender, int Index, TMouseButton Button,
                                            TShiftState Shift, int X, int Y)>;
  // Fired on mouse up after a press that hit a mark, with that mark's index.
  TDragMarkEvent OnDraggedMark;
  // Fired on each move while a mark is held, after its position has shifted.
  TDragMarkEvent OnDraggingMark;

private:
  // The series whose mark is held; null between drags.
  TComponentRef<TChartSeries> FHeld;
  // Index of the held mark in that series, -1 when none.
  int FIndex = -1;
  // Mouse position at the last drag step, from which the next delta is taken.
  TPoint FOld{};
};

enum class TMarkToolMouseAction { mtmMove, mtmClick };
extern const TEnumInfo MarkToolMouseActionInfo;

// Shows the mark text of the point under the mouse as a hint, on a move or on a click as
// MouseAction says.
class TMarksTipTool : public TKelCustomToolSeries {
  KEL_CLASS_INFO()
public:
  explicit TMarksTipTool(TComponent* AOwner = nullptr);
  ~TMarksTipTool() override;

  TKelFont& Font() const { return *FFont; }
  void SetFont(TKelFont* Value) { FFont->Assign(*Value); }
  // The application's hint delays.
  int HideDelay() const;
  void SetHideDelay(int Value);
  int MouseDelay() const;
  void SetMouseDelay(int Value);
  TMarkToolMouseAction MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMarkToolMouseAction Value) { FMouseAction = Value; }
  // Mark style used only while building the tip text; the series' own style is restored
  // afterwards.
  TSeriesMarksStyle Style() const { return FStyle; }
  void SetStyle(TSeriesMarksStyle Value) { FStyle = Value; }

  // The tip text of a point: its mark text in Style, then OnGetText.
  QString TipText(TChartSeries& Series, int Index);

  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;
  QString EditorClassName() const override { return QStringLiteral("TMarksTipToolEdit"); }

  // Called before the hint is cleared when no point is under the mouse.
  std::function<void(TMarksTipTool& Sender)> OnCancelHint;
  // May change the tip text in place.
  std::function<void(TMarksTipTool& Sender, QString& Text)> OnGetText;

private:
  void CancelTip();

  std::unique_ptr<TKelFont> FFont;
  TMarkToolMouseAction FMouseAction = TMarkToolMouseAction::mtmMove;
  TSeriesMarksStyle FStyle = TSeriesMarksStyle::smsLabel;
};

} // namespace plotiva
