// Geometric filters (flip, reverse, mirror, rotate, resize, crop, zoom, tile) and the
// bevel decoration.
#pragma once

#include "canvas/Filter.h"

namespace plotiva {

// Mirrors the rows of the area vertically (top row with bottom row).
class TFlipFilter : public TKelFilter {
  KEL_FILTER_CLASS(TFlipFilter)
public:
  using TKelFilter::TKelFilter;
  void Apply(QImage& Bitmap, const TRect& R) override;
};

// Mirrors the columns of the area horizontally.
class TReverseFilter : public TKelFilter {
  KEL_FILTER_CLASS(TReverseFilter)
public:
  using TKelFilter::TKelFilter;
  void Apply(QImage& Bitmap, const TRect& R) override;
};

enum class TMirrorDirection { mdDown, mdUp, mdRight, mdLeft };
extern const TEnumInfo MirrorDirectionInfo;

// Doubles the bitmap with a mirrored copy beside it; the region is not used.
class TMirrorFilter : public TKelFilter {
  KEL_FILTER_CLASS(TMirrorFilter)
public:
  explicit TMirrorFilter(TCollection* Collection = nullptr);
  TMirrorDirection Direction() const { return FDirection; }
  void SetDirection(TMirrorDirection Value) { SetSetting(FDirection, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  TMirrorDirection FDirection = TMirrorDirection::mdDown;
};

// Turns the whole bitmap clockwise by Angle degrees about its centre. Quarter turns
// are exact; other angles take the nearest source pixel.
class TRotateFilter : public TKelFilter {
  KEL_FILTER_CLASS(TRotateFilter)
public:
  using TKelFilter::TKelFilter;
  double Angle() const { return FAngle; }
  void SetAngle(double Value) { SetSetting(FAngle, Value); }
  // With AutoSize the bitmap grows to hold the whole turned picture.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { SetSetting(FAutoSize, Value); }
  // Fills the corners the turned picture leaves; clNone leaves them transparent.
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value) { SetSetting(FBackColor, Value); }

  void Apply(QImage& Bitmap, const TRect& R) override;

  // The angle reduced to [0, 360); 0 for angles that are not finite.
  static double NormalizedAngle(double Angle);

private:
  void RotateQuarter(QImage& Bitmap, bool Clockwise);
  void RotateAny(QImage& Bitmap, double Degrees);

  double FAngle = 0;
  bool FAutoSize = true;
  TColor FBackColor = clWhite;
};

// Turns a gradient picture by Angle degrees (growing it to hold the result) unless it
// has more than 16777215 pixels. Returns whether it turned the picture.
bool RotateGradientBitmap(QImage& Bitmap, double Angle);

// Stretches the bitmap smoothly to Width by Height.
class TResizeFilter : public TKelFilter {
  KEL_FILTER_CLASS(TResizeFilter)
public:
  using TKelFilter::TKelFilter;
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetSetting(FWidth, Value); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetSetting(FHeight, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  int FWidth = 0;
  int FHeight = 0;
};

// Enlarges the rectangle (Left, Top, Width, Height) over the whole bitmap.
class TCropFilter : public TResizeFilter {
  KEL_FILTER_CLASS(TCropFilter)
public:
  using TResizeFilter::TResizeFilter;
  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetSetting(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetSetting(FTop, Value); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { SetSetting(FSmooth, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  int FLeft = 0;
  int FTop = 0;
  bool FSmooth = false;
};

// Stretches the rectangle (Left, Top, Width, Height) of Bitmap, clipped to it, over the
// whole bitmap. Nothing happens when that part is empty.
void CropAndStretch(QImage& Bitmap, std::int64_t Left, std::int64_t Top, std::int64_t Width,
                    std::int64_t Height, bool Smooth);

// Enlarges the middle of the area, leaving out Percent / 2 of its size on each side.
class TZoomFilter : public TKelFilter {
  KEL_FILTER_CLASS(TZoomFilter)
public:
  using TKelFilter::TKelFilter;
  double Percent() const { return FPercent; }
  void SetPercent(double Value) { SetSetting(FPercent, Value); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { SetSetting(FSmooth, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  double FPercent = 10;
  bool FSmooth = false;
};

// Repeats the shrunk bitmap NumCols by NumRows times.
class TTileFilter : public TKelFilter {
  KEL_FILTER_CLASS(TTileFilter)
public:
  using TKelFilter::TKelFilter;
  int NumCols() const { return FNumCols; }
  void SetNumCols(int Value) { SetSetting(FNumCols, Value); }
  int NumRows() const { return FNumRows; }
  void SetNumRows(int Value) { SetSetting(FNumRows, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  int FNumCols = 3;
  int FNumRows = 3;
};

// Brightens the top and left edges of the area and darkens the bottom and right ones.
class TBevelFilter : public TKelFilter {
  KEL_FILTER_CLASS(TBevelFilter)
public:
  using TKelFilter::TKelFilter;
  int Bright() const { return FBright; }
  void SetBright(int Value) { SetSetting(FBright, Value); }
  int Size() const { return FSize; }
  void SetSize(int Value) { SetSetting(FSize, Value); }
  void Apply(QImage& Bitmap, const TRect& R) override;

private:
  int FBright = 64;
  int FSize = 15;
};

} // namespace plotiva
