// Axis drawing as structure (ticks, grid, minor ticks, label positions per angle),
// the room axes take on a small chart with long labels, and rendered pictures.
#include "AxisTestSupport.h"
#include "core/Math.h"
#include "engine/HeadlessHost.h"
#include "support/Segments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Keeps the recorded line segments whose call carries the given element name, such as "Bottom" or
// "Left".
std::vector<TSegment> Segments(const TRecordingCanvas& C, const QString& Element) {
  return RecordedSegments(C,
                          [&](const TCanvasCall& Call) { return Call.Elements.contains(Element); });
}

// Collects plain and rotated label texts for one element in drawing order. The tests rely on that
// order, with index 0 being the first label drawn.
std::vector<TCanvasCall> TextsIn(const TRecordingCanvas& C, const QString& Element) {
  std::vector<TCanvasCall> Result;
  for (const TCanvasCall& Call : C.Calls)
    if ((Call.Op == "TextOut" || Call.Op == "RotateLabel") && Call.Elements.contains(Element))
      Result.push_back(Call);
  return Result;
}

// Axes show labels for the series that use them.
void AddUser(TChart& Chart) {
  // Gives the axes one series with a single point at (0, 0), so that they have a user and draw
  // their labels.
  auto* S = new TChartSeries(&Chart);
  S->SetParentChart(&Chart);
  S->AddXY(0, 0);
}

// A 400 x 250 chart in 2D without legend, bottom 0..100 and left 0..50.
struct TDrawnChart : TAxisChart {
  TDrawnChart() {
    // SupportsID is set before anything is drawn. The tests below select calls by their Elements
    // tags.
    Canvas->SupportsID = true;
    AddUser(Chart);
    Chart.Legend().SetVisible(false);
    Chart.BottomAxis()->SetMinMax(0, 100);
    Chart.LeftAxis()->SetMinMax(0, 50);
    Chart.TopAxis()->SetVisible(false);
    Chart.RightAxis()->SetVisible(false);
  }
  void Paint() {
    // Clears the recorded calls, so counts after a repaint see only that paint.
    Canvas->Clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  }
};

} // namespace

TEST(AxisDraw, TicksGridAndMinorTicksOfTheBottomAxis) {
  TDrawnChart T;
  T.Paint();
  const TRect R = T.Chart.ChartRect;
  // Maps a bottom-axis value onto the plot width. For example, with Left 30 and Right 390, the
  // value 10 maps to 30 + Round(10 * 360 / 100) = 66.
  const auto X = [&](double V) { return R.Left + KelRound(V * (R.Right - R.Left) / 100.0); };
  int Ticks = 0, Grid = 0, Minor = 0;
  std::vector<int> GridX;
  for (const TSegment& S : Segments(*T.Canvas, "Bottom")) {
    // Only vertical segments matter here: grid lines, ticks and minor ticks. The horizontal axis
    // line is skipped.
    if (S.From.X != S.To.X) continue; // the axis line
    if (S.Call.PenStyle == TPenStyle::psDot) {
      ++Grid;
      GridX.push_back(S.From.X);
      EXPECT_EQ(S.From.Y, R.Top);
      EXPECT_EQ(S.To.Y, R.Bottom);
    } else if (S.To.Y - S.From.Y == 4) {
      EXPECT_EQ(S.From.Y, R.Bottom);
      ++Ticks;
    } else if (S.To.Y - S.From.Y == 2) {
      ++Minor;
      EXPECT_GT(S.From.X, R.Left);
      EXPECT_LT(S.From.X, R.Right);
    }
  }
  EXPECT_EQ(Ticks, 11) << "0, 10, ..., 100";
  EXPECT_EQ(Grid, 9) << "grid lines only strictly inside the span";
  for (int V = 10; V <= 90; V += 10)
    EXPECT_NE(std::find(GridX.begin(), GridX.end(), X(V)), GridX.end()) << V;
  // The span 0 to 100 in steps of 10 has 10 gaps, and 3 minor ticks per gap gives 30.
  EXPECT_EQ(Minor, 30) << "three per gap, none outside the span";

  // Both settings are set to zero to check the edge case: a DrawEvery of 0 must not divide or
  // skip, and a minor count of 0 removes them all.
  T.Chart.BottomAxis()->Grid().SetDrawEvery(0);
  T.Chart.BottomAxis()->SetMinorTickCount(0);
  T.Paint();
  Grid = Minor = 0;
  for (const TSegment& S : Segments(*T.Canvas, "Bottom")) {
    if (S.From.X != S.To.X) continue;
    if (S.Call.PenStyle == TPenStyle::psDot)
      ++Grid;
    else if (S.To.Y - S.From.Y == 2)
      ++Minor;
  }
  EXPECT_EQ(Grid, 9) << "DrawEvery 0 acts as 1";
  EXPECT_EQ(Minor, 0) << "MinorTickCount 0: no minor ticks";
}

TEST(AxisDraw, LabelPositionsPerAngle) {
  struct TCase {
    int Angle;
    QString Op;
    int DX, DY; // from (tick, labels position)
    int Align;
  };
  // Bottom axis, text height 12: the labels start 7 pixels below the axis line
  // (tick 4 and a gap of half a line, 6 + 1 - 4 = 3).
  const TCase Cases[] = {
      {0, "TextOut", 0, 0, TA_CENTER | TA_TOP},
      {90, "RotateLabel", -12, 0, TA_RIGHT | TA_TOP},    // X -= h, -= h, += h
      {270, "RotateLabel", 6, 0, TA_LEFT | TA_TOP},      // X += hh, -= -h, += -h
      {180, "RotateLabel", 0, 0, TA_CENTER | TA_BOTTOM}, // Y -= -h, += -h
  };
  for (const TCase& C : Cases) {
    // A fresh chart for each angle, so the label size and position from one angle cannot carry
    // into the next.
    TDrawnChart T;
    T.Chart.BottomAxis()->SetLabelsAngle(C.Angle);
    T.Paint();
    const TRect R = T.Chart.ChartRect;
    const std::vector<TCanvasCall> Texts = TextsIn(*T.Canvas, "Bottom");
    ASSERT_FALSE(Texts.empty()) << C.Angle;
    // The first label drawn is the highest value, at the right end.
    EXPECT_EQ(Texts[0].Op, C.Op) << C.Angle;
    EXPECT_EQ(Texts[0].Text, "100");
    // The anchor point is measured from the axis's right end at the labels row. The DX and DY in
    // each case hold the shift that the angle adds, in multiples of the 12-pixel text height.
    EXPECT_EQ(Texts[0].Points[0], (TPoint{R.Right + C.DX, R.Bottom + 7 + C.DY})) << C.Angle;
    EXPECT_EQ(Texts[0].TextAlign, C.Align) << C.Angle;
    EXPECT_TRUE(Texts[0].Elements.contains("Labels"));
  }
  // Left axis at angle 0: right-top, 6 pixels left of the line, centred on the value.
  TDrawnChart T;
  T.Paint();
  const TRect R = T.Chart.ChartRect;
  const std::vector<TCanvasCall> Left = TextsIn(*T.Canvas, "Left");
  ASSERT_FALSE(Left.empty());
  EXPECT_EQ(Left[0].Text, "50");
  // With text height 12, centring "50" on the top value puts the anchor 6 above R.Top. The 6 to
  // the left is the gap from the axis line.
  EXPECT_EQ(Left[0].Points[0], (TPoint{R.Left - 6, R.Top - 6}));
  EXPECT_EQ(Left[0].TextAlign, TA_RIGHT | TA_TOP);
  T.Chart.LeftAxis()->SetLabelsAlign(TAxisLabelAlign::alOpposite);
  T.Paint();
  const int Band = 12; // "50" and "45": two characters of 6 pixels
  // alOpposite moves the anchor left by the widest label's width and switches to left alignment,
  // so the labels keep their right edges in one column.
  EXPECT_EQ(TextsIn(*T.Canvas, "Left")[0].Points[0],
            (TPoint{T.Chart.ChartRect.Left - 6 - Band, T.Chart.ChartRect.Top - 6}));
  EXPECT_EQ(TextsIn(*T.Canvas, "Left")[0].TextAlign, TA_LEFT | TA_TOP);
}

TEST(AxisDraw, AlternateRowsAndExponents) {
  TDrawnChart T;
  T.Chart.BottomAxis()->SetLabelsAlternate(true);
  T.Paint();
  const std::vector<TCanvasCall> Texts = TextsIn(*T.Canvas, "Bottom");
  ASSERT_GE(Texts.size(), 3u);
  const int Row = Texts[0].Points[0].Y;
  for (std::size_t i = 0; i < Texts.size(); ++i)
    EXPECT_EQ(Texts[i].Points[0].Y, Row + (i % 2 == 0 ? 0 : 12)) << "one line further out, " << i;

  TDrawnChart E;
  E.Chart.LeftAxis()->SetAxisValuesFormat("0E+0");
  E.Chart.LeftAxis()->SetLabelsExponent(true);
  E.Chart.LeftAxis()->SetMinMax(0, 50000);
  E.Paint();
  const std::vector<TCanvasCall> Left = TextsIn(*E.Canvas, "Left");
  ASSERT_GE(Left.size(), 2u);
  // With LabelsExponent on, "5E+4" is split into two texts: the mantissa and the exponent.
  EXPECT_EQ(Left[0].Text, "5") << "the mantissa of 5E+4";
  EXPECT_EQ(Left[1].Text, "+4");
  // Raised by (12 - 1) div 2 - 2 = 3 pixels, right after the mantissa, in a smaller font.
  EXPECT_EQ(Left[1].Points[0].Y, Left[0].Points[0].Y - 3);
  // The exponent starts one 6-pixel character to the right of the mantissa's anchor.
  EXPECT_EQ(Left[1].Points[0].X, Left[0].Points[0].X + 6);
  EXPECT_LT(std::abs(Left[1].FontHeight), std::abs(Left[0].FontHeight));
}

TEST(AxisDraw, ClicksOnTheAxisAndItsTitle) {
  TDrawnChart T;
  T.Chart.BottomAxis()->Title().SetCaption("Values");
  T.Paint();
  const TChartAxis& B = *T.Chart.BottomAxis();
  const TRect R = T.Chart.ChartRect;
  const int Mid = (R.Left + R.Right) / 2;
  struct TCase {
    TPoint P;
    bool Axis;
  };
  // Cases: 0 to 3 pixels above the axis line count as a hit on the axis and 4 pixels does not. A
  // point 11 below PosLabels lies inside the 12-pixel label row and is also a hit. The middle of
  // the plot and a point past the right end are not.
  const TCase Cases[] = {{{Mid, R.Bottom}, true},
                         {{Mid, R.Bottom - 3}, true},
                         {{Mid, R.Bottom - 4}, false},
                         {{Mid, B.PosLabels + 11}, true},
                         {{Mid, (R.Top + R.Bottom) / 2}, false},
                         {{R.Right + 5, R.Bottom}, false}};
  for (const TCase& C : Cases)
    EXPECT_EQ(T.Chart.BottomAxis()->Clicked(C.P), C.Axis) << C.P.X << "," << C.P.Y;
  // LastRect is the title's rectangle from the last paint, so it is only read after Paint.
  const TRect Title = T.Chart.BottomAxis()->Title().LastRect;
  EXPECT_TRUE(T.Chart.BottomAxis()->Title().Clicked(Mid, Title.Top + 2));
  EXPECT_FALSE(T.Chart.BottomAxis()->Title().Clicked(Mid, Title.Top - 2));
  EXPECT_GE(Title.Top, B.PosLabels + 12) << "the title lies beyond the labels";
}

namespace {
// Large ranges, a long formatted value and axis titles make the labels wide enough that the axes
// must take room from a 400 x 250 chart.
void SetUpLongLabels(TChart& Chart) {
  AddUser(Chart);
  Chart.Legend().SetVisible(false);
  Chart.SetView3D(false);
  Chart.Title().SetCaption("Long labels");
  Chart.LeftAxis()->SetMinMax(0, 123456789);
  Chart.LeftAxis()->Title().SetCaption("Left title");
  Chart.BottomAxis()->SetMinMax(0, 1000000);
  Chart.BottomAxis()->SetAxisValuesFormat("#,##0.00 'units'");
  Chart.BottomAxis()->Title().SetCaption("Bottom title");
  Chart.RightAxis()->SetVisible(false);
  Chart.TopAxis()->SetVisible(false);
}
} // namespace

TEST(AxisDraw, LongLabelsStayInsideASmallChartWithoutOverlapping) {
  TChart Chart;
  auto Owned = std::make_unique<TRecordingCanvas>();
  // The chart owns the canvas after SetCanvas, so a raw pointer is kept to read its calls
  // afterwards.
  TRecordingCanvas* C = Owned.get();
  Chart.SetCanvas(std::move(Owned));
  SetUpLongLabels(Chart);
  Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
  std::vector<TRect> Boxes;
  for (const TCanvasCall& Call : C->Calls) {
    if (Call.Op != "TextOut" ||
        !(Call.Elements.contains("Left") || Call.Elements.contains("Bottom")))
      continue;
    const int W = C->TextWidth(Call.Text), H = C->TextHeight(Call.Text);
    const int HAlign = HorizontalAlign(Call.TextAlign);
    // Turns each anchor and alignment into a box. For example, a 40-pixel-wide centred text
    // anchored at X 100 spans 80 to 120. Bottom-aligned text extends upward from its anchor.
    const int X = HAlign == TA_CENTER  ? Call.Points[0].X - W / 2
                  : HAlign == TA_RIGHT ? Call.Points[0].X - W
                                       : Call.Points[0].X;
    const int Y =
        VerticalAlign(Call.TextAlign) == TA_BOTTOM ? Call.Points[0].Y - H : Call.Points[0].Y;
    Boxes.push_back(MakeRect(X, Y, X + W, Y + H));
  }
  ASSERT_GE(Boxes.size(), 6u);
  const TRect Inner = Chart.ChartRect;
  for (std::size_t i = 0; i < Boxes.size(); ++i) {
    const TRect& B = Boxes[i];
    EXPECT_TRUE(B.Left >= 0 && B.Top >= 0 && B.Right <= 400 && B.Bottom <= 250) << i;
    // Boxes are half-open, so a label that only touches the plot edge or another label counts as
    // neither inside nor overlapping.
    const bool InPlot = B.Left < Inner.Right && B.Right > Inner.Left && B.Top < Inner.Bottom &&
                        B.Bottom > Inner.Top;
    EXPECT_FALSE(InPlot) << "label " << i << " over the plotting area";
    for (std::size_t j = i + 1; j < Boxes.size(); ++j) {
      const TRect& O = Boxes[j];
      EXPECT_FALSE(B.Left < O.Right && O.Left < B.Right && B.Top < O.Bottom && O.Top < B.Bottom)
          << "labels " << i << " and " << j << " overlap";
    }
  }
  // A second chart set up the same way is rendered headless and saved, so the layout can also be
  // looked at as a picture.
  TChart Shown;
  THeadlessHost Host(Shown, 400, 250);
  SetUpLongLabels(Shown);
  ASSERT_TRUE(Host.Render().save(TestOutputPath("axes-long-labels.png")));
}

namespace {

TChartSeries& AddLine(TChart& Chart, int Count, double X0, double DX, double Scale) {
  auto* S = new TChartSeries(&Chart);
  S->SetParentChart(&Chart);
  for (int i = 0; i < Count; ++i)
    S->AddXY(X0 + i * DX, Scale * (1 + i * i));
  return *S;
}

QImage RenderAxes(bool View3D) {
  TChart Chart;
  THeadlessHost Host(Chart, 520, 360);
  Chart.Legend().SetVisible(false);
  Chart.SetView3D(View3D);
  Chart.Title().SetCaption(View3D ? "Axes in 3D" : "Axes in 2D");
  TChartSeries& Dates = AddLine(Chart, 12, 45292, 30.5, 1);
  Dates.XValues().SetDateTime(true);
  TChartSeries& Log = AddLine(Chart, 12, 0, 1, 10);
  Log.SetVertAxis(TVertAxis::aRightAxis);
  Log.SetHorizAxis(THorizAxis::aTopAxis);
  Chart.RightAxis()->SetLogarithmic(true);
  Chart.RightAxis()->MinorTicks().SetColor(clRed);
  Chart.RightAxis()->Title().SetCaption("log");
  Chart.BottomAxis()->SetDateTimeFormat("mmm yy");
  Chart.BottomAxis()->SetLabelsAngle(90);
  Chart.BottomAxis()->Title().SetCaption("dates, turned labels");
  Chart.LeftAxis()->Title().SetCaption("left");
  Chart.TopAxis()->SetLabelsAngle(45);
  Chart.DepthAxis()->SetVisible(View3D);
  Chart.LeftAxis()->Axis().SetColor(clNavy);
  // The custom axis sits at half the chart's width and covers 10 to 60 percent of its length. Its
  // green line is what the picture test counts.
  TChartAxis* Custom = Chart.Axes().CustomAxes().AddAxis();
  Custom->SetPositionPercent(50);
  Custom->SetStartPosition(10);
  Custom->SetEndPosition(60);
  Custom->Axis().SetColor(clGreen);
  Custom->SetMinMax(-5, 5);
  Custom->Grid().SetVisible(false);
  Custom->Title().SetCaption("custom");
  TChartSeries& OnCustom = AddLine(Chart, 5, 45292, 90, 0.1);
  OnCustom.SetCustomVertAxis(Custom);
  OnCustom.SetVertAxis(TVertAxis::aCustomVertAxis);
  return Host.Render();
}

} // namespace

TEST(AxisDraw, PicturesOf2DAnd3DCharts) {
  const QImage A = RenderAxes(false), B = RenderAxes(true);
  // The 2D and 3D pictures are saved side by side on white. The pixel counts are taken from each
  // picture on its own, not from the combined image.
  QImage Both(A.width() + B.width(), std::max(A.height(), B.height()), QImage::Format_RGB32);
  Both.fill(Qt::white);
  QPainter P(&Both);
  P.drawImage(0, 0, A);
  P.drawImage(A.width(), 0, B);
  P.end();
  ASSERT_TRUE(Both.save(TestOutputPath("axes-2d-3d.png")));
  EXPECT_GT(CountPixels(A, clGreen), 20) << "the custom axis line";
  EXPECT_GT(CountPixels(A, clRed), 4) << "minor ticks of the log axis";
  EXPECT_GT(CountPixels(B, clNavy), 20) << "the left axis line in 3D";
}
