/*
 * Turns a chart into JavaScript for the Kel script library, optionally wrapped in a complete HTML
 * page. Lines builds the text in a fixed order: an optional page head, the chart object, the panel
 * fill and gradient, the titles, one block per series, then the legend, layout and the user's
 * custom code, and finally the draw call. The first series with no script type replaces the whole
 * body with a notice annotation. Before any series is written, the chart is painted at the export
 * size on a TLayoutCanvas, which sets the chart rectangle, axis ranges and pie box that the page
 * reuses. TargetFile copies the two library scripts beside a full page when no script folder is
 * set.
 */
#include "export/JavascriptExport.h"

#include "canvas/Gradient.h"
#include "canvas/KelFont.h"
#include "core/Color.h"
#include "core/SaveFile.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/SeriesData.h"
#include "export/EPSCanvas.h"
#include "export/VectorExport.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <cmath>

namespace plotiva {

namespace {

const QString Indent = QStringLiteral("  ");

// The series classes the script draws, by class name.
const std::pair<const char*, const char*> SeriesTypes[] = {{"TLineSeries", "Line"},
                                                           {"THorizLineSeries", "HorizLine"},
                                                           {"TAreaSeries", "Area"},
                                                           {"THorizAreaSeries", "HorizArea"},
                                                           {"TBarSeries", "Bar"},
                                                           {"THorizBarSeries", "HorizBar"},
                                                           {"TPieSeries", "Pie"},
                                                           {"TDonutSeries", "Donut"},
                                                           {"TBubbleSeries", "Bubble"},
                                                           {"TCandleSeries", "Candle"},
                                                           {"TVolumeSeries", "Volume"},
                                                           {"TGanttSeries", "Gantt"},
                                                           {"TCircularGauge", "CircularGauge"}};

// JavascriptIdentifier refuses these names, so a chart, series or value list named after a keyword
// or one of the globals NaN, Infinity or undefined gets its fallback instead.
const char* const ReservedWords[] = {
    "break",  "case",     "catch",    "class",  "const",  "continue",   "debugger", "default",
    "delete", "do",       "else",     "enum",   "export", "extends",    "false",    "finally",
    "for",    "function", "if",       "import", "in",     "instanceof", "let",      "new",
    "null",   "return",   "super",    "switch", "this",   "throw",      "true",     "try",
    "typeof", "var",      "void",     "while",  "with",   "yield",      "await",    "static",
    "NaN",    "Infinity", "undefined"};

// The colour as drawn: automatic colours take Automatic, "none" is transparent.
QString ColorText(TColor Color, TColor Automatic = clBlack) {
  if (Color == clNone) return QStringLiteral("transparent");
  return HexColorText(Color == clAutoColor ? Automatic : Color);
}

QString Quoted(const QString& Text) {
  return u'"' + JavascriptString(Text) + u'"';
}

QString Bool(bool Value) {
  return Value ? QStringLiteral("true") : QStringLiteral("false");
}

// The values, null points as null.
QString Numbers(const TChartSeries& Series, const TChartValueList& List) {
  QString Result;
  Result.reserve(List.Count() * 6);
  for (int i = 0; i < List.Count(); ++i) {
    if (i > 0) Result += u',';
    // Only the mandatory list reports nulls. The other lists still print their stored numbers at a
    // null point, so every array keeps one entry per point.
    Result += &List == &Series.MandatoryValueList() && Series.IsNull(i)
                  ? QStringLiteral("null")
                  : JavascriptNumber(List.Value(i));
  }
  return Result;
}

void GradientLines(QStringList& Out, const QString& Prefix, const TKelGradient& Gradient) {
  // Top-to-bottom is the starting value, so gdTopBottom and any direction not matched below are
  // written as "topbottom".
  QString Direction = QStringLiteral("topbottom");
  switch (Gradient.Direction()) {
  case TGradientDirection::gdBottomTop:
    Direction = QStringLiteral("bottomtop");
    break;
  case TGradientDirection::gdLeftRight:
    Direction = QStringLiteral("leftright");
    break;
  case TGradientDirection::gdRightLeft:
    Direction = QStringLiteral("rightleft");
    break;
  case TGradientDirection::gdRadial:
    Direction = QStringLiteral("radial");
    break;
  case TGradientDirection::gdDiagonalUp:
    Direction = QStringLiteral("diagonalup");
    break;
  case TGradientDirection::gdDiagonalDown:
    Direction = QStringLiteral("diagonaldown");
    break;
  default:
    break;
  }
  Out << Indent + Prefix + QStringLiteral(".colors = [\"") + ColorText(Gradient.StartColor()) +
             QStringLiteral("\", \"") + ColorText(Gradient.EndColor()) + QStringLiteral("\"];")
      << Indent + Prefix + QStringLiteral(".direction = \"") + Direction + QStringLiteral("\";")
      << Indent + Prefix + QStringLiteral(".visible = ") + Bool(Gradient.Visible()) + u';';
}

// A gradient that was never made is an invisible one.
void PanelGradientLines(QStringList& Out, const QString& Prefix, const TKelGradient* Gradient) {
  TKelGradient Plain;
  GradientLines(Out, Prefix, Gradient ? *Gradient : Plain);
}

void TitleLines(QStringList& Out, const QString& Prefix, const TChartTitle& Title) {
  QStringList Escaped;
  // Each text line is escaped separately and the lines are joined with the two characters
  // backslash and n, so the script string holds real line breaks.
  for (const QString& Line : Title.Text())
    Escaped << JavascriptString(Line);
  const TKelFont& Font = Title.Font();
  QString Styles;
  if (Font.Style() & fsBold) Styles += QStringLiteral(" bold");
  if (Font.Style() & fsItalic) Styles += QStringLiteral(" italic");
  // The font size is converted from points to CSS pixels at 96 per inch: 12 pt gives
  // KelRound(16.0) = 16, written together with the styles as "16px bold italic Arial".
  Out << Indent + Prefix + QStringLiteral(".text=\"") + Escaped.join(QStringLiteral("\\n")) +
             QStringLiteral("\";")
      << Indent + Prefix + QStringLiteral(".format.font.style=") +
             Quoted(QString::number(KelRound(Font.Size() * 96 / 72.0)) + QStringLiteral("px") +
                    Styles + u' ' + Font.Name()) +
             u';'
      << Indent + Prefix + QStringLiteral(".format.font.fill=\"") + ColorText(Font.Color()) +
             QStringLiteral("\";")
      << Indent + Prefix + QStringLiteral(".visible=") + Bool(Title.ShouldDraw()) + u';';
}

void SeriesLines(QStringList& Out, const QString& Chart, const TChartSeries& Series,
                 const QString& Variable, const QString& Type) {
  const QString V = Indent + Variable;
  Out << Indent + QStringLiteral("var ") + Variable + u'=' + Chart +
             QStringLiteral(".addSeries(new Kel.") + Type + QStringLiteral("());")
      << V + QStringLiteral(".title=") + Quoted(SeriesTitle(Series)) + u';';
  // The fill statement is built once and written in exactly one place: here, before the data, for
  // a colour the user stored, or at the end for an automatic colour.
  const QString Fill = V + QStringLiteral(".format.fill=\"") + ColorText(Series.SeriesColor()) +
                       QStringLiteral("\";");
  if (Series.StoredColor() != clAutoColor) Out << Fill;
  Out << V + QStringLiteral(".colorEach=\"") +
             (Series.ColorEachPoint() ? QStringLiteral("yes") : QStringLiteral("no")) +
             QStringLiteral("\";");
  const int Count = Series.Count();
  if (Count > 0) {
    // The flags decide which optional arrays follow. Values are always written when there are
    // points, and x only when tfNoMandatory is set.
    const std::uint8_t Flags = SeriesDataFlags(Series);
    Out << V + QStringLiteral(".data.values=[") + Numbers(Series, Series.MandatoryValueList()) +
               QStringLiteral("];");
    if (Flags & tfNoMandatory)
      Out << V + QStringLiteral(".data.x=[") + Numbers(Series, Series.NotMandatoryValueList()) +
                 QStringLiteral("];");
    // The values of further lists (open, high, low, radius, end ...).
    for (const auto& List : Series.ValuesList()) {
      // The two main lists were already written as values and x, so they are skipped here.
      if (List.get() == &Series.MandatoryValueList() ||
          List.get() == &Series.NotMandatoryValueList())
        continue;
      // A lowercased list name that is not a valid identifier gets the empty fallback, and its
      // array is left out; a list named "High" becomes the key "high".
      const QString Key = JavascriptIdentifier(List->Name().toLower(), QString());
      if (!Key.isEmpty())
        Out << V + QStringLiteral(".data.") + Key + QStringLiteral("=[") + Numbers(Series, *List) +
                   QStringLiteral("];");
    }
    // Points coloured one by one are drawn in the colours the chart gives them.
    if ((Flags & tfColor) || Series.ColorEachPoint()) {
      QStringList Colors;
      for (int i = 0; i < Count; ++i)
        Colors << u'"' + ColorText(Series.GetValueColor(i), Series.SeriesColor()) + u'"';
      Out << V + QStringLiteral(".palette=[") + Colors.join(u',') + QStringLiteral("];");
    }
    if (Flags & tfLabel) {
      QStringList Labels;
      for (int i = 0; i < Count; ++i)
        Labels << Quoted(Series.Labels().Label(i));
      Out << V + QStringLiteral(".data.labels=[") + Labels.join(u',') + QStringLiteral("];");
    }
  }
  Out << V + QStringLiteral(".marks.visible=") + Bool(Series.Marks().Visible()) + u';';
  // The colour the chart chose for it, so that the page draws the same.
  if (Series.StoredColor() == clAutoColor) Out << Fill;
}

const char* LegendPosition(TLegendAlignment Alignment) {
  switch (Alignment) {
  case TLegendAlignment::laLeft:
    return "left";
  case TLegendAlignment::laTop:
    return "top";
  case TLegendAlignment::laBottom:
    return "bottom";
  default:
    // Any alignment other than left, top and bottom is written as "right".
    return "right";
  }
}

// A canvas for laying the chart out at the page's size: its lines are thrown
// away, the boxes of the slices it draws are kept.
class TLayoutCanvas : public TEPSCanvas {
public:
  TLayoutCanvas() : TEPSCanvas(FLines) {}
  using TEPSCanvas::Pie;
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override {
    // The slice's bounding box is taken from its first two corners and normalised so Left <= Right
    // and Top <= Bottom, whatever order the corners come in.
    const TRect Box =
        MakeRect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
    // PieBox starts empty, so a zero width means no slice has been seen yet; later slices widen it
    // to the union. For example, (10,10,110,110) followed by (20,20,120,120) gives
    // (10,10,120,120).
    PieBox = PieBox.Width() > 0
                 ? MakeRect(std::min(PieBox.Left, Box.Left), std::min(PieBox.Top, Box.Top),
                            std::max(PieBox.Right, Box.Right), std::max(PieBox.Bottom, Box.Bottom))
                 : Box;
    TEPSCanvas::Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  }
  TRect PieBox{};

private:
  QStringList FLines;
};

// Where the chart lies and what its axes span at the page's size, so that the
// page draws at the positions the chart has.
void LayoutLines(QStringList& Out, const QString& Chart, TCustomAxisPanel& Panel) {
  // ChartRect holds the values left by the layout paint in Lines, which runs before this; it is
  // written as [left,top,right,bottom].
  const TRect& R = Panel.ChartRect;
  Out << Indent + Chart + QStringLiteral(".chartRect=[") + QString::number(R.Left) + u',' +
             QString::number(R.Top) + u',' + QString::number(R.Right) + u',' +
             QString::number(R.Bottom) + QStringLiteral("];");
  // Only the left and bottom axes are written, and a missing axis is skipped; each axis gives its
  // IMinimum and IMaximum as set by that paint.
  const std::pair<const char*, TChartAxis*> Axes[] = {{"left", Panel.LeftAxis()},
                                                      {"bottom", Panel.BottomAxis()}};
  for (const auto& [Name, Axis] : Axes)
    if (Axis)
      Out << Indent + Chart + QStringLiteral(".axes.") + QLatin1String(Name) +
                 QStringLiteral(".setMinMax(") + JavascriptNumber(Axis->IMinimum) + u',' +
                 JavascriptNumber(Axis->IMaximum) + QStringLiteral(");");
}

bool IsRound(const QString& Type) {
  // Lines counts these round types over all series, so a series is given its circle only when
  // exactly one of them is present.
  return Type == QLatin1String("Pie") || Type == QLatin1String("Donut") ||
         Type == QLatin1String("CircularGauge");
}

} // namespace

QString JavascriptSeriesType(const TChartSeries& Series) {
  // This walks from the series' own class up through its parents and returns the first one listed.
  // A class derived from TBarSeries that is not listed itself is drawn as "Bar"; the result is
  // empty when no ancestor is listed.
  for (const TClassInfo* Class = &Series.ClassInfo(); Class; Class = Class->Parent)
    for (const auto& [Name, Type] : SeriesTypes)
      if (Class->Name == QLatin1String(Name)) return QString::fromLatin1(Type);
  return {};
}

QString JavascriptString(const QString& Text) {
  QString Result;
  Result.reserve(Text.size());
  for (const QChar C : Text) {
    const char16_t U = C.unicode();
    switch (U) {
    case u'\\':
      Result += QStringLiteral("\\\\");
      break;
    case u'"':
      Result += QStringLiteral("\\\"");
      break;
    case u'\'':
      Result += QStringLiteral("\\'");
      break;
    case u'\n':
      Result += QStringLiteral("\\n");
      break;
    case u'\r':
      Result += QStringLiteral("\\r");
      break;
    default:
      if (U < 0x20 || U == 0x2028 || U == 0x2029 || U == u'<' || U == u'>' || U == u'&')
        Result += QStringLiteral("\\u") + QString::number(U, 16).rightJustified(4, u'0').toUpper();
      else
        Result += C;
    }
  }
  return Result;
}

QString JavascriptIdentifier(const QString& Name, const QString& Fallback) {
  const auto Start = [](QChar C) { return C.isLetter() || C == u'_' || C == u'$'; };
  // Valid requires a letter, "_" or "$" first, at most 200 characters, and every character an
  // ASCII letter, digit, "_" or "$"; the test below 0x80 drops non-ASCII letters that isLetter
  // accepts. So "Series1" is kept, while "1st", "my chart" and "class" give Fallback.
  bool Valid = !Name.isEmpty() && Start(Name[0]) && Name.size() <= 200;
  for (const QChar C : Name)
    Valid = Valid && (Start(C) || C.isDigit()) && C.unicode() < 0x80;
  for (const char* Word : ReservedWords)
    Valid = Valid && Name != QLatin1String(Word);
  return Valid ? Name : Fallback;
}

QString JavascriptNumber(double Value) {
  // NaN and the infinities are written as the script's own literals before ShortNumber is reached.
  if (std::isnan(Value)) return QStringLiteral("NaN");
  if (std::isinf(Value))
    return Value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  return ShortNumber(Value);
}

// ---- TJavascriptExportFormat --------------------------------------------------------

QStringList TJavascriptExportFormat::Lines(const TJavascriptOptions& AOptions) {
  // Prepare fills a zero Width or Height before the layout paint and the canvas element use them.
  // The flag is reset so that each call checks the series again.
  Prepare();
  FEmptiedChart = false;
  // Chart is null when the panel is not a chart; then only the panel's gradient, its fill and the
  // draw call are written.
  auto* Chart = dynamic_cast<TCustomChart*>(Panel);
  // An unusable chart name falls back to "Chart1". The canvas name is used as given, quoted or
  // XML-escaped wherever it is written.
  const QString C = JavascriptIdentifier(AOptions.ChartName, QStringLiteral("Chart1"));
  const QString Canvas = AOptions.CanvasName;
  // A non-empty script folder gets a trailing "/" so the script file names can be appended; an
  // empty folder makes the page load the scripts from its own folder.
  const QString Folder =
      AOptions.SourceScriptPath.isEmpty()
          ? QString()
          : AOptions.SourceScriptPath +
                (AOptions.SourceScriptPath.endsWith(u'/') ? QString() : QStringLiteral("/"));
  QStringList Head;
  // The page head declares the chart variable globally and opens draw(), which the tail closes and
  // the body's onload calls.
  if (AOptions.DoFullPage)
    Head << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<head>")
         << QStringLiteral("<meta charset=\"utf-8\">")
         << QStringLiteral("<style>body { margin: 0 }</style>")
         << QStringLiteral("<title>") + XMLEscape(Panel->Name()) + QStringLiteral("</title>")
         << QStringLiteral("<script src=\"") + XMLEscape(Folder) +
                QStringLiteral("plotiva.js\" type=\"text/javascript\"></SCRIPT>")
         << QStringLiteral("<script src=\"") + XMLEscape(Folder) +
                QStringLiteral("plotiva-extras.js\" type=\"text/javascript\"></SCRIPT>")
         << QStringLiteral("<script type=\"text/javascript\">") << QStringLiteral("var ") + C + u';'
         << QStringLiteral("function draw() {");
  const QString ChartLine =
      Indent + C + QStringLiteral("=new Kel.Chart(") + Quoted(Canvas) + QStringLiteral(");");

  QStringList Body;
  Body << ChartLine;
  const auto* Extended = dynamic_cast<TCustomKelPanelExtended*>(Panel);
  PanelGradientLines(Body, C + QStringLiteral(".panel.format.gradient"),
                     Extended ? Extended->ExistingGradient() : nullptr);
  Body << Indent + C + QStringLiteral(".panel.format.fill=\"") +
              ColorText(Panel->Color(), clWhite) + QStringLiteral("\";");
  // The chart laid out at the page's size first.
  TLayoutCanvas Layout;
  // Painting at the export size first sets the chart rectangle, axis ranges and pie box that
  // LayoutLines and the circle statement read later.
  if (Chart) PaintThroughCanvas(*Chart, Layout, Width, Height);
  int RoundSeries = 0;
  if (Chart) {
    // All series are counted before any is written, because the circle rule needs the total.
    for (int i = 0; i < Chart->SeriesCount(); ++i)
      RoundSeries += IsRound(JavascriptSeriesType(*Chart->Series(i)));
    TitleLines(Body, C + QStringLiteral(".title"), Chart->Title());
    TitleLines(Body, C + QStringLiteral(".footer"), Chart->Foot());
    // The loop stops at the first series without a script type, and the body written so far is
    // then discarded.
    for (int i = 0; i < Chart->SeriesCount() && !FEmptiedChart; ++i) {
      const TChartSeries& Series = *Chart->Series(i);
      const QString Type = JavascriptSeriesType(Series);
      if (Type.isEmpty()) {
        FEmptiedChart = true;
        break;
      }
      // A series whose name is not a usable identifier becomes Series1, Series2 and so on, by its
      // 1-based position.
      const QString Variable =
          JavascriptIdentifier(Series.Name(), QStringLiteral("Series%1").arg(i + 1));
      SeriesLines(Body, C, Series, Variable, Type);
      // A single pie is drawn in the chart's own ellipse.
      if (IsRound(Type) && RoundSeries == 1 && Layout.PieBox.Width() > 0) {
        const TRect& B = Layout.PieBox;
        Body << Indent + Variable +
                    QStringLiteral(".circle=[%1,%2,%3,%4];")
                        .arg(B.Left)
                        .arg(B.Top)
                        .arg(B.Right)
                        .arg(B.Bottom);
      }
    }
  }
  if (FEmptiedChart) {
    // Only the chart line is kept. The panel colours, titles and series are replaced by a notice
    // annotation, and the legend, layout and custom code are skipped.
    Body = QStringList{
        ChartLine,
        Indent + QStringLiteral("a2=new Kel.Annotation(") + C + QStringLiteral(");"),
        Indent + QStringLiteral("a2.format.fill=\"orange\";"),
        Indent + QStringLiteral("a2.format.stroke.color=\"blue\";"),
        Indent + QStringLiteral("a2.format.font.style=\"18px Arial\";"),
        Indent + QStringLiteral("a2.format.font.fill=\"brown\";"),
        Indent + QStringLiteral("a2.text=\"One of the Series Types you have selected\\nis not "
                                "implemented yet for Javascript.\";"),
        Indent + QStringLiteral("a2.position.x=100;"),
        Indent + QStringLiteral("a2.position.y=50;"),
        Indent + C + QStringLiteral(".tools.add(a2);")};
  } else if (Chart) {
    Body << Indent + C + QStringLiteral(".legend.position=\"") +
                QLatin1String(LegendPosition(Chart->Legend().Alignment())) + QStringLiteral("\";");
    Body << Indent + C + QStringLiteral(".legend.visible=") + Bool(Chart->Legend().Visible()) +
                u';';
    PanelGradientLines(Body, C + QStringLiteral(".legend.format.gradient"),
                       Chart->Legend().Brush().ExistingGradient());
    LayoutLines(Body, C, *Chart);
    // The custom code lines go in unchanged, after the layout and before the draw call.
    Body << AOptions.CustomCode;
  }
  Body << Indent + C + QStringLiteral(".draw();");

  QStringList Result = Head + Body;
  // The tail closes draw() and the script, then adds a canvas whose id is the name passed to
  // Kel.Chart and whose size is the export's Width and Height.
  if (AOptions.DoFullPage)
    Result << QStringLiteral("}") << QStringLiteral("</script>") << QStringLiteral("</HEAD>")
           << QStringLiteral("<BODY onload=\"draw()\">")
           << QStringLiteral("<canvas id=\"") + XMLEscape(Canvas) + QStringLiteral("\" width=\"") +
                  QString::number(Width) + QStringLiteral("\" height=\"") +
                  QString::number(Height) + QStringLiteral("\">")
           << QStringLiteral("This browser does not seem to support HTML5 Canvas.")
           << QStringLiteral("</canvas>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
  return Result;
}

void TJavascriptExportFormat::SaveToStream(QIODevice& Stream) {
  // Without explicit options, the format's own FOptions are used.
  SaveToStream(Stream, FOptions);
}

void TJavascriptExportFormat::SaveToStream(QIODevice& Stream, TKelExportOptions& AOptions) {
  // Options of any other type fall back to FOptions instead of failing.
  const auto* Given = dynamic_cast<const TJavascriptOptions*>(&AOptions);
  WriteAllBytes(Stream, JoinLinesCrLf(Lines(Given ? *Given : FOptions)));
}

void TJavascriptExportFormat::DoCopyToClipboard() {
  // The clipboard gets the CR LF-joined lines of Lines(), decoded as UTF-8 text.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(JoinLinesCrLf(Lines())));
}

void TJavascriptExportFormat::TargetFile(const QString& FileName) {
  // The scripts are copied only for a full page that loads them from its own folder; with a script
  // folder set, or for a bare script, nothing is written. SaveToFile calls this before saving, so
  // the head's relative script paths resolve next to the page.
  if (!FOptions.SourceScriptPath.isEmpty() || !FOptions.DoFullPage) return;
  const QString Folder = QFileInfo(FileName).absolutePath();
  SaveFile(Folder + QStringLiteral("/plotiva.js"), PlotivaScript());
  SaveFile(Folder + QStringLiteral("/plotiva-extras.js"), PlotivaExtrasScript());
}

} // namespace plotiva
