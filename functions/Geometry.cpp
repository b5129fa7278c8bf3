/*
 * Computes two geometric functions from series points. TCrossPointsFunction walks the segments of
 * two source lines in step along X and adds each crossing to the parent. TPerimeterFunction
 * projects a source's points to the screen and keeps their convex hull. It then maps the hull back
 * through the parent's axes as a closed outline. The cross-point walk reads the parent's first two
 * data sources; its Source argument only has to be non-null.
 */
#include "functions/Geometry.h"

#include "canvas/Canvas.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/Series.h"
#include "engine/ValueList.h"

#include <cmath>
#include <optional>

namespace plotiva {

TCrossPointsFunction::TCrossPointsFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  // Crossings depend on whole lines, so there is no period.
  CanUsePeriod = false;
}

namespace {

struct TVec {
  double X, Y;
};

// The z part of the 2D cross product; 0 for parallel vectors. Example: (1, 0) × (0, 1) = 1.
double Cross(TVec A, TVec B) {
  return A.X * B.Y - A.Y * B.X;
}

// Where segment A0..A1 meets B0..B1. Each segment holds its start and not its end
// (except the last segment of a line, EndA / EndB), so a crossing at a shared
// vertex is found once; segments without width along X and parallel segments
// have no single crossing.
std::optional<TVec> Crossing(TVec A0, TVec A1, TVec B0, TVec B1, bool EndA, bool EndB) {
  if (A0.X == A1.X || B0.X == B1.X) return std::nullopt;
  const TVec DA{A1.X - A0.X, A1.Y - A0.Y}, DB{B1.X - B0.X, B1.Y - B0.Y};
  const double D = Cross(DA, DB);
  // A non-finite D comes from overflow or NaN coordinates and is rejected rather than divided by.
  if (D == 0 || !std::isfinite(D)) return std::nullopt;
  const TVec AB{B0.X - A0.X, B0.Y - A0.Y};
  // s is the fraction along A and u the fraction along B where the lines meet. Example: A from (0,
  // 0) to (2, 2) and B from (0, 2) to (2, 0) give D = -8, s = u = 0.5, crossing (1, 1).
  const double s = Cross(AB, DB) / D, u = Cross(AB, DA) / D;
  const auto Inside = [](double t, bool End) { return t >= 0 && (End ? t <= 1 : t < 1); };
  if (!Inside(s, EndA) || !Inside(u, EndB)) return std::nullopt;
  return TVec{A0.X + s * DA.X, A0.Y + s * DA.Y};
}

} // namespace

void TCrossPointsFunction::AddPoints(TChartSeries* Source) {
  if (Updating() || !Source || !ParentSeries()) return;
  TChartSeries& Parent = *ParentSeries();
  std::vector<TChartSeries*> Sources;
  for (TComponent* C : Parent.DataSources())
    if (auto* S = dynamic_cast<TChartSeries*>(C)) Sources.push_back(S);
  // With fewer than two series among the data sources, the parent keeps its earlier points.
  if (Sources.size() < 2) return;
  const TChartSeries& A = *Sources[0];
  const TChartSeries& B = *Sources[1];
  const auto Points = [this](const TChartSeries& S) {
    const std::span<const double> X = S.NotMandatoryValueList().Values(), Y = ValueList(S).Values();
    // Y is cut to the shortest of X, Y and Count; every index below stays under Y's size, so X is
    // read no further.
    return std::pair{X, Y.first(std::min({X.size(), Y.size(), std::size_t(S.Count())}))};
  };
  const auto [XA, YA] = Points(A);
  const auto [XB, YB] = Points(B);
  const int CountA = int(YA.size()), CountB = int(YB.size());
  // Each line needs two points, or nothing changes.
  if (CountA < 2 || CountB < 2) return;
  Parent.Clear();
  // Whichever current segment ends first along X moves on, so when both lines rise in X every pair
  // of overlapping segments is tried. The last segment of each line includes its end point.
  for (int i = 0, j = 0; i < CountA - 1 && j < CountB - 1;) {
    const auto P = Crossing(
        {XA[std::size_t(i)], YA[std::size_t(i)]}, {XA[std::size_t(i + 1)], YA[std::size_t(i + 1)]},
        {XB[std::size_t(j)], YB[std::size_t(j)]}, {XB[std::size_t(j + 1)], YB[std::size_t(j + 1)]},
        i == CountA - 2, j == CountB - 2);
    if (P) Parent.AddXY(P->X, P->Y);
    // Equal ends advance A only; B's segment is then tried against A's next one.
    if (XB[std::size_t(j + 1)] >= XA[std::size_t(i + 1)])
      ++i;
    else
      ++j;
  }
}

TPerimeterFunction::TPerimeterFunction(TComponent* AOwner) : TKelFunction(AOwner) {
  CanUsePeriod = false;
  // One source, no period.
  SingleSource = true;
}

void TPerimeterFunction::AddPoints(TChartSeries* Source) {
  if (Updating() || !Source || !ParentSeries()) return;
  TChartSeries& Parent = *ParentSeries();
  // Cleared first, so when a check below fails the outline is empty.
  Parent.Clear();
  TCustomAxisPanel* Chart = Source->ParentChart();
  TChartAxis* Horiz = Source->GetHorizAxis();
  TChartAxis* Vert = Source->GetVertAxis();
  if (Source->Count() == 0 || !Chart || !Horiz || !Vert) return;
  for (TChartAxis* Axis : {Horiz, Vert})
    if (Axis->IAxisSize == 0 || Axis->IRange == 0) Axis->AdjustMaxMin();
  TPointArray Points;
  Points.reserve(std::size_t(Source->Count()));
  for (int i = 0; i < Source->Count(); ++i)
    Points.push_back(Chart->Canvas().Calculate3DPosition(Source->CalcXPos(i), Source->CalcYPos(i),
                                                         Source->MiddleZ));
  // ConvexHull works on Points in place; what is left is read as the outline.
  TKelCanvas::ConvexHull(Points);
  // Unsorted X keeps the hull's corner order, which sorting by X would scramble.
  Parent.XValues().SetOrder(TChartListOrder::loNone);
  // One extra point for closing the outline.
  Parent.ReservePoints(int(Points.size()) + 1);
  for (const TPoint& P : Points)
    Parent.AddXY(Parent.XScreenToValue(P.X), Parent.YScreenToValue(P.Y));
  // Repeats the first corner so the outline closes.
  if (!Points.empty())
    Parent.AddXY(Parent.XScreenToValue(Points.front().X), Parent.YScreenToValue(Points.front().Y));
}

// No published properties, for either function.
const TClassInfo& TCrossPointsFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TCrossPointsFunction>("TCrossPointsFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

const TClassInfo& TPerimeterFunction::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TPerimeterFunction>("TPerimeterFunction", &TKelFunction::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

} // namespace plotiva
