// The base of series drawn inside a circle or ellipse: no axes, a circle
// rectangle with its centre and radii worked out from the chart rectangle before
// each paint, and the conversions between angles and screen points.
#pragma once

#include "canvas/Shadow.h"
#include "engine/Series.h"

#include <memory>

namespace plotiva {

// The shadow and emboss of circled series: grey 0xA0A0A0, 3 pixels.
class TCircledShadow : public TKelShadow {
  KEL_CLASS_INFO()
public:
  explicit TCircledShadow(TNotifyEvent AOnChange = {});
};

class TCircledEmboss : public TKelEmboss {
  KEL_CLASS_INFO()
public:
  explicit TCircledEmboss(TNotifyEvent AOnChange = {});
};

class TCircledSeries : public TChartSeries {
  KEL_CLASS_INFO()
public:
  explicit TCircledSeries(TComponent* AOwner = nullptr);
  ~TCircledSeries() override;

  // ---- published ----------------------------------------------------------------
  TColor CircleBackColor() const { return FCircleBackColor; }
  void SetCircleBackColor(TColor Value) { Change(FCircleBackColor, Value); }
  // Also sets the chart's other series of this class or an ancestor class, whose
  // custom radii go back to automatic (unless they are being loaded).
  bool Circled() const { return FCircled; }
  void SetCircled(bool Value);
  int CustomXRadius() const { return FCustomXRadius; }
  void SetCustomXRadius(int Value);
  int CustomYRadius() const { return FCustomYRadius; }
  void SetCustomYRadius(int Value);
  TKelEmboss& Emboss() const { return *FEmboss; }
  void SetEmboss(TKelEmboss* Value) { FEmboss->Assign(*Value); }
  // The series brush's gradient.
  TKelGradient& Gradient() const { return *Brush().Gradient(); }
  void SetGradient(TKelGradient* Value) { Brush().SetGradient(Value); }
  // Degrees; kept as the value mod 360 with the sign of the value.
  int RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(int Value);
  TKelShadow& Shadow() const { return *FShadow; }
  void SetShadow(TKelShadow* Value) { FShadow->Assign(*Value); }
  bool UniqueCustomRadius() const { return FUniqueCustomRadius; }
  void SetUniqueCustomRadius(bool Value);

  // ---- geometry of the last paint --------------------------------------------------
  TRect CircleRect;
  int CircleXCenter = 0;
  int CircleYCenter = 0;
  int CircleWidth = 0;
  int CircleHeight = 0;
  int XRadius = 0;
  int YRadius = 0;
  // The rotation in radians, added to every angle before it becomes a position.
  double IRotDegree = 0;
  // Leave room around the circle for the marks.
  bool IAdjustCircleForMarks = true;

  // Counter-clockwise from three o'clock, rotation added.
  void AngleToPos(double Angle, double AXRadius, double AYRadius, int& X, int& Y) const;
  void AngleToPos(double Angle, double AXRadius, double AYRadius, double& X, double& Y) const;
  // The angle of (X, Y) around the centre, rotation taken off, in [0, 2 pi).
  double PointToAngle(int X, int Y) const;
  // The value on the radial scale (vertical axis range) at (X, Y).
  double PointToRadius(int X, int Y) const;
  void Rotate(int Angle) { SetRotationAngle(Angle + FRotationAngle); }
  // Narrows R so that the radii have the ratio Ratio (X over Y).
  static void AdjustScreenRatio(double Ratio, int AXRadius, int AYRadius, TRect& R);
  // The colour behind patterned slices: CircleBackColor, or for the automatic
  // colour white while printing, the opaque back wall's colour, or the chart's.
  TColor CalcCircleBackColor() const;

  // ---- overrides --------------------------------------------------------------------
  bool UseAxis() const override { return false; }
  bool AssociatedToAxis(const TChartAxis&) const override { return true; }
  bool ValueInChartRect(int) const override { return true; }
  void PrepareLegendSymbol(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  void NotifyBeforeDrawValues() override;

protected:
  template <class T> void Change(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  // Odd sizes lose a pixel, sizes are at least 4; sizes and centre.
  void NormalizeCircleRect();
  // Radii from the custom radii or the sizes; CircleRect = centre +- radii.
  void CalcRadius();
  // The circle rectangle of this paint (without the multi-pie cell).
  void CalcCircleRect();
  // Whether the circle leaves room for marks; a type may take another series' circle.
  virtual void AdjustCircleMarks();
  // Series of the chart whose class is this one's or an ancestor of it.
  template <class F> void ForSameClass(F&& Apply);
  void RoomForMarks();

private:
  bool FCircled = false;
  TColor FCircleBackColor = clAutoColor;
  int FCustomXRadius = 0;
  int FCustomYRadius = 0;
  std::unique_ptr<TCircledEmboss> FEmboss;
  int FRotationAngle = 0;
  std::unique_ptr<TCircledShadow> FShadow;
  bool FUniqueCustomRadius = true;
};

} // namespace plotiva
