/*
 * Filters that move, copy or scale pixels (flip, reverse, mirror, rotate, resize, crop, zoom and
 * tile), plus a bevel that brightens and darkens rings at the area's edge. The in-place ones work
 * through the row table that PrepareLines sets up for the clipped rectangle. Those that change the
 * picture's size build a new image through NewFilterImage or a Qt scaling call and replace Bitmap
 * only once it exists, otherwise recording the reason with SetError. Mirror, quarter turns,
 * any-angle rotation, resize and crop ignore the rectangle they are given and work on the whole
 * bitmap.
 */
#include "canvas/FilterGeometry.h"

#include "core/Color.h"
#include "core/Math.h"
#include "core/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace plotiva {

namespace {

Qt::TransformationMode Mode(bool Smooth) {
  return Smooth ? Qt::SmoothTransformation : Qt::FastTransformation;
}

// Smooth or plain stretch that keeps the pixel format of Source.
QImage Stretched(const QImage& Source, int Width, int Height, bool Smooth) {
  // Qt scaling may return a different format, so convertTo restores the source's format and keeps
  // later byte copies by DrawImage valid.
  QImage Result = Source.scaled(Width, Height, Qt::IgnoreAspectRatio, Mode(Smooth));
  Result.convertTo(Source.format());
  return Result;
}

// Copies Source (same format as Dest) into Dest with its top-left corner at (X, Y),
// clipped to Dest.
void DrawImage(QImage& Dest, const QImage& Source, int X, int Y) {
  // Bytes per pixel are taken from Dest only, so Source must share its format or the row copies
  // misalign.
  const int BytesPerPixel = Dest.depth() / 8;
  const int Left = std::max(X, 0);
  // Computed in 64 bits so that X plus the source width cannot overflow. Parts left of 0 are cut
  // by Left and parts past Dest's width by Right; for X = -10 and a source 30 wide, Dest columns
  // 0..19 receive source columns 10..29.
  const int Right = std::min<std::int64_t>(std::int64_t(X) + Source.width(), Dest.width());
  if (Right <= Left) return;
  // Rows above 0 are skipped and the loop ends at Dest's last row or Source's last row, whichever
  // comes first.
  for (int Row = std::max(Y, 0); Row < Dest.height() && Row - Y < Source.height(); ++Row)
    std::memcpy(Dest.scanLine(Row) + std::ptrdiff_t(Left) * BytesPerPixel,
                Source.constScanLine(Row - Y) + std::ptrdiff_t(Left - X) * BytesPerPixel,
                std::size_t(Right - Left) * BytesPerPixel);
}

} // namespace

const TEnumInfo MirrorDirectionInfo{QStringLiteral("TMirrorDirection"),
                                    {"mdDown", "mdUp", "mdRight", "mdLeft"}};

// Flip and reverse -------------------------------------------------------------------------

const TClassInfo& TFlipFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TFlipFilter>("TFlipFilter", &TKelFilter::StaticClassInfo())
          .Description("Flip")
          .Creatable()
          .Build();
  return Info;
}

void TFlipFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (IsEmptyArea(A)) return;
  // Each swap moves a whole row of the area, width times 3 or 4 bytes.
  const std::size_t RowBytes = std::size_t(A.Right - A.Left + 1) * PixelBytes();
  const int Rows = A.Bottom - A.Top + 1;
  // Row k swaps with row Bottom - k. For an odd number of rows the middle row is never visited and
  // stays in place.
  for (int k = 0; k < Rows / 2; ++k) {
    std::uint8_t* Upper = PixelAt(A.Left, A.Top + k);
    std::swap_ranges(Upper, Upper + RowBytes, PixelAt(A.Left, A.Bottom - k));
  }
}

const TClassInfo& TReverseFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TReverseFilter>("TReverseFilter", &TKelFilter::StaticClassInfo())
          .Description("Reverse")
          .Creatable()
          .Build();
  return Info;
}

void TReverseFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (IsEmptyArea(A)) return;
  const int Columns = A.Right - A.Left + 1;
  const int Bytes = PixelBytes();
  // Pixel k swaps with pixel Right - k, one pixel of 3 or 4 bytes at a time, and the middle column
  // of an odd width stays.
  for (int y = A.Top; y <= A.Bottom; ++y)
    for (int k = 0; k < Columns / 2; ++k)
      std::swap_ranges(PixelAt(A.Left + k, y), PixelAt(A.Left + k, y) + Bytes,
                       PixelAt(A.Right - k, y));
}

// Mirror ---------------------------------------------------------------------------------------

TMirrorFilter::TMirrorFilter(TCollection* Collection) : TKelFilter(Collection) {
  // The output is twice the bitmap's size, so a region cannot apply, and editors are told through
  // AllowRegion.
  FAllowRegion = false;
}

const TClassInfo& TMirrorFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TMirrorFilter>("TMirrorFilter", &TKelFilter::StaticClassInfo())
          .Enumeration("Direction", &TMirrorFilter::Direction, &TMirrorFilter::SetDirection,
                       MirrorDirectionInfo, TMirrorDirection::mdDown)
          .Description("Mirror")
          .EditCombo("Direction")
          .Creatable()
          .Build();
  return Info;
}

void TMirrorFilter::Apply(QImage& Bitmap, const TRect&) {
  // PrepareLines is used here for its format conversion of the whole bitmap; an empty bitmap ends
  // the filter.
  if (IsEmptyArea(PrepareLines(Bitmap, TRect{0, 0, Bitmap.width() - 1, Bitmap.height() - 1})))
    return;
  const bool Vertical =
      FDirection == TMirrorDirection::mdDown || FDirection == TMirrorDirection::mdUp;
  const std::int64_t W = Bitmap.width(), H = Bitmap.height();
  QString Error;
  QImage Result =
      NewFilterImage(Vertical ? W : 2 * W, Vertical ? 2 * H : H, Bitmap.format(), Error);
  if (Result.isNull()) {
    SetError(Error);
    return;
  }
  // The first argument of QImage::mirrored flips horizontally and the second vertically, so only
  // the axis matching Direction is reversed.
  const QImage Mirrored = Bitmap.mirrored(!Vertical, Vertical);
  const bool OriginalFirst =
      FDirection == TMirrorDirection::mdDown || FDirection == TMirrorDirection::mdRight;
  const int SecondX = Vertical ? 0 : int(W);
  const int SecondY = Vertical ? int(H) : 0;
  DrawImage(Result, OriginalFirst ? Bitmap : Mirrored, 0, 0);
  DrawImage(Result, OriginalFirst ? Mirrored : Bitmap, SecondX, SecondY);
  Bitmap = Result;
}

// Rotate -----------------------------------------------------------------------------------------

const TClassInfo& TRotateFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TRotateFilter>("TRotateFilter", &TKelFilter::StaticClassInfo())
          .Float("Angle", &TRotateFilter::Angle, &TRotateFilter::SetAngle)
          .Boolean("AutoSize", &TRotateFilter::AutoSize, &TRotateFilter::SetAutoSize, true)
          .Color("BackColor", &TRotateFilter::BackColor, &TRotateFilter::SetBackColor, clWhite)
          .Description("Rotate")
          .EditScroll("Angle", 0, 360)
          .EditColor("BackColor", "BackColor")
          .EditCheckBox("AutoSize", "Autosize")
          .Creatable()
          .Build();
  return Info;
}

double TRotateFilter::NormalizedAngle(double Angle) {
  // NaN and infinities count as no rotation.
  if (!std::isfinite(Angle)) return 0;
  double Result = std::fmod(Angle, 360.0);
  if (Result < 0) Result += 360.0;
  // fmod of -90 gives -90, and adding 360 gives 270. A tiny negative angle such as -1e-20 plus 360
  // rounds to exactly 360, which this test turns into 0.
  return Result >= 360.0 ? 0 : Result;
}

void TRotateFilter::Apply(QImage& Bitmap, const TRect& R) {
  ClearError();
  const double Degrees = NormalizedAngle(FAngle);
  if (Degrees == 0 || Bitmap.isNull()) return;
  // Half a turn is a flip followed by a reverse, done in place and limited to R, with the helpers
  // sharing this filter's pixel width.
  if (Degrees == 180) {
    TFlipFilter Flip;
    TReverseFilter Reverse;
    Flip.RGBA = Reverse.RGBA = RGBA;
    Flip.Apply(Bitmap, R);
    Reverse.Apply(Bitmap, R);
  } else if (Degrees == 90 || Degrees == 270) {
    RotateQuarter(Bitmap, Degrees == 90);
  } else {
    RotateAny(Bitmap, Degrees);
  }
}

void TRotateFilter::RotateQuarter(QImage& Bitmap, bool Clockwise) {
  // Converts the whole bitmap to the row format so that PixelBytes matches the Result created in
  // the same format below.
  PrepareLines(Bitmap, TRect{0, 0, Bitmap.width() - 1, Bitmap.height() - 1});
  const int W = Bitmap.width(), H = Bitmap.height();
  QString Error;
  // Width and height swap. A 4 by 2 picture becomes 2 by 4.
  QImage Result = NewFilterImage(H, W, Bitmap.format(), Error);
  if (Result.isNull()) {
    SetError(Error);
    return;
  }
  const int Bytes = PixelBytes();
  uchar* const Dest = Result.bits();
  const qsizetype Stride = Result.bytesPerLine();
  // Clockwise: row r, column c goes to row c, column H-1-r; otherwise to row W-1-c, column r.
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      // With W = 4 and H = 2, the clockwise turn sends source row 0, column 0 to row 0, column 1,
      // the new top-right corner.
      const int DestRow = Clockwise ? c : W - 1 - c;
      const int DestCol = Clockwise ? H - 1 - r : r;
      std::memcpy(Dest + DestRow * Stride + std::ptrdiff_t(DestCol) * Bytes, PixelAt(c, r),
                  std::size_t(Bytes));
    }
  Bitmap = Result;
}

void TRotateFilter::RotateAny(QImage& Bitmap, double Degrees) {
  // Subtracting from 360 turns the requested angle into the opposite sense for the inverse mapping
  // below.
  const double Radians = (360.0 - Degrees) * std::numbers::pi / 180.0;
  const double S = std::sin(Radians), C = std::cos(Radians);
  const double W = Bitmap.width(), H = Bitmap.height();
  std::int64_t NewW = Bitmap.width(), NewH = Bitmap.height();
  if (FAutoSize) {
    // Sign makes both terms share one sign, so each size equals |C|W + |S|H or |S|W + |C|H, the
    // bounding box. For 100 by 50 at 45 degrees, S is about -0.707 and C about 0.707, so Sign is
    // -1 and both sizes round to 106.
    const double Sign = S * C > 0 ? 1 : -1;
    NewW = KelRound64(std::abs(C * W + Sign * S * H));
    NewH = KelRound64(std::abs(S * W + Sign * C * H));
  }
  // Without AutoSize the size stays, and corners turned outside it are lost.
  const bool Transparent = FBackColor == clNone;
  const QImage::Format Format =
      Transparent || Bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  QString Error;
  QImage Result = NewFilterImage(NewW, NewH, Format, Error);
  if (Result.isNull()) {
    SetError(Error);
    return;
  }
  const TColor Back = ColorToRGB(FBackColor);
  // Pixels whose source position falls outside the picture keep this fill.
  Result.fill(Transparent ? QColor(Qt::transparent)
                          : QColor(RedOf(Back), GreenOf(Back), BlueOf(Back)));
  const QImage Source = Bitmap.convertToFormat(Format);
  // Each destination pixel centre is turned back about the centres of both pictures
  // and takes the source pixel it falls in.
  const double HalfNewW = double(NewW) / 2, HalfNewH = double(NewH) / 2;
  for (int y = 0; y < Result.height(); ++y) {
    auto* Dest = reinterpret_cast<QRgb*>(Result.scanLine(y));
    const double Dy = y + 0.5 - HalfNewH;
    for (int x = 0; x < Result.width(); ++x) {
      const double Dx = x + 0.5 - HalfNewW;
      // Source coordinates of the destination centre, floored to pick the containing pixel. The
      // bounds test below leaves the background wherever it misses the source.
      const double Sx = std::floor(Dx * C - Dy * S + W / 2);
      const double Sy = std::floor(Dx * S + Dy * C + H / 2);
      if (Sx >= 0 && Sx < W && Sy >= 0 && Sy < H)
        Dest[x] = reinterpret_cast<const QRgb*>(Source.constScanLine(int(Sy)))[int(Sx)];
    }
  }
  Bitmap = Result;
}

bool RotateGradientBitmap(QImage& Bitmap, double Angle) {
  // Pictures over 16777215 pixels are refused before any rotation work.
  if (std::int64_t(Bitmap.width()) * Bitmap.height() > 16777215) return false;
  TRotateFilter Rotate;
  Rotate.SetAngle(Angle);
  Rotate.Apply(Bitmap);
  // Success means the rotation set no error. An angle normalising to zero also counts as success.
  return Rotate.LastError().isEmpty();
}

// Resize and crop ------------------------------------------------------------------------------

const TClassInfo& TResizeFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TResizeFilter>("TResizeFilter", &TKelFilter::StaticClassInfo())
          .Integer("Width", &TResizeFilter::Width, &TResizeFilter::SetWidth, 0)
          .Integer("Height", &TResizeFilter::Height, &TResizeFilter::SetHeight, 0)
          .Description("Resize")
          .EditInteger("Width", "Width", 0, 10000)
          .EditInteger("Height", "Height", 0, 10000)
          .Creatable()
          .Build();
  return Info;
}

void TResizeFilter::Apply(QImage& Bitmap, const TRect&) {
  ClearError();
  // A zero or negative width or height leaves the bitmap unchanged and reports no error.
  if (FWidth < 1 || FHeight < 1 || Bitmap.isNull()) return;
  QString Error;
  // Checked before scaling so that an oversized target is refused without attempting the
  // allocation.
  if (!FitsFilterBudget(FWidth, FHeight, Error)) {
    SetError(Error);
    return;
  }
  const QImage Result =
      Bitmap.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A null result means Qt could not produce the image.
  if (Result.isNull()) {
    SetError(FormatMsg(TMsg::FilterImageTooLarge, {FWidth, FHeight}));
    return;
  }
  Bitmap = Result;
}

const TClassInfo& TCropFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCropFilter>("TCropFilter", &TResizeFilter::StaticClassInfo())
          .Integer("Left", &TCropFilter::Left, &TCropFilter::SetLeft, 0)
          .Integer("Top", &TCropFilter::Top, &TCropFilter::SetTop, 0)
          .Boolean("Smooth", &TCropFilter::Smooth, &TCropFilter::SetSmooth, false)
          .Description("Crop")
          .EditInteger("Left", "Left", 0, 10000)
          .EditInteger("Top", "Top", 0, 10000)
          .EditCheckBox("Smooth", "Smooth")
          .Creatable()
          .Build();
  return Info;
}

void CropAndStretch(QImage& Bitmap, std::int64_t Left, std::int64_t Top, std::int64_t Width,
                    std::int64_t Height, bool Smooth) {
  // The requested rectangle is intersected with the bitmap in 64 bits, so Left + Width cannot
  // overflow. For 200 by 100 with Left 50, Top 25, Width 100 and Height 50, the 100 by 50 part is
  // stretched back to 200 by 100, a double zoom.
  const std::int64_t X0 = std::max<std::int64_t>(Left, 0), Y0 = std::max<std::int64_t>(Top, 0);
  const std::int64_t X1 = std::min<std::int64_t>(Left + Width, Bitmap.width());
  const std::int64_t Y1 = std::min<std::int64_t>(Top + Height, Bitmap.height());
  // Nothing of the rectangle inside the bitmap leaves it unchanged.
  if (X1 <= X0 || Y1 <= Y0) return;
  const QImage Part = Bitmap.copy(int(X0), int(Y0), int(X1 - X0), int(Y1 - Y0));
  Bitmap = Stretched(Part, Bitmap.width(), Bitmap.height(), Smooth);
}

void TCropFilter::Apply(QImage& Bitmap, const TRect&) {
  ClearError();
  // Width and Height are the inherited resize settings, used here as the size of the cut-out,
  // while the output keeps the bitmap's size.
  if (Width() <= 0 || Height() <= 0) return;
  CropAndStretch(Bitmap, FLeft, FTop, Width(), Height(), FSmooth);
}

// Zoom
// ---------------------------------------------------------------------------------------------

const TClassInfo& TZoomFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TZoomFilter>("TZoomFilter", &TKelFilter::StaticClassInfo())
          .Float("Percent", &TZoomFilter::Percent, &TZoomFilter::SetPercent, 10.0)
          .Boolean("Smooth", &TZoomFilter::Smooth, &TZoomFilter::SetSmooth, false)
          .Description("Zoom")
          .Creatable()
          .Build();
  return Info;
}

void TZoomFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (IsEmptyArea(A)) return;
  const std::int64_t W = std::int64_t(A.Right) - A.Left + 1, H = std::int64_t(A.Bottom) - A.Top + 1;
  // Percent is split over both sides. With W = 200 and Percent 10, Wp is 10 pixels a side, and the
  // central 180 columns are stretched back to 200.
  const std::int64_t Wp = KelRound(double(W) * FPercent * 0.005);
  const std::int64_t Hp = KelRound(double(H) * FPercent * 0.005);
  // At least one pixel remains even when Percent reaches 100 or more.
  const std::int64_t InnerW = std::max<std::int64_t>(W - 2 * Wp, 1);
  const std::int64_t InnerH = std::max<std::int64_t>(H - 2 * Hp, 1);
  // An area covering the whole bitmap is zoomed directly; otherwise the area is copied, zoomed and
  // drawn back at its place.
  if (W == Bitmap.width() && H == Bitmap.height()) {
    CropAndStretch(Bitmap, Wp, Hp, InnerW, InnerH, FSmooth);
    return;
  }
  QImage Part = Bitmap.copy(A.Left, A.Top, int(W), int(H));
  CropAndStretch(Part, Wp, Hp, InnerW, InnerH, FSmooth);
  DrawImage(Bitmap, Part, A.Left, A.Top);
}

// Tile
// -------------------------------------------------------------------------------------------------

const TClassInfo& TTileFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TTileFilter>("TTileFilter", &TKelFilter::StaticClassInfo())
          .Integer("NumCols", &TTileFilter::NumCols, &TTileFilter::SetNumCols, 3)
          .Integer("NumRows", &TTileFilter::NumRows, &TTileFilter::SetNumRows, 3)
          .Description("Tile")
          .EditInteger("NumCols", "Columns", 1, 1000)
          .EditInteger("NumRows", "Rows", 1, 1000)
          .Creatable()
          .Build();
  return Info;
}

void TTileFilter::Apply(QImage& Bitmap, const TRect& R) {
  // Counts below 1 are corrected through the setters, which also report the change.
  if (FNumCols < 1) SetNumCols(1);
  if (FNumRows < 1) SetNumRows(1);
  const TRect A = PrepareLines(Bitmap, R);
  if (IsEmptyArea(A)) return;
  // The cell size comes from the area's extent, while the cell image is the whole bitmap scaled
  // down, drawn in a grid from the bitmap's top-left corner.
  const int CellW = KelDiv(A.Right - A.Left, FNumCols);
  const int CellH = KelDiv(A.Bottom - A.Top, FNumRows);
  if (CellW < 1 || CellH < 1) return;
  const QImage Cell = Stretched(Bitmap, CellW, CellH, true);
  for (int Row = 0; Row < FNumRows; ++Row)
    for (int Col = 0; Col < FNumCols; ++Col)
      DrawImage(Bitmap, Cell, Col * CellW, Row * CellH);
}

// Bevel
// ---------------------------------------------------------------------------------------------------

const TClassInfo& TBevelFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TBevelFilter>("TBevelFilter", &TKelFilter::StaticClassInfo())
          .Integer("Bright", &TBevelFilter::Bright, &TBevelFilter::SetBright, 64)
          .Integer("Size", &TBevelFilter::Size, &TBevelFilter::SetSize, 15)
          .Description("Bevel")
          .EditScroll("Bright", 1, 255)
          .EditScroll("Size", 1, 1000)
          .Creatable()
          .Build();
  return Info;
}

void TBevelFilter::Apply(QImage& Bitmap, const TRect& R) {
  const TRect A = PrepareLines(Bitmap, R);
  if (IsEmptyArea(A)) return;
  const int HalfH = (A.Bottom - A.Top + 1) / 2, HalfW = (A.Right - A.Left + 1) / 2;
  const std::int64_t Bright = FBright;
  // Generic lambdas so that one body serves both TRGB and TRGBA pixels. The 64-bit Bright avoids
  // overflow before ClampToByte.
  auto Brighten = [Bright](auto& P) {
    P.Blue = ClampToByte(P.Blue + Bright);
    P.Green = ClampToByte(P.Green + Bright);
    P.Red = ClampToByte(P.Red + Bright);
  };
  auto Darken = [Bright](auto& P) {
    P.Blue = ClampToByte(P.Blue - Bright);
    P.Green = ClampToByte(P.Green - Bright);
    P.Red = ClampToByte(P.Red - Bright);
  };
  // Rings beyond the middle of the area change nothing.
  const int Rings = std::min(FSize, std::max(HalfH, HalfW));
  // Ring k brightens its top row and left column and darkens its bottom row and right column. The
  // columns start one row below the top row so the top-left pixel is brightened only once.
  for (int k = 0; k < Rings; ++k) {
    // Top and bottom rows stop once they would meet in the middle; for a 10 by 4 area, only k = 0
    // and 1 change rows, while columns go on to k = 4.
    if (k < HalfH) {
      ForEachPixel(TRect{A.Left + k, A.Top + k, A.Right - k, A.Top + k}, Brighten);
      ForEachPixel(TRect{A.Left + k, A.Bottom - k, A.Right - k, A.Bottom - k}, Darken);
    }
    if (k < HalfW) {
      ForEachPixel(TRect{A.Left + k, A.Top + k + 1, A.Left + k, A.Bottom - k}, Brighten);
      ForEachPixel(TRect{A.Right - k, A.Top + k + 1, A.Right - k, A.Bottom - k}, Darken);
    }
  }
}

} // namespace plotiva
