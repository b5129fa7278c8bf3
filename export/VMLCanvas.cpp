/*
 * Turns the chart's painting calls into VML markup lines appended to a string list owned by the
 * caller, and wraps those lines in a minimal HTML page for the export format. The constructor
 * writes the namespace and behaviour lines. InitWindow opens one v:group whose coordinates are the
 * drawing's pixels, each primitive appends its own elements, and ShowImage closes the group, so
 * drawing must happen between those two calls. Stroke, fill and opacity attributes are read from
 * the current pen, brush and transparency each time a shape is written. TVMLExportFormat::Lines
 * paints the panel through a fresh canvas and puts the collected lines inside the page body.
 */
#include "export/VMLCanvas.h"

#include "canvas/Graphics.h"
#include "canvas/KelFont.h"
#include "core/Math.h"

#include <QRegularExpression>

namespace plotiva {

namespace {

const QString Quote = QStringLiteral("\"");

QString Int(std::int64_t Value) {
  return QString::number(Value);
}

QString Pair(std::int64_t X, std::int64_t Y) {
  return Int(X) + u',' + Int(Y);
}

QString Quoted(TColor Color) {
  return Quote + VMLColorText(Color) + Quote;
}

// A font family inside a style attribute: escaped, and without the characters
// that would end the declaration.
QString StyleFontFamily(const QString& Name) {
  QString Plain = Name;
  // Drops semicolons, braces, both kinds of quote and backslashes before escaping, so "Arial;x"
  // becomes "Arialx".
  Plain.remove(QRegularExpression(QStringLiteral("[;{}\"'\\\\]")));
  return XMLEscape(Plain);
}

} // namespace

QString VMLColorText(TColor Color) {
  const QString Name = BasicColorName(Color);
  // Pure red becomes "red"; a colour outside the basic table, such as RGB(1,2,3), becomes
  // "#010203".
  return Name.isEmpty() ? HexColorText(Color) : Name;
}

// ---- TVMLCanvas ---------------------------------------------------------------------

TVMLCanvas::TVMLCanvas(QStringList& AStrings) : FStrings(AStrings) {
  FStrings.append(QStringLiteral("<xml:namespace prefix=\"v\"/>"));
  FStrings.append(QStringLiteral("<style>v\\:* {behavior=url(#default#VML)}</style>"));
}

TRect TVMLCanvas::InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                             TColor ABackColor, bool Is3D, const TRect& UserRect) {
  const TRect Result =
      TVectorCanvas::InitWindow(DestCanvas, A3DOptions, ABackColor, Is3D, UserRect);
  // Negative bounds sizes are clamped to zero so the group never gets a negative width or height.
  const std::int64_t W = std::max<std::int64_t>(0, Bounds().Width()),
                     H = std::max<std::int64_t>(0, Bounds().Height());
  ISize = QStringLiteral("width:") + Int(W) + QStringLiteral(";height:") + Int(H);
  // The coordinate size equals the pixel size and the origin is the bounds' top-left corner, so
  // one unit is one pixel and shapes can use the canvas coordinates unchanged.
  ICoordSize = Pair(W, H);
  FStrings.append(QStringLiteral("<v:group style=\"") + ISize + QStringLiteral("\" coordsize=\"") +
                  ICoordSize + QStringLiteral("\" coordorigin=\"") +
                  Pair(Bounds().Left, Bounds().Top) + QStringLiteral("\">"));
  return Result;
}

void TVMLCanvas::ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                           const TRect& UserRect) {
  // Closes the group opened in InitWindow before the base class finishes the image.
  FStrings.append(QStringLiteral("</v:group>"));
  TVectorCanvas::ShowImage(DestCanvas, DefaultCanvas, UserRect);
}

// ---- attributes ---------------------------------------------------------------------

QString TVMLCanvas::StrokeText(const QString& Element) {
  // Returns the end of an element's opening tag. A solid pen ends it with "/>". Any other pen ends
  // it with ">", a v:stroke child and a closing tag built from Element, so Element must be the
  // name without "v:".
  QString Result = QStringLiteral(" strokecolor=") + Quoted(Pen().Color());
  const int Width = IPen.Width(*this);
  // Widths below 2 are left out and the viewer's default applies; a width of 3 gives
  // strokeweight="3".
  const QString Weight = Width >= 2 ? Int(Width) : QString();
  const bool Dotted = PenSmallDots();
  const TPenStyle Style = IPen.Style(*this);
  if (Style == TPenStyle::psSolid && !Dotted)
    return Result +
           (Weight.isEmpty()
                ? QString()
                : QStringLiteral(" strokeweight=\"") + Weight + QStringLiteral("\" ")) +
           QStringLiteral("/>");
  QString Dash;
  // Small dots take precedence over the style, so a dashed pen with small dots is written as
  // "dot"; a style not listed leaves dashstyle empty.
  if (Dotted || Style == TPenStyle::psDot)
    Dash = QStringLiteral("dot");
  else if (Style == TPenStyle::psDash)
    Dash = QStringLiteral("dash");
  else if (Style == TPenStyle::psDashDot)
    Dash = QStringLiteral("dashdot");
  else if (Style == TPenStyle::psDashDotDot)
    Dash = QStringLiteral("longdashdotdot");
  Result += QStringLiteral("><v:stroke dashstyle=\"") + Dash + Quote;
  if (!Weight.isEmpty()) Result += QStringLiteral(" weight=\"") + Weight + QStringLiteral("\" ");
  return Result + QStringLiteral("/></v:") + Element + u'>';
}

QString TVMLCanvas::Opacity() const {
  // A transparency of 0 or less writes nothing; a transparency of 30 gives an opacity of 0.7.
  if (ITransp <= 0) return {};
  return QStringLiteral(" opacity=\"") + TransparencyOpacity(ITransp) + Quote;
}

QString TVMLCanvas::Fill() const {
  return BrushClear() ? QStringLiteral(" filled=\"false\"")
                      : QStringLiteral(" fillcolor=") + Quoted(Brush().Color());
}

// Without its coordinate size a shape's path would be read in thousandths of
// its box.
QString TVMLCanvas::ShapeStart(bool Filled) {
  QString Result = QStringLiteral("<v:shape style=\"position:absolute;") + ISize +
                   QStringLiteral("\" coordsize=\"") + ICoordSize + Quote;
  // Filled false forces no fill even when the brush is solid; Polyline and Arc rely on this so
  // their open paths stay unfilled.
  Result += !Filled || BrushClear() ? QStringLiteral(" filled=\"f\"")
                                    : QStringLiteral(" fillcolor=") + Quoted(Brush().Color());
  // A clear pen turns the outline off; otherwise the colour is written, and the weight from width
  // 2 up.
  if (PenClear()) {
    Result += QStringLiteral(" stroked=\"f\"");
  } else {
    Result += QStringLiteral(" strokecolor=") + Quoted(Pen().Color());
    if (const int Width = IPen.Width(*this); Width >= 2)
      Result += QStringLiteral(" strokeweight=\"") + Int(Width) + Quote;
  }
  return Result + Opacity() + u'>';
}

// ---- primitives ---------------------------------------------------------------------

void TVMLCanvas::LineTo(int X, int Y) {
  // The current point moves to X, Y even when a clear pen writes nothing, so the next LineTo
  // starts there.
  if (!PenClear())
    FStrings.append(QStringLiteral("<v:line from=\"") + Pair(FX, FY) + QStringLiteral("\" to=\"") +
                    Pair(X, Y) + Quote + Opacity() + StrokeText(QStringLiteral("line")));
  MoveTo(X, Y);
}

void TVMLCanvas::WriteRect(const QString& Element, int X0, int Y0, int X1, int Y1, bool WithPen) {
  const bool Stroked = WithPen && !PenClear();
  // With neither a fill nor an outline there is nothing to see, and no element is written.
  if (BrushClear() && !Stroked) return;
  QString Line = u'<' + Element + QStringLiteral(" style=\"position:absolute;left:") +
                 Int(std::min(X0, X1)) + QStringLiteral(";top:") + Int(std::min(Y0, Y1)) +
                 QStringLiteral(";width:") + Int(InnerExtent(X0, X1, 1)) +
                 QStringLiteral(";height:") + Int(InnerExtent(Y0, Y1, 1)) + Quote + Fill();
  if (!Stroked) Line += QStringLiteral(" stroked=\"f\"");
  Line += Opacity();
  // mid(2) drops the "v:" prefix so StrokeText closes the element with </v:rect> or
  // </v:roundrect>.
  Line += Stroked ? StrokeText(Element.mid(2)) : QStringLiteral("/>");
  FStrings.append(Line);
}

void TVMLCanvas::FillRect(const TRect& Rect) {
  WriteRect(QStringLiteral("v:rect"), Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, false);
}

void TVMLCanvas::Rectangle(int X0, int Y0, int X1, int Y1) {
  WriteRect(QStringLiteral("v:rect"), X0, Y0, X1, Y1, true);
}

void TVMLCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int, int) {
  // The corner width and height arguments are not written.
  WriteRect(QStringLiteral("v:roundrect"), X1, Y1, X2, Y2, true);
}

void TVMLCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (BrushClear() && PenClear()) return;
  // Unlike rectangles, the oval is sized by the full corner distance, with no inset, and the
  // differences are taken in 64 bits.
  QString Line = QStringLiteral("<v:oval style=\"position:absolute;left:") + Int(std::min(X1, X2)) +
                 QStringLiteral(";top:") + Int(std::min(Y1, Y2)) + QStringLiteral(";height:") +
                 Int(std::abs(std::int64_t(Y2) - Y1)) + QStringLiteral(";width:") +
                 Int(std::abs(std::int64_t(X2) - X1)) + Quote + Fill() + Opacity();
  Line += PenClear() ? QStringLiteral(" stroked=\"f\"/>") : StrokeText(QStringLiteral("oval"));
  FStrings.append(Line);
}

void TVMLCanvas::WritePath(const QString& Path, bool Filled) {
  FStrings.append(ShapeStart(Filled));
  FStrings.append(QStringLiteral(" <v:path v=\"") + Path + QStringLiteral("\"/>"));
  FStrings.append(QStringLiteral("</v:shape>"));
}

namespace {

// "m X,Y l X,Y X,Y ... " for the points.
QString PointPath(std::span<const TPoint> Points) {
  // Points[0] is read unconditionally; both callers return early on an empty span. For (0,0),
  // (5,0), (5,5) this gives "m 0,0 l 5,0 5,5 ".
  QString Path = QStringLiteral("m ") + Pair(Points[0].X, Points[0].Y) + QStringLiteral(" l ");
  Path.reserve(qsizetype(Points.size()) * 10);
  for (size_t i = 1; i < Points.size(); ++i)
    Path += Pair(Points[i].X, Points[i].Y) + u' ';
  return Path;
}

QString ArcPoints(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  return Pair(X1, Y1) + u' ' + Pair(X2, Y2) + u' ' + Pair(X3, Y3) + u' ' + Pair(X4, Y4);
}

} // namespace

void TVMLCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.empty() || (BrushClear() && PenClear())) return;
  // "x" closes the path back to the first point and "e" ends it; Polyline leaves out "x", so its
  // path stays open.
  WritePath(PointPath(Points) + QStringLiteral(" x e"), true);
}

void TVMLCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.empty() || PenClear()) return;
  WritePath(PointPath(Points) + QStringLiteral(" e"), false);
}

void TVMLCanvas::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                     int EndY) {
  if (PenClear()) return;
  WritePath(QStringLiteral("ar ") +
                ArcPoints(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY) +
                QStringLiteral(" e"),
            false);
}

void TVMLCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  if (BrushClear() && PenClear()) return;
  // The path starts at the box centre, summed in 64 bits so two large ints cannot overflow; a box
  // from 0,0 to 100,50 starts at 50,25, and "x" closes the wedge back there.
  WritePath(QStringLiteral("m ") + Pair((std::int64_t(X1) + X2) / 2, (std::int64_t(Y1) + Y2) / 2) +
                QStringLiteral(" at ") + ArcPoints(X1, Y1, X2, Y2, X3, Y3, X4, Y4) +
                QStringLiteral(" x e"),
            true);
}

void TVMLCanvas::GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                              TGradientDirection Direction, int, int, int) {
  // 225 covers every direction not listed; gdBottomTop and gdFromCenter share 0, and the balance
  // and radial arguments are not used.
  int Angle = 225;
  switch (Direction) {
  case TGradientDirection::gdTopBottom:
    Angle = 180;
    break;
  case TGradientDirection::gdLeftRight:
    Angle = 270;
    break;
  case TGradientDirection::gdRightLeft:
    Angle = 90;
    break;
  case TGradientDirection::gdFromTopLeft:
    Angle = 315;
    break;
  case TGradientDirection::gdBottomTop:
  case TGradientDirection::gdFromCenter:
    Angle = 0;
    break;
  default:
    break;
  }
  FStrings.append(QStringLiteral("<v:shape style=\"position:absolute;") + ISize +
                  QStringLiteral(";\" coordsize=\"") + ICoordSize +
                  QStringLiteral("\" stroked=\"f\">"));
  FStrings.append(QStringLiteral(" <v:path v=\"M ") + Pair(Rect.Left, Rect.Top) +
                  QStringLiteral(" L ") + Pair(Rect.Right, Rect.Top) + u' ' +
                  Pair(Rect.Right, Rect.Bottom) + u' ' + Pair(Rect.Left, Rect.Bottom) +
                  QStringLiteral(" X E\"/>"));
  FStrings.append(QStringLiteral(" <v:fill type=\"gradient\" color=") + Quoted(StartColor) +
                  QStringLiteral(" color2=") + Quoted(EndColor));
  // The opacity text is its own line inside the still-open v:fill tag; the next line ends that
  // tag.
  if (ITransp > 0) FStrings.append(Opacity());
  FStrings.append(QStringLiteral(" method=\"sigma\" angle=\"") + Int(Angle) +
                  QStringLiteral("\" focus=\"100%\"/>"));
  FStrings.append(QStringLiteral("</v:shape>"));
}

// ---- text ---------------------------------------------------------------------------

void TVMLCanvas::DrawText(int X, int Y, const QString& Text, double) {
  // Each copy (shadow, emboss, then the text) becomes its own text box, so later copies are
  // written after earlier ones; the angle is not used.
  DrawTextCopies(X, Y, [&](int CX, int CY, TColor Color) { WriteText(CX, CY, Text, Color); });
}

void TVMLCanvas::WriteText(int X, int Y, const QString& Text, TColor Color) {
  // Text boxes are written left-aligned, so centre and right alignment move X back by half or all
  // of the measured width; width 40 centred at 100 starts at 80.
  const int Align = HorizontalAlign(TextAlign());
  if (Align == TA_CENTER)
    X = SatAdd(X, -TextWidth(Text) / 2);
  else if (Align == TA_RIGHT)
    X = SatAdd(X, -TextWidth(Text));
  // TopDrop moves Y from the anchor to the top of the line box, where the text box is placed.
  Y = SatAdd(Y, KelRound(TopDrop()));
  const TFontStyles Style = Font().Style();
  QString Styles;
  if (Style & fsBold) Styles += QStringLiteral(" font-weight:bold;");
  if (Style & fsItalic) Styles += QStringLiteral(" font-style:italic;");
  if (Style & fsUnderline) Styles += QStringLiteral(" text-decoration:underline;");
  // With both underline and strike-out, two text-decoration declarations are written and CSS keeps
  // the later one, line-through.
  if (Style & fsStrikeOut) Styles += QStringLiteral(" text-decoration:line-through;");
  FStrings.append(
      QStringLiteral("<v:textbox style=\"position:absolute; left:") + Int(std::int64_t(X) + 1) +
      QStringLiteral("; top:") + Int(std::int64_t(Y) + 1) + QStringLiteral("; color:") +
      VMLColorText(Color) + QStringLiteral("; text-align:left;  font-family:") +
      StyleFontFamily(Font().Name()) + QStringLiteral("; font-size:") +
      Int(KelRound(Font().Size() * 1.4)) + QStringLiteral("; ") + Styles + QStringLiteral("\">"));
  FStrings.append(XMLEscape(Text));
  FStrings.append(QStringLiteral("</v:textbox>"));
}

// ---- TVMLExportFormat ---------------------------------------------------------------

QStringList TVMLExportFormat::Lines() {
  QStringList Drawing;
  // The canvas holds a reference to Drawing; it is declared after Drawing, so it is destroyed
  // first.
  TVMLCanvas Canvas(Drawing);
  PaintLines(Canvas);
  QStringList Page = {
      QStringLiteral("<html>"), QStringLiteral("<head><meta charset=\"utf-8\"></head>"),
      QStringLiteral("<body>"), QStringLiteral("<!-- Plotiva Office " PLOTIVA_VERSION " -->")};
  Page += Drawing;
  Page += {QStringLiteral("</body>"), QStringLiteral("</html>")};
  return Page;
}

} // namespace plotiva
