/*
 * Turns the neutral canvas drawing calls into PDF content-stream operators appended to a shared
 * TPDFChartObject, and collects the fonts and pictures those operators refer to by index. Each
 * drawing call builds one line from the current pen, brush and font and passes it to WriteLine,
 * with screen positions flipped against the page height IHeight that InitWindow takes. Fonts are
 * kept once per PDF name, with metrics read from the font's head and post tables and its glyph
 * advances; pictures are kept once per equal bytes, passed through as JPEG when possible and
 * otherwise as RGB on white. Each clip saves a graphics state counted in IClipStack, and ShowImage
 * restores any still open.
 */
#include "export/PDFCanvas.h"

#include "canvas/ChartPen.h"
#include "canvas/DeviceContext.h"
#include "canvas/Graphics.h"
#include "canvas/KelFont.h"
#include "canvas/Picture.h"
#include "canvas/Shadow.h"
#include "core/CodePage.h"
#include "core/Color.h"
#include "core/Math.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace plotiva {

namespace {

// Font metrics are given in 1000 units per em, so fonts are sized at this many pixels.
constexpr int Em = 1000;

QByteArray Num(double Value) {
  return FixedNumber(Value, 3);
}

// A big-endian 16-bit value of a font table, 0 past its end.
int TableInt16(const QByteArray& Table, int Offset) {
  // A short or missing table gives 0 instead of reading past its end.
  if (Offset + 2 > Table.size()) return 0;
  return qFromBigEndian<qint16>(Table.constData() + Offset);
}

// Converts font design units to 1000 per em: with 2048 units per em, 1024 units give 500; a zero
// unitsPerEm gives 0.
int Scaled(double Units, double UnitsPerEm) {
  return UnitsPerEm > 0 ? KelRound(Units * Em / UnitsPerEm) : 0;
}

} // namespace

// ---- fonts ---------------------------------------------------------------------------

QString PDFFontName(const QString& Name, bool Bold, bool Italic) {
  // Spaces are removed after the suffixes are added, so "Arial Narrow" bold gives
  // "ArialNarrow,Bold"; names differing only in spaces end up equal.
  QString Result = Name;
  if (Bold) Result += QStringLiteral(",Bold");
  if (Italic) Result += QStringLiteral(",Italic");
  return Result.remove(u' ');
}

QByteArray PDFNameToken(const QString& Name) {
  // "#" is listed so it is escaped as well; a space becomes "#20" and "é" its two UTF-8 bytes
  // "#C3#A9".
  static const QByteArray Delimiters = "()<>[]{}/%#";
  QByteArray Result;
  for (const char C : Name.toUtf8()) {
    const auto B = static_cast<unsigned char>(C);
    if (B < 0x21 || B > 0x7E || Delimiters.contains(C))
      Result += '#' + QByteArray::number(B, 16).rightJustified(2, '0').toUpper();
    else
      Result += C;
  }
  return Result;
}

TKelPDFFontData PDFFontMetrics(const QString& Name, bool Bold, bool Italic) {
  QFont Font(Name);
  Font.setBold(Bold);
  Font.setItalic(Italic);
  // Sizing at Em pixels makes QRawFont's ascent, descent and widths come out directly in 1000
  // units per em; only the head table values need Scaled.
  Font.setPixelSize(Em);
  const QRawFont Raw = QRawFont::fromFont(Font);
  TKelPDFFontData Data;
  // A font Qt cannot load leaves every metric and width at zero.
  if (!Raw.isValid()) return Data;
  const double UnitsPerEm = Raw.unitsPerEm();
  const QByteArray Head = Raw.fontTable("head");
  // The head table holds xMin, yMin, xMax, yMax at offsets 36 to 42, reordered here into left, top
  // (yMax), right, bottom (yMin).
  Data.BBox = {Scaled(TableInt16(Head, 36), UnitsPerEm), Scaled(TableInt16(Head, 42), UnitsPerEm),
               Scaled(TableInt16(Head, 40), UnitsPerEm), Scaled(TableInt16(Head, 38), UnitsPerEm)};
  // The italic angle is a 16.16 fixed number; its whole part is enough here.
  Data.ItalicAngle = TableInt16(Raw.fontTable("post"), 4);
  Data.Ascent = KelRound(Raw.ascent());
  // QRawFont gives descent as a positive distance, stored negative as the struct expects.
  Data.Descent = -KelRound(Raw.descent());
  Data.CapHeight = KelRound(Raw.capHeight());
  Data.MaxWidth = KelRound(Raw.maxCharWidth());
  Data.AvgWidth = KelRound(Raw.averageCharWidth());
  // Each of the 256 code-page bytes is decoded to a character and its first glyph's advance
  // stored; a byte that yields no glyph keeps width 0.
  for (int Code = 0; Code < 256; ++Code) {
    const char Byte = char(Code);
    const QVector<quint32> Glyphs =
        Raw.glyphIndexesForString(FromCodePage(QByteArrayView(&Byte, 1)));
    if (Glyphs.isEmpty()) continue;
    const QVector<QPointF> Advances = Raw.advancesForGlyphIndexes(Glyphs);
    if (!Advances.isEmpty()) Data.Widths[Code] = KelRound(Advances[0].x());
  }
  return Data;
}

// A face, weight and slant already listed returns its index without reading metrics again, so
// every repeat is cheap.
int TKelPDFFontList::Add(const QString& Name, bool Bold, bool Italic) {
  const QString PDFName = PDFFontName(Name, Bold, Italic);
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].FPDFName == PDFName) return int(i);
  FEntries.push_back({PDFName, PDFFontMetrics(Name, Bold, Italic), 0});
  return int(FEntries.size() - 1);
}

// ---- pictures ------------------------------------------------------------------------

namespace {

// The component count of a JPEG from its start-of-frame segment; 0 when there is none.
int JPEGComponents(const QByteArray& Bytes) {
  // Starts after the two start-of-image bytes and walks segments: each is FF, a marker byte and a
  // big-endian length that counts itself, so the next marker sits at i + 2 + Length.
  qsizetype i = 2;
  while (i + 4 <= Bytes.size()) {
    // Anything but FF where a marker belongs ends the walk with 0.
    if (uchar(Bytes[i]) != 0xFF) return 0;
    const uchar Marker = uchar(Bytes[i + 1]);
    const int Length = (uchar(Bytes[i + 2]) << 8) | uchar(Bytes[i + 3]);
    // Start-of-frame markers are C0 to CF without C4, C8 and CC; the component count follows
    // marker, length, precision, height and width, at offset 9.
    const bool Frame =
        Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
    if (Frame) return i + 9 < Bytes.size() ? uchar(Bytes[i + 9]) : 0;
    i += 2 + Length;
  }
  return 0;
}

// Painting over a white RGB888 image blends transparent pixels onto white; the painter is scoped
// so it has finished before the scanlines are read.
QByteArray RGBBytesOnWhite(const QImage& Picture) {
  QImage Image(Picture.size(), QImage::Format_RGB888);
  Image.fill(Qt::white);
  {
    QPainter Painter(&Image);
    Painter.drawImage(0, 0, Picture);
  }
  QByteArray Result;
  Result.reserve(qsizetype(Image.width()) * Image.height() * 3);
  for (int Y = 0; Y < Image.height(); ++Y)
    Result.append(reinterpret_cast<const char*>(Image.constScanLine(Y)), Image.width() * 3);
  return Result;
}

} // namespace

// Width and height are taken from the picture itself, whether the data stays JPEG or becomes raw
// RGB.
int TKelPDFImageList::Add(const QImage& Picture) {
  TKelPDFImageListEntry Entry;
  Entry.FWidth = Picture.width();
  Entry.FHeight = Picture.height();
  const QByteArray Jpeg = PictureJPEGBytes(Picture);
  const int Components = Jpeg.startsWith("\xFF\xD8") ? JPEGComponents(Jpeg) : 0;
  // Only a grey, RGB or CMYK JPEG is passed through; any other count, or bytes that are no JPEG,
  // fall back to RGB.
  if (Components == 1 || Components == 3 || Components == 4) {
    Entry.FJPEG = true;
    Entry.FComponents = Components;
    Entry.FData = Jpeg;
  } else {
    Entry.FData = RGBBytesOnWhite(Picture);
  }
  // Duplicates are found by a linear scan comparing kind, size and all the bytes; an equal picture
  // returns its earlier index.
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const TKelPDFImageListEntry& E = FEntries[i];
    if (E.FJPEG == Entry.FJPEG && E.FWidth == Entry.FWidth && E.FHeight == Entry.FHeight &&
        E.FData == Entry.FData)
      return int(i);
  }
  FEntries.push_back(std::move(Entry));
  return int(FEntries.size() - 1);
}

// ---- texts ---------------------------------------------------------------------------

QByteArray PDFHexText(const QString& Text) {
  QByteArray Result;
  for (const QChar C : Text) {
    if (C.isLowSurrogate()) continue; // the pair's high half already wrote its "?"
    // Control characters such as tabs and line breaks are dropped; a character the code page lacks
    // becomes "3F", the byte of "?".
    if (C.unicode() < 0x20) continue;
    const int Byte = CodePageByte(C.unicode());
    Result += QByteArray::number(Byte < 0 ? int('?') : Byte, 16).rightJustified(2, '0').toUpper();
  }
  return Result;
}

// ---- TPDFCanvas ----------------------------------------------------------------------

TPDFCanvas::TPDFCanvas(TPDFChartObject& AChartObject) : FContents(AChartObject) {}

TRect TPDFCanvas::InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                             TColor ABackColor, bool Is3D, const TRect& UserRect) {
  const TRect Result =
      TVectorCanvas::InitWindow(DestCanvas, A3DOptions, ABackColor, Is3D, UserRect);
  // IHeight is the height Point flips against: with IHeight 400 a screen y of 30 lands at page y
  // 370.
  IClipStack = 0;
  IHeight = SatInt(Bounds().Height());
  return Result;
}

void TPDFCanvas::ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                           const TRect& UserRect) {
  // Closes each clip left open with "Q", so every "q" written by ClipRectangle is matched before
  // the page is finished.
  for (; IClipStack > 0; --IClipStack)
    WriteLine("Q");
  TKelNeutralCanvas::ShowImage(DestCanvas, DefaultCanvas, UserRect);
}

void TPDFCanvas::WriteLine(const QByteArray& Line) {
  FContents.FContents += Line;
  FContents.FContents += "\r\n";
}

QByteArray TPDFCanvas::Point(double X, double Y) const {
  // Page y grows upward, screen y downward, hence IHeight − Y.
  return Num(X) + ' ' + Num(IHeight - Y);
}

// Builds stroke colour (RG), integer width (w), dash pattern (d) and, when set, line cap (J);
// small dots take precedence over the pen style.
QByteArray TPDFCanvas::PenText() {
  QByteArray Dash;
  // Small dots are single pixels a pixel apart, as the screen draws them.
  if (PenSmallDots())
    Dash = "[1 1] 0 d";
  else
    switch (IPen.Style(*this)) {
    case TPenStyle::psDash:
      Dash = "[3 3] 0 d";
      break;
    case TPenStyle::psDot:
      Dash = "[2] 1 d";
      break;
    case TPenStyle::psDashDot:
      Dash = "[3 2] 2 d";
      break;
    default:
      // Solid and every other style get an empty dash array, which resets any dash set by an
      // earlier line.
      Dash = "[ ] 0 d";
      break;
    }
  QByteArray Result = UnitRGBText(Pen().Color()) + " RG " + QByteArray::number(IPen.Width(*this)) +
                      " w " + Dash + ' ';
  // PDF line caps are 0 butt, 1 round, 2 projecting square; without an end style no cap is
  // written.
  if (IPen.HasEndStyle()) {
    switch (IPen.EndStyle()) {
    case TPenEndStyle::esRound:
      Result += " 1 J ";
      break;
    case TPenEndStyle::esSquare:
      Result += " 2 J ";
      break;
    case TPenEndStyle::esFlat:
      Result += " 0 J ";
      break;
    }
  }
  return Result;
}

QByteArray TPDFCanvas::BrushText() const {
  return UnitRGBText(Brush().Color()) + " rg";
}

QByteArray TPDFCanvas::PaintOperator() {
  // Callers return early when both are clear, so only stroke, fill or both remain.
  if (BrushClear()) return " S";
  return PenClear() ? " f" : " B";
}

void TPDFCanvas::LineTo(int X, int Y) {
  // The current position moves even with a clear pen, so the next LineTo starts from here.
  if (!PenClear()) WriteLine(PenText() + ' ' + Point(FX, FY) + " m " + Point(X, Y) + " l S");
  FX = X;
  FY = Y;
}

void TPDFCanvas::Rectangle(int X0, int Y0, int X1, int Y1) {
  if (BrushClear() && PenClear()) return;
  const int PenWidth = IPen.Width(*this);
  // On the page a rectangle is given by its lower-left corner, which is the smaller x and the
  // larger screen y; InnerExtent adjusts each side for the pen width.
  WriteLine(PenText() + ' ' + BrushText() + ' ' + Point(std::min(X0, X1), std::max(Y0, Y1)) + ' ' +
            Num(InnerExtent(X0, X1, PenWidth)) + ' ' + Num(InnerExtent(Y0, Y1, PenWidth)) + " re" +
            PaintOperator());
}

void TPDFCanvas::FillRect(const TRect& Rect) {
  if (BrushClear()) return;
  // Goes through Rectangle, so a set pen also strokes the outline.
  Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

void TPDFCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (BrushClear() && PenClear()) return;
  const double CX = (double(X1) + X2) / 2, CY = (double(Y1) + Y2) / 2;
  const double RX = std::abs(double(X2) - X1) / 2, RY = std::abs(double(Y2) - Y1) / 2;
  // 0.552 approximates the Bézier circle constant 4(√2−1)/3; with radius 100 each control point
  // sits 55.2 from its end point along the tangent.
  const double KX = 0.552 * RX, KY = 0.552 * RY;
  // Quarter by quarter counter-clockwise from three o'clock (screen y downward).
  QByteArray Line = PenText() + ' ' + BrushText() + ' ' + Point(CX + RX, CY) + " m ";
  const auto Curve = [&](double X1c, double Y1c, double X2c, double Y2c, double X, double Y) {
    Line += Point(X1c, Y1c) + ' ' + Point(X2c, Y2c) + ' ' + Point(X, Y) + " c ";
  };
  Curve(CX + RX, CY - KY, CX + KX, CY - RY, CX, CY - RY);
  Curve(CX - KX, CY - RY, CX - RX, CY - KY, CX - RX, CY);
  Curve(CX - RX, CY + KY, CX - KX, CY + RY, CX, CY + RY);
  Curve(CX + KX, CY + RY, CX + RX, CY + KY, CX + RX, CY);
  WriteLine(Line + PaintOperator());
}

void TPDFCanvas::Polygon(std::span<const TPoint> Points) {
  // An empty point list or nothing to paint writes nothing; the pen text is only written when the
  // pen strokes.
  if (Points.empty() || (BrushClear() && PenClear())) return;
  QByteArray Line;
  if (!PenClear()) Line = PenText() + ' ';
  Line += Point(Points[0].X, Points[0].Y) + " m ";
  for (size_t i = 1; i < Points.size(); ++i)
    Line += Point(Points[i].X, Points[i].Y) + " l ";
  // "h" closes the path back to the first point before painting.
  Line += "h ";
  if (BrushClear())
    Line += " S";
  else
    Line += BrushText() + PaintOperator();
  WriteLine(Line);
}

// The arc is built on a circle of the larger radius and squeezed into the ellipse
// by a scaling about its centre. Angles are taken counter-clockwise from three
// o'clock on the page; a ray point's angle on the circle is its angle with each
// coordinate divided by its radius (the ellipse's parametric angle).
void TPDFCanvas::ArcPath(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                         int EndY, bool Pie) {
  // The centre is flipped here once, so the arc is built in page coordinates and uses Num rather
  // than Point.
  const double CX = (double(Left) + Right) / 2, CY = IHeight - (double(Top) + Bottom) / 2;
  const double RX = std::abs(double(Right) - Left) / 2, RY = std::abs(double(Bottom) - Top) / 2;
  // A zero-width or zero-height box writes nothing.
  if (RX <= 0 || RY <= 0) return;
  const double R = std::max(RX, RY);
  const bool Squeezed = RX != RY;
  // The matrix scales one axis about the centre: for RX 100, RY 50, CY 300 it is V 0.5 with offset
  // 150, so page y 350 on the circle becomes 325, one RY above the centre; q and Q keep the
  // scaling to this arc.
  if (Squeezed) {
    WriteLine("q");
    if (RX > RY) {
      const double V = RY / RX;
      WriteLine("1 0 0 " + Num(V) + " 0 " + Num((1 - V) * CY) + " cm");
    } else {
      const double V = RX / RY;
      WriteLine(Num(V) + " 0 0 1 " + Num((1 - V) * CX) + " 0 cm");
    }
  }
  // Dividing each offset by its radius gives the parametric angle: a point 50 right of and 50
  // above the centre of a 100 × 50 ellipse gives atan2(1, 0.5).
  const auto Angle = [&](int X, int Y) {
    return std::atan2((IHeight - Y - CY) / RY, (X - CX) / RX);
  };
  const double Start = Angle(StartX, StartY);
  double Sweep = Angle(EndX, EndY) - Start;
  // Forces the sweep into (0, 2π]: equal rays become a full turn and an end before the start wraps
  // around.
  while (Sweep <= 1e-9)
    Sweep += 2 * std::numbers::pi;
  // One Bézier segment per quarter turn or less: a sweep of 3π/2 gives 3; the 1e-9 keeps an exact
  // multiple of π/2 from adding a segment.
  const int N = std::max(1, int(std::ceil(Sweep / (std::numbers::pi / 2) - 1e-9)));
  const double Step = Sweep / N, H = Step / 2, CosH = std::cos(H), SinH = std::sin(H);
  const double S = Step < 0 ? -1 : 1;
  // Points are given in a segment's own frame, with x along its middle direction, then rotated by
  // that angle and moved to the centre.
  const auto At = [&](double Middle, double X, double Y) {
    const double C = std::cos(Middle), Sn = std::sin(Middle);
    return Num(CX + X * C - Y * Sn) + ' ' + Num(CY + X * Sn + Y * C);
  };
  QByteArray Line = PenText() + ' ';
  if (!BrushClear()) Line += BrushText() + ' ';
  // In that frame a segment runs from angle −H to H; for a quarter turn (H = π/4) the control
  // points are about (1.098 R, ∓0.317 R).
  const double ControlX = (4 - CosH) * R / 3;
  const double ControlY = S * R * (1 - CosH) * (CosH - 3) / (3 * SinH);
  for (int i = 0; i < N; ++i) {
    const double Middle = Start + Step * (i + 0.5);
    // The first segment opens the path: a pie moves to the centre and draws a line to the arc's
    // start, an arc simply moves there.
    if (i == 0) {
      if (Pie) Line += Num(CX) + ' ' + Num(CY) + " m ";
      Line += At(Middle, R * CosH, -S * R * SinH) + (Pie ? " l " : " m ");
    }
    Line += At(Middle, ControlX, ControlY) + ' ' + At(Middle, ControlX, -ControlY) + ' ' +
            At(Middle, R * CosH, S * R * SinH) + " c ";
  }
  // An arc is only stroked; a pie is closed back to the centre and filled (h f), filled and
  // stroked (h B), or closed and stroked (s) when the brush is clear.
  if (!Pie)
    Line += " S";
  else if (!BrushClear())
    Line += PenClear() ? " h f" : " h B";
  else
    Line += " s";
  WriteLine(Line);
  if (Squeezed) WriteLine("Q");
}

void TPDFCanvas::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                     int EndY) {
  if (PenClear()) return;
  ArcPath(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY, false);
}

void TPDFCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  if (BrushClear() && PenClear()) return;
  ArcPath(X1, Y1, X2, Y2, X3, Y3, X4, Y4, true);
}

void TPDFCanvas::Draw(int X, int Y, const QImage& Graphic) {
  // SatAdd keeps the far edge from overflowing int for a picture near the coordinate limit.
  StretchDraw(MakeRect(X, Y, SatAdd(X, Graphic.width()), SatAdd(Y, Graphic.height())), Graphic);
}

void TPDFCanvas::StretchDraw(const TRect& Rect, const QImage& Graphic) {
  if (Graphic.isNull()) return;
  // Resource names count from /Im1, hence the + 1 on the list index.
  const int Index = FContents.FImageArray.Add(Graphic) + 1;
  const double L = std::min(Rect.Left, Rect.Right), B = std::max(Rect.Top, Rect.Bottom);
  // An image is drawn into the unit square, so the matrix scales it to the rectangle's size with
  // its lower-left corner at L, B; q and Q keep the matrix local.
  WriteLine("q " + Num(std::abs(double(Rect.Right) - Rect.Left)) + " 0 0 " +
            Num(std::abs(double(Rect.Bottom) - Rect.Top)) + ' ' + Point(L, B) + " cm /Im" +
            QByteArray::number(Index) + " Do Q");
}

void TPDFCanvas::ClipRectangle(const TRect& Rect) {
  const double L = std::min(Rect.Left, Rect.Right), T = std::min(Rect.Top, Rect.Bottom),
               R = std::max(Rect.Left, Rect.Right), B = std::max(Rect.Top, Rect.Bottom);
  WriteLine("q");
  // The clip is one pixel smaller in each extent, never negative; "W n" sets the clip without
  // painting the path.
  WriteLine(Point(L, B) + ' ' + Num(std::max(0.0, R - L - 1)) + ' ' +
            Num(std::max(0.0, B - T - 1)) + " re W n");
  ++IClipStack;
}

void TPDFCanvas::ClipPolygon(std::span<const TPoint> Points, bool) {
  // A polygon clip becomes its bounding rectangle.
  ClipRectangle(PolygonBoundingRect(Points));
}

void TPDFCanvas::UnClipRectangle() {
  // An unmatched call writes nothing, so q and Q stay balanced.
  if (IClipStack <= 0) return;
  --IClipStack;
  WriteLine("Q");
}

// ---- text ----------------------------------------------------------------------------

void TPDFCanvas::WriteText(int X, int Y, const QString& Text, TColor Color, double Angle) {
  const QByteArray Hex = PDFHexText(Text);
  // Text left with no bytes, such as empty text or only control characters, writes nothing.
  if (Hex.isEmpty()) return;
  const TFontStyles Style = Font().Style();
  const int Index = FContents.FFontArray.Add(Font().Name(), Style & fsBold, Style & fsItalic) + 1;
  const double Size = FontPixelSize();
  // Offsets along the text (x) and down from its top (y) to the baseline origin.
  const int Align = HorizontalAlign(TextAlign());
  // The alignment offset runs along the text's own direction: centred text moves back half its
  // width, right-aligned text its whole width.
  const double Along = Align == TA_CENTER  ? -TextWidth(Text) / 2.0
                       : Align == TA_RIGHT ? -double(TextWidth(Text))
                                           : 0.0;
  const double Down = BaselineDrop();
  // Converts degrees to radians; the text matrix [C S −S C E F] turns the text counter-clockwise
  // by Angle, and at Angle 0 the origin is X + Along, IHeight − Y − Down.
  const double A = Angle * 0.01745329, C = std::cos(A), S = std::sin(A);
  const double E = X + Along * C + Down * S, F = IHeight - Y + Along * S - Down * C;
  const TKelFont* Chart = LastFont();
  // Character spacing (Tc) comes from the last chart font's inter-character size, 0 when there is
  // none.
  WriteLine(UnitRGBText(Color) + " rg BT /F" + QByteArray::number(Index) + ' ' + Num(Size) +
            " Tf " + QByteArray::number(Chart ? Chart->InterCharSize() : 0) + " Tc " + Num(C) +
            ' ' + Num(S) + ' ' + Num(-S) + ' ' + Num(C) + ' ' + Num(E) + ' ' + Num(F) + " Tm <" +
            Hex + "> Tj ET");
}

void TPDFCanvas::DrawText(int X, int Y, const QString& Text, double Angle) {
  // Shadow and emboss are written first, offset in opposite directions, so the text in its own
  // colour paints over them.
  if (const TKelShadow* Shadow = TextShadow())
    WriteText(X + Shadow->HorizSize(), Y + Shadow->VertSize(), Text, Shadow->Color(), Angle);
  if (const TKelEmboss* Emboss = TextEmboss())
    WriteText(X - Emboss->HorizSize(), Y - Emboss->VertSize(), Text, Emboss->Color(), Angle);
  WriteText(X, Y, Text, Font().Color(), Angle);
}

} // namespace plotiva
