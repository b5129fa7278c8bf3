// The screen canvas: the projection arithmetic, the 3D shapes made of 2D
// primitives, an off-screen buffer and a clip stack, drawing on a TDeviceContext.
#pragma once

#include "canvas/Canvas.h"
#include "canvas/DeviceContext.h"

#include <QPainterPath>
#include <QRegion>
#include <memory>
#include <optional>
#include <vector>

namespace plotiva {

// Overriding one overload of a name hides the base class's other overloads of that name, so the
// using declarations below bring the TCanvas3D overloads back into scope beside the overrides
// declared here.
class TKelCanvas3D : public TCanvas3D {
public:
  TKelCanvas3D();
  // The buffer image and its drawing surface are held through unique_ptr members, so both are
  // freed with the canvas.
  ~TKelCanvas3D() override;

  using TCanvas3D::Arc;
  using TCanvas3D::Arrow;
  using TCanvas3D::Calculate3DPosition;
  using TCanvas3D::ClipRectangle;
  using TCanvas3D::Cube;
  using TCanvas3D::Ellipse;
  using TCanvas3D::EllipseWithZ;
  using TCanvas3D::GradientFill;
  using TCanvas3D::LineTo;
  using TCanvas3D::MoveTo;
  using TCanvas3D::Pie;
  using TCanvas3D::PlaneWithZ;
  using TCanvas3D::Polyline;
  using TCanvas3D::Rectangle;
  using TCanvas3D::RoundRect;
  using TCanvas3D::StretchDraw;
  using TCanvas3D::TextOut;
  using TCanvas3D::TextOut3D;

  // ---- TKelCanvas ---------------------------------------------------------------
  void QuickLineTo(int X, int Y) override;
  // Back colour and back mode have getters and setters declared here but not defined inline;
  // SetBackColor and SetBackMode are their counterparts.
  TColor BackColor() const override;
  TCanvasBackMode BackMode() const override;
  // Returns the base's FCanvas pointer as it stands, with no check of its own.
  TDeviceContext* Handle() const override { return FCanvas; }
  bool IsNoBMPGrid() const override { return false; }
  // Reports the flag last stored through SetMonochrome, false until then.
  bool Monochrome() const override { return FMonochrome; }
  TColor GetPixel(int X, int Y) const override;
  // Fixed capability answers: no full rotation, XOR drawing supported; callers can ask before
  // choosing a drawing path.
  bool SupportsFullRotation() const override { return false; }
  bool SupportsXORMode() const override { return true; }
  int TextAlign() const override;
  // Reports FBufferedDisplay, which starts true, so a new canvas counts as buffered until
  // SetUseBuffer turns it off.
  bool UseBuffer() const override { return FBufferedDisplay; }
  void SetBackColor(TColor Value) override;
  void SetBackMode(TCanvasBackMode Value) override;
  // Only stores the flag in IFastLine; nothing is drawn or flushed here.
  void SetQuickLineMode(bool On) override { IFastLine = On; }
  void SetMonochrome(bool Value) override;
  void SetPixel(int X, int Y, TColor Value) override;
  void SetTextAlign(int Value) override;
  void SetUseBuffer(bool Value) override;
  void Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
           int EndY) override;
  void Donut(int XCenter, int YCenter, int XRadius, int YRadius, double StartAngle, double EndAngle,
             double HolePercent) override;
  void Draw(int X, int Y, const QImage& Graphic) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void FillRect(const TRect& Rect) override;
  void LineTo(int X, int Y) override;
  void MoveTo(int X, int Y) override;
  void Pie(const TRect& R, double StartAngle, double EndAngle) override;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
  void Rectangle(int X0, int Y0, int X1, int Y1) override;
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) override;
  void StretchDraw(const TRect& Rect, const QImage& Graphic) override;
  void TextOut(int X, int Y, const QString& Text) override;
  void ClipRectangle(const TRect& Rect) override;
  void ClipRectangle(const TRect& Rect, int RoundX, int RoundY) override;
  void ClipEllipse(const TRect& Rect, bool Inverted) override;
  void ClipPolygon(std::span<const TPoint> Points, bool Inverted) override;
  // Erasing is a plain FillRect over the same rectangle, so it paints with whatever brush FillRect
  // uses at that moment.
  void EraseBackground(const TRect& Rect) override { FillRect(Rect); }
  void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                    TGradientDirection Direction, int Balance, int RadialX, int RadialY) override;
  // Only marks the canvas dirty; Dirty() reports the flag, which starts true so a fresh canvas
  // already counts as needing a redraw.
  void Invalidate() override { FDirty = true; }
  void Polyline(std::span<const TPoint> Points) override;
  void Polygon(std::span<const TPoint> Points) override;
  void RotateLabel(int X, int Y, const QString& St, double RotDegree) override;
  void UnClipRectangle() override;

  // ---- TCanvas3D ----------------------------------------------------------------
  bool Supports3DText() const override { return false; }
  void PaintShadow(const TKelShadow& Shadow, const TRect& Rect, double Z, int DonutPercent,
                   int LastPoint, std::span<const TPoint> Points, int RoundSize,
                   bool IsEllipse) override;
  // The static and virtual descriptions return the same fixed string, so a name can be had with or
  // without an instance.
  static QString StaticDescription() { return QStringLiteral("GDI"); }
  QString Description() const override { return StaticDescription(); }
  // Changes X and Y in place for the given Z, where Calculate3DPosition returns a new point
  // instead.
  void Calculate2DPosition(int& X, int& Y, int Z) const override;
  TPoint Calculate3DPosition(int X, int Y, int Z) const override;
  TRect InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions, TColor ABackColor,
                   bool Is3D, const TRect& UserRect) override;
  void Projection(int MaxDepth, const TRect& ABounds, const TRect& Rect) override;
  void ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                 const TRect& UserRect) override;
  bool ReDrawBitmap() override;
  bool BeginBufferDrawing() override;
  void EndBufferDrawing(TDeviceContext* Shown) override;
  bool RenderToBitmap(QImage& ABitmap, const TRect& R) override;
  void Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint, int ArrowWidth,
             int ArrowHeight, int Z0, int Z1, double ArrowPercent) override;
  void ClipCube(const TRect& Rect, int MinZ, int MaxZ) override;
  void Cone(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1, bool Dark3D,
            int ConePercent) override;
  void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides,
            int RoundSize) override;
  void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, int BevelSize, bool DarkSides,
            int RoundSize) override;
  void Cylinder(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                bool Dark3D) override;
  void DisableRotation() override;
  void EllipseWithZ(int X1, int Y1, int X2, int Y2, int Z) override;
  void EnableRotation() override;
  void Pie3D(int AXCenter, int AYCenter, int XRadius, int YRadius, int Z0, int Z1,
             double StartAngle, double EndAngle, bool DarkSides, bool DrawSides, int DonutPercent,
             const TCustomKelGradient* Gradient, int BevelPercent, TEdgeStyle EdgeStyle,
             TKelTransparency Transparency) override;
  void Plane3D(const TPoint& A, const TPoint& B, int Z0, int Z1) override;
  void PlaneWithZ(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z) override;
  void PlaneFour3D(TFourPoints& Points, int Z0, int Z1) override;
  void Polygon3D(std::span<const TPoint3D> Points) override;
  void Pyramid(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
               bool DarkSides) override;
  void PyramidTrunc(const TRect& R, int StartZ, int EndZ, int TruncX, int TruncZ) override;
  void RectangleWithZ(const TRect& Rect, int Z) override;
  void RectangleY(int Left, int Top, int Right, int Z0, int Z1) override;
  void RectangleZ(int Left, int Top, int Bottom, int Z0, int Z1) override;
  void RotateLabel3D(int X, int Y, int Z, const QString& St, double RotDegree) override;
  void Sphere(int X, int Y, int Z, double Radius) override;
  void StretchDraw(const TRect& Rect, const QImage& Graphic, double Pos,
                   TCanvas3DPlane Plane) override;
  // Surface series draw cell by cell themselves.
  void Surface3D(TKelCanvasSurfaceStyle, bool, int, int, const TKelCanvasCalcPoints&) override {}
  void TextOut3D(int X, int Y, int Z, const QString& Text, bool AllowHtml) override;
  void Triangle3D(const TTrianglePoints3D& Points, const TTriangleColors3D& Colors) override;
  void TriangleWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, int Z) override;

  // ---- TKelCanvas3D -------------------------------------------------------------
  // Draws IPoints as a four-point polygon.
  virtual void DrawQuad();
  // The off-screen buffer, or null.
  QImage* Bitmap() const { return FBitmap.get(); }
  virtual void ReleaseBuffer();
  // Copies the whole buffer to Canvas at X, Y.
  virtual void CopyBufferTo(int X, int Y, TDeviceContext* Canvas);
  // A non-virtual overload taking a gradient object; it sits beside the virtual GradientFill
  // overloads brought in above and does not override them.
  void GradientFill(const TCustomKelGradient& Gradient, const TRect& Rect);
  // Const, so filling P does not change the canvas state; Z is the depth at which the circle
  // points are taken.
  void GetCirclePoints(TCirclePoints& P, int X1, int Y1, int X2, int Y2, int Z) const;
  // The double-precision counterpart of ProjectPoint; the projected result is written into P.
  void ProjectPointFloat(TPoint& P, double X, double Y, double Z) const;

  void ResetClipStack() override;
  // The number of saved clips still on the stack, narrowed from size_t to int.
  int ClipDepth() const { return int(FClipStack.size()); }

  bool Is3D() const { return FIs3D; }
  bool Dirty() const { return FDirty; }
  // Keep the buffer when buffering is switched off.
  bool IKeepBitmap = false;
  // Extra turn of each character (degrees, 0 = none).
  double CharacterAngle = 0;
  bool Pie3DUsingArcs = false;
  // An untyped slot for callers; the canvas declares no use for it.
  void* Tag = nullptr;
  // The zoom, centre offsets and 3D flag are read-only from outside; only the canvas itself or
  // derived classes change them.
  double ZoomFactor() const { return IZoomFactor; }
  int XCenterOffset() const { return FXCenterOffset; }
  int YCenterOffset() const { return FYCenterOffset; }

protected:
  // The terms of the rotated projection (nothing in orthogonal mode).
  void ComputeRotationTerms();
  void ComputePerspectiveFactor(const TRect& Rect);
  // Works on ints in place and is const, so projection never alters the canvas state.
  void ProjectPoint(int& X, int& Y, int Z) const;
  // Draws text with the chart font's effects (shadow, emboss, outline, gradient,
  // picture), turned by Angle degrees.
  void DrawText(int X, int Y, const QString& Text, double Angle);
  // The pixels of the surface inside Path.
  QRegion ShapeRegion(const QPainterPath& Path) const;
  // Saves the current clip for UnClipRectangle, leaving it as it is.
  void SaveClip();
  // Sets a clip region, saving the current one for UnClipRectangle.
  void PushClip(const QRegion& Region, QRegion (*Combine)(const QRegion&, const QRegion&));
  // Fills Box with the canvas gradient inside Shape, then outlines Shape with a clear brush.
  template <class Outline>
  void GradientShape(const QRegion& Shape, const TRect& Box, Outline DrawOutline);
  // Draws a face of a solid: filled when the brush is clear or it faces the viewer.
  bool FaceVisible(std::span<const TPoint> P) const;
  // Takes a base colour and a darkening amount for one face; FaceVisible decides whether that face
  // is filled at all.
  void SetFaceColor(TColor Base, int DarkAmount);

  double s1 = 0, s2 = 0, s3 = 0, c1 = 1, c2 = 1, c3 = 1;
  // Defaults false, like FIs3D, so a new canvas starts out flat.
  bool FWas3D = false;
  // Bitmap() hands out this pointer raw, so any pointer obtained from it dangles once the
  // unique_ptr is reset or the canvas is destroyed.
  std::unique_ptr<QImage> FBitmap;
  std::unique_ptr<TDeviceContext> FBufferSurface;
  // Where the canvas drew before BeginBufferDrawing.
  TDeviceContext* IDrawingBefore = nullptr;
  // Starts true so the first ReDrawBitmap or show finds the canvas marked dirty.
  bool FDirty = true;
  bool FMonochrome = false;
  bool IFastLine = false;
  bool IHasPerspec = false;
  bool IHasTilt = false;
  // Orthogonal scale factors, 1 by default so that coordinates are unscaled until they are set.
  double IOrthoX = 1;
  double IOrthoY = 1;
  // Starts at 0, alongside IHasPerspec false, so no perspective applies until
  // ComputePerspectiveFactor runs.
  double IZoomPerspec = 0;
  bool FBufferedDisplay = true;
  bool FIs3D = false;
  // Value-initialised to zero points; DrawQuad draws whatever was last stored here.
  TFourPoints IPoints{};
  // Starts at 1, meaning no zoom; ZoomFactor() reports it.
  double IZoomFactor = 1;
  int FXCenterOffset = 0;
  int FYCenterOffset = 0;

private:
  // Private, so derived classes reach it only through SaveClip, PushClip, UnClipRectangle and
  // ResetClipStack; std::optional lets an entry be empty, which tells a saved state without any
  // clip region apart from an empty region.
  std::vector<std::optional<QRegion>> FClipStack;
};

} // namespace plotiva
