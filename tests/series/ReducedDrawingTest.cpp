// Line, area, point and bar series that gather what they draw per pixel draw the
// picture of drawing every point one by one: 100 000 points of a random walk
// with single-sample spikes both ways, each case drawn with and without the
// gathering and compared pixel for pixel; the spikes reach their pixels (the
// pixels come from the axes' mapping, not from the series' drawing).
#include "canvas/KelCanvas3D.h"
#include "core/Color.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace plotiva;

namespace {

constexpr int Points = 100000;
constexpr int SpikeEvery = 9973;
constexpr TColor White = 0xFFFFFF;

struct TData {
  std::vector<double> X, Y;
  std::vector<int> Spikes;
};

// A random walk with a spike of 40 steps' spread up, then one down, every SpikeEvery points.
TData Walk(unsigned Seed) {
  std::mt19937 Random(Seed);
  std::normal_distribution<double> Step;
  TData D;
  double Y = 0;
  for (int i = 0; i < Points; ++i) {
    Y += Step(Random);
    D.X.push_back(i);
    D.Y.push_back(Y);
  }
  for (int i = SpikeEvery / 2; i < Points; i += SpikeEvery) {
    D.Y[std::size_t(i)] += (D.Spikes.size() % 2 ? -1 : 1) * 2000.0;
    D.Spikes.push_back(i);
  }
  return D;
}

struct TCase {
  const char* Name;
  std::function<TChartSeries*(TChart&)> Make;
  bool View3D = false;
  bool Orthogonal = true;
  // Points that are null (every NullEvery-th), none when 0.
  int NullEvery = 0;
};

template <class T> std::function<TChartSeries*(TChart&)> Make(std::function<void(T&)> Setup = {}) {
  return [Setup](TChart& Chart) {
    auto* S = new T(&Chart);
    if (Setup) Setup(*S);
    return S;
  };
}

void SetReduced(TChartSeries& S, bool Reduced) {
  if (auto* Custom = dynamic_cast<TCustomSeries*>(&S)) Custom->ReduceDrawing = Reduced;
  if (auto* Bar = dynamic_cast<TCustomBarSeries*>(&S)) Bar->ReduceDrawing = Reduced;
}

// A chart of its own for each picture: the second paint of a chart may lay
// out what the first measured, which is not what is compared here.
QImage Render(const TCase& Case, const TData& D, bool Reduced, std::vector<TPoint>* SpikePixels) {
  TChart Chart;
  ShowSeriesAlone(Chart);
  Chart.SetColor(White);
  Chart.SetView3D(Case.View3D);
  Chart.View3DOptions().SetOrthogonal(Case.Orthogonal);
  TChartSeries* S = Case.Make(Chart);
  S->SetParentChart(&Chart);
  S->Marks().SetVisible(false);
  S->SetSeriesColor(0xFF0000);
  SetReduced(*S, Reduced);
  if (S->YMandatory)
    S->TakeArrays(std::vector<double>(D.X), std::vector<double>(D.Y));
  else
    S->TakeArrays(std::vector<double>(D.Y), std::vector<double>(D.X));
  if (Case.NullEvery > 0)
    for (int i = Case.NullEvery / 2; i < Points; i += Case.NullEvery)
      S->SetNull(i);
  THeadlessHost Host(Chart, 900, 500);
  const QImage Picture = Host.Render().copy();
  if (!SpikePixels) return Picture;
  const TChartAxis& Position = S->YMandatory ? *Chart.BottomAxis() : *Chart.LeftAxis();
  const TChartAxis& Value = S->YMandatory ? *Chart.LeftAxis() : *Chart.BottomAxis();
  for (int i : D.Spikes) {
    if (S->IsNull(i)) continue;
    const int P = S->YMandatory ? Position.CalcXPosValue(D.X[std::size_t(i)])
                                : Position.CalcYPosValue(D.X[std::size_t(i)]);
    const auto ValuePixel = [&](double V) {
      return S->YMandatory ? Value.CalcYPosValue(V) : Value.CalcXPosValue(V);
    };
    int V = ValuePixel(D.Y[std::size_t(i)]);
    // A bar's rectangle leaves out its last row (column) past the origin at 0.
    if (dynamic_cast<const TCustomBarSeries*>(S) && V > ValuePixel(0)) --V;
    SpikePixels->push_back(S->YMandatory ? TPoint{P, V} : TPoint{V, P});
  }
  return Picture;
}

} // namespace

TEST(ReducedDrawing, DrawsWhatEveryPointDraws) {
  using TL = TLineSeries;
  using TP = TPointSeries;
  using TA = TAreaSeries;
  const TCase Cases[] = {
      {"line", Make<TL>()},
      {"line stairs", Make<TL>([](TL& S) { S.SetStairs(true); })},
      {"line inverted stairs", Make<TL>([](TL& S) {
         S.SetStairs(true);
         S.SetInvertedStairs(true);
       })},
      {"line colours", Make<TL>([](TL& S) { S.SetColorEachPoint(true); })},
      {"line nulls left out", Make<TL>(), false, true, 101},
      {"line nulls skipped", Make<TL>([](TL& S) { S.SetTreatNulls(TTreatNullsStyle::tnSkip); }),
       false, true, 101},
      {"horizontal line", Make<THorizLineSeries>()},
      {"points", Make<TP>()},
      {"points colours", Make<TP>([](TP& S) { S.SetColorEachPoint(true); })},
      {"points with nulls", Make<TP>(), false, true, 7},
      {"points 3D", Make<TP>(), true},
      {"points rotated 3D", Make<TP>(), true, false},
      {"bars", Make<TBarSeries>()},
      {"bars colours", Make<TBarSeries>([](TBarSeries& S) { S.SetColorEachPoint(true); })},
      {"bars 3D", Make<TBarSeries>(), true},
      {"horizontal bars", Make<THorizBarSeries>()},
      {"horizontal bars 3D", Make<THorizBarSeries>(), true},
      {"area", Make<TA>()},
      {"area colours", Make<TA>([](TA& S) { S.SetColorEachPoint(true); })},
      {"area nulls left out", Make<TA>(), false, true, 101},
      {"area nulls skipped", Make<TA>([](TA& S) { S.SetTreatNulls(TTreatNullsStyle::tnSkip); }),
       false, true, 101},
      {"area without area lines", Make<TA>([](TA& S) { S.AreaLinesPen().Hide(); })},
      {"area without line", Make<TA>([](TA& S) { S.Pen().Hide(); })},
      {"area hollow, own line colour", Make<TA>([](TA& S) {
         S.SetAreaBrush(TBrushStyle::bsClear);
         S.Pen().SetColor(0x00AA00);
       })},
      {"area about a middle origin", Make<TA>([](TA& S) {
         S.SetUseYOrigin(true);
         S.SetYOrigin(0);
       })},
      {"horizontal area", Make<THorizAreaSeries>()},
  };
  const TData D = Walk(5);
  for (const TCase& Case : Cases) {
    std::vector<TPoint> Spikes;
    const QImage Reduced = Render(Case, D, true, &Spikes);
    const QImage Exact = Render(Case, D, false, nullptr);
    EXPECT_TRUE(plotiva::test::ImagesMatch(Exact, Reduced)) << Case.Name;
    if (!Case.View3D)
      for (const TPoint& P : Spikes)
        EXPECT_NE(plotiva::test::PixelColor(Reduced, P.X, P.Y), White)
            << Case.Name << ": spike at " << P.X << "," << P.Y;
    Reduced.save(plotiva::test::TestOutputPath(
        QStringLiteral("reduced-%1.png").arg(QString::fromLatin1(Case.Name)).replace(' ', '-')));
  }
}

TEST(ReducedDrawing, NullsBreakTheLine) {
  // Every other point null and left out: no segment is drawn at all.
  TChart Chart;
  ShowSeriesAlone(Chart);
  Chart.SetColor(White);
  Chart.SetView3D(false);
  auto* S = new TLineSeries(&Chart);
  S->SetParentChart(&Chart);
  S->SetSeriesColor(0xFF0000);
  for (int i = 0; i < 2000; ++i)
    S->AddXY(i, i % 4 < 2 ? 0 : 100);
  for (int i = 1; i < 2000; i += 2)
    S->SetNull(i);
  THeadlessHost Host(Chart, 400, 300);
  EXPECT_EQ(plotiva::test::CountPixels(Host.Render(), 0xFF0000), 0);
  S->SetTreatNulls(TTreatNullsStyle::tnSkip);
  EXPECT_GT(plotiva::test::CountPixels(Host.Render(), 0xFF0000), 300);
}
