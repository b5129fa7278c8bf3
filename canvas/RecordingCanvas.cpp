/*
 * Logs every 2D primitive drawn on this canvas and then hands it to TKelNeutralCanvas. Record
 * captures the projected points, extra numbers, text and the current pen, brush, font and element
 * stack into a TCanvasCall, but only at nesting depth 0. The TScope it returns raises the depth
 * while the base draws, so primitives the base calls back into (the MoveTo and LineTo of a
 * Polyline) are not logged. Donut and Pie3D close the scope before drawing, so the polygons they
 * are made of are logged as separate entries after them. BeginElement and EndElement keep the
 * stack of group names that each entry copies.
 */
#include "canvas/RecordingCanvas.h"

#include "canvas/Gradient.h"

namespace plotiva {

TRecordingCanvas::TRecordingCanvas() {
  SupportsID = true;
}

// Exact, case-sensitive match on Op; entries keep the order in which they were drawn.
std::vector<TCanvasCall> TRecordingCanvas::CallsOf(const QString& Op) const {
  std::vector<TCanvasCall> Result;
  for (const TCanvasCall& C : Calls)
    if (C.Op == Op) Result.push_back(C);
  return Result;
}

TRecordingCanvas::TScope TRecordingCanvas::Record(const QString& Op, TPointArray Points,
                                                  std::vector<double> Values, const QString& Text) {
  // The state is read when the primitive is called, before the base class draws anything.
  if (FDepth == 0) {
    TCanvasCall C;
    C.Op = Op;
    C.Points = std::move(Points);
    C.Values = std::move(Values);
    C.Text = Text;
    C.PenColor = FPen->Color();
    C.PenStyle = FPen->Style();
    C.PenWidth = FPen->Width();
    C.PenMode = FPen->Mode();
    C.BrushColor = FBrush->Color();
    C.BrushStyle = FBrush->Style();
    C.BackColor = BackColor();
    C.BackMode = BackMode();
    C.TextAlign = TextAlign();
    C.FontName = FFont->Name();
    C.FontHeight = FFont->Height();
    C.FontColor = FFont->Color();
    C.FontStyle = FFont->Style();
    C.GradientVisible = ActiveGradient() != nullptr;
    C.Elements = FElements;
    Calls.push_back(std::move(C));
  }
  // A scope is returned at every depth, so nested calls also raise and lower the count. TScope
  // cannot be copied; the returned object is built in place, as C++17 requires for a returned
  // temporary.
  return TScope(FDepth);
}

namespace {
TPointArray Corners(int X0, int Y0, int X1, int Y1) {
  return {TPoint{X0, Y0}, TPoint{X1, Y1}};
}
} // namespace

void TRecordingCanvas::MoveTo(int X, int Y) {
  // The guard must be a named variable: a temporary would be destroyed at the end of the
  // statement, and the depth would drop before the base draws.
  auto S = Record("MoveTo", {TPoint{X, Y}});
  TKelNeutralCanvas::MoveTo(X, Y);
}

void TRecordingCanvas::LineTo(int X, int Y) {
  auto S = Record("LineTo", {TPoint{X, Y}});
  TKelNeutralCanvas::LineTo(X, Y);
}

void TRecordingCanvas::Rectangle(int X0, int Y0, int X1, int Y1) {
  auto S = Record("Rectangle", Corners(X0, Y0, X1, Y1));
  TKelNeutralCanvas::Rectangle(X0, Y0, X1, Y1);
}

void TRecordingCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  auto S = Record("RoundRect", Corners(X1, Y1, X2, Y2), {double(X3), double(Y3)});
  TKelNeutralCanvas::RoundRect(X1, Y1, X2, Y2, X3, Y3);
}

void TRecordingCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  auto S = Record("Ellipse", Corners(X1, Y1, X2, Y2));
  TKelNeutralCanvas::Ellipse(X1, Y1, X2, Y2);
}

void TRecordingCanvas::FillRect(const TRect& Rect) {
  auto S = Record("FillRect", Corners(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom));
  TKelNeutralCanvas::FillRect(Rect);
}

void TRecordingCanvas::Polygon(std::span<const TPoint> Points) {
  auto S = Record("Polygon", TPointArray(Points.begin(), Points.end()));
  TKelNeutralCanvas::Polygon(Points);
}

void TRecordingCanvas::Polyline(std::span<const TPoint> Points) {
  // The base's Polyline calls MoveTo and LineTo on this canvas at depth 1, so three points give
  // one Polyline entry and no MoveTo or LineTo entries.
  auto S = Record("Polyline", TPointArray(Points.begin(), Points.end()));
  TKelNeutralCanvas::Polyline(Points);
}

void TRecordingCanvas::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY,
                           int EndX, int EndY) {
  auto S = Record("Arc", {TPoint{Left, Top}, TPoint{Right, Bottom}, TPoint{StartX, StartY},
                          TPoint{EndX, EndY}});
  TKelNeutralCanvas::Arc(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY);
}

void TRecordingCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  auto S = Record("Pie", {TPoint{X1, Y1}, TPoint{X2, Y2}, TPoint{X3, Y3}, TPoint{X4, Y4}});
  TKelNeutralCanvas::Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TRecordingCanvas::Donut(int XCenter, int YCenter, int XRadius, int YRadius, double StartAngle,
                             double EndAngle, double HolePercent) {
  {
    auto S = Record("Donut", {TPoint{XCenter, YCenter}},
                    {double(XRadius), double(YRadius), StartAngle, EndAngle, HolePercent});
  }
  TKelNeutralCanvas::Donut(XCenter, YCenter, XRadius, YRadius, StartAngle, EndAngle, HolePercent);
}

void TRecordingCanvas::Pie3D(int AXCenter, int AYCenter, int XRadius, int YRadius, int Z0, int Z1,
                             double StartAngle, double EndAngle, bool DarkSides, bool DrawSides,
                             int DonutPercent, const TCustomKelGradient* Gradient, int BevelPercent,
                             TEdgeStyle EdgeStyle, TKelTransparency Transparency) {
  {
    auto S = Record("Pie3D", {TPoint{AXCenter, AYCenter}},
                    {double(XRadius), double(YRadius), double(Z0), double(Z1), StartAngle, EndAngle,
                     double(DarkSides), double(DrawSides), double(DonutPercent)});
  }
  TKelNeutralCanvas::Pie3D(AXCenter, AYCenter, XRadius, YRadius, Z0, Z1, StartAngle, EndAngle,
                           DarkSides, DrawSides, DonutPercent, Gradient, BevelPercent, EdgeStyle,
                           Transparency);
}

void TRecordingCanvas::Draw(int X, int Y, const QImage& Graphic) {
  // Only the image's size is logged, not its pixels.
  auto S = Record("Draw", {TPoint{X, Y}}, {double(Graphic.width()), double(Graphic.height())});
  TKelNeutralCanvas::Draw(X, Y, Graphic);
}

void TRecordingCanvas::StretchDraw(const TRect& Rect, const QImage& Graphic) {
  auto S = Record("StretchDraw", Corners(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom),
                  {double(Graphic.width()), double(Graphic.height())});
  TKelNeutralCanvas::StretchDraw(Rect, Graphic);
}

void TRecordingCanvas::TextOut(int X, int Y, const QString& Text) {
  auto S = Record("TextOut", {TPoint{X, Y}}, {}, Text);
  TKelNeutralCanvas::TextOut(X, Y, Text);
}

void TRecordingCanvas::RotateLabel(int X, int Y, const QString& St, double RotDegree) {
  auto S = Record("RotateLabel", {TPoint{X, Y}}, {RotDegree}, St);
  TKelNeutralCanvas::RotateLabel(X, Y, St, RotDegree);
}

void TRecordingCanvas::GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                                    TGradientDirection Direction, int Balance, int RadialX,
                                    int RadialY) {
  auto S = Record("GradientFill", Corners(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom),
                  {double(StartColor), double(EndColor), double(int(Direction)), double(Balance),
                   double(RadialX), double(RadialY)});
  TKelNeutralCanvas::GradientFill(Rect, StartColor, EndColor, Direction, Balance, RadialX, RadialY);
}

void TRecordingCanvas::ClipRectangle(const TRect& Rect) {
  auto S = Record("ClipRectangle", Corners(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom));
  TKelNeutralCanvas::ClipRectangle(Rect);
}

void TRecordingCanvas::ClipRectangle(const TRect& Rect, int RoundX, int RoundY) {
  auto S = Record("ClipRoundRectangle", Corners(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom),
                  {double(RoundX), double(RoundY)});
  TKelNeutralCanvas::ClipRectangle(Rect, RoundX, RoundY);
}

void TRecordingCanvas::ClipEllipse(const TRect& Rect, bool Inverted) {
  auto S = Record("ClipEllipse", Corners(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom),
                  {double(Inverted)});
  TKelNeutralCanvas::ClipEllipse(Rect, Inverted);
}

void TRecordingCanvas::ClipPolygon(std::span<const TPoint> Points, bool Inverted) {
  // The base only saves the clip, so the entry records a polygon clip that is never applied.
  auto S = Record("ClipPolygon", TPointArray(Points.begin(), Points.end()), {double(Inverted)});
  TKelNeutralCanvas::ClipPolygon(Points, Inverted);
}

void TRecordingCanvas::UnClipRectangle() {
  // An entry with no points.
  auto S = Record("UnClipRectangle", {});
  TKelNeutralCanvas::UnClipRectangle();
}

void TRecordingCanvas::SetPixel(int X, int Y, TColor Value) {
  auto S = Record("SetPixel", {TPoint{X, Y}}, {double(Value)});
  TKelNeutralCanvas::SetPixel(X, Y, Value);
}

void TRecordingCanvas::BeginElement(const QString& Name, const TPersistent*) {
  // The owner is not kept; group changes are not logged as entries, they only appear in later
  // entries' Elements.
  FElements << Name;
}

void TRecordingCanvas::EndElement() {
  // An EndElement with no open group is ignored.
  if (!FElements.isEmpty()) FElements.removeLast();
}

} // namespace plotiva
