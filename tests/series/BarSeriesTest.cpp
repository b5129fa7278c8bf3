// Bar series: widths, side-by-side places, stacking with signs apart, 100 %,
// self-stacking, touching bars, mark places and hit tests per style. Expected
// pixels come from the painted axes' own mapping and numbers worked out by hand,
// never from the bar code.
#include "series/BarSeries.h"
#include "canvas/RecordingCanvas.h"
#include "core/ClassRegistry.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/Registration.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace plotiva;

namespace {

// A 600 x 400 chart in 2D without margins, bevel, axes or legend: the chart
// rectangle is the whole panel, so the bottom axis is 600 pixels long.
struct TBarChart {
  TChart Chart;
  TRecordingCanvas* Canvas;
  std::vector<std::unique_ptr<TCustomBarSeries>> Series;

  explicit TBarChart(bool In3D = false) {
    auto Owned = std::make_unique<TRecordingCanvas>();
    Canvas = Owned.get();
    Canvas->SupportsID = true;
    Chart.SetCanvas(std::move(Owned));
    Chart.SetView3D(In3D);
    Chart.SetBevelOuter(TPanelBevel::bvNone);
    Chart.SetAxisVisible(false);
    Chart.Legend().SetVisible(false);
    for (auto Margin : {&TChart::SetMarginLeft, &TChart::SetMarginTop, &TChart::SetMarginRight,
                        &TChart::SetMarginBottom})
      (Chart.*Margin)(0);
  }
  template <class T = TBarSeries> T& Add(std::initializer_list<double> Values) {
    auto S = std::make_unique<T>();
    for (double V : Values)
      S->Add(V);
    S->Marks().SetVisible(false);
    Chart.AddSeries(S.get());
    Series.push_back(std::move(S));
    return static_cast<T&>(*Series.back());
  }
  void Paint() {
    Canvas->Clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 600, 400));
  }
  int X(double V) const { return Chart.BottomAxis()->CalcXPosValue(V); }
  int Y(double V) const { return Chart.LeftAxis()->CalcYPosValue(V); }
  int Rectangles(const QString& Element) const {
    int N = 0;
    for (const TCanvasCall& C : Canvas->CallsOf("Rectangle"))
      if (C.Elements.contains(Element)) ++N;
    return N;
  }
};

} // namespace

TEST(BarSeries, DefaultsAndConstruction) {
  TBarSeries Bar;
  EXPECT_EQ(Bar.MultiBar(), TMultiBar::mbSide);
  EXPECT_EQ(Bar.BarWidthPercent(), 70);
  EXPECT_EQ(Bar.BarStyle(), TBarStyle::bsRectangle);
  EXPECT_EQ(Bar.BarRound(), TBarRound::brAtValue);
  EXPECT_TRUE(Bar.Marks().Visible());
  EXPECT_EQ(Bar.Marks().ArrowLength(), 20);
  EXPECT_EQ(Bar.YValues().Name(), "Bar");
  EXPECT_EQ(Bar.Gradient().Direction(), TGradientDirection::gdTopBottom);
  THorizBarSeries Horiz;
  EXPECT_FALSE(Horiz.YMandatory);
  EXPECT_EQ(Horiz.XValues().Name(), "Bar");
  EXPECT_EQ(Horiz.YValues().Order(), TChartListOrder::loAscending);
  EXPECT_EQ(Horiz.Gradient().Direction(), TGradientDirection::gdLeftRight);
  EXPECT_EQ(BarStyleInfo.Names.size(), 15);
}

TEST(BarSeries, CreatedByName) {
  RegisterSeriesClasses();
  TChart Chart;
  for (const char* Name : {"TBarSeries", "tHorizBarSeries"}) {
    TComponent* Made = TClassRegistry::Instance().CreateComponent(Name, Chart);
    EXPECT_NE(dynamic_cast<TCustomBarSeries*>(Made), nullptr) << Name;
  }
}

// Three side-by-side series of 5 points on the 600-pixel axis with side margins:
// 6 slots of 100 pixels, Round(70 * 0.01 * 100 / 3) = 23, made even: 24; the
// bars of a point start 36 and 12 pixels before the point and 12 after it.
TEST(BarSeries, SideBySideWidthsAndPlaces) {
  TBarChart T;
  for (int s = 0; s < 3; ++s)
    T.Add({1, 2, 3, 4, 5});
  T.Paint();
  ASSERT_EQ(T.Chart.BottomAxis()->IAxisSize, 600);
  const int Offsets[] = {-36, -12, 12};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(T.Series[s]->BarWidth(), 24);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(T.Series[s]->CalcXPos(i), T.X(i) + Offsets[s]) << "series " << s << " point " << i;
  }
  const TRect R = T.Series[1]->CalcBarBounds(2);
  EXPECT_EQ(R.Right - R.Left, 25) << "width + 1";
  EXPECT_EQ(R.Top, T.Y(3));
  EXPECT_EQ(R.Bottom, T.Y(0));
}

// One side-by-side series starts Round(-0.5 * width) from its point: -5 for 10,
// -6 for 11 (halves to even).
TEST(BarSeries, CustomBarWidthKeepsOddWidths) {
  const std::pair<int, int> Cases[] = {{10, -5}, {11, -6}};
  for (const auto& [W, Offset] : Cases) {
    TBarChart T;
    T.Add({1, 2, 3}).SetCustomBarWidth(W);
    T.Paint();
    EXPECT_EQ(T.Series[0]->BarWidth(), W);
    EXPECT_EQ(T.Series[0]->CalcXPos(1), T.X(1) + Offset) << W;
  }
}

TEST(BarSeries, NoPointsGiveWidthZero) {
  TBarChart T;
  T.Add({});
  T.Paint();
  EXPECT_EQ(T.Series[0]->BarWidth(), 0);
}

// 5 and -3 at one point: the second bar runs from 0 down to -3, not from 5.
TEST(BarSeries, StackedKeepsSignsApart) {
  TBarChart T;
  TBarSeries& A = T.Add({5, 2});
  TBarSeries& B = T.Add({-3, 1});
  A.SetMultiBar(TMultiBar::mbStacked);
  EXPECT_EQ(B.MultiBar(), TMultiBar::mbStacked) << "shared by the class";
  T.Paint();
  EXPECT_EQ(B.PointOrigin(0, false), 0);
  EXPECT_EQ(B.PointOrigin(1, false), 2);
  EXPECT_EQ(B.PointOrigin(0, true), 8);
  const TRect R = B.CalcBarBounds(0);
  EXPECT_EQ(R.Top, T.Y(-3));
  EXPECT_EQ(R.Bottom, T.Y(0));
  EXPECT_EQ(B.CalcBarBounds(1).Top, T.Y(3));
  EXPECT_EQ(B.MaxYValue(), 3);
  EXPECT_EQ(B.MinYValue(), -3);
  EXPECT_EQ(A.CalcXPos(0), B.CalcXPos(0)) << "one column per stack group";
}

TEST(BarSeries, Stacked100AndAllZeroPoint) {
  TBarChart T;
  TBarSeries& A = T.Add({1, 0});
  TBarSeries& B = T.Add({3, 0});
  A.SetMultiBar(TMultiBar::mbStacked100);
  T.Paint();
  EXPECT_EQ(A.CalcYPos(0), T.Y(25));
  EXPECT_EQ(B.CalcYPos(0), T.Y(100));
  EXPECT_EQ(B.CalcBarBounds(0).Bottom, T.Y(25));
  EXPECT_EQ(B.CalcYPos(1), T.Y(0)) << "a zero total ends at the pixel of 0";
  EXPECT_EQ(B.MaxYValue(), 100);
  // Zero-valued stacked bars are not drawn: two rectangles per series.
  EXPECT_EQ(T.Rectangles(A.ElementName()), 1);
  EXPECT_EQ(T.Rectangles(B.ElementName()), 1);
}

// Running sums per side of the origin: 3, 4, -2, 5 stack as 0-3, 3-7, 0..-2, 7-12.
TEST(BarSeries, SelfStackStacksThePointsOfOneSeries) {
  TBarChart T;
  TBarSeries& A = T.Add({3, 4, -2, 5});
  A.SetMultiBar(TMultiBar::mbSelfStack);
  T.Paint();
  const double Origins[] = {0, 3, 0, 7}, Ends[] = {3, 7, -2, 12};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(A.PointOrigin(i, false), Origins[i]) << i;
    EXPECT_EQ(A.CalcYPos(i), T.Y(Ends[i])) << i;
  }
  EXPECT_EQ(A.MaxYValue(), 12);
  EXPECT_EQ(A.MinYValue(), -2);
  EXPECT_EQ(A.MinXValue(), 0);
  EXPECT_EQ(A.MaxXValue(), 0);
  EXPECT_EQ(A.CalcXPos(0), A.CalcXPos(3)) << "one column";
  EXPECT_EQ(A.LastValueIndex(), 3);
}

TEST(BarSeries, FullWidthBarsTouch) {
  TBarChart T;
  TBarSeries& A = T.Add({1, 2, 3, 4});
  A.SetMultiBar(TMultiBar::mbNone);
  A.SetBarWidthPercent(100);
  T.Paint();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(A.CalcBarBounds(i).Right, A.CalcXPos(i + 1) + 1) << i;
  TBarChart Side;
  TBarSeries& B = Side.Add({1, 2, 3, 4});
  B.SetBarWidthPercent(100);
  Side.Paint();
  EXPECT_EQ(B.CalcBarBounds(0).Right, B.CalcXPos(0) + B.BarWidth() + 1)
      << "side bars never stretch";
}

TEST(BarSeries, SideAllLaysAllPointsOut) {
  TBarChart T;
  TBarSeries& A = T.Add({1, 2});
  TBarSeries& B = T.Add({3, 4, 5});
  A.SetMultiBar(TMultiBar::mbSideAll);
  T.Paint();
  EXPECT_EQ(B.MaxXValue(), 4);
  EXPECT_EQ(B.CalcXPos(0), T.X(2) - B.BarWidth() / 2);
}

TEST(BarSeries, HorizontalBarsGrowAlongX) {
  TBarChart T;
  THorizBarSeries& H = T.Add<THorizBarSeries>({2, 4});
  T.Paint();
  const TRect R = H.CalcBarBounds(1);
  EXPECT_EQ(R.Left, T.X(4));
  EXPECT_EQ(R.Right, T.X(0));
  EXPECT_EQ(R.Top, T.Y(1) - H.BarWidth() / 2);
  EXPECT_EQ(R.Bottom - R.Top, H.BarWidth() + 1);
}

// The share of the point colour in a relative gradient: from the origin towards
// the extreme on the point's side; 1 for a zero range; always within 0..1.
TEST(BarSeries, GradientRelativeRatio) {
  struct TCase {
    double Value, Origin, Min, Max;
    bool UseOrigin;
    double Expected;
  };
  const TCase Cases[] = {
      {5, 0, 0, 10, true, 0.5},    {10, 0, 0, 10, true, 1},
      {-2, 0, -8, 10, true, 0.25}, {0, 0, 0, 0, true, 1},
      {4, 0, 4, 4, false, 1},      {6, 0, 2, 10, false, 0.5},
      {12, 0, 0, 10, true, 1},     {std::nan(""), 0, 0, 10, true, 1},
  };
  for (const TCase& C : Cases)
    EXPECT_DOUBLE_EQ(RelativeGradientRatio(C.Value, C.Origin, C.Min, C.Max, C.UseOrigin),
                     C.Expected)
        << C.Value << " in " << C.Min << ".." << C.Max;
}

TEST(BarSeries, PaintTimeGradientLeavesTheStoredOneAlone) {
  TBarChart T;
  TBarSeries& A = T.Add({4, -4});
  A.Gradient().SetVisible(true);
  A.SetGradientRelative(true);
  A.SetDarkPen(130);
  const TColor Start = A.Gradient().StartColor(), End = A.Gradient().EndColor();
  const TColor PenColor = A.Pen().Color();
  T.Paint();
  int Filled = 0;
  for (const TCanvasCall& C : T.Canvas->CallsOf("Rectangle"))
    if (C.Elements.contains(A.ElementName()) && C.GradientVisible) ++Filled;
  EXPECT_EQ(Filled, 2);
  EXPECT_EQ(A.Gradient().StartColor(), Start);
  EXPECT_EQ(A.Gradient().EndColor(), End);
  EXPECT_EQ(A.Pen().Color(), PenColor);
}

// Marks on the bar with the marks font of 8 points: mlEnd moves the mark down by
// Round(8 * 2.2) = 18, mlStart up by the bar's length d + 8 div 2, mlCenter puts
// its top at the bar's middle minus 4.
TEST(BarSeries, MarksOnBarPerLocation) {
  struct TCase {
    TMarksLocation Where;
    int Angle;
  };
  for (const TCase C : {TCase{TMarksLocation::mlEnd, 0}, TCase{TMarksLocation::mlStart, 0},
                        TCase{TMarksLocation::mlCenter, 0}, TCase{TMarksLocation::mlEnd, 90}}) {
    TBarChart T;
    TBarSeries& A = T.Add({50, 80});
    A.Marks().SetVisible(true);
    A.Marks().SetAngle(C.Angle);
    A.SetMarksOnBar(true);
    A.SetMarksLocation(C.Where);
    A.SetAutoMarkPosition(false);
    T.Paint();
    ASSERT_EQ(A.Marks().Font().Size(), 8);
    const TSeriesMarkPosition* P = A.Marks().Positions().Position(1);
    ASSERT_NE(P, nullptr);
    const int Top = T.Y(80), Bottom = T.Y(0), D = Top - Bottom;
    // Unmoved, the mark's box stands on the bar's end: top = end - height + 1.
    const int Unmoved = Top - P->Height + 1;
    switch (C.Where) {
    case TMarksLocation::mlEnd:
      EXPECT_EQ(P->LeftTop.Y, Unmoved + (C.Angle == 90 ? P->Width + 5 : 18)) << C.Angle;
      break;
    case TMarksLocation::mlStart:
      EXPECT_EQ(P->LeftTop.Y, Unmoved - D - 4);
      break;
    case TMarksLocation::mlCenter:
      EXPECT_EQ(P->LeftTop.Y, Top - KelDiv(D, 2) - 4);
      break;
    }
    EXPECT_EQ(P->LeftTop.X, A.CalcXPos(1) + A.BarWidth() / 2 - P->Width / 2);
  }
}

TEST(BarSeries, MarksAboveAndBelowTheBars) {
  TBarChart T;
  TBarSeries& A = T.Add({50, -40});
  A.Marks().SetVisible(true);
  A.SetAutoMarkPosition(false);
  T.Paint();
  const TSeriesMarkPosition* Up = A.Marks().Positions().Position(0);
  const TSeriesMarkPosition* Down = A.Marks().Positions().Position(1);
  ASSERT_TRUE(Up && Down);
  // Callout length 20: the mark's bottom 20 above the bar's top; below a negative
  // bar its top 20 below the bar's end.
  EXPECT_EQ(Up->LeftTop.Y + Up->Height - 1, T.Y(50) - 20);
  EXPECT_EQ(Down->LeftTop.Y, T.Y(-40) + 20 + 1);
}

TEST(BarSeries, HitsPerStyleIn2DAnd3D) {
  struct TCase {
    TBarStyle Style;
    bool In3D;
  };
  const TBarStyle Styles[] = {TBarStyle::bsRectangle, TBarStyle::bsPyramid, TBarStyle::bsInvPyramid,
                              TBarStyle::bsEllipse,   TBarStyle::bsArrow,   TBarStyle::bsCone,
                              TBarStyle::bsCilinder};
  for (const bool In3D : {false, true})
    for (const TBarStyle Style : Styles) {
      TBarChart T(In3D);
      if (In3D) T.Chart.View3DOptions().SetOrthogonal(true);
      TBarSeries& A = T.Add({100, 100});
      A.SetBarStyle(Style);
      T.Paint();
      const auto Name = BarStyleInfo.NameOf(int(Style)).toStdString() + (In3D ? " 3D" : " 2D");
      const TRect R = A.CalcBarBounds(1);
      const auto Screen = [&](int X, int Y) {
        return In3D ? T.Chart.Canvas().Calculate3DPosition(X, Y, A.StartZ) : TPoint{X, Y};
      };
      // The middle of the bar is inside every shape.
      const TPoint Mid = Screen((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
      EXPECT_EQ(A.Clicked(Mid.X, Mid.Y), 1) << Name;
      // Near a corner of the value end (the origin end for inverted pyramids, whose
      // apex is there): only full rectangles reach it.
      const bool Inverted = Style == TBarStyle::bsInvPyramid;
      const TPoint Corner = Screen(R.Left + 1, Inverted ? R.Bottom - 2 : R.Top + 2);
      const bool Square = Style == TBarStyle::bsRectangle || Style == TBarStyle::bsCilinder;
      EXPECT_EQ(A.Clicked(Corner.X, Corner.Y), Square ? 1 : -1) << Name;
      EXPECT_EQ(A.Clicked(R.Right + 30, Mid.Y), -1) << Name;
    }
}

// A picture of every style, in 2D and 3D, vertical and horizontal, to look at.
TEST(BarSeriesPicture, EveryStyleBothDirections2DAnd3D) {
  RegisterSeriesClasses();
  QImage Sheet(4 * 300, 15 * 160, QImage::Format_RGB32);
  Sheet.fill(Qt::white);
  QPainter Painter(&Sheet);
  for (int Style = 0; Style < 15; ++Style)
    for (int Column = 0; Column < 4; ++Column) {
      TChart Chart;
      Chart.SetView3D(Column % 2 == 1);
      Chart.Legend().SetVisible(false);
      Chart.Title().SetCaption(BarStyleInfo.NameOf(Style));
      std::unique_ptr<TCustomBarSeries> S;
      if (Column < 2)
        S = std::make_unique<TBarSeries>();
      else
        S = std::make_unique<THorizBarSeries>();
      Chart.AddSeries(S.get());
      for (double V : {30.0, -20.0, 60.0, 45.0})
        S->Add(V);
      S->SetBarStyle(TBarStyle(Style));
      S->SetColorEachPoint(true);
      THeadlessHost Host(Chart, 300, 160);
      const QImage Image = Host.Render();
      // Something other than the background was drawn inside the chart.
      EXPECT_GT(Image.width() * Image.height() - test::CountPixels(Image, Chart.BackColor()), 0);
      Painter.drawImage(Column * 300, Style * 160, Image);
    }
  Painter.end();
  ASSERT_TRUE(Sheet.save(test::TestOutputPath("bar-styles.png")));
}

// In 3D an arrow bar is a flat arrow on the front of its depth slot: tail and tip
// lie on the bar's centre line as projected at its front depth, in either
// direction and view (not pointing into the depth).
TEST(BarSeries, ArrowsIn3DLieOnTheFrontOfTheBar) {
  const auto Distance = [](const TPoint& A, const TPoint& B, const TPoint& Q) {
    const double DX = B.X - A.X, DY = B.Y - A.Y;
    return std::abs(DX * (Q.Y - A.Y) - DY * (Q.X - A.X)) / std::hypot(DX, DY);
  };
  for (const bool Orthogonal : {true, false})
    for (const bool Vertical : {true, false}) {
      TBarChart T(true);
      T.Chart.View3DOptions().SetOrthogonal(Orthogonal);
      TCustomBarSeries& A = Vertical ? static_cast<TCustomBarSeries&>(T.Add({100, -60}))
                                     : T.Add<THorizBarSeries>({100, -60});
      A.SetBarStyle(TBarStyle::bsArrow);
      T.Paint();
      const std::string Name = std::string(Vertical ? "vertical" : "horizontal") +
                               (Orthogonal ? ", orthogonal" : ", rotated");
      std::vector<TCanvasCall> Arrows;
      for (const TCanvasCall& Call : T.Canvas->CallsOf("Polygon"))
        if (Call.Points.size() == 7 && Call.Elements.contains("Series")) Arrows.push_back(Call);
      ASSERT_EQ(Arrows.size(), 2u) << Name;
      for (int i = 0; i < 2; ++i) {
        const TRect R = A.CalcBarBounds(i);
        const int MX = (R.Left + R.Right) / 2, MY = (R.Top + R.Bottom) / 2;
        TCanvas3D& C = T.Chart.Canvas();
        const TPoint From = Vertical ? C.Calculate3DPosition(MX, R.Top, A.StartZ)
                                     : C.Calculate3DPosition(R.Left, MY, A.StartZ);
        const TPoint To = Vertical ? C.Calculate3DPosition(MX, R.Bottom, A.StartZ)
                                   : C.Calculate3DPosition(R.Right, MY, A.StartZ);
        // Points 0 and 1 are the tail's corners, 4 the tip.
        const TPointArray& P = Arrows[size_t(i)].Points;
        const TPoint Tail{(P[0].X + P[1].X) / 2, (P[0].Y + P[1].Y) / 2};
        EXPECT_LE(Distance(From, To, P[4]), 1.5) << Name << ", tip of bar " << i;
        EXPECT_LE(Distance(From, To, Tail), 1.5) << Name << ", tail of bar " << i;
      }
    }
}

// A rounded bar (rounded at the value end by default) is one shape: filled across
// its middle where a square half would meet the rounded one, rounded at the value
// end's corners and square at the origin's.
TEST(BarSeriesPicture, RoundedBarsRoundTheValueEndWithoutASeam) {
  struct TCase {
    const char* Name;
    bool Vertical;
    double Value;
  };
  const TCase Cases[] = {
      {"up", true, 80}, {"down", true, -80}, {"right", false, 80}, {"left", false, -80}};
  for (const TCase& C : Cases) {
    TChart Chart;
    Chart.SetView3D(false);
    Chart.Legend().SetVisible(false);
    std::unique_ptr<TCustomBarSeries> S;
    if (C.Vertical)
      S = std::make_unique<TBarSeries>();
    else
      S = std::make_unique<THorizBarSeries>();
    Chart.AddSeries(S.get());
    S->Marks().SetVisible(false);
    S->SetSeriesColor(clRed);
    S->Add(C.Value);
    S->SetBarStyle(TBarStyle::bsRoundRectangle);
    // The value end away from the frame, whose line would cover its corners.
    (C.Vertical ? Chart.LeftAxis() : Chart.BottomAxis())->SetMinMax(-100, 100);
    THeadlessHost Host(Chart, 300, 300);
    const QImage Image = Host.Render();
    ASSERT_TRUE(Image.save(test::TestOutputPath(QStringLiteral("bar-round-%1.png").arg(C.Name))));
    const TRect B = S->CalcBarBounds(0);
    const int X0 = std::min(B.Left, B.Right), X1 = std::max(B.Left, B.Right) - 1;
    const int Y0 = std::min(B.Top, B.Bottom), Y1 = std::max(B.Top, B.Bottom) - 1;
    const int MX = (X0 + X1) / 2, MY = (Y0 + Y1) / 2;
    // Filled all along its centre line: no outline crosses the bar.
    int Crossings = 0;
    if (C.Vertical)
      for (int y = Y0 + 2; y <= Y1 - 2; ++y)
        Crossings += test::PixelColor(Image, MX, y) != clRed;
    else
      for (int x = X0 + 2; x <= X1 - 2; ++x)
        Crossings += test::PixelColor(Image, x, MY) != clRed;
    EXPECT_EQ(Crossings, 0) << C.Name << ": no seam";
    // The value end: top (up), bottom (down), right, left.
    const bool ValueLow = C.Vertical ? C.Value > 0 : C.Value < 0;
    const int End = C.Vertical ? (ValueLow ? Y0 : Y1) : (ValueLow ? X0 : X1);
    const int Origin = C.Vertical ? (ValueLow ? Y1 : Y0) : (ValueLow ? X1 : X0);
    const auto At = [&](int Along, bool First) {
      const int Across = C.Vertical ? (First ? X0 : X1) : (First ? Y0 : Y1);
      return C.Vertical ? test::PixelColor(Image, Across, Along)
                        : test::PixelColor(Image, Along, Across);
    };
    for (const bool First : {true, false}) {
      EXPECT_EQ(At(Origin, First), clBlack) << C.Name << ": square origin corner";
      EXPECT_NE(At(End, First), clBlack) << C.Name << ": rounded value corner";
      EXPECT_NE(At(End, First), clRed) << C.Name << ": rounded value corner";
    }
  }
}
