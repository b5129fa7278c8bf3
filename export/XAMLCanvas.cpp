/*
 * Turns a chart paint into lines of XAML. TXAMLExportFormat::Lines works out where pictures go,
 * starts the list with a comment line and paints the panel through a TXAMLCanvas that appends to
 * that same list. InitWindow appends the opening Canvas element, each drawing call appends one or
 * more element lines, and ShowImage appends the closing tag before the base class finishes. Shapes
 * pass through WriteShape, which writes either a self-closing element with Fill and Stroke
 * attributes or an element with a nested gradient fill. Pictures are saved as JPEG or PNG files
 * and referenced from an ImageBrush.
 */
#include "export/XAMLCanvas.h"

#include "canvas/Gradient.h"
#include "canvas/Graphics.h"
#include "canvas/KelFont.h"
#include "canvas/Picture.h"
#include "core/Math.h"
#include "core/SaveFile.h"
#include "engine/Panel.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace plotiva {

namespace {

const QString Quote = QStringLiteral("\"");

// QString::number ignores the locale, so coordinates never get group separators or a comma as
// decimal point.
QString Int(std::int64_t Value) {
  return QString::number(Value);
}

// The leading space lets attributes be joined directly: Attribute("Width", 5) gives ` Width="5"`.
QString Attribute(const char* Name, std::int64_t Value) {
  return u' ' + QLatin1String(Name) + QStringLiteral("=\"") + Int(Value) + Quote;
}

// Canvas.Left, Canvas.Top, Width and Height of the box, each side counted in.
QString BoxText(int X0, int Y0, int X1, int Y1) {
  // Both corners count as inside the box, and the order of the corners does not matter: X0 = 10
  // and X1 = 4 give Canvas.Left 4 and Width 7. The subtraction is done in 64 bits so extreme
  // coordinates cannot overflow.
  return Attribute("Canvas.Left", std::min(X0, X1)) + Attribute("Canvas.Top", std::min(Y0, Y1)) +
         Attribute("Width", std::abs(std::int64_t(X1) - X0) + 1) +
         Attribute("Height", std::abs(std::int64_t(Y1) - Y0) + 1);
}

QString PointsText(std::span<const TPoint> Points) {
  // Each point is written as "x,y " with a trailing space. The reserve of ten characters per point
  // is only a size estimate.
  QString Result = QStringLiteral(" Points=\"");
  Result.reserve(qsizetype(Points.size()) * 10);
  for (const TPoint& P : Points)
    Result += Int(P.X) + u',' + Int(P.Y) + u' ';
  return Result + Quote;
}

QString StretchName(int InterCharSize) {
  static const char* const Wider[] = {"SemiExpanded", "Expanded", "ExtraExpanded", "UltraExpanded"};
  static const char* const Narrower[] = {"SemiCondensed", "Condensed", "ExtraCondensed",
                                         "UltraCondensed"};
  // The magnitude is capped at 4 and reduced by one, giving an index 0..3: 2 gives "Expanded" and
  // -7 gives "UltraCondensed". WriteText calls this only for a non-zero size.
  const int Step = std::min(std::abs(InterCharSize), 4) - 1;
  return QLatin1String(InterCharSize > 0 ? Wider[Step] : Narrower[Step]);
}

} // namespace

QString XAMLColorText(TColor Color, TKelTransparency Transparency) {
  const TColor C = PlainRGB(Color);
  // With any transparency the alpha comes first and the whole text is upper-cased. At 50 % the
  // alpha is 127, so red is written "#7FFF0000"; mid(1) drops the '#' of HexColorText.
  if (TransparencyPercent(Transparency) > 0)
    return QStringLiteral("\"#%1%2\"")
        .arg(TransparencyAlpha(Transparency), 2, 16, QLatin1Char('0'))
        .arg(HexColorText(C).mid(1))
        .toUpper();
  // An empty name means the colour is not one of the basic colours, so the hex form is used.
  // Otherwise the name is capitalised, so "red" becomes "Red".
  QString Name = BasicColorName(C);
  if (Name.isEmpty()) return Quote + HexColorText(C) + Quote;
  Name[0] = Name[0].toUpper();
  return Quote + Name + Quote;
}

QString XAMLName(const QString& Name) {
  QString Result;
  // Every character outside ASCII letters, digits and '_' is dropped. "3D chart" becomes "3Dchart"
  // and then "_3Dchart"; a name made only of other characters becomes "Chart".
  for (const QChar C : Name)
    if ((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') ||
        C == u'_')
      Result += C;
  if (Result.isEmpty()) return QStringLiteral("Chart");
  if (Result[0].isDigit()) Result.prepend(u'_');
  return Result;
}

// ---- TXAMLCanvas --------------------------------------------------------------------

TXAMLCanvas::TXAMLCanvas(QStringList& AStrings, const QString& PanelName,
                         TXAMLPictureFolder Pictures)
    : FStrings(AStrings), FPanelName(PanelName), FPictures(std::move(Pictures)) {}

QString TXAMLCanvas::HeaderText(TColor ABackColor) const {
  // Width and height are clamped at 0 so that empty bounds never give a negative size. The
  // background goes through ColorText and so carries the canvas's current transparency.
  return QStringLiteral("<Canvas Name=\"") + XMLEscape(XAMLName(FPanelName)) + Quote +
         Attribute("Width", std::max<std::int64_t>(0, Bounds().Width())) +
         Attribute("Height", std::max<std::int64_t>(0, Bounds().Height())) +
         QStringLiteral(" Background=") + ColorText(ABackColor) +
         QStringLiteral(" ClipToBounds=\"True\" "
                        "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" "
                        "xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\">");
}

QString TXAMLCanvas::ClosingText() const {
  return QStringLiteral("</Canvas>");
}

TRect TXAMLCanvas::InitWindow(TDeviceContext* DestCanvas, TView3DOptions* A3DOptions,
                              TColor ABackColor, bool Is3D, const TRect& UserRect) {
  // The base class sets up the bounds first, because HeaderText reads them. The counter is reset
  // so that each paint numbers its pictures from Graphic1.
  const TRect Result =
      TVectorCanvas::InitWindow(DestCanvas, A3DOptions, ABackColor, Is3D, UserRect);
  IGraphicCounter = 0;
  FStrings.append(HeaderText(ABackColor));
  return Result;
}

void TXAMLCanvas::ShowImage(TDeviceContext* DestCanvas, TDeviceContext* DefaultCanvas,
                            const TRect& UserRect) {
  // The closing tag is appended before the base class finishes the image, so the list already
  // holds a complete element when the base class runs.
  FStrings.append(ClosingText());
  TVectorCanvas::ShowImage(DestCanvas, DefaultCanvas, UserRect);
}

// ---- attributes ---------------------------------------------------------------------

QString TXAMLCanvas::ColorText(TColor Color) const {
  // Every colour written (fill, stroke, text, gradient stop) uses the canvas's current
  // transparency.
  return XAMLColorText(Color, ITransp);
}

// A dash style the toolkit has no name for is drawn solid.
QString TXAMLCanvas::StrokeText() {
  // Style and width come from the tracked pen, so a chart pen is written with the style it was
  // given rather than the device dash style it may have become.
  const TPenStyle Style = IPen.Style(*this);
  const int Width = IPen.Width(*this);
  QString Dash;
  if (PenSmallDots() || Style == TPenStyle::psDot)
    Dash = QStringLiteral("Dot");
  else if (Style == TPenStyle::psDash)
    Dash = QStringLiteral("Dash");
  else if (Style == TPenStyle::psDashDot)
    Dash = QStringLiteral("DashDot");
  else if (Style == TPenStyle::psDashDotDot)
    Dash = QStringLiteral("DashDotDot");
  QString Result;
  // A dashed pen of width 1 is written 2 thick. A solid pen of width 0 or 1 gets no thickness
  // attribute at all.
  if (!Dash.isEmpty() && Width == 1)
    Result = QStringLiteral(" StrokeThickness=\"2\" ");
  else if (Width >= 2)
    Result = QStringLiteral(" StrokeThickness=\"") + Int(Width) + QStringLiteral("\" ");
  Result += QStringLiteral("Stroke=") + ColorText(Pen().Color());
  // The dash pattern is bound to the toolkit's static DashStyles, and StrokeDashCap is set to
  // Round.
  if (!Dash.isEmpty())
    Result += QStringLiteral(" StrokeDashArray=\"{Binding Source={x:Static DashStyles.") + Dash +
              QStringLiteral("}, Path=Dashes}\" StrokeDashCap=\"Round\"");
  return Result;
}

// A visible active gradient wins over the brush colour, and it applies only when Fill is asked
// for. The pen is written only when Stroke is asked for and the pen is not clear.
void TXAMLCanvas::WriteShape(const QString& Element, const QString& Attributes, bool Fill,
                             bool Stroke) {
  QString Line = u'<' + Element + Attributes;
  const QString Pen = Stroke && !PenClear() ? u' ' + StrokeText() : QString();
  const TKelGradient* Gradient = Fill ? ActiveGradient() : nullptr;
  if (Gradient && Gradient->Visible()) {
    FStrings.append(Line + Pen + u'>');
    WriteGradient(Element, Gradient->StartColor(), Gradient->MidColor(), Gradient->EndColor(),
                  Gradient->Direction());
    FStrings.append(QStringLiteral("</") + Element + u'>');
    return;
  }
  if (Fill && !BrushClear()) Line += QStringLiteral(" Fill=") + ColorText(Brush().Color());
  FStrings.append(Line + Pen + QStringLiteral("/>"));
}

void TXAMLCanvas::WriteGradient(const QString& Element, TColor Start, TColor Middle, TColor End,
                                TGradientDirection Direction) {
  // Each linear direction maps to fixed relative start and end points. Radial and any other
  // direction get no points attribute.
  const bool Radial = Direction == TGradientDirection::gdRadial;
  const QString Brush =
      Radial ? QStringLiteral("RadialGradientBrush") : QStringLiteral("LinearGradientBrush");
  QString Points;
  switch (Direction) {
  case TGradientDirection::gdTopBottom:
    Points = QStringLiteral(" StartPoint=\"0.5,1\" EndPoint=\"0.5,0\"");
    break;
  case TGradientDirection::gdBottomTop:
    Points = QStringLiteral(" StartPoint=\"0.5,0\" EndPoint=\"0.5,1\"");
    break;
  case TGradientDirection::gdLeftRight:
    Points = QStringLiteral(" StartPoint=\"1,0.5\" EndPoint=\"0,0.5\"");
    break;
  case TGradientDirection::gdRightLeft:
    Points = QStringLiteral(" StartPoint=\"0,0.5\" EndPoint=\"1,0.5\"");
    break;
  default:
    break;
  }
  FStrings.append(QStringLiteral(" <") + Element + QStringLiteral(".Fill>"));
  FStrings.append(QStringLiteral("   <") + Brush + Points + u'>');
  FStrings.append(QStringLiteral("    <GradientStop Offset=\"0\" Color=") + ColorText(Start) +
                  QStringLiteral("/>"));
  // The middle stop is written only when Middle is not clNone. GradientFill always passes clNone,
  // so it gets two stops.
  if (Middle != clNone)
    FStrings.append(QStringLiteral("    <GradientStop Offset=\"0.5\" Color=") + ColorText(Middle) +
                    QStringLiteral("/>"));
  FStrings.append(QStringLiteral("    <GradientStop Offset=\"1\" Color=") + ColorText(End) +
                  QStringLiteral("/>"));
  FStrings.append(QStringLiteral("  </") + Brush + u'>');
  FStrings.append(QStringLiteral(" </") + Element + QStringLiteral(".Fill>"));
}

// ---- primitives ---------------------------------------------------------------------

void TXAMLCanvas::LineTo(int X, int Y) {
  // The line starts at the current position (FX, FY).
  if (!PenClear())
    FStrings.append(QStringLiteral("<Line") + Attribute("X1", FX) + Attribute("X2", X) +
                    Attribute("Y1", FY) + Attribute("Y2", Y) + u' ' + StrokeText() +
                    QStringLiteral("/>"));
  // The position moves to the end point even when the pen is clear and nothing is written.
  MoveTo(X, Y);
}

void TXAMLCanvas::Rectangle(int X0, int Y0, int X1, int Y1) {
  if (BrushClear() && PenClear()) return;
  WriteShape(QStringLiteral("Rectangle"), BoxText(X0, Y0, X1, Y1), true, true);
}

void TXAMLCanvas::FillRect(const TRect& Rect) {
  // Fill only: a rectangle filled this way never gets a stroke.
  if (BrushClear()) return;
  WriteShape(QStringLiteral("Rectangle"), BoxText(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom),
             true, false);
}

// The corner sizes are those of the ellipse rounding the corner: half of each is
// a radius.
void TXAMLCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (BrushClear() && PenClear()) return;
  // Corner sizes are halved into radii, and their sign is ignored: X3 = 10 or -10 gives
  // RadiusX="5".
  WriteShape(QStringLiteral("Rectangle"),
             QStringLiteral(" RadiusX=\"") + ShortNumber(std::abs(double(X3)) / 2) +
                 QStringLiteral("\" RadiusY=\"") + ShortNumber(std::abs(double(Y3)) / 2) + Quote +
                 BoxText(X1, Y1, X2, Y2),
             true, true);
}

void TXAMLCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (BrushClear() && PenClear()) return;
  // Uses the same corner-inclusive box as BoxText, with Height written before Width.
  WriteShape(QStringLiteral("Ellipse"),
             Attribute("Canvas.Left", std::min(X1, X2)) +
                 Attribute("Canvas.Top", std::min(Y1, Y2)) +
                 Attribute("Height", std::abs(std::int64_t(Y2) - Y1) + 1) +
                 Attribute("Width", std::abs(std::int64_t(X2) - X1) + 1),
             true, true);
}

void TXAMLCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.empty() || (BrushClear() && PenClear())) return;
  WriteShape(QStringLiteral("Polygon"), PointsText(Points), true, true);
}

void TXAMLCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.empty() || PenClear()) return;
  WriteShape(QStringLiteral("Polyline"), PointsText(Points), false, true);
}

void TXAMLCanvas::Arc(int Left, int Top, int Right, int Bottom, int StartX, int StartY, int EndX,
                      int EndY) {
  // A box of zero width or height is skipped. The arc path is open and is never filled.
  if (PenClear() || Left == Right || Top == Bottom) return;
  WriteShape(QStringLiteral("Path"),
             QStringLiteral(" Data=\"") +
                 EllipticArcPath(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY, false) +
                 Quote,
             false, true);
}

void TXAMLCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  // The slice starts at the centre and is closed, so it can be filled as well as stroked.
  if ((BrushClear() && PenClear()) || X1 == X2 || Y1 == Y2) return;
  WriteShape(QStringLiteral("Path"),
             QStringLiteral(" Data=\"") + EllipticArcPath(X1, Y1, X2, Y2, X3, Y3, X4, Y4, true) +
                 Quote,
             true, true);
}

void TXAMLCanvas::GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                               TGradientDirection Direction, int, int, int) {
  // Balance and the radial centre are ignored. The rectangle is written without a stroke, whatever
  // the pen.
  FStrings.append(QStringLiteral("<Rectangle") +
                  BoxText(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom) + u'>');
  WriteGradient(QStringLiteral("Rectangle"), StartColor, clNone, EndColor, Direction);
  FStrings.append(QStringLiteral("</Rectangle>"));
}

// ---- pictures -----------------------------------------------------------------------

// Each export has a folder of its own: beside the output file, or a new private
// folder when there is none; names count up within it.
QString TXAMLCanvas::SavePicture(const QImage& Graphic) {
  // With no folder (no target file), a new private folder is made under the temp path. It is kept
  // after this scope, and its absolute path serves both as the place to write and as the
  // reference.
  if (FPictures.Folder.isEmpty()) {
    QTemporaryDir Private(QDir::tempPath() + QStringLiteral("/plotiva-xaml-XXXXXX"));
    Private.setAutoRemove(false);
    FPictures.Folder = FPictures.Reference = Private.path();
  }
  // The folder is made on every picture; mkpath succeeds when it already exists.
  QDir().mkpath(FPictures.Folder);
  QByteArray Bytes = PictureJPEGBytes(Graphic);
  QString Extension = QStringLiteral("jpg");
  // An empty JPEG result falls back to PNG, encoded into the same byte array through an in-memory
  // buffer.
  if (Bytes.isEmpty()) {
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Graphic.save(&Buffer, "PNG");
    Extension = QStringLiteral("png");
  }
  // The counter is incremented before use, so names run Graphic1.jpg, Graphic2.png and so on
  // within one paint.
  const QString Name = QStringLiteral("Graphic%1.%2").arg(++IGraphicCounter).arg(Extension);
  const QString Path = FPictures.Folder + u'/' + Name;
  SaveFile(Path, Bytes);
  FPictureFiles.append(Path);
  // The returned text is the reference form, for example "chart_files/Graphic1.jpg" when the
  // output is chart.xaml, so the XAML points relative to itself.
  return FPictures.Reference + u'/' + Name;
}

void TXAMLCanvas::Draw(int X, int Y, const QImage& Graphic) {
  // The box is corner-inclusive: a 100×50 image at (10, 20) gives (10, 20, 109, 69), which BoxText
  // writes back as Width 100 and Height 50. SatAdd keeps the corner from overflowing.
  StretchDraw(MakeRect(X, Y, SatAdd(X, Graphic.width() - 1), SatAdd(Y, Graphic.height() - 1)),
              Graphic);
}

void TXAMLCanvas::StretchDraw(const TRect& Rect, const QImage& Graphic) {
  // A null image writes no element and saves no file.
  if (Graphic.isNull()) return;
  FStrings.append(QStringLiteral("<Rectangle") +
                  BoxText(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom) + u'>');
  FStrings.append(QStringLiteral(" <Rectangle.Fill>"));
  FStrings.append(QStringLiteral("  <ImageBrush ImageSource=\"") + XMLEscape(SavePicture(Graphic)) +
                  QStringLiteral("\"/>"));
  FStrings.append(QStringLiteral(" </Rectangle.Fill>"));
  FStrings.append(QStringLiteral("</Rectangle>"));
}

// ---- text ---------------------------------------------------------------------------

void TXAMLCanvas::DrawText(int X, int Y, const QString& Text, double) {
  // The angle is ignored. WriteText runs once for each copy DrawTextCopies asks for, each with its
  // own position and colour.
  DrawTextCopies(X, Y, [&](int CX, int CY, TColor Color) { WriteText(CX, CY, Text, Color); });
}

void TXAMLCanvas::WriteText(int X, int Y, const QString& Text, TColor Color) {
  const int Align = HorizontalAlign(TextAlign());
  // Centred text is moved left by half its width and right-aligned text by its full width. The top
  // is then dropped by the rounded TopDrop, and both coordinates are written one pixel further in.
  if (Align == TA_CENTER)
    X = SatAdd(X, -TextWidth(Text) / 2);
  else if (Align == TA_RIGHT)
    X = SatAdd(X, -TextWidth(Text));
  Y = SatAdd(Y, KelRound(TopDrop()));
  const QString K = ColorText(Color);
  // The font size is scaled by 1.4 and rounded: 10 gives FontSize="14".
  QString Line = QStringLiteral("<TextBlock") + Attribute("Canvas.Left", std::int64_t(X) + 1) +
                 Attribute("Canvas.Top", std::int64_t(Y) + 1) + QStringLiteral(" Foreground=") + K +
                 QStringLiteral(" FontFamily=\"") + XMLEscape(Font().Name()) + Quote +
                 Attribute("FontSize", KelRound(Font().Size() * 1.4)) + u' ';
  const TFontStyles Style = Font().Style();
  if (Style & fsBold) Line += QStringLiteral(" FontWeight=\"Bold\"");
  if (Style & fsItalic) Line += QStringLiteral(" FontStyle=\"Italic\"");
  // FontStretch is written only when the last chart font has a non-zero inter-character size.
  if (const TKelFont* Chart = LastFont(); Chart && Chart->InterCharSize() != 0)
    Line += QStringLiteral(" FontStretch=\"") + StretchName(Chart->InterCharSize()) + Quote;
  // A text background is written only in opaque mode with a colour other than clAutoColor.
  if (BackMode() == TCanvasBackMode::cbmOpaque && BackColor() != clAutoColor)
    Line += QStringLiteral(" Background=") + ColorText(BackColor());
  FStrings.append(Line + u'>');
  // The escaped text is the element content, on a line of its own.
  FStrings.append(XMLEscape(Text));
  // The underline pen uses the same colour text as the foreground.
  if (Style & fsUnderline)
    FStrings.append(
        {QStringLiteral("<TextBlock.TextDecorations>"),
         QStringLiteral("    <TextDecorationCollection>"), QStringLiteral("      <TextDecoration"),
         QStringLiteral("        PenThicknessUnit=\"FontRecommended\">"),
         QStringLiteral("        <TextDecoration.Pen>"),
         QStringLiteral("          <Pen Brush=") + K + QStringLiteral(" Thickness=\"1\" />"),
         QStringLiteral("        </TextDecoration.Pen>"), QStringLiteral("      </TextDecoration>"),
         QStringLiteral("    </TextDecorationCollection>"),
         QStringLiteral("  </TextBlock.TextDecorations>")});
  FStrings.append(QStringLiteral("</TextBlock>"));
}

// ---- TXAMLExportFormat --------------------------------------------------------------

void TXAMLExportFormat::TargetFile(const QString& FileName) {
  FTargetFile = FileName;
}

QStringList TXAMLExportFormat::Lines() {
  TXAMLPictureFolder Pictures;
  // Target "/out/chart.xaml" gives Reference "chart_files" and Folder "/out/chart_files".
  if (!FTargetFile.isEmpty()) {
    const QFileInfo Target(FTargetFile);
    Pictures.Reference = Target.completeBaseName() + QStringLiteral("_files");
    Pictures.Folder = Target.absolutePath() + u'/' + Pictures.Reference;
    // Clearing the target means a later call without a new TargetFile uses a private temp folder
    // instead.
    FTargetFile.clear(); // a later copy or stream has no file beside it
  }
  QStringList Result = {QStringLiteral("<!-- Plotiva Office " PLOTIVA_VERSION " -->")};
  // Prepare runs before the canvas is built. The canvas then appends below the comment line
  // already in Result.
  Prepare();
  TXAMLCanvas Canvas(Result, Panel->Name(), std::move(Pictures));
  PaintLines(Canvas);
  return Result;
}

} // namespace plotiva
