// The chart pen: a device pen that can be hidden, drawn as small dots, and given
// end caps and joins; and the pens with other defaults that chart elements use.
#pragma once

#include "canvas/Graphics.h"

#include <QPen>
#include <memory>

namespace plotiva {

class TChartBrush;

enum class TPenEndStyle { esRound, esSquare, esFlat };
enum class TPenJoinStyle { jsRound, jsBevel, jsMitter };
extern const TEnumInfo PenEndStyleInfo;
extern const TEnumInfo PenJoinStyleInfo;

class TChartPen : public TPen {
  KEL_CLASS_INFO()
public:
  explicit TChartPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
  ~TChartPen() override;

  TPenEndStyle EndStyle() const { return FEndStyle; }
  void SetEndStyle(TPenEndStyle Value) { SetField(FEndStyle, Value); }
  TPenJoinStyle JoinStyle() const { return FJoinStyle; }
  void SetJoinStyle(TPenJoinStyle Value) { SetField(FJoinStyle, Value); }
  // Draw as alternating single pixels, SmallSpace apart.
  bool SmallDots() const { return FSmallDots; }
  void SetSmallDots(bool Value) { SetField(FSmallDots, Value); }
  int SmallSpace() const { return FSmallSpace; }
  void SetSmallSpace(int Value) { SetField(FSmallSpace, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { SetField(FVisible, Value); }
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // An optional fill used by line-like shapes (not stored); owned, and its changes
  // are the pen's.
  TChartBrush* PenFill() const { return FPenFill.get(); }
  void SetPenFill(std::unique_ptr<TChartBrush> Value);

  TPenEndStyle DefaultEnd = TPenEndStyle::esRound;
  TPenJoinStyle DefaultJoin = TPenJoinStyle::jsRound;
  bool DefaultVisible = true;
  bool DefaultSmallDots = false;

  // Whether Visible is written to files: when it differs from DefaultVisible.
  virtual bool IsVisibleStored() const { return FVisible != DefaultVisible; }

protected:
  void InitVisible(bool Value) { FVisible = DefaultVisible = Value; }
  void InitSmallDots(bool Value) { FSmallDots = DefaultSmallDots = Value; }

private:
  TPenEndStyle FEndStyle = TPenEndStyle::esRound;
  TPenJoinStyle FJoinStyle = TPenJoinStyle::jsRound;
  bool FSmallDots = false;
  int FSmallSpace = 0;
  bool FVisible = true;
  std::unique_ptr<TChartBrush> FPenFill;
};

// Hidden unless shown (outlines that are off by default).
class TChartHiddenPen : public TChartPen {
  KEL_CLASS_INFO()
public:
  explicit TChartHiddenPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
};

class TDottedGrayPen : public TChartPen {
  KEL_CLASS_INFO()
public:
  explicit TDottedGrayPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
};

class TDarkGrayPen : public TChartPen {
  KEL_CLASS_INFO()
public:
  explicit TDarkGrayPen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
};

class TWhitePen : public TChartPen {
  KEL_CLASS_INFO()
public:
  explicit TWhitePen(std::function<void(TGraphicsObject&)> OnChangeEvent = {});
  bool IsVisibleStored() const override { return true; }
};

// The device pen that draws with a visible chart pen in Color (an RGB colour).
// Small dots give a one-pixel pen: every other pixel (no dash pattern) when
// SmallSpace <= 0, else the pattern of a dot and SmallSpace + 1 pixels of gap.
// Pens of width 2 or more are geometric: their dash style with the chart pen's end
// cap and join. Thinner pens are a plain copy. The raster mode is not part of a
// device pen; the canvas applies it (ApplyPenMode).
QPen DevicePen(const TChartPen& Pen, TColor Color);

} // namespace plotiva
