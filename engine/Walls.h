// The four walls of a 3D chart (back, left, bottom, right); the back wall is also
// the plotting-area background in 2D.
#pragma once

#include "engine/Shapes.h"

#include <memory>

namespace plotiva {

class TCustomAxisPanel;

class TCustomChartWall : public TKelCustomShape {
  KEL_CLASS_INFO()
public:
  explicit TCustomChartWall(TCustomKelPanel* AOwner = nullptr);

  // Not drawn again in front of the series.
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value) { SetShapeField(FAutoHide, Value); }
  // Darken the side faces of a thick wall.
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool Value) { SetShapeField(FDark3D, Value); }
  // Dark3D where it applies: a filled brush without pattern picture.
  bool EffectiveDark3D() const;
  // Percent of the height (depth for the bottom wall) where the wall ends and starts.
  int EndPosition() const { return FEndPosition; }
  void SetEndPosition(int Value) { SetShapeField(FEndPosition, Value); }
  int StartPosition() const { return FStartPosition; }
  void SetStartPosition(int Value) { SetShapeField(FStartPosition, Value); }
  // Thickness in pixels; 0 draws a flat plane.
  int Size() const { return FSize; }
  void SetSize(int Value) { SetShapeField(FSize, Value); }

protected:
  using TKelCustomShape::InitColor;

private:
  bool FAutoHide = false;
  bool FDark3D = true;
  int FEndPosition = 100;
  int FStartPosition = 0;
  int FSize = 0;
};

class TChartWall : public TCustomChartWall {
  KEL_CLASS_INFO()
public:
  using TCustomChartWall::TCustomChartWall;
};

class TChartBackWall : public TChartWall {
  KEL_CLASS_INFO()
public:
  explicit TChartBackWall(TCustomKelPanel* AOwner = nullptr);
};

class TChartLeftWall : public TChartWall {
  KEL_CLASS_INFO()
public:
  explicit TChartLeftWall(TCustomKelPanel* AOwner = nullptr);
};

class TChartBottomWall : public TChartWall {
  KEL_CLASS_INFO()
public:
  explicit TChartBottomWall(TCustomKelPanel* AOwner = nullptr);
};

class TChartRightWall : public TChartWall {
  KEL_CLASS_INFO()
public:
  explicit TChartRightWall(TCustomKelPanel* AOwner = nullptr);
};

class TChartWalls : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TChartWalls(TCustomAxisPanel* Chart = nullptr);
  ~TChartWalls() override;

  TChartBackWall& Back() const { return *FBack; }
  TChartBottomWall& Bottom() const { return *FBottom; }
  TChartLeftWall& Left() const { return *FLeft; }
  TChartRightWall& Right() const { return *FRight; }
  // The chart's View3DWalls.
  bool Visible() const;
  void SetVisible(bool Value);
  // The size of the back wall; writing sets all four.
  int Size() const { return FBack->Size(); }
  void SetSize(int Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

private:
  TCustomAxisPanel* FChart;
  std::unique_ptr<TChartBackWall> FBack;
  std::unique_ptr<TChartBottomWall> FBottom;
  std::unique_ptr<TChartLeftWall> FLeft;
  std::unique_ptr<TChartRightWall> FRight;
};

} // namespace plotiva
