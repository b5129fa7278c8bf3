// Value types shared by every subsystem: colours, integer and float geometry.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace plotiva {

// 0x00BBGGRR: red in the low byte. Values with the high byte 0xFF are system
// colours; clNone and clAutoColor are the two special values below them.
using TColor = std::int32_t;

// Both special values have a zero high byte, yet each lies above 0xFFFFFF, the largest plain BGR
// value, so no plain colour can equal them.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clAutoColor = 0x20000000;

// The layout shows in the values: clRed is 0x0000FF because red is the low byte, and clBlue is
// 0xFF0000. clOlive, 0x008080, combines red 0x80 with green 0x80.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// These aliases share their values with clSilver and clGray, so comparisons cannot tell them
// apart.
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clMoneyGreen = 0xC0DCC0;
// Read byte by byte, 0xF0CAA6 is red 0xA6, green 0xCA and blue 0xF0.
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// System colours: 0xFF000000 | index into the fixed system colour table.
constexpr TColor SystemColor(int Index) {
  // Index 5 gives 0xFF000005, which is negative as a signed 32-bit TColor. So every system colour
  // is below zero, while plain colours, clNone and clAutoColor are positive.
  return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(Index));
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Edges follow a half-open rule: Left and Top belong to the rectangle, Right and Bottom do not.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  // Sizes are computed in 64 bits so that extreme coordinates from files cannot overflow.
  std::int64_t Width() const { return std::int64_t(Right) - Left; }
  // Example: with Left -2147483648 and Right 2147483647, Width is 4294967295, which a 32-bit
  // result could not hold.
  std::int64_t Height() const { return std::int64_t(Bottom) - Top; }
  // A zero or inverted extent on either axis counts as empty, so a width of 0 is empty even with a
  // positive height.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // For (0,0,10,10), point (9,9) is inside and (10,5) is not, because Right and Bottom are
  // exclusive.
  bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint3D {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

struct TPoint3DFloat {
  double X = 0;
  double Y = 0;
  double Z = 0;
  friend bool operator==(const TPoint3DFloat&, const TPoint3DFloat&) = default;
};

struct TFloatPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

using TPointArray = std::vector<TPoint>;
using TFourPoints = std::array<TPoint, 4>;
using TTrianglePoints3D = std::array<TPoint3D, 3>;
using TTriangleColors3D = std::array<TColor, 3>;

// Percent 0..100.
using TKelTransparency = int;

enum class TCanvasBackMode { cbmNone, cbmTransparent, cbmOpaque };
enum class TCanvasZoomText { ztManual, ztNo, ztAuto };
enum class TCanvas3DPlane { cpX, cpY, cpZ };
enum class TEdgeStyle { edFlat, edCurved, edNone };
enum class TKelCanvasSurfaceStyle { tcsSolid, tcsWire, tcsDot };

inline TRect MakeRect(std::int32_t Left, std::int32_t Top, std::int32_t Right,
                      std::int32_t Bottom) {
  return TRect{Left, Top, Right, Bottom};
}

// The rectangle both cover (empty when they do not meet).
inline TRect Intersect(const TRect& A, const TRect& B) {
  // Example: (0,0,10,10) and (5,5,20,20) give (5,5,10,10). Disjoint (0,0,2,2) and (5,5,8,8) give
  // (5,5,2,2), whose inverted edges IsEmpty reports as empty.
  return MakeRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                  std::min(A.Bottom, B.Bottom));
}

} // namespace plotiva
