/*
 * Turns drawing calls into SVG markup appended line by line to a caller's string list. The
 * constructor writes the XML declaration, InitWindow adds the document type, the sized root
 * element and an optional description, and ShowImage closes everything. Each primitive builds its
 * fill and stroke attributes from the current brush, pen and transparency. Clips and named groups
 * open g elements counted in IClipStack and IGroupStack, and ShowImage closes those before the
 * root. TSVGExportFormat paints the chart through a fresh canvas and joins the lines with CR LF.
 */
#include "export/SVGCanvas.h"

#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "canvas/Graphics.h"
#include "canvas/KelFont.h"
#include "canvas/Shadow.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "engine/Panel.h"

#include <cmath>
#include <numbers>

namespace plotiva {

namespace {

// Closes and opens every attribute value built here.
const QString Quote = QStringLiteral("\"");

// Code points written unchanged. The set leaves out space, the double and single quote, "&", "<",
// ">", every control character and everything above "z". Each kept character is ASCII, so it fits
// one UTF-16 unit.
bool KeptInText(char32_t C) {
  return C == '!' || (C >= '#' && C <= '%') || (C >= '(' && C <= ';') || C == '=' ||
         (C >= '?' && C <= 'z');
}

// TextAlign values below this take the downward shift in DrawText.
constexpr int TextAlignTopLimit = 8;

} // namespace

// Code points come from ForEachXmlChar, so a surrogate pair arrives as one value. A code point is
// kept as itself, given XMLNamedEscape's name, or otherwise written as a decimal reference; for
// example U+00E9 without a name becomes "&#233;".
QString SVGTextContent(const QString& Text) {
  QString Result;
  // Assumes roughly two output characters per input unit; a reference can be longer and the string
  // simply grows.
  Result.reserve(Text.size() * 2);
  ForEachXmlChar(Text, [&](char32_t C) {
    if (KeptInText(C))
      Result += QChar(char16_t(C));
    else if (const char* Named = XMLNamedEscape(C))
      Result += QLatin1String(Named);
    else
      Result += QStringLiteral("&#%1;").arg(std::uint32_t(C));
  });
  return Result;
}

// ---- TSVGCanvas ---------------------------------------------------------------------

TSVGCanvas::TSVGCanvas(QStringList& AStrings) : FStrings(AStrings) {
  SupportsID = true;
  // The declaration must come first, so the constructor runs before InitWindow. DocType is written
  // only in InitWindow, so it can still be changed in between.
  FStrings.append(QStringLiteral("<?xml version=\"1.0\" standalone=\"no\"?>"));
  DocType = QStringLiteral("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                           "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">");
}

QString TSVGCanvas::SVGRootAttributes() const {
  return QStringLiteral("version=\"1.1\" baseProfile=\"full\"\n"
                        "xmlns=\"http://www.w3.org/2000/svg\"\n"
                        "xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n");
}

TRect TSVGCanvas::InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                             TColor ABackColor, bool Is3D, const TRect& UserRect) {
  // The base call sets Bounds, which the root element's size reads next.
  const TRect Result =
      TVectorCanvas::InitWindow(DestCanvas, A3DOptions, ABackColor, Is3D, UserRect);
  FStrings.append(DocType);
  // Width and height are clamped to zero, so reversed bounds never give a negative size.
  QString Root = QStringLiteral("<svg ") + SVGRootAttributes() +
                 QStringLiteral("width=\"%1px\" height=\"%2px\"")
                     .arg(std::max<std::int64_t>(0, Bounds().Width()))
                     .arg(std::max<std::int64_t>(0, Bounds().Height()));
  if (Antialias) Root += QStringLiteral(" style=\"text-antialiasing:true\"");
  FStrings.append(Root + u'>');
  if (!SVGDescription.isEmpty())
    FStrings.append(QStringLiteral("<desc>") + XMLEscape(SVGDescription) +
                    QStringLiteral("</desc>"));
  return Result;
}

void TSVGCanvas::ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                           const TRect& UserRect) {
  // Clips are closed before groups, then the root element, and only then does the base canvas
  // finish.
  for (; IClipStack > 0; --IClipStack)
    FStrings.append(QStringLiteral("</g>"));
  for (; IGroupStack > 0; --IGroupStack)
    FStrings.append(QStringLiteral("</g>"));
  FStrings.append(QStringLiteral("</svg>"));
  TKelNeutralCanvas::ShowImage(DestCanvas, DefaultCanvas, UserRect);
}

// ---- attributes ---------------------------------------------------------------------

QString TSVGCanvas::ColorText(TColor Color) const {
  // Consecutive elements of one colour reuse the quoted text. The empty-text check makes the first
  // call compute even when Color equals the initial clNone.
  if (Color == ILastColor && !ILastColorText.isEmpty()) return ILastColorText;
  const QString Name = BasicColorName(Color);
  ILastColor = Color;
  // Falls back to the rgb() form when the colour has no basic name.
  ILastColorText = Quote + (Name.isEmpty() ? RGBFunctionText(Color) : Name) + Quote;
  return ILastColorText;
}

QString TSVGCanvas::FillAttributes(bool WithStroke) {
  QString Result;
  // A clear brush gives fill none and no opacity attribute.
  if (BrushClear()) {
    Result = QStringLiteral(" fill=\"none\"");
  } else {
    Result = QStringLiteral(" fill=") + ColorText(Brush().Color());
    if (ITransp > 0)
      Result += QStringLiteral(" fill-opacity=\"") + TransparencyOpacity(ITransp) + Quote;
  }
  if (WithStroke) Result += StrokeAttributes();
  return Result;
}

QString TSVGCanvas::DashArray() {
  // Small dots override the pen style.
  if (PenSmallDots()) return QStringLiteral("2, 2");
  switch (IPen.Style(*this)) {
  case TPenStyle::psDash:
    return QStringLiteral("4, 2");
  case TPenStyle::psDot:
    return QStringLiteral("2, 2");
  case TPenStyle::psDashDot:
    return QStringLiteral("4, 2, 2, 2");
  case TPenStyle::psDashDotDot:
    return QStringLiteral("4, 2, 2, 2, 2, 2");
  default:
    return {};
  }
}

QString TSVGCanvas::StrokeAttributes() {
  if (PenClear()) return QStringLiteral(" stroke=\"none\"");
  QString Result = QStringLiteral(" stroke=") + ColorText(Pen().Color());
  if (ITransp > 0)
    Result += QStringLiteral(" stroke-opacity=\"") + TransparencyOpacity(ITransp) + Quote;
  // Widths of 1 or less are left out, and SVG then draws width 1.
  const int Width = IPen.Width(*this);
  if (Width > 1) Result += QStringLiteral(" stroke-width=\"%1\"").arg(Width);
  if (IPen.Style(*this) != TPenStyle::psSolid || PenSmallDots())
    Result += QStringLiteral(" stroke-dasharray=\"") + DashArray() + QStringLiteral("\" ");
  if (IPen.HasEndStyle()) {
    // "butt" is the SVG name of flat line ends.
    if (IPen.EndStyle() == TPenEndStyle::esSquare)
      Result += QStringLiteral(" stroke-linecap=\"square\"");
    else if (IPen.EndStyle() == TPenEndStyle::esFlat)
      Result += QStringLiteral(" stroke-linecap=\"butt\"");
  }
  return Result;
}

namespace {

// The smaller coordinates give x and y, so corners in either order describe the same rectangle.
QString RectangleText(int X0, int Y0, int X1, int Y1) {
  return QStringLiteral(" x=\"%1\" y=\"%2\"  width=\"%3\" height=\"%4\"")
      .arg(std::min(X0, X1))
      .arg(std::min(Y0, Y1))
      .arg(InnerExtent(X0, X1, 1))
      .arg(InnerExtent(Y0, Y1, 1));
}

QString RectangleText(const TRect& R) {
  return RectangleText(R.Left, R.Top, R.Right, R.Bottom);
}

QString EllipseText(int X1, int Y1, int X2, int Y2) {
  // Sums and differences use 64 bits so large coordinates do not overflow. For example,
  // 10,20,30,60 gives cx 20, cy 40, rx 10, ry 20.
  return QStringLiteral("cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
      .arg((std::int64_t(X1) + X2) / 2)
      .arg((std::int64_t(Y1) + Y2) / 2)
      .arg(std::abs(std::int64_t(X2) - X1) / 2)
      .arg(std::abs(std::int64_t(Y2) - Y1) / 2);
}

// points="x,y x,y " and the element's end.
QString PointText(std::span<const TPoint> Points) {
  QString Result = QStringLiteral("points=\"");
  // Reserves about 24 characters per point, enough for two integers and separators.
  Result.reserve(Result.size() + 24 * qsizetype(Points.size()) + 3);
  for (const TPoint& P : Points) {
    AppendInteger(Result, P.X);
    Result += u',';
    AppendInteger(Result, P.Y);
    Result += u' ';
  }
  // The closing quote and "/>" end the element, so callers append this as its last line.
  Result += QLatin1StringView("\"/>");
  return Result;
}

} // namespace

// ---- primitives ---------------------------------------------------------------------

// Written for every segment of a line series: built by appending, without the
// parsing of a format string.
void TSVGCanvas::LineTo(int X, int Y) {
  QString Line = QStringLiteral("<line x1=\"");
  Line.reserve(192);
  AppendInteger(Line, FX);
  Line += QLatin1StringView("\" y1=\"");
  AppendInteger(Line, FY);
  Line += QLatin1StringView("\" x2=\"");
  AppendInteger(Line, X);
  Line += QLatin1StringView("\" y2=\"");
  AppendInteger(Line, Y);
  Line += QLatin1StringView("\" fill=\"none\" ");
  Line += StrokeAttributes();
  Line += QLatin1StringView("/>");
  FStrings.append(Line);
  // The end point becomes the current position from which the next LineTo starts.
  FX = X;
  FY = Y;
}

void TSVGCanvas::Rectangle(int X0, int Y0, int X1, int Y1) {
  // Nothing would be visible with both brush and pen clear, so no element is written.
  if (BrushClear() && PenClear()) return;
  FStrings.append(QStringLiteral("<rect ") + RectangleText(X0, Y0, X1, Y1) + FillAttributes(true) +
                  QStringLiteral("/>"));
}

void TSVGCanvas::FillRect(const TRect& Rect) {
  // FillRect never strokes, so only the brush matters.
  if (BrushClear()) return;
  FStrings.append(QStringLiteral("<rect ") + RectangleText(Rect) + FillAttributes(false) +
                  QStringLiteral("/>"));
}

void TSVGCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (BrushClear() && PenClear()) return;
  QString Line = QStringLiteral("<rect ") + RectangleText(X1, Y1, X2, Y2) + FillAttributes(true);
  // Corner radii are written only when one is non-zero; otherwise the corners are square.
  if (X3 != 0 || Y3 != 0) Line += QStringLiteral(" rx=\"%1\" ry=\"%2\"").arg(X3).arg(Y3);
  FStrings.append(Line + QStringLiteral("/>"));
}

void TSVGCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (BrushClear() && PenClear()) return;
  FStrings.append(QStringLiteral("<ellipse ") + EllipseText(X1, Y1, X2, Y2) + FillAttributes(true) +
                  QStringLiteral("/>"));
}

void TSVGCanvas::Polygon(std::span<const TPoint> Points) {
  // The opening tag with attributes and the points line are two list entries that together form
  // one element.
  if (Points.empty() || (BrushClear() && PenClear())) return;
  FStrings.append(QStringLiteral("<polygon") + FillAttributes(true));
  FStrings.append(PointText(Points));
}

void TSVGCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.empty() || PenClear()) return;
  FStrings.append(QStringLiteral("<polyline fill=\"none\" ") + StrokeAttributes());
  FStrings.append(PointText(Points));
}

void TSVGCanvas::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                     int EndY) {
  // A zero-width or zero-height box gives no arc.
  if (PenClear() || Left == Right || Top == Bottom) return;
  FStrings.append(QStringLiteral("<path fill=\"none\"") + StrokeAttributes());
  FStrings.append(QStringLiteral("d=\"") +
                  EllipticArcPath(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY, false) +
                  QStringLiteral("\"/>"));
}

void TSVGCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  // The final true closes the arc through the centre into a wedge that can be filled.
  if ((BrushClear() && PenClear()) || X1 == X2 || Y1 == Y2) return;
  FStrings.append(QStringLiteral("<path") + FillAttributes(true));
  FStrings.append(QStringLiteral(" d=\"") + EllipticArcPath(X1, Y1, X2, Y2, X3, Y3, X4, Y4, true) +
                  QStringLiteral("\"/>"));
}

// ---- text ---------------------------------------------------------------------------

void TSVGCanvas::WriteText(int X, int Y, const QString& Text, TColor Color, double Angle) {
  // AnchorX keeps the unshifted x as the rotation centre. Centred text moves left by half its
  // width and right-aligned text by its whole width.
  const int AnchorX = X, Align = HorizontalAlign(TextAlign());
  if (Align == TA_CENTER)
    X -= TextWidth(Text) / 2;
  else if (Align == TA_RIGHT)
    X -= TextWidth(Text);
  const TFontStyles Style = Font().Style();
  QString Line = QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4pt\" ")
                     .arg(X)
                     .arg(Y)
                     .arg(XMLEscape(Font().Name()))
                     .arg(Font().Size());
  if (Style & fsItalic) Line += QStringLiteral(" font-style=\"italic\"");
  if (Style & fsBold) Line += QStringLiteral(" font-weight=\"bold\"");
  // Underline wins, so at most one text-decoration is written.
  if (Style & fsUnderline)
    Line += QStringLiteral(" text-decoration=\"underline\"");
  else if (Style & fsStrikeOut)
    Line += QStringLiteral(" text-decoration=\"line-through\"");
  // The fill is the given colour, which lets DrawText pass shadow and emboss colours.
  Line += QStringLiteral(" fill=") + ColorText(Color);
  if (ITransp > 0)
    Line += QStringLiteral(" fill-opacity=\"") + TransparencyOpacity(ITransp) + Quote;
  // The turn is about the point the text is anchored at, before alignment.
  if (Angle != 0)
    Line += QStringLiteral(" transform=\"rotate(%1,%2,%3)\"")
                .arg(ShortNumber(-Angle))
                .arg(AnchorX)
                .arg(Y);
  FStrings.append(Line + u'>');
  FStrings.append(SVGTextContent(Text));
  FStrings.append(QStringLiteral("</text>"));
}

void TSVGCanvas::DrawText(int X, int Y, const QString& Text, double Angle) {
  // Shifts the top edge down by the font size converted from points to pixels; size 12 at 96
  // pixels per inch moves 16 pixels. SatAdd keeps Y from overflowing.
  if (TextAlign() < TextAlignTopLimit)
    Y = SatAdd(Y, KelRound(Font().Size() * double(TFont::PixelsPerInch) / 72));
  // Effects the screen does not show are not written either.
  if (const TKelShadow* Shadow = TextShadow())
    WriteText(X + std::abs(Shadow->HorizSize()), Y + std::abs(Shadow->VertSize()), Text,
              Shadow->Color(), Angle);
  if (const TKelEmboss* Emboss = TextEmboss())
    WriteText(X - std::abs(Emboss->HorizSize()), Y - std::abs(Emboss->VertSize()), Text,
              Emboss->Color(), Angle);
  WriteText(X, Y, Text, Font().Color(), Angle);
}

void TSVGCanvas::TextOutLink(int X, int Y, const QString& Text, const QString& URL) {
  // The link wraps whatever TextOut writes. The left-top alignment stays set after return.
  FStrings.append(QStringLiteral("<a xlink:href=\"") + XMLEscape(URL) + QStringLiteral("\">"));
  SetTextAlign(TA_LEFT | TA_TOP);
  TextOut(X, Y, Text);
  FStrings.append(QStringLiteral("</a>"));
}

// ---- gradients, clips and groups ----------------------------------------------------

void TSVGCanvas::GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                              TGradientDirection Direction, int, int, int) {
  // The counter makes each gradient id unique within this canvas.
  const QString Id = QStringLiteral("Gradient%1").arg(++IGradientCount);
  const bool Radial = Direction == TGradientDirection::gdRadial;
  FStrings.append(QStringLiteral("<defs>"));
  if (Radial) {
    FStrings.append(QStringLiteral("<radialGradient id=\"%1\" cx=\"50%\" cy=\"50%\" r=\"50%\" "
                                   "fx=\"50%\" fy=\"50%\">")
                        .arg(Id));
  } else {
    QString Vector;
    switch (Direction) {
    case TGradientDirection::gdTopBottom:
      // The start colour sits at the vector's first point, so for gdTopBottom it lies at the
      // bottom edge.
      Vector = QStringLiteral(" x1=\"0%\" y1=\"100%\" x2=\"0%\" y2=\"0%\" ");
      break;
    case TGradientDirection::gdBottomTop:
      Vector = QStringLiteral(" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\" ");
      break;
    case TGradientDirection::gdLeftRight:
      Vector = QStringLiteral(" x1=\"100%\" y1=\"0%\" x2=\"0%\" y2=\"0%\" ");
      break;
    case TGradientDirection::gdRightLeft:
      Vector = QStringLiteral(" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\" ");
      break;
    // Other directions write no vector, leaving SVG's default horizontal gradient.
    default:
      break;
    }
    FStrings.append(QStringLiteral("<linearGradient id=\"%1\" ").arg(Id) + Vector + u'>');
  }
  FStrings.append(QStringLiteral("<stop offset=\"0%\" stop-color=") + ColorText(StartColor) +
                  QStringLiteral("/>"));
  FStrings.append(QStringLiteral("<stop offset=\"100%\" stop-color=") + ColorText(EndColor) +
                  QStringLiteral("/>"));
  FStrings.append(Radial ? QStringLiteral("</radialGradient>")
                         : QStringLiteral("</linearGradient>"));
  FStrings.append(QStringLiteral("</defs>"));
  // A rectangle with no stroke covering Rect shows the gradient just defined.
  FStrings.append(QStringLiteral("<rect fill=\"url(#%1)\" stroke=\"none\" ").arg(Id) +
                  RectangleText(Rect) + QStringLiteral("/>"));
}

void TSVGCanvas::BeginClip(const QString& Shape) {
  // The g element opens before its clip path is defined and stays open until UnClipRectangle or
  // ShowImage closes it. Everything drawn in between is clipped.
  ++IClipStack;
  const QString Id = QStringLiteral("Clip%1").arg(++IClipCount);
  FStrings.append(QStringLiteral("<g clip-path=\"url(#%1)\">").arg(Id));
  FStrings.append(QStringLiteral("<defs>"));
  FStrings.append(QStringLiteral("<clipPath id=\"%1\" style=\"clip-rule:nonzero\">").arg(Id));
  FStrings.append(Shape);
  FStrings.append(QStringLiteral("</clipPath>"));
  FStrings.append(QStringLiteral("</defs>"));
}

void TSVGCanvas::ClipRectangle(const TRect& Rect) {
  BeginClip(QStringLiteral("<rect ") + RectangleText(Rect) + QStringLiteral("/>"));
}

void TSVGCanvas::ClipRectangle(const TRect& Rect, int RoundX, int RoundY) {
  BeginClip(QStringLiteral("<rect ") + RectangleText(Rect) +
            QStringLiteral(" rx=\"%1\" ry=\"%2\"/>").arg(RoundX).arg(RoundY));
}

// The Inverted flag is not used; the inside of the ellipse is always the visible area.
void TSVGCanvas::ClipEllipse(const TRect& Rect, bool) {
  BeginClip(QStringLiteral("<ellipse ") +
            EllipseText(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom) + QStringLiteral("/>"));
}

void TSVGCanvas::ClipPolygon(std::span<const TPoint> Points, bool) {
  // PointText ends the element itself, so no "/>" is added here.
  BeginClip(QStringLiteral("<polygon ") + PointText(Points));
}

void TSVGCanvas::UnClipRectangle() {
  // Closing with no clip open throws, instead of writing an unmatched closing tag.
  if (IClipStack <= 0) throw EChartException(QStringLiteral("oops"));
  --IClipStack;
  FStrings.append(QStringLiteral("</g>"));
}

void TSVGCanvas::BeginElement(const QString& Name, const TPersistent*) {
  // With Groups off neither BeginElement nor EndElement writes anything, so the pairs stay
  // balanced.
  if (!Groups) return;
  ++IGroupStack;
  FStrings.append(QStringLiteral("<g id=\"") + XMLEscape(Name) + QStringLiteral("\">"));
}

void TSVGCanvas::EndElement() {
  // An EndElement with no group open is ignored.
  if (!Groups || IGroupStack <= 0) return;
  --IGroupStack;
  FStrings.append(QStringLiteral("</g>"));
}

// ---- TSVGExportFormat ---------------------------------------------------------------

QStringList TSVGExportFormat::Lines(const TSVGOptions& AOptions) {
  QStringList Result;
  // The canvas writes into Result, which outlives it and is returned.
  TSVGCanvas Canvas(Result);
  Canvas.Antialias = AOptions.AntiAlias;
  Canvas.Groups = AOptions.Groups;
  Canvas.SVGDescription = AOptions.SVGDescription;
  PaintLines(Canvas);
  return Result;
}

void TSVGExportFormat::SaveToStream(QIODevice& Stream, TKelExportOptions& AOptions) {
  // Options of another type fall back to the format's own SVG options.
  const auto* Given = dynamic_cast<const TSVGOptions*>(&AOptions);
  WriteAllBytes(Stream, JoinLinesCrLf(Lines(Given ? *Given : FOptions)));
}

} // namespace plotiva
