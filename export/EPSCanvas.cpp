/*
 * Writes an Encapsulated PostScript document line by line into a caller's string list. InitWindow
 * appends the header comments and the prolog, whose last lines open a graphics-state group and
 * start a new path. Each drawing call then appends a few operators, usually wrapped in its own "gs
 * … gr" pair. Each clip opens a group that stays open and is counted in IClipStack.
 * UnClipRectangle, or finally ShowImage, closes those groups before ShowImage closes the prolog's
 * group. Screen y grows downward, so Point and Box turn y upwards against IHeight. Text is escaped
 * into Latin 1 strings, and font names are filtered into PostScript names.
 */
#include "export/EPSCanvas.h"

#include "canvas/ChartPen.h"
#include "canvas/Graphics.h"
#include "canvas/KelFont.h"
#include "core/Math.h"

#include <cmath>

namespace plotiva {

namespace {

// Every operation sets its colour, dash and width inside its own group, so the matching "gr"
// restores the state and nothing carries over to the next operation.
const QString Group = QStringLiteral("gs ");
const QString Ungroup = QStringLiteral(" gr");

QString Int(std::int64_t Value) {
  return QString::number(Value);
}

// The prolog after the header comments. Level 2: rectangles, resource lookup and
// clips saved with the graphics state.
const char* const Prolog[] = {
    "/bd{bind def} bind def /ld{load def}bd /ed{exch def}bd /xd{cvx def}bd",
    "/np/newpath ld /cp/closepath ld /m/moveto ld /l/lineto ld /rm/rmoveto ld/rl/rlineto ld",
    "/rot/rotate ld /sc/scale ld /tr/translate ld", "/cpt/currentpoint ld",
    "/sw/setlinewidth ld /sd/setdash ld /rgb/setrgbcolor ld", "/gs/gsave ld /gr/grestore ld",
    "/st/stroke ld /fi/fill ld /s/show ld", "/ltext{cpt st m s}def ",
    "/rtext{cpt st m dup stringwidth pop neg 0 rm s} def",
    "/ctext{cpt st m dup stringwidth pop -2 div 0 rm s} def", "/ellipsedict 8 dict def",
    "ellipsedict /mtrx matrix put", "/ellipse", "{ ellipsedict begin", "  np",
    "   /endangle exch def", "   /startangle exch def", "   /yrad exch def", "   /xrad exch def",
    "   /y exch def", "   /x exch def", "  /savematrix mtrx currentmatrix def",
    "  x y tr xrad yrad sc", "  0 0 1 startangle endangle arc", "  savematrix setmatrix", "  end",
    "} def", "/piedict 8 dict def", "piedict /mtrx matrix put", "/pie", "{ piedict begin", "  np",
    "   /endangle exch def", "   /startangle exch def", "   /yrad exch def", "   /xrad exch def",
    "   /y exch def", "   /x exch def", "  /savematrix mtrx currentmatrix def",
    "  x y tr xrad yrad sc", "  newpath", "  0 0 m", "  0 0 1 startangle endangle arc",
    "  closepath", "  savematrix setmatrix", "  end", "} def",
    // A font the interpreter does not know is replaced by Helvetica; every font is
    // re-encoded to ISO Latin 1, the encoding of the text strings.
    "/latin1enc ISOLatin1Encoding dup length array copy dup 39/quotesingle put dup 96/grave put "
    "def",
    "/latin1{dup length dict begin{1 index/FID ne{def}{pop pop}ifelse}forall",
    " /Encoding latin1enc def currentdict end}bd",
    "/ff{dup/Font resourcestatus{pop pop}{pop/Helvetica}ifelse",
    " findfont latin1/PlotivaText exch definefont}bd", "%%EndProlog", "gs", "np"};

// PostScript's name characters: printable ASCII but the delimiters.
bool NameChar(QChar C) {
  static const QString Delimiters = QStringLiteral("()<>[]{}/%");
  // Accepts only 0x21..0x7E, so spaces, control characters and anything outside ASCII are dropped
  // as well as the delimiters; "Times New Roman" becomes "TimesNewRoman".
  return C.unicode() > 0x20 && C.unicode() < 0x7F && !Delimiters.contains(C);
}

// Degrees counter-clockwise from three o'clock, in 0..360, of the ray from the
// centre through (X, Y), in the ellipse's own terms.
double RayDegrees(double CX, double CY, double RX, double RY, int X, int Y) {
  // Screen y grows downward, so the y difference is taken as CY - Y. Dividing by the radii gives
  // the angle on the unit circle that the prolog's ellipse procedure scales by xrad and yrad. A
  // zero radius is replaced by 1. With centre (0,0), RX 100 and RY 50, the point (0,-50) gives
  // atan2(1,0), which is 90 degrees.
  double A = std::atan2((CY - Y) / (RY > 0 ? RY : 1), (X - CX) / (RX > 0 ? RX : 1));
  // atan2 returns -pi..pi. The point (0,50) below that centre gives -pi/2, which becomes 3pi/2, so
  // it ends up as 270 degrees.
  if (A < 0) A += 2 * 3.14159265358979323846;
  return A * 57.29577951;
}

} // namespace

QString EPSColorText(TColor Color) {
  return QString::fromLatin1(UnitRGBText(Color)) + QStringLiteral(" rgb");
}

QString EPSStringText(const QString& Text) {
  QString Result;
  Result.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar C = Text[i];
    // A surrogate pair is one character, so its low half is skipped and the pair yields a single
    // "?"; a lone surrogate also becomes "?".
    if (C.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) ++i;
    const char16_t U = C.isSurrogate() ? u'?' : C.unicode();
    // Backslash and parentheses delimit PostScript strings and are escaped. Code units 0x7F..0xFF
    // become three-digit octal escapes, so "é" (0xE9) is written as "\351". Anything above 0xFF
    // becomes "?".
    if (U == u'\\' || U == u'(' || U == u')')
      Result += u'\\' + QChar(U);
    else if (U >= 0x20 && U < 0x7F)
      Result += QChar(U);
    else if (U < 0x20)
      continue; // control characters show nothing
    else if (U <= 0xFF)
      Result += QStringLiteral("\\%1").arg(int(U), 3, 8, QLatin1Char('0'));
    else
      Result += u'?';
  }
  return Result;
}

QString EPSFontName(const QString& Name) {
  QString Result;
  for (const QChar C : Name)
    if (NameChar(C)) Result += C;
  // The name is cut to 127 characters. If the prolog's ff procedure cannot find the resulting name
  // as a font resource, it falls back to Helvetica anyway.
  return Result.isEmpty() ? QStringLiteral("Helvetica") : Result.left(127);
}

// ---- TEPSCanvas ---------------------------------------------------------------------

TEPSCanvas::TEPSCanvas(QStringList& AStrings) : FStrings(AStrings) {
  SetBackMode(TCanvasBackMode::cbmTransparent);
}

TRect TEPSCanvas::InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                             TColor ABackColor, bool Is3D, const TRect& UserRect) {
  const TRect Result =
      TVectorCanvas::InitWindow(DestCanvas, A3DOptions, ABackColor, Is3D, UserRect);
  // Bounds() is read after the base class's InitWindow has run. The height is saturated to int,
  // because Point subtracts every y from it.
  IHeight = SatInt(Bounds().Height());
  // Starts every document with no open clip groups, so ShowImage closes only the clips of this
  // document.
  IClipStack = 0;
  FStrings.append(QStringLiteral("%!PS-Adobe-3.0 EPSF-3.0"));
  // A negative width or height is written as 0.
  FStrings.append(QStringLiteral("%%BoundingBox: 0 0 ") +
                  Int(std::max<std::int64_t>(0, Bounds().Width())) + u' ' +
                  Int(std::max<std::int64_t>(0, Bounds().Height())));
  FStrings.append(QStringLiteral("%%Creator: Plotiva Office " PLOTIVA_VERSION));
  FStrings.append(QStringLiteral("%%LanguageLevel: 2"));
  FStrings.append(QStringLiteral("%%EndComments"));
  // The prolog ends with "gs" and "np". That group stays open for the whole drawing and is closed
  // by the last "gr" that ShowImage writes.
  for (const char* Line : Prolog)
    FStrings.append(QString::fromLatin1(Line));
  return Result;
}

void TEPSCanvas::ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                           const TRect& UserRect) {
  // Closes clip groups innermost first, then the prolog's group. The number of "gr" lines must
  // match the "gs" lines still open, or the interpreter's graphics-state stack is left unbalanced.
  for (; IClipStack > 0; --IClipStack)
    FStrings.append(QStringLiteral("gr"));
  FStrings.append(QStringLiteral("gr"));
  TVectorCanvas::ShowImage(DestCanvas, DefaultCanvas, UserRect);
}

// ---- texts of numbers, pens and boxes -----------------------------------------------

QString TEPSCanvas::Point(int X, int Y) const {
  QString Text;
  Text.reserve(24);
  AppendInteger(Text, X);
  Text += u' ';
  // The subtraction is done in 64 bits so extreme coordinates cannot overflow. With IHeight 400, a
  // screen y of 10 becomes 390.
  AppendInteger(Text, std::int64_t(IHeight) - Y);
  return Text;
}

QString TEPSCanvas::Box(int X0, int Y0, int X1, int Y1) const {
  // rectfill, rectstroke and rectclip take the lower-left corner plus width and height. The
  // largest screen y is the lowest PostScript y. With IHeight 400, the rectangle (10,20)-(110,70)
  // gives "10 330 100 50".
  return Point(std::min(X0, X1), std::max(Y0, Y1)) + u' ' + Int(std::abs(std::int64_t(X1) - X0)) +
         u' ' + Int(std::abs(std::int64_t(Y1) - Y0));
}

// Yields colour, dash and width, such as "… rgb [3] 0 sd 2 sw". Small dots take precedence over
// the style. A style not listed leaves the dash out, so the dash in effect outside the operation's
// group applies.
QString TEPSCanvas::PenText() {
  QString Dash;
  if (PenSmallDots())
    Dash = QStringLiteral("[1] 0 sd");
  else
    switch (IPen.Style(*this)) {
    case TPenStyle::psSolid:
      Dash = QStringLiteral("[] 0 sd");
      break;
    case TPenStyle::psDash:
      Dash = QStringLiteral("[3] 0 sd");
      break;
    case TPenStyle::psDot:
      Dash = QStringLiteral("[2] 1 sd");
      break;
    case TPenStyle::psDashDot:
      Dash = QStringLiteral("[3 2 1 2] 0 sd");
      break;
    case TPenStyle::psDashDotDot:
      Dash = QStringLiteral("[3 2 1 2 1 2] 0 sd");
      break;
    default:
      break;
    }
  return EPSColorText(Pen().Color()) + u' ' + Dash + u' ' + Int(IPen.Width(*this)) +
         QStringLiteral(" sw");
}

void TEPSCanvas::PaintPath(const QStringList& Path, bool Fill, bool Stroke) {
  // Filling and stroking each consume the current path, so the path is written once per group. The
  // fill comes first so the outline lies on top.
  if (Fill && !BrushClear()) {
    FStrings.append(Group + EPSColorText(Brush().Color()));
    FStrings.append(Path);
    FStrings.append(QStringLiteral("fi gr"));
  }
  if (Stroke && !PenClear()) {
    FStrings.append(Group + PenText());
    FStrings.append(Path);
    FStrings.append(QStringLiteral("st gr"));
  }
}

// ---- primitives ---------------------------------------------------------------------

// Written for every segment of a line series: built by appending.
void TEPSCanvas::LineTo(int X, int Y) {
  // Each segment is a separate group from the current point (FX, FY). MoveTo runs even when the
  // pen is clear, so the next segment still starts at this end point.
  if (!PenClear())
    FStrings.append(Group + PenText() + u' ' + Point(FX, FY) + QStringLiteral(" m ") + Point(X, Y) +
                    QStringLiteral(" l st gr"));
  MoveTo(X, Y);
}

void TEPSCanvas::FillRect(const TRect& Rect) {
  // rectfill is a Level 2 operator, as declared in the header's LanguageLevel comment.
  if (BrushClear()) return;
  FStrings.append(Group + EPSColorText(Brush().Color()) + u' ' +
                  Box(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom) +
                  QStringLiteral(" rectfill gr"));
}

void TEPSCanvas::Rectangle(int X0, int Y0, int X1, int Y1) {
  // The fill is written before the outline, so the outline is not covered.
  FillRect(MakeRect(X0, Y0, X1, Y1));
  if (!PenClear())
    FStrings.append(Group + PenText() + u' ' + Box(X0, Y0, X1, Y1) +
                    QStringLiteral(" rectstroke gr"));
}

void TEPSCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  // The centre is computed from 64-bit sums, and the radii are half the differences with two
  // decimals. The box (0,0)-(101,51) gives centre 50 25 and radii 50.50 and 25.50.
  const int CX = int((std::int64_t(X1) + X2) / 2), CY = int((std::int64_t(Y1) + Y2) / 2);
  const QString Line = Point(CX, CY) + u' ' +
                       QString::fromLatin1(FixedNumber((double(X2) - X1) * 0.5, 2)) + u' ' +
                       QString::fromLatin1(FixedNumber((double(Y2) - Y1) * 0.5, 2)) +
                       QStringLiteral(" 0 360 ellipse");
  PaintPath({Line}, true, true);
}

void TEPSCanvas::Polygon(std::span<const TPoint> Points) {
  // Nothing is written when there are no points or when both brush and pen are clear. "np" keeps
  // earlier path pieces out, and "cp" joins the last point back to the first.
  if (Points.empty() || (BrushClear() && PenClear())) return;
  QStringList Path;
  Path.reserve(qsizetype(Points.size()) + 1);
  Path.append(QStringLiteral("np ") + Point(Points[0].X, Points[0].Y) + QStringLiteral(" m"));
  for (size_t i = 1; i < Points.size(); ++i)
    Path.append(Point(Points[i].X, Points[i].Y) + QStringLiteral(" l"));
  Path.append(QStringLiteral("cp"));
  PaintPath(Path, true, true);
}

QString TEPSCanvas::ArcLine(int Left, int Top, int Right, int Bottom, int StartX, int StartY,
                            int EndX, int EndY, const char* Procedure) const {
  const int CX = int((std::int64_t(Left) + Right) / 2), CY = int((std::int64_t(Top) + Bottom) / 2);
  const double RX = (double(Right) - Left) * 0.5, RY = (double(Bottom) - Top) * 0.5;
  // The angles are computed with absolute radii, so a box given right-to-left or bottom-to-top
  // still yields angles in 0..360.
  const double Start = RayDegrees(CX, CY, std::abs(RX), std::abs(RY), StartX, StartY);
  double End = RayDegrees(CX, CY, std::abs(RX), std::abs(RY), EndX, EndY);
  // Equal rays close the whole ellipse; an end on the start ray of the circle is
  // the full turn.
  if (End == Start) End = Start + 360;
  if (End == 0) End = 360;
  // The prolog's ellipse and pie procedures pop endangle first and x last. This line therefore
  // pushes x, y, xrad, yrad, start and end in that order, followed by the procedure name.
  return Point(CX, CY) + u' ' + QString::fromLatin1(FixedNumber(RX, 2)) + u' ' +
         QString::fromLatin1(FixedNumber(RY, 2)) + u' ' + ShortNumber(Start) + u' ' +
         ShortNumber(End) + u' ' + QLatin1String(Procedure);
}

void TEPSCanvas::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                     int EndY) {
  // An arc is an open curve, so it is only stroked. A pie is filled and stroked, because the pie
  // procedure closes its path through the centre.
  PaintPath({ArcLine(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY, "ellipse")}, false,
            true);
}

void TEPSCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  PaintPath({ArcLine(X1, Y1, X2, Y2, X3, Y3, X4, Y4, "pie")}, true, true);
}

// ---- clips --------------------------------------------------------------------------

void TEPSCanvas::ClipRectangle(const TRect& Rect) {
  // The group stays open until UnClipRectangle or ShowImage closes it. rectclip intersects with
  // the current clip, so nested clips only narrow the drawing area.
  ++IClipStack;
  FStrings.append(Group + Box(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom) +
                  QStringLiteral(" rectclip"));
}

void TEPSCanvas::ClipPolygon(std::span<const TPoint> Points, bool) {
  ClipRectangle(PolygonBoundingRect(Points));
}

void TEPSCanvas::UnClipRectangle() {
  // Without this guard, an unmatched call would write a "gr" that closes the prolog's own group.
  if (IClipStack <= 0) return;
  --IClipStack;
  FStrings.append(QStringLiteral("gr"));
}

// ---- text ---------------------------------------------------------------------------

// Turned text is written about its own origin, moved and turned there.
void TEPSCanvas::DrawText(int X, int Y, const QString& Text, double Angle) {
  // The angle is rounded to whole degrees. For turned text the origin is translated to the copy's
  // position and rotated counter-clockwise. WriteText then gets y = IHeight, which Point turns
  // into 0, so the text starts at the new origin.
  const int Turn = KelRound(Angle);
  DrawTextCopies(X, Y, [&](int CX, int CY, TColor Color) {
    if (Turn == 0) {
      WriteText(CX, CY, Text, Color);
      return;
    }
    FStrings.append(Group + Point(CX, CY) + QStringLiteral(" tr ") + Int(Turn) +
                    QStringLiteral(" rot"));
    WriteText(0, IHeight, Text, Color);
    FStrings.append(QStringLiteral("gr"));
  });
}

void TEPSCanvas::WriteText(int X, int Y, const QString& Text, TColor Color) {
  // The font is set again for every text. ff re-encodes it to Latin 1 under one shared name, and
  // it is scaled to the rounded pixel size.
  FStrings.append(EPSColorText(Color) + QStringLiteral(" /") + EPSFontName(Font().Name()) +
                  QStringLiteral(" ff ") + Int(KelRound(FontPixelSize())) +
                  QStringLiteral(" scalefont setfont"));
  // The y is turned upwards, then moved down by BaselineDrop so that the moveto lands on the
  // baseline.
  const double Baseline = (std::int64_t(IHeight) - Y) - BaselineDrop();
  FStrings.append(Int(X) + u' ' + Int(KelRound(Baseline)) + QStringLiteral(" m"));
  const int Align = HorizontalAlign(TextAlign());
  // The prolog's ltext, ctext and rtext procedures keep the current point across a stroke, which
  // clears the path. ctext shifts left by half the string width before showing, and rtext by the
  // whole width.
  FStrings.append(u'(' + EPSStringText(Text) + u')' +
                  (Align == TA_CENTER  ? QStringLiteral(" ctext")
                   : Align == TA_RIGHT ? QStringLiteral(" rtext")
                                       : QStringLiteral(" ltext")));
}

// ---- TEPSExportFormat ---------------------------------------------------------------

QStringList TEPSExportFormat::Lines() {
  // The canvas holds Result by reference, so everything PaintLines makes it write lands in this
  // list.
  QStringList Result;
  TEPSCanvas Canvas(Result);
  PaintLines(Canvas);
  return Result;
}

} // namespace plotiva
