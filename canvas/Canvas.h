// The abstract drawing surface every chart element draws through: 2D primitives
// (TKelCanvas) and 3D primitives projected onto the 2D surface (TCanvas3D).
#pragma once

#include "core/Math.h"
#include "core/Types.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace plotiva {

class TPen;
class TBrush;
class TFont;
class TPersistent;
class TDeviceContext;
class TView3DOptions;
class TChartPen;
class TChartBrush;
class TCustomKelGradient;
class TKelGradient;
class TKelShadow;
class TKelFont;
class TKelBlend;
enum class TGradientDirection;

// Number of points of a circle approximated by a polygon.
constexpr int CircleSegments = 64;
using TCirclePoints = std::array<TPoint, CircleSegments>;

// Darkening of cube sides and tops.
constexpr int SideDarkAmount = 128;
constexpr int TopDarkAmount = 64;

// Side count of cylinders and cones (bar series change it while they draw);
// drawing keeps it within 3..360.
extern int CylinderSides;
// Top ring percent used when a cone is asked for 0 percent.
extern int ConeDefaultPercent;

// Text alignment flags of a drawing surface.
constexpr int TA_LEFT = 0;
constexpr int TA_RIGHT = 2;
constexpr int TA_CENTER = 6;
constexpr int TA_TOP = 0;
constexpr int TA_BOTTOM = 8;
constexpr int TA_BASELINE = 24;
constexpr int HorizontalAlign(int Flags) {
  return Flags & 6;
}
constexpr int VerticalAlign(int Flags) {
  return Flags & 24;
}

// Sum kept within the 32-bit range: coordinates from files may be extreme.
inline std::int32_t SatAdd(std::int64_t A, std::int64_t B) {
  return SatInt(A + B);
}
// A + (B - A) div 2 without overflow.
inline std::int32_t MidPoint(std::int32_t A, std::int32_t B) {
  return std::int32_t(A + (std::int64_t(B) - A) / 2);
}
// (B - A) div 2 without overflow.
inline std::int32_t HalfSpan(std::int32_t A, std::int32_t B) {
  return std::int32_t((std::int64_t(B) - A) / 2);
}

// Each of red, green and blue lowered (raised) by Amount, kept within 0..255.
// System colours are resolved first.
TColor DarkenColor(TColor Color, int Amount);
TColor LightenColor(TColor Color, int Amount);
// True when P0, P1, P2 (y downwards) turn clockwise.
bool TurnsClockwise(TPoint P0, TPoint P1, TPoint P2);
// Minimum and maximum of X and Y; an empty rectangle for no points.
TRect PolygonBoundingRect(std::span<const TPoint> Points);
// Whether (X, Y) lies inside the polygon by the odd-even rule.
bool PointInPolygon(std::span<const TPoint> Points, int X, int Y);

// Callbacks of surface and triangle-mesh drawing.
using TKelCanvasCalcPoints =
    std::function<bool(int X, int Z, TPoint3D& P0, TPoint3D& P1, TColor& Color0, TColor& Color1)>;
using TKelCanvasTriPoints =
    std::function<void(int Index, TTrianglePoints3D& Points, TTriangleColors3D& Colors)>;

// Whether the drawing surfaces offer the fast pen: quick lines drawn with the
// surface's cached pen, recoloured in place. On by default; tests switch it off.
bool FastPenAvailable();
void SetFastPenAvailable(bool Value);

// The abstract canvas. Pen, brush and font belong to the reference surface
// (a TDeviceContext); without one the canvas uses a surface of its own that only
// measures text.
class TKelCanvas {
public:
  TKelCanvas();
  TKelCanvas(const TKelCanvas&) = delete;
  TKelCanvas& operator=(const TKelCanvas&) = delete;
  virtual ~TKelCanvas();

  // ---- virtual operations -------------------------------------------------------
  virtual void QuickLineTo(int X, int Y) { LineTo(X, Y); }
  virtual TColor BackColor() const = 0;
  virtual TCanvasBackMode BackMode() const = 0;
  virtual TDeviceContext* Handle() const = 0;
  virtual bool IsNoBMPGrid() const = 0;
  virtual bool Monochrome() const = 0;
  virtual TColor GetPixel(int X, int Y) const = 0;
  virtual bool SupportsFullRotation() const = 0;
  virtual bool SupportsXORMode() const = 0;
  virtual int TextAlign() const = 0;
  virtual bool UseBuffer() const = 0;
  virtual void SetBackColor(TColor Value) = 0;
  virtual void SetBackMode(TCanvasBackMode Value) = 0;
  virtual void SetQuickLineMode(bool On) = 0;
  // Extra pixels between characters; the surface is told only of real changes.
  virtual void SetCharSpacing(int Extra);
  virtual void SetMonochrome(bool Value) = 0;
  // Wide non-round pens do not carry the raster mode: apply it to the surface.
  virtual void ApplyPenMode(const TChartPen& Pen);
  virtual void SetPixel(int X, int Y, TColor Value) = 0;
  virtual void SetTextAlign(int Value) = 0;
  virtual void SetUseBuffer(bool Value) = 0;
  virtual void AssignBrush(const TChartBrush& ABrush, TColor AColor, TColor ABackColor);
  virtual void AssignVisiblePenColor(const TPen& APen, TColor AColor);
  // Returns a blend that captured R (null when R is empty); EndBlending mixes.
  virtual std::unique_ptr<TKelBlend> BeginBlending(const TRect& R, TKelTransparency Transparency);
  virtual void EndBlending(std::unique_ptr<TKelBlend> Blend);
  // Counter-clockwise from the ray through (StartX, StartY) to the ray through
  // (EndX, EndY); equal rays give the whole ellipse.
  virtual void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                   int EndY) = 0;
  // Angles in degrees, counter-clockwise from three o'clock.
  virtual void Arc(int Left, int Top, int Right, int Bottom, double StartAngle, double EndAngle);
  // Ring sector; angles in radians, HolePercent of the radius left empty.
  virtual void Donut(int XCenter, int YCenter, int XRadius, int YRadius, double StartAngle,
                     double EndAngle, double HolePercent) = 0;
  virtual void Draw(int X, int Y, const QImage& Graphic) = 0;
  virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
  virtual void FillRect(const TRect& Rect) = 0;
  // Bevelled frame; Rect comes back shrunk by Width.
  virtual void Frame3D(TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
  virtual void LineTo(int X, int Y) = 0;
  virtual void MoveTo(int X, int Y) = 0;
  // Angles in degrees.
  virtual void Pie(const TRect& R, double StartAngle, double EndAngle) = 0;
  virtual void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
  virtual void Rectangle(int X0, int Y0, int X1, int Y1) = 0;
  virtual void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) = 0;
  virtual void StretchDraw(const TRect& Rect, const QImage& Graphic) = 0;
  virtual void TextOut(int X, int Y, const QString& Text) = 0;
  // Plain text size plus the sizes of a visible shadow and emboss of the font.
  virtual int TextWidth(const QString& St);
  virtual int TextHeight(const QString& St);
  virtual void ClipRectangle(const TRect& Rect) = 0;
  virtual void ClipRectangle(const TRect& Rect, int RoundX, int RoundY);
  virtual void ClipEllipse(const TRect& Rect, bool Inverted);
  virtual void ClipPolygon(std::span<const TPoint> Points, bool Inverted);
  virtual void DoHorizLine(int X0, int X1, int Y);
  virtual void DoVertLine(int X, int Y0, int Y1);
  virtual void EraseBackground(const TRect& Rect) = 0;
  virtual void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                            TGradientDirection Direction, int Balance, int RadialX,
                            int RadialY) = 0;
  virtual void Invalidate() = 0;
  virtual void Line(int X0, int Y0, int X1, int Y1);
  virtual void Polyline(std::span<const TPoint> Points) = 0;
  virtual void Polygon(std::span<const TPoint> Points) = 0;
  // Text turned counter-clockwise by RotDegree degrees about X, Y.
  virtual void RotateLabel(int X, int Y, const QString& St, double RotDegree) = 0;
  // Undoes the last clip operation; with nothing saved removes all clipping.
  virtual void UnClipRectangle() = 0;
  // Frees every saved clip region and removes all clipping (start of a paint).
  virtual void ResetClipStack() {}

  // ---- non-virtual operations ---------------------------------------------------
  // Pen black 1 solid, brush white solid, font "Arial" 8 black, gradient reset,
  // no transparency, back colour white, transparent, text aligned left-top.
  void ResetState();
  void AssignBrush(const TChartBrush& ABrush);
  void AssignBrush(const TChartBrush& ABrush, TColor ABackColor);
  void AssignBrushColor(const TChartBrush& ABrush, TColor AColor, TColor ABackColor);
  void AssignVisiblePen(const TPen& APen);
  void AssignFont(TKelFont& AFont);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void DoRectangle(const TRect& Rect) { Rectangle(Rect); }
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(const TRect& R, int X, int Y) {
    RoundRect(R.Left, R.Top, R.Right, R.Bottom, X, Y);
  }
  void MoveTo(const TPoint& P) { MoveTo(P.X, P.Y); }
  void LineTo(const TPoint& P) { LineTo(P.X, P.Y); }
  void Line(const TPoint& FromPoint, const TPoint& ToPoint) {
    Line(FromPoint.X, FromPoint.Y, ToPoint.X, ToPoint.Y);
  }
  // With AllowHtml the text goes through the simple markup renderer.
  void TextOut(int X, int Y, const QString& Text, bool AllowHtml);
  // The width of the widest line the markup renderer would draw for Text.
  int HtmlTextWidth(const QString& Text);
  // Seven points of an arrow from FromPoint to ToPoint; empty when they coincide.
  static TPointArray GetArrowPoints(double ArrowPercent, const TPoint& FromPoint,
                                    const TPoint& ToPoint, int ArrowWidth, int ArrowHeight);
  void Arrow(bool Filled, double ArrowPercent, const TPoint& FromPoint, const TPoint& ToPoint,
             int ArrowWidth, int ArrowHeight);
  // Replaces Points by their convex hull; false when fewer than three remain.
  static bool ConvexHull(TPointArray& Points);

  // ---- properties ---------------------------------------------------------------
  int FontHeight() { return TextHeight(QStringLiteral("W")); }
  // The canvas gradient, created on first read.
  TKelGradient& Gradient();
  // The canvas gradient when it exists and is in effect for fills.
  TKelGradient* ActiveGradient() const;
  TPen& Pen() const { return *FPen; }
  TBrush& Brush() const { return *FBrush; }
  TFont& Font() const { return *FFont; }
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value) { FBounds = Value; }
  bool Metafiling() const { return FMetafiling; }
  void SetMetafiling(bool Value) { FMetafiling = Value; }
  TDeviceContext* ReferenceCanvas() const { return FCanvas; }
  // Adopts the surface's pen, brush and font and hides the canvas gradient. Null
  // returns to the canvas's own measuring surface.
  void SetReferenceCanvas(TDeviceContext* Value);
  // The chart font last given to AssignFont (source of text effects), or null.
  TKelFont* LastFont() const { return IFont; }
  // Called by a chart font that is going away.
  void ClearLastFont(const TKelFont* AFont) {
    if (IFont == AFont) IFont = nullptr;
  }
  TKelTransparency Transparency() const { return ITransp; }
  double FontZoom() const { return FFontZoom; }
  bool ZoomText() const { return IZoomText; }

protected:
  // Pixel sizes of the chart font's visible shadow and emboss (absolute values).
  int EffectsWidth() const;
  int EffectsHeight() const;
  // Plain text extent of the current font.
  virtual int PlainTextWidth(const QString& St);
  virtual int PlainTextHeight(const QString& St);
  // The point where the ray at Degrees (counter-clockwise from three o'clock) meets
  // the ellipse of the box: centre and radii by integer halving.
  static TPoint RayPoint(int Left, int Top, int Right, int Bottom, double Degrees);
  // Drops the link with the last chart font on both sides.
  void ForgetLastFont();

  TBrush* FBrush = nullptr;
  TDeviceContext* FCanvas = nullptr;
  TFont* FFont = nullptr;
  TPen* FPen = nullptr;
  bool FMetafiling = false;
  TKelTransparency ITransp = 0;
  TRect FBounds;
  TKelFont* IFont = nullptr;
  std::unique_ptr<TKelGradient> FGradient;
  bool IZoomText = true;
  double FFontZoom = 100;

private:
  std::unique_ptr<TDeviceContext> FOwnSurface;
};

// Adds the 3D operations. Z is the depth in pixels: 0 at the front, growing away.
class TCanvas3D : public TKelCanvas {
public:
  TCanvas3D();
  ~TCanvas3D() override;

  using TKelCanvas::Arrow;
  using TKelCanvas::GetArrowPoints;
  using TKelCanvas::Polyline;
  using TKelCanvas::Rectangle;
  using TKelCanvas::RoundRect;
  using TKelCanvas::StretchDraw;

  // ---- virtual operations -------------------------------------------------------
  // Named groups of drawing ("Panel", "Title", axis names); export canvases write them.
  virtual void BeginElement(const QString& /*Name*/, const TPersistent* /*Owner*/) {}
  virtual void EndElement() {}
  virtual void ShadePieEdges(TEdgeStyle /*EdgeStyle*/, int /*XCenter*/, int /*YCenter*/,
                             int /*XRadius*/, int /*YRadius*/, int /*Z0*/, int /*Z1*/,
                             double /*StartAngle*/, double /*EndAngle*/) {}
  virtual bool SelectFastBrush() { return false; }
  virtual TColor GetPixel3D(int X, int Y, int Z);
  virtual bool Supports3DText() const = 0;
  virtual void SetPixel3D(int X, int Y, int Z, TColor Value);
  // Fills a shadow shape: the polygon Points[0..LastPoint] when LastPoint >= 0,
  // else the ellipse of Rect when IsEllipse, else Rect.
  virtual void PaintShadow(const TKelShadow& Shadow, const TRect& Rect, double Z, int DonutPercent,
                           int LastPoint, std::span<const TPoint> Points, int RoundSize,
                           bool IsEllipse);
  static QString StaticDescription() { return QString(); }
  virtual QString Description() const { return StaticDescription(); }
  virtual QString EditorClass() const { return QString(); }
  // Inverse projection at depth z.
  virtual void Calculate2DPosition(int& X, int& Y, int Z) const = 0;
  virtual TPoint Calculate3DPosition(int X, int Y, int Z) const = 0;
  // Prepares a paint and returns the rectangle to draw into.
  virtual TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                           TColor ABackColor, bool Is3D, const TRect& UserRect) = 0;
  // Copies Monochrome and View3DOptions.
  virtual void Assign(const TCanvas3D& Source);
  virtual void Projection(int MaxDepth, const TRect& ABounds, const TRect& Rect) = 0;
  virtual void ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                         const TRect& UserRect) = 0;
  virtual bool ReDrawBitmap() = 0;
  // Drawing between paints (a tool's XOR feedback): Begin points the canvas at the
  // buffer the window shows and says whether it did; End points it back and, when
  // Begin did, copies the buffer to Shown. Without a buffer the canvas keeps
  // drawing where it draws.
  virtual bool BeginBufferDrawing() { return false; }
  virtual void EndBufferDrawing(TDeviceContext* /*Shown*/) {}
  virtual bool RenderToBitmap(QImage& /*ABitmap*/, const TRect& /*R*/) { return false; }
  virtual void Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint, int ArrowWidth,
                     int ArrowHeight, int Z0, int Z1, double ArrowPercent) = 0;
  virtual void ClipCube(const TRect& Rect, int MinZ, int MaxZ) = 0;
  virtual void Cone(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                    bool Dark3D, int ConePercent) = 0;
  virtual void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides,
                    int RoundSize) = 0;
  virtual void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, int BevelSize,
                    bool DarkSides, int RoundSize) = 0;
  virtual void Cylinder(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                        bool Dark3D) = 0;
  virtual void Diamond(int Left, int Top, int Right, int Bottom, int Z0, int Z1);
  virtual void DisableRotation() {}
  virtual void EllipseWithZ(int X1, int Y1, int X2, int Y2, int Z) = 0;
  virtual void EnableRotation() {}
  virtual void HorizLine3D(int Left, int Right, int Y, int Z);
  virtual void RoundRect(const TRect& R, int X, int Y, int Z0, int Z1);
  virtual void VertLine3D(int X, int Top, int Bottom, int Z);
  virtual void ZLine3D(int X, int Y, int Z0, int Z1);
  // Nested: only the outermost pair switches the projection off and on.
  virtual void FrontPlaneBegin();
  virtual void FrontPlaneEnd();
  virtual void LineWithZ(int X0, int Y0, int X1, int Y1, int Z);
  virtual void MoveTo3D(int X, int Y, int Z);
  virtual void LineTo3D(int X, int Y, int Z);
  // 3D pie slice; angles in radians counter-clockwise from three o'clock.
  virtual void Pie3D(int AXCenter, int AYCenter, int XRadius, int YRadius, int Z0, int Z1,
                     double StartAngle, double EndAngle, bool DarkSides, bool DrawSides,
                     int DonutPercent, const TCustomKelGradient* Gradient, int BevelPercent,
                     TEdgeStyle EdgeStyle, TKelTransparency Transparency) = 0;
  virtual void Plane3D(const TPoint& A, const TPoint& B, int Z0, int Z1) = 0;
  virtual void PlaneWithZ(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z) = 0;
  // Points 0 and 1 at Z0, points 2 and 3 at Z1.
  virtual void PlaneFour3D(TFourPoints& Points, int Z0, int Z1) = 0;
  virtual void Polygon3D(std::span<const TPoint3D> Points) = 0;
  virtual void PolygonWithZ(std::span<const TPoint> Points, int Z);
  virtual void Polyline(std::span<const TPoint> Points, int Z);
  virtual void Pyramid(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                       bool DarkSides) = 0;
  virtual void PyramidTrunc(const TRect& R, int StartZ, int EndZ, int TruncX, int TruncZ) = 0;
  virtual void RectangleWithZ(const TRect& Rect, int Z) = 0;
  virtual void RectangleY(int Left, int Top, int Right, int Z0, int Z1) = 0;
  virtual void RectangleZ(int Left, int Top, int Bottom, int Z0, int Z1) = 0;
  virtual void RotateLabel3D(int X, int Y, int Z, const QString& St, double RotDegree) = 0;
  virtual void Sphere(int X, int Y, int Z, double Radius) = 0;
  // Draws a picture onto the plane Plane at position Pos (x for cpX, y for cpY, z for cpZ).
  virtual void StretchDraw(const TRect& Rect, const QImage& Graphic, double Pos,
                           TCanvas3DPlane Plane);
  virtual void Surface3D(TKelCanvasSurfaceStyle Style, bool SameBrush, int NumXValues,
                         int NumZValues, const TKelCanvasCalcPoints& CalcPoints) = 0;
  virtual void TextOut3D(int X, int Y, int Z, const QString& Text) {
    TextOut3D(X, Y, Z, Text, false);
  }
  virtual void TextOut3D(int X, int Y, int Z, const QString& Text, bool AllowHtml) = 0;
  virtual void Triangle3D(const TTrianglePoints3D& Points, const TTriangleColors3D& Colors) = 0;
  virtual void TriangleWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, int Z) = 0;
  virtual void TriSurface(int NumTriangles, TKelTransparency Transparency,
                          const TKelCanvasTriPoints& CalcPoints);

  // ---- non-virtual operations ---------------------------------------------------
  TPoint Calculate3DPosition(const TPoint& P, int Z) const {
    return Calculate3DPosition(P.X, P.Y, Z);
  }
  TPoint Calculate3DPosition(const TPoint3D& P) const { return Calculate3DPosition(P.x, P.y, P.z); }
  TPointArray Calc3DPoints(std::span<const TPoint> Points, int Z) const;
  TRect CalcRect3D(const TRect& R, int Z) const;
  // Corners left-top, right-top, right-bottom, left-bottom (not projected; Z is
  // the depth they belong to).
  static void FourPointsFromRect(const TRect& R, int Z, TFourPoints& P);
  // Bounding rectangle of the four projected corners.
  TRect RectFromRectZ(const TRect& R, int Z) const;
  void Cube(const TRect& R, int Z0, int Z1, bool DarkSides, int RoundSize) {
    Cube(R.Left, R.Right, R.Top, R.Bottom, Z0, Z1, DarkSides, RoundSize);
  }
  void EllipseWithZ(const TRect& Rect, int Z) {
    EllipseWithZ(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Z);
  }
  void LineWithZ(const TPoint& FromPoint, const TPoint& ToPoint, int Z) {
    LineWithZ(FromPoint.X, FromPoint.Y, ToPoint.X, ToPoint.Y, Z);
  }
  void MoveTo3D(const TPoint3D& P) { MoveTo3D(P.x, P.y, P.z); }
  void LineTo3D(const TPoint3D& P) { LineTo3D(P.x, P.y, P.z); }
  void PlaneWithZ(const TFourPoints& P, int Z) { PlaneWithZ(P[0], P[1], P[2], P[3], Z); }
  void Rectangle(const TRect& R, int Z) { RectangleWithZ(R, Z); }
  void Rectangle(int X0, int Y0, int X1, int Y1, int Z) {
    RectangleWithZ(MakeRect(X0, Y0, X1, Y1), Z);
  }
  void Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint, int ArrowWidth,
             int ArrowHeight, int Z) {
    Arrow(Filled, FromPoint, ToPoint, ArrowWidth, ArrowHeight, Z, Z, 50);
  }
  // Arrow points with both ends projected at depth Z.
  TPointArray GetArrowPoints(double ArrowPercent, const TPoint& FromPoint, const TPoint& ToPoint,
                             int ArrowWidth, int ArrowHeight, int Z) const;
  // Projected point of the ellipse in Rect at Degrees (counter-clockwise from three
  // o'clock, clockwise when clockWise) at depth zPos.
  TPoint PointFromCircle(const TRect& Rect, double Degrees, int zPos, bool clockWise) const;
  // Point of a spiral in Rect: the radius shrinks by Twist percent per turn.
  TPoint PointFromSpiral(const TRect& Rect, double Degrees, double Twist) const;
  // Ellipse in the box turned by Angle degrees about its centre, at depth Z.
  void RotatedEllipse(int Left, int Top, int Right, int Bottom, int Z, double Angle);
  void TrianglePointsTo2D(const TTrianglePoints3D& P, std::array<TPoint, 3>& Result) const;

  // ---- properties ---------------------------------------------------------------
  TView3DOptions* View3DOptions() const { return F3DOptions; }
  void SetView3DOptions(TView3DOptions* Value) { F3DOptions = Value; }
  int XCenter() const { return FXCenter; }
  void SetXCenter(int Value) { FXCenter = Value; }
  int YCenter() const { return FYCenter; }
  void SetYCenter(int Value) { FYCenter = Value; }
  int ZCenter() const { return FZCenter; }
  void SetZCenter(int Value) { FZCenter = Value; }
  bool IsOrthogonal() const { return FIsOrthogonal; }
  // Nesting depth of FrontPlaneBegin.
  int DisabledRotation() const { return IDisabledRotation; }

  int GradientZ = 0;
  bool SupportsID = false;
  // Extra offset of the rotation centre.
  TPoint3DFloat RotationCenter;

protected:
  int IDisabledRotation = 0;
  TView3DOptions* F3DOptions = nullptr;
  bool FIsNoBMPGrid = false;
  bool FIsOrthogonal = false;
  int FXCenter = 0;
  int FYCenter = 0;
  int FZCenter = 0;
};

} // namespace plotiva
