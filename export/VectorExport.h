// What every vector and text export shares: the paint of a panel through an export
// canvas (a scope that puts the panel's own canvas back however the paint ends),
// lines joined with CR LF, numbers that never depend on the locale, colour texts and
// the alpha of a transparency. Every vector canvas (VectorCanvas.h) and text
// export uses them.
#pragma once

#include "core/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace plotiva {

class TCanvas3D;
class TCustomKelPanel;

// Draws Panel into (0, 0, Width, Height) through Canvas: automatic repainting is
// off for the paint, Canvas first copies the panel canvas's monochrome and 3D
// settings, and the panel's own canvas and repainting come back afterwards, also
// when the paint throws.
void PaintThroughCanvas(TCustomKelPanel& Panel, TCanvas3D& Canvas, int Width, int Height);

// ---- lines --------------------------------------------------------------------------

// Every line followed by CR LF, as UTF-8.
QByteArray JoinLinesCrLf(const QStringList& Lines);
// Writes all of Bytes or raises the device's error.
void WriteAllBytes(QIODevice& Stream, const QByteArray& Bytes);

// ---- numbers ------------------------------------------------------------------------
// Always with "." as decimal separator, whatever the locale says.

// Shortest general form with at most 15 significant digits ("0.5", "12", "1E-5").
QString ShortNumber(double Value);
// Appends the digits of Value without a text of their own: long drawings write
// millions of coordinates.
void AppendInteger(QString& Text, std::int64_t Value);
// Exactly Decimals digits after the point ("10.000", "0.50"); "-0.000" is written
// "0.000" and values that are not finite as 0.
QByteArray FixedNumber(double Value, int Decimals);

// The size a shape from Low to High is written with when the format counts Inset
// pixels of it as outline: never below 0, and a shape one pixel across keeps that
// pixel (a legend's line symbol is such a rectangle).
std::int64_t InnerExtent(std::int64_t Low, std::int64_t High, std::int64_t Inset);

// ---- colours ------------------------------------------------------------------------

// The colour as plain 0x00BBGGRR: system colours resolved, the high byte cleared.
TColor PlainRGB(TColor Color);
// "rgb(r,g,b)".
QString RGBFunctionText(TColor Color);
// "#RRGGBB" with upper-case digits.
QString HexColorText(TColor Color);
// The name of the sixteen basic colours ("black", "maroon", ..., "white") in
// lower case, or an empty text for any other colour. The table holds no aqua.
QString BasicColorName(TColor Color);
// "r g b", each channel over 255 with two decimals ("1.00 0.50 0.00").
QByteArray UnitRGBText(TColor Color);

// ---- markup ---------------------------------------------------------------------------

// Text with the characters XML gives a meaning escaped, in element content and
// attribute values alike; characters XML 1.0 cannot hold are dropped (surrogate
// pairs are kept together).
QString XMLEscape(const QString& Text);
// Calls Emit(char32_t) for each code point of Text that XML 1.0 can hold:
// surrogate pairs combined, lone halves and control characters left out.
template <class F> void ForEachXmlChar(const QString& Text, F Emit);
// The entity of the five characters XML gives a meaning, or null.
const char* XMLNamedEscape(char32_t C);

// ---- paths --------------------------------------------------------------------------

// Path data of the elliptic arc in the box from the ray through the start point
// counter-clockwise to the ray through the end point ("M x,y A rx,ry 0 large,0
// x,y"; equal rays: two half arcs round the whole ellipse), as SVG and XAML read
// it; FromCentre starts at the centre and closes the slice.
QString EllipticArcPath(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                        int EndY, bool FromCentre);

// ---- transparency -------------------------------------------------------------------
// A transparency is a percentage 0..100 whose high bit may be set by its owner;
// the bit is cleared and values above 100 count as 100.

int TransparencyPercent(TKelTransparency Transparency);
// 255 - round(T x 2.55), computed exactly: T x 255 / 100 rounded half to even, so
// that 50 % gives 127 (not 128 through the binary 2.55).
int TransparencyAlpha(TKelTransparency Transparency);
// (100 - T) / 100 in its shortest form: 30 % transparent gives "0.7".
QString TransparencyOpacity(TKelTransparency Transparency);

class TPen;
class TKelCanvas;
enum class TPenStyle;
enum class TPenEndStyle;

// The style and width an export canvas writes for its pen. A chart pen given to
// AssignVisiblePenColor is remembered as it was given (the canvas pen itself may
// have been turned into a device dash style); any later change of the canvas pen's
// style or width is picked up when the values are read.
class TTrackedPen {
public:
  // Call after the canvas assigned APen (null clears the chart-pen details).
  void Assigned(const TKelCanvas& Canvas, const TPen& APen);
  TPenStyle Style(const TKelCanvas& Canvas);
  int Width(const TKelCanvas& Canvas);
  // Only for a chart pen: its small dots and its line end.
  bool SmallDots() const { return FSmallDots; }
  bool HasEndStyle() const { return FHasEndStyle; }
  TPenEndStyle EndStyle() const { return FEndStyle; }

private:
  void Follow(const TKelCanvas& Canvas);
  int FStyle = 0, FWidth = 1;           // what is written
  int FSeenStyle = -1, FSeenWidth = -1; // the canvas pen when last looked at
  bool FSmallDots = false;
  bool FHasEndStyle = false;
  TPenEndStyle FEndStyle{};
};

} // namespace plotiva

namespace plotiva {

class TKelShadow;

// A soft shadow as vector shapes: the screen blurs it, a vector canvas draws the
// shadow's shape (a rectangle, rounded or not, or an ellipse) again and again, from
// a shadow's size larger down to two pixels smaller, each a step nearer the shadow
// colour from Background, so that it fades out the way the blur does. False, and nothing drawn, for
// a shadow that is not soft or of another shape (the canvas then draws it plainly).
bool PaintLayeredShadow(TCanvas3D& Canvas, const TKelShadow& Shadow, const TRect& Rect, double Z,
                        int DonutPercent, int LastPoint, int RoundSize, bool IsEllipse,
                        TColor Background);

} // namespace plotiva

namespace plotiva {

bool IsXmlChar(char32_t C);

template <class F> void ForEachXmlChar(const QString& Text, F Emit) {
  for (qsizetype i = 0; i < Text.size(); ++i) {
    char32_t C = Text[i].unicode();
    if (QChar::isHighSurrogate(C) && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      C = QChar::surrogateToUcs4(Text[i].unicode(), Text[i + 1].unicode());
      ++i;
    }
    if (IsXmlChar(C)) Emit(C);
  }
}

} // namespace plotiva
