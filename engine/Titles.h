// The chart's titles: lines of text in a framed shape above (title, sub-title) or
// below (foot, sub-foot) the plotting area, which give up their room.
#pragma once

#include "engine/Shapes.h"

#include <QStringList>

namespace plotiva {

class TChartTitle : public TKelCustomShapePosition {
  KEL_CLASS_INFO()
public:
  explicit TChartTitle(TCustomKelPanel* AOwner = nullptr);

  // The frame fits the text width.
  bool AdjustFrame() const { return FAdjustFrame; }
  void SetAdjustFrame(bool Value) { SetShapeField(FAdjustFrame, Value); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { SetShapeField(FAlignment, Value); }
  const QStringList& Text() const { return FText; }
  void SetText(const QStringList& Value) { SetShapeField(FText, Value); }
  // Pixels between the title and the plotting area.
  int VertMargin() const { return FVertMargin; }
  void SetVertMargin(int Value) { SetShapeField(FVertMargin, Value); }
  // The frame pen, also published as Frame.
  TChartPen* Frame() { return &Pen(); }
  void SetFrame(TChartPen* Value) { SetPen(Value); }
  // The first line; writing replaces every line by one (none for empty text).
  QString Caption() const { return FText.isEmpty() ? QString() : FText.first(); }
  void SetCaption(const QString& Value);
  const TRect& TitleRect() const { return ShapeBounds; }
  bool IOnTop() const { return FOnTop; }

  void Clear() { SetText({}); }
  // Inside the title's rectangle (edges included), when it shows text.
  bool Clicked(int X, int Y) const;
  bool Clicked(const TPoint& P) const { return Clicked(P.X, P.Y); }
  // Visible with at least one line.
  bool ShouldDraw() const { return Visible() && !FText.isEmpty(); }
  // Lays the title out, draws it and, unless custom-positioned, takes its room
  // from the chart rectangle.
  void DrawTitle();

protected:
  void InitOnTop(bool Value) { FOnTop = Value; }

private:
  int FrameWidth() const;
  void AdjustFrameWidth(int W, int FW);
  void DrawLines(int H, int FW);

  bool FAdjustFrame = true;
  TAlignment FAlignment = TAlignment::taCenter;
  QStringList FText;
  int FVertMargin = 5;
  bool FOnTop = true;
};

class TChartFootTitle : public TChartTitle {
  KEL_CLASS_INFO()
public:
  explicit TChartFootTitle(TCustomKelPanel* AOwner = nullptr);
};

} // namespace plotiva
