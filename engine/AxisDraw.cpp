// The room an axis takes beside the plotting area and the drawing of its title,
// line, ticks, minor ticks, grids and labels.
#include "canvas/CanvasScopes.h"
#include "core/Math.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace plotiva {

namespace {

// Pixels between the ticks and the labels, and between the labels and the title.
constexpr int LabelGap = 2;
constexpr int TitleGap = 2;

// Label text holds several lines separated by carriage-return characters, and each piece is
// measured and drawn as its own line.
QStringList SplitLines(const QString& Text) {
  return Text.split(QChar(13));
}

// A grid pen left at clAutoColor is drawn gray; any other color is used as set.
TColor GridColor(const TChartPen& Pen) {
  return Pen.Color() == clAutoColor ? clGray : Pen.Color();
}

} // namespace

// ---- room beside the plotting area -----------------------------------------------------
//
// The room an axis takes, outward from its line (the same measures drive drawing):
//   wall size + tick length (when ticks show and the axis has labels) + a gap (LabelGap, raised on
//   horizontal axes to half a text line so that the end labels of the vertical axes stay clear)
//   + the label band (LabelsSize, or the largest extent of a label across the axis for
//   the labels' font and angle; doubled with LabelsAlternate; 0 without labels)
//   + when the title shows: TitleGap + the title band (TitleSize, or the title's
//   measured extent across the axis).
// Horizontal axes also keep the plotting area far enough from the panel's left and
// right edges for half of their widest label, so that the end labels stay inside.

int TChartAxis::OuterDirection() const {
  // Gives the sign of a pixel step away from the plotting area: +1 for a bottom horizontal axis
  // and for a depth axis, -1 for their other-side forms, -1 for a left vertical axis and +1 for a
  // right one.
  if (IsDepthAxis()) return FOtherSide ? -1 : 1;
  if (FHorizontal) return FOtherSide ? -1 : 1;
  return FOtherSide ? 1 : -1;
}

namespace {
// The size of a possibly rotated label, split into the part that eats room beside the axis and the
// part that runs along it.
struct TLabelExtent {
  int Across = 0; // extent across the axis
  int Along = 0;  // extent along it
};

// Builds the bounding box of the text block rotated by Angle. The width is the widest line and the
// height is one "W" line times the line count. For example, W=40 and H=10 at 90 degrees give
// Wide=10 and Tall=40, so a horizontal axis needs 40 pixels across.
TLabelExtent MeasureLabel(TCanvas3D& C, const QString& Text, bool Horizontal, int Angle) {
  const QStringList Lines = SplitLines(Text);
  int W = 0;
  for (const QString& L : Lines)
    W = std::max(W, C.TextWidth(L));
  const int H = C.TextHeight(QStringLiteral("W")) * int(Lines.size());
  const double Rad = Angle * std::numbers::pi / 180;
  const int Wide = KelRound(std::abs(W * std::cos(Rad)) + std::abs(H * std::sin(Rad)));
  const int Tall = KelRound(std::abs(W * std::sin(Rad)) + std::abs(H * std::cos(Rad)));
  return Horizontal ? TLabelExtent{Tall, Wide} : TLabelExtent{Wide, Tall};
}
} // namespace

// Fills IWallSize, ILabelBand, ITitleBand and ILabelAlong, which CalcRect and Draw read
// afterwards. The bands are reset to 0 first, so an invisible axis keeps only its wall size.
void TChartAxis::CalcLabelSizes() {
  if (!FChart) return;
  CalcPixelSpan();
  IWallSize = FChart->AxisWallSize(*this);
  ILabelBand = ITitleBand = ILabelAlong = 0;
  if (!IVisible) return;
  TCanvas3D& C = FChart->Canvas();
  if (Labels()) {
    int Across = 0, Along = 0;
    // Keeps the largest across and along extents over every label measured, with the label font
    // assigned before each measure.
    const auto Measure = [&](const QString& Text) {
      C.AssignFont(LabelsFont());
      const TLabelExtent E = MeasureLabel(C, Text, FHorizontal || IsDepthAxis(), FLabelsAngle);
      Across = std::max(Across, E.Across);
      Along = std::max(Along, E.Along);
    };
    const TAxisLabelStyle Style = CalcLabelStyle();
    // Custom items are measured by their own text, or by their formatted value when the text is
    // empty.
    if (!FItems->Automatic()) {
      for (int i = 0; i < FItems->Count(); ++i)
        Measure(FItems->Item(i).Text.isEmpty() ? LabelValue(FItems->Item(i).Value)
                                               : FItems->Item(i).Text);
    } else if (Style == TAxisLabelStyle::talValue) {
      // Value labels are measured by the formatted text of each value LabelValues returns.
      for (const double V : LabelValues())
        Measure(LabelValue(V));
    } else if (Style != TAxisLabelStyle::talNone) {
      // Text labels: the points' labels (bounded, so huge series stay cheap).
      for (const TChartSeries* S : FChart->SeriesList()) {
        if (!S->Active() || !S->AssociatedToAxis(*this)) continue;
        // At most the first 5000 points of each active series tied to this axis are measured.
        for (int i = 0; i < std::min(S->Count(), 5000); ++i)
          Measure(S->XLabel(i));
      }
      // A depth axis also measures a name for every series in the list: the legend title, else the
      // title, else the name.
      if (IsDepthAxis())
        for (const TChartSeries* S : FChart->SeriesList())
          Measure(S->LegendTitle().isEmpty() ? S->Title().isEmpty() ? S->Name() : S->Title()
                                             : S->LegendTitle());
    }
    // A nonzero LabelsSize replaces the measured extent. Alternating labels take two rows, so the
    // band doubles.
    ILabelBand = FLabelsSize != 0 ? FLabelsSize : Across;
    if (FLabelsAlternate) ILabelBand *= 2;
    ILabelAlong = Along;
  }
  if (FTitle && FTitle->ShouldDraw()) {
    C.AssignFont(FTitle->Font());
    // Folds any angle into 0..359; for example, -90 gives ((-90 % 360) + 360) % 360 = 270.
    const int Angle = ((FTitle->Angle() % 360) + 360) % 360;
    ITitleBand = FTitleSize != 0 ? FTitleSize
                                 : MeasureLabel(C, FTitle->Caption(), FHorizontal, Angle).Across;
  }
}

// Shrinks the plotting rectangle R by the room this axis takes. Only standard axes that are not
// depth axes take room, and CalcLabelSizes must have run first.
void TChartAxis::CalcRect(TRect& R, bool IsStandard) {
  if (!FChart || !IsStandard || IsDepthAxis()) return;
  // An axis without labels (no series uses it) draws no ticks either.
  const bool HasTicks =
      FItems->Automatic() ? CalcLabelStyle() != TAxisLabelStyle::talNone : FItems->Count() > 0;
  // The tick length counts only when ticks are visible and the axis has labels to tick.
  int Room = IWallSize + (FTicks->Visible() && HasTicks ? FTickLength : 0);
  int Gap = LabelGap;
  if (FHorizontal) {
    FChart->Canvas().AssignFont(LabelsFont());
    // Makes the total of room and gap at least half a text line plus one. With a text height of 14
    // and Room 5, Gap = max(2, 7 + 1 - 5) = 3, so labels start 8 pixels out.
    Gap = std::max(Gap, KelDiv(FChart->Canvas().TextHeight(QStringLiteral("W")), 2) + 1 - Room);
  }
  if (ILabelBand > 0) Room += Gap + ILabelBand;
  if (ITitleBand > 0) Room += TitleGap + ITitleBand;
  if (FHorizontal) {
    // A top axis pushes the plotting area's top down; a bottom axis pulls its bottom up.
    if (FOtherSide)
      R.Top = SatAdd(R.Top, Room);
    else
      R.Bottom = SatAdd(R.Bottom, -std::int64_t(Room));
    // Half of the longest label along the axis plus one; for example, 60 pixels give 31.
    const int Half = ILabelAlong > 0 ? KelDiv(ILabelAlong, 2) + 1 : 0;
    const TRect& B = FChart->ChartBounds();
    // The left and right edges only move inward, never beyond what another axis already set.
    R.Left = std::max<std::int32_t>(R.Left, SatAdd(B.Left, Half));
    R.Right = std::min<std::int32_t>(R.Right, SatAdd(B.Right, -std::int64_t(Half)));
  } else if (FOtherSide) {
    // A right vertical axis narrows from the right and a left one from the left.
    R.Right = SatAdd(R.Right, -std::int64_t(Room));
  } else {
    R.Left = SatAdd(R.Left, Room);
  }
}

// ---- drawing ---------------------------------------------------------------------------------

int TChartAxis::DepthOfLabels() const {
  // A depth axis's labels take their depth from each label's own pixel (see DrawOneLabel), so the
  // fixed depth is 0 for it.
  return IsDepthAxis() ? 0 : IZPos;
}

// Works out the axis line, label and title positions outward from the line, using the same tick,
// gap and band rule as CalcRect, then paints through DrawParts.
void TChartAxis::Draw(bool CalcPosAxisNow) {
  if (!FChart) return;
  TCanvas3D& C = FChart->Canvas();
  TElementScope Element(C, Identifier(), this);
  // Caches whether the axis shows date-times for the drawing that follows.
  IAxisDateTime = IsDateTime();
  if (CalcPosAxisNow) CalcPosAxis();
  // A depth axis stands at the plotting area's right edge, or its left edge on the other side.
  if (IsDepthAxis()) PosAxis = FOtherSide ? FChart->ChartRect.Left : FChart->ChartRect.Right;
  const int Dir = OuterDirection();
  const int TickRoom = IWallSize + (FTicks->Visible() ? FTickLength : 0);
  int Gap = LabelGap;
  if (FHorizontal) {
    C.AssignFont(LabelsFont());
    Gap = std::max(Gap, KelDiv(C.TextHeight(QStringLiteral("W")), 2) + 1 - TickRoom);
  }
  // For example, PosAxis 300, Dir +1, TickRoom 5 and Gap 3 put the labels at 308.
  PosLabels = SatAdd(PosAxis, std::int64_t(Dir) * (TickRoom + Gap));
  // The title sits past the label band and TitleGap; without labels it starts where the labels
  // would.
  PosTitle = SatAdd(PosLabels, std::int64_t(Dir) * (ILabelBand > 0 ? ILabelBand + TitleGap : 0));
  DrawParts();
}

// Everything an axis draws once its positions are known, in painting order.
void TChartAxis::DrawParts() {
  // The title paints first. CalcLabels runs before every step that reads Tick or the items. With
  // FLabelsBehind set, labels are not painted here.
  DrawTitle();
  CalcLabels();
  DrawLine();
  DrawTicks();
  DrawMinorTicks();
  DrawGrid();
  if (!FLabelsBehind) DrawItems();
}

void TChartAxis::DrawTitle() {
  if (!FTitle || !FTitle->ShouldDraw()) return;
  TCanvas3D& C = FChart->Canvas();
  // The exponent flag is cleared for the whole title and restored at the end.
  const bool SavedExponent = FLabelsExponent;
  FLabelsExponent = false;
  C.AssignFont(FTitle->Font());
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  const int Angle = ((FTitle->Angle() % 360) + 360) % 360;
  const int W = C.TextWidth(FTitle->Caption());
  const int H = C.TextHeight(FTitle->Caption());
  const int Band = ITitleBand;
  int X, Y;
  // Horizontal and depth titles center on the axis midpoint. On the other side the band grows
  // upward, so the top is PosTitle minus the band.
  if (FHorizontal || IsDepthAxis()) {
    X = ICenterPos;
    Y = FOtherSide ? PosTitle - Band : PosTitle;
    FTitle->LastRect = MakeRect(X - W / 2, Y, X + W / 2, Y + H);
  } else {
    Y = ICenterPos;
    // A vertical title's band lies between PosTitle and PosTitle minus Band on the left, or plus
    // Band on the right; X is that band's far edge.
    X = FOtherSide ? PosTitle + Band : PosTitle - Band;
    FTitle->LastRect = FOtherSide ? MakeRect(X - H, Y - W / 2, X, Y + W / 2)
                                  : MakeRect(X, Y - W / 2, X + H, Y + W / 2);
  }
  if (!FTitle->Transparent()) FTitle->DrawRectRotated(FTitle->LastRect, 0, IZPos);
  // The title font is assigned again after the background rectangle, as DrawAxisLabel also does.
  C.AssignFont(FTitle->Font());
  C.SetTextAlign(TA_CENTER | TA_TOP);
  // A depth axis title is drawn at the plotting area's bottom, halfway into the 3D depth.
  if (IsDepthAxis())
    C.RotateLabel3D(PosTitle, FChart->ChartRect.Bottom, KelDiv(FChart->Width3D(), 2),
                    FTitle->Caption(), Angle);
  else
    C.RotateLabel3D(X, Y, IZPos, FTitle->Caption(), Angle);
  // Each drawing routine here ends with left-top alignment.
  C.SetTextAlign(TA_LEFT | TA_TOP);
  FLabelsExponent = SavedExponent;
}

void TChartAxis::DrawLine() {
  if (!FAxisPen->Visible()) return;
  TCanvas3D& C = FChart->Canvas();
  C.AssignVisiblePen(*FAxisPen);
  C.Brush().SetStyle(TBrushStyle::bsClear);
  if (IsDepthAxis()) {
    C.ZLine3D(PosAxis, FChart->ChartRect.Bottom, IStartPos, IEndPos);
    return;
  }
  // Half the pen width, so the solid band spans PosAxis-Half to PosAxis+Half+1; for example, width
  // 3 covers 3 pixels.
  const int Half = KelDiv(FAxisPen->Width(), 2);
  // Cylinder and other non-line modes are drawn as solids only in 3D view; otherwise the pen draws
  // a plain line.
  const bool Solid = FAxisPen->LineMode() != TPenLineMode::lmLine && FChart->View3D();
  if (Solid) {
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.Brush().SetColor(FAxisPen->Color());
    // The depth range centers on IZPos but never goes in front of depth 0.
    const int Z0 = std::max(0, IZPos - Half), Z1 = IZPos + Half + 1;
    if (FAxisPen->LineMode() == TPenLineMode::lmCylinder) {
      if (FHorizontal)
        C.Cylinder(false, IStartPos, PosAxis - Half, IEndPos, PosAxis + Half + 1, Z0, Z1, true);
      else
        C.Cylinder(true, PosAxis - Half, IStartPos, PosAxis + Half + 1, IEndPos, Z0, Z1, true);
    } else if (FHorizontal) {
      C.Cube(IStartPos, IEndPos, PosAxis - Half, PosAxis + Half + 1, Z0, Z1, true, 0);
    } else {
      C.Cube(PosAxis - Half, PosAxis + Half + 1, IStartPos, IEndPos, Z0, Z1, true, 0);
    }
    return;
  }
  if (FHorizontal)
    C.HorizLine3D(IStartPos, IEndPos, PosAxis, IZPos);
  else
    C.VertLine3D(PosAxis, IStartPos, IEndPos, IZPos);
}

// A tick at Pos along the axis, from From to To pixels across it (outward positive).
void TChartAxis::DrawTickLine(int Pos, int From, int To) {
  TCanvas3D& C = FChart->Canvas();
  // On a depth axis the tick runs along x at the plotting area's bottom, at depth Pos.
  if (IsDepthAxis())
    C.LineWithZ(PosAxis + From, FChart->ChartRect.Bottom, PosAxis + To, FChart->ChartRect.Bottom,
                Pos);
  else if (FHorizontal)
    C.VertLine3D(Pos, PosAxis + From, PosAxis + To, IZPos);
  else
    C.HorizLine3D(PosAxis + From, PosAxis + To, Pos, IZPos);
}

// Outer ticks run outward from the wall edge for FTickLength. Inner ticks run from the axis line
// into the plotting area. A zero-length or hidden set draws nothing.
void TChartAxis::DrawTicks() {
  TCanvas3D& C = FChart->Canvas();
  const int Dir = OuterDirection();
  const auto DrawSet = [&](const TTicks& Pen, int From, int To) {
    if (!Pen.Visible() || From == To) return;
    C.AssignVisiblePen(Pen);
    for (const int T : Tick)
      DrawTickLine(T, From, To);
  };
  DrawSet(*FTicks, Dir * IWallSize, Dir * (IWallSize + FTickLength));
  DrawSet(*FTicksInner, 0, -Dir * FTickInnerLength);
}

void TChartAxis::DrawMinorTicks() {
  const bool Ticks = FMinorTicks->Visible() && FMinorTickLength != 0;
  const bool Grid = FMinorGrid->Visible();
  // A count below 1 means no minor ticks (and never a division by zero).
  if ((!Ticks && !Grid) || FMinorTickCount < 1 || Tick.size() < 1) return;
  std::vector<int> Minor;
  const auto Inside = [this](int P) { return IStartPos < P && P < IEndPos; };
  const int N = FMinorTickCount;
  // Logarithmic minors split each gap from a label value V to V times the base into N+1 equal
  // parts. A value one base below the smallest label is added so the gap under it is covered. Base
  // 10, N 8 and V 1 give minors at 2 through 9.
  if (FLogarithmic && FLogarithmicBase > 1) {
    std::vector<double> Values = LabelValues();
    std::sort(Values.begin(), Values.end());
    if (!Values.empty()) Values.insert(Values.begin(), Values.front() / FLogarithmicBase);
    for (const double V : Values) {
      const double Next = V * FLogarithmicBase;
      for (int j = 1; j <= N; ++j) {
        const double M = V + j * (Next - V) / (N + 1);
        // Each minor must lie within the axis range and strictly inside the axis pixel span.
        if (M >= IMinimum && M <= IMaximum && Inside(CalcPosValue(M)))
          Minor.push_back(CalcPosValue(M));
      }
    }
  } else if (Tick.size() >= 2) {
    // Linear minors use the first tick gap for extra minors beyond both end ticks. For example,
    // ticks 100 and 150 with N 4 give a spacing of 10, so 90..60 and 160..190 are added at the
    // ends.
    const double Spacing = double(Tick[1] - Tick[0]) / (N + 1);
    for (int d = 1; d <= N; ++d) {
      Minor.push_back(KelRound(Tick.front() - d * Spacing));
      Minor.push_back(KelRound(Tick.back() + d * Spacing));
    }
    for (std::size_t i = 1; i < Tick.size(); ++i)
      for (int j = 1; j <= N; ++j)
        Minor.push_back(Tick[i] - KelRound(j * double(Tick[i] - Tick[i - 1]) / (N + 1)));
    // Minors outside the strict pixel span are dropped, ends included.
    std::erase_if(Minor, [&](int P) { return !Inside(P); });
  }
  TCanvas3D& C = FChart->Canvas();
  if (Ticks) {
    C.AssignVisiblePen(*FMinorTicks);
    const int Dir = OuterDirection();
    // Minor ticks start at the wall like major ticks but use FMinorTickLength.
    const int From = Dir * IWallSize, To = Dir * (IWallSize + FMinorTickLength);
    for (const int P : Minor)
      DrawTickLine(P, From, To);
  }
  if (Grid) {
    C.AssignVisiblePenColor(*FMinorGrid, GridColor(*FMinorGrid));
    for (const int P : Minor)
      DrawGridLine(P, false);
  }
}

// Draws one grid line at pixel Pos. SideOnly keeps just the side-wall part in 3D.
void TChartAxis::DrawGridLine(int Pos, bool SideOnly) {
  TCanvas3D& C = FChart->Canvas();
  const TRect& R = FChart->ChartRect;
  const int W3D = FChart->View3D() ? FChart->Width3D() : 0;
  // For a depth axis the line runs across the floor and up the left wall at depth Pos.
  if (IsDepthAxis()) {
    if (SideOnly) return;
    C.LineWithZ(R.Left, R.Bottom, R.Right, R.Bottom, Pos);
    C.LineWithZ(R.Left, R.Top, R.Left, R.Bottom, Pos);
    return;
  }
  // The line spans the plotting area across the axis, or the partner axis's pixel span when that
  // is chosen and set.
  int From = FHorizontal ? R.Top : R.Left;
  int To = FHorizontal ? R.Bottom : R.Right;
  if (FUsePartnerAxis && FPartnerAxis) {
    From = FPartnerAxis->IStartPos;
    To = FPartnerAxis->IEndPos;
  }
  // In 2D there is no side wall, so a SideOnly call draws nothing.
  if (W3D == 0) {
    if (SideOnly) return;
    if (FHorizontal)
      C.VertLine3D(Pos, From, To, 0);
    else
      C.HorizLine3D(From, To, Pos, 0);
    return;
  }
  // The back-wall part sits at the full 3D depth unless the back grid is hidden.
  if (!SideOnly && !IHideBackGrid) {
    if (FHorizontal)
      C.VertLine3D(Pos, From, To, W3D);
    else
      C.HorizLine3D(From, To, Pos, W3D);
  }
  // ZPosition is a percentage of the depth where the side line starts. At 0 it runs from the front
  // to the back; at 100 it has no length and is skipped.
  const int SideZ = KelRound(FGrid->ZPosition() * 0.01 * W3D);
  if (IHideSideGrid || SideZ == W3D) return;
  if (FHorizontal)
    C.ZLine3D(Pos, FOtherSide ? R.Top : R.Bottom, SideZ, W3D);
  else
    C.ZLine3D(FOtherSide ? R.Right : R.Left, Pos, SideZ, W3D);
}

void TChartAxis::DrawGrid() {
  // The grid callback runs before the visibility check, so it fires even when the grid is hidden.
  if (FChart->Axes().OnDrawAxisGrid) FChart->Axes().OnDrawAxisGrid(*this);
  if (!FGrid->Visible() || Tick.empty()) return;
  TCanvas3D& C = FChart->Canvas();
  C.AssignVisiblePenColor(*FGrid, GridColor(*FGrid));
  C.Brush().SetStyle(TBrushStyle::bsClear);
  // A DrawEvery below 1 counts as 1; with 2, lines go at ticks 0, 2, 4 and so on.
  const int Every = std::max(1, FGrid->DrawEvery());
  const auto Inside = [this](int P) { return IStartPos < P && P < IEndPos; };
  // Centered grids draw at the midpoints between neighbouring ticks, stepping by Every from the
  // first pair.
  if (FGrid->Centered()) {
    for (std::size_t i = 1; i < Tick.size(); i += std::size_t(Every)) {
      const int P = MidPoint(Tick[i - 1], Tick[i]);
      if (Inside(P)) DrawGridLine(P, false);
    }
    return;
  }
  for (std::size_t i = 0; i < Tick.size(); i += std::size_t(Every))
    if (Inside(Tick[i])) DrawGridLine(Tick[i], false);
}

// Adds only the side-wall parts of the grid at each tick strictly inside the span.
void TChartAxis::DrawSideGrids() {
  if (!FChart || !FGrid->Visible()) return;
  FChart->Canvas().AssignVisiblePenColor(*FGrid, GridColor(*FGrid));
  for (const int T : Tick)
    if (IStartPos < T && T < IEndPos) DrawGridLine(T, true);
}

void TChartAxis::DrawItems() {
  if (FItems->Count() == 0) return;
  TCanvas3D& C = FChart->Canvas();
  std::optional<TElementScope> Group;
  // On canvases that support IDs, the labels are grouped under one element that closes when the
  // function returns.
  if (C.SupportsID) Group.emplace(C, QStringLiteral("Labels"), this);
  // Tolerance for values just outside the range: a range of 200 gives 2e-7; ranges under 1 give
  // 1e-9.
  const double Tol = std::max(1.0, std::abs(IRange)) * 1e-9;
  // Resets the alternating row so the first drawn label takes row 0.
  FAlternateRow = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    TAxisItem& Item = FItems->Item(i);
    if (!(Item.Value >= IMinimum - Tol && Item.Value <= IMaximum + Tol)) continue;
    TKelCustomShape& Format = Item.EffectiveFormat();
    if (!Format.Visible()) continue;
    DrawOneLabel(Item.Value, Item.LabelPos,
                 Item.Text.isEmpty() ? LabelValue(Item.Value) : Item.Text, Format);
  }
}

// The second alternating row moves outward by one text line on horizontal axes, or by half the
// doubled label band on vertical ones.
void TChartAxis::DrawOneLabel(double, int Pixel, const QString& Text, TKelCustomShape& Format) {
  TCanvas3D& C = FChart->Canvas();
  C.AssignFont(Format.Font());
  int Row = 0;
  if (FLabelsAlternate) {
    Row = FAlternateRow;
    FAlternateRow = 1 - FAlternateRow;
  }
  const int Dir = OuterDirection();
  const int Shift =
      Row == 0 ? 0 : (FHorizontal ? C.TextHeight(QStringLiteral("W")) : KelDiv(ILabelBand, 2));
  // A depth axis passes the label's pixel as its depth and places it at the plotting area's
  // bottom.
  if (IsDepthAxis())
    DrawAxisLabel(PosLabels + Dir * Shift, FChart->ChartRect.Bottom, FLabelsAngle, Text, &Format,
                  Pixel);
  else if (FHorizontal)
    DrawAxisLabel(Pixel, PosLabels + Dir * Shift, FLabelsAngle, Text, &Format, IZPos);
  else
    DrawAxisLabel(PosLabels + Dir * Shift, Pixel, FLabelsAngle, Text, &Format, IZPos);
}

// Chooses a text alignment and offsets from the label's angle and side. It then shifts the anchor
// for the number of lines, paints the optional background, lets OnDrawLabel adjust or cancel, and
// writes the lines.
void TChartAxis::DrawAxisLabel(int X, int Y, int Angle, const QString& St, TKelCustomShape* Format,
                               int Z) {
  if (!FChart) return;
  TCanvas3D& C = FChart->Canvas();
  // With no format given, the items' shared format is used.
  TKelCustomShape& F = Format ? *Format : FItems->Format();
  C.AssignFont(F.Font());
  Angle = ((Angle % 360) + 360) % 360;
  const int h = C.TextHeight(QStringLiteral("W"));
  const int hh = KelDiv(h, 2);
  const int B = ILabelBand;
  const bool Horiz = FHorizontal && !IsDepthAxis();
  const bool Other = FOtherSide;
  const bool Depth = IsDepthAxis();
  enum {
    LeftTop = TA_LEFT | TA_TOP,
    RightTop = TA_RIGHT | TA_TOP,
    CentreTop = TA_CENTER | TA_TOP,
    CentreBottom = TA_CENTER | TA_BOTTOM
  };
  int Align = LeftTop;
  // At angle 0 horizontal labels center on the pixel. Vertical labels align against the axis, or
  // with alOpposite at the band's far edge, where X moves by the band width. Only the exact angle
  // 0 allows the opposite form.
  const auto AngleZero = [&](bool Opposite) {
    if (Horiz) {
      Align = Other ? CentreBottom : CentreTop;
      return;
    }
    if (Opposite && FLabelsAlign == TAxisLabelAlign::alOpposite) {
      Align = Other ? RightTop : LeftTop;
      X += Other ? B : -B;
    } else {
      Align = Other ? LeftTop : RightTop;
    }
  };
  switch (Angle) {
  case 0:
    AngleZero(true);
    // Vertical labels at angle 0 rise by half a line so one line centers on its tick.
    if (!Horiz && !Depth) Y -= hh;
    break;
  case 45: {
    Align = LeftTop;
    // The width of the text projected at 45 degrees, used to pull the label back so it ends at the
    // tick.
    const int w = KelRound(C.TextWidth(St) * std::sin(std::numbers::pi / 4));
    if (Horiz) {
      if (Other) {
        X -= C.TextWidth(QStringLiteral("Wj"));
        Y -= C.TextWidth(QStringLiteral("Wj"));
      } else {
        X -= w;
        Y += w;
      }
    } else if (Other) {
      Y += KelDiv(C.TextWidth(QStringLiteral("Wj")), 2);
    } else {
      X -= w + 10;
      Y += KelDiv(w, 2);
    }
    break;
  }
  case 90:
    if (Horiz) {
      Align = Other ? LeftTop : RightTop;
      X -= h;
    } else {
      Align = Other ? CentreTop : CentreBottom;
      if (Depth) Y += hh;
    }
    break;
  case 180:
    if (Horiz) {
      Align = Other ? CentreTop : CentreBottom;
    } else {
      Align = Other ? RightTop : LeftTop;
      Y += h;
      if (Depth) Y += hh;
    }
    break;
  case 270:
    if (Horiz) {
      Align = Other ? RightTop : LeftTop;
      X += hh;
    } else {
      Align = Other ? CentreBottom : CentreTop;
      if (Depth) Y += hh;
    }
    break;
  default:
    AngleZero(false);
  }
  const QStringList Lines = SplitLines(St);
  const int n = int(Lines.size());
  // The step between lines, reversed at 180 and 270 degrees because rotated lines stack the other
  // way.
  const int s = (Angle == 180 || Angle == 270) ? -h : h;
  if (Horiz) {
    // DrawLabelLines adds s before each line, so this starts one step back. For example, with h 12
    // and two lines on a bottom axis, Y drops by 12 and the lines land at Y and Y+12. On a top
    // axis Y drops by 24, so the block ends at the anchor.
    if (Angle == 0)
      Y -= Other ? KelRound(double(s) * n) : s;
    else if (Angle == 180)
      Y -= Other ? s : KelRound(double(s) * n);
    else if (Angle == 90 || Angle == 270)
      X -= KelRound(s * 0.5 * (n + 1));
  } else {
    // Centers the block on the anchor: one line of height 12 moves Y back 12, and the first step
    // returns it.
    if (Angle == 0 || Angle == 180)
      Y -= KelRound(s * 0.5 * (n + 1));
    else if (Angle == 90)
      X -= Other ? s : KelRound(double(s) * n);
    else if (Angle == 270)
      X -= Other ? KelRound(double(s) * n) : s;
  }
  if (!F.Transparent()) {
    int W = 0;
    for (const QString& L : Lines)
      W = std::max(W, C.TextWidth(L));
    const int HAlign = HorizontalAlign(Align);
    const int Left = HAlign == TA_CENTER ? X - KelDiv(W, 2) : HAlign == TA_RIGHT ? X - W : X;
    // At angle 0 the anchor is one step before the first line, so the background top adds s back.
    const int Top = Angle == 0 ? Y + s : Y;
    F.DrawRectRotated(MakeRect(Left - 1, Top, Left + W + 1, Top + h * n), Angle, Z);
    C.AssignFont(F.Font());
  }
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  C.SetTextAlign(Align);
  QString Text = St;
  bool DrawLabel = true;
  if (OnDrawLabel) OnDrawLabel(*this, X, Y, Z, Text, DrawLabel);
  // Lines are split again only when the handler returns different text; a cleared flag skips the
  // drawing.
  if (DrawLabel) DrawLabelLines(X, Y, Z, Angle, Text == St ? Lines : SplitLines(Text), s);
  C.SetTextAlign(TA_LEFT | TA_TOP);
}

void TChartAxis::DrawLabelLines(int X, int Y, int Z, int Angle, const QStringList& Lines, int s) {
  TCanvas3D& C = FChart->Canvas();
  for (const QString& Line : Lines) {
    if (Angle == 0) {
      Y += s;
      // An E at position 0 is never split off, so only a mantissa followed by E and exponent gets
      // the raised form.
      const qsizetype E = Line.indexOf(u'E', 0, Qt::CaseInsensitive);
      if (FLabelsExponent && E > 0) {
        // Mantissa, then the exponent raised in a font a quarter smaller.
        const QString Mantissa = Line.left(E), Exponent = Line.mid(E + 1);
        const int Align = C.TextAlign();
        const int Raise = KelDiv(C.TextHeight(QStringLiteral("W")) - 1, 2) - 2;
        const int MW = C.TextWidth(Mantissa);
        TFont& Font = C.Font();
        const int OldHeight = Font.Height();
        // The exponent is measured and drawn in a font a quarter lower in height; for example, 16
        // becomes 12.
        Font.SetHeight(OldHeight - OldHeight / 4);
        const int EW = C.TextWidth(Exponent);
        Font.SetHeight(OldHeight);
        const int HAlign = HorizontalAlign(Align);
        // The mantissa and exponent are aligned as one piece, then written left-aligned side by
        // side.
        const int Left = HAlign == TA_CENTER  ? X - KelDiv(MW + EW, 2)
                         : HAlign == TA_RIGHT ? X - MW - EW
                                              : X;
        C.SetTextAlign(TA_LEFT | VerticalAlign(Align));
        C.TextOut3D(Left, Y, Z, Mantissa);
        Font.SetHeight(OldHeight - OldHeight / 4);
        C.TextOut3D(Left + MW, Y - Raise, Z, Exponent);
        Font.SetHeight(OldHeight);
        C.SetTextAlign(Align);
      } else {
        C.TextOut3D(X, Y, Z, Line);
      }
      continue;
    }
    // Rotated lines step sideways at 90 and 270 degrees and downward at 180.
    if (Angle == 90 || Angle == 270)
      X += s;
    else if (Angle == 180)
      Y += s;
    C.RotateLabel3D(X, Y, Z, Line, Angle);
  }
}

// ---- custom drawing and hit tests -------------------------------------------------------

void TChartAxis::CustomDraw(int APosLabels, int APosTitle, int APosAxis, bool GridVisible) {
  // Draws with the current range and increment over the current pixel span.
  CustomDrawMinMaxStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, IMinimum, IMaximum,
                           FDesiredIncrement, IStartPos, IEndPos);
}

void TChartAxis::CustomDrawMinMax(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
                                  double AMinimum, double AMaximum, double AIncrement) {
  CustomDrawMinMaxStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, AMinimum, AMaximum,
                           AIncrement, IStartPos, IEndPos);
}

void TChartAxis::CustomDrawStartEnd(int APosLabels, int APosTitle, int APosAxis, bool GridVisible,
                                    int AStartPos, int AEndPos) {
  CustomDrawMinMaxStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, IMinimum, IMaximum,
                           FDesiredIncrement, AStartPos, AEndPos);
}

// Draws the axis as if it had the given range, increment, pixel span, line position and grid
// visibility. The label and title positions come from the caller instead of being worked out as
// Draw does.
void TChartAxis::CustomDrawMinMaxStartEnd(int APosLabels, int APosTitle, int APosAxis,
                                          bool GridVisible, double AMinimum, double AMaximum,
                                          double AIncrement, int AStartPos, int AEndPos) {
  if (!FChart) return;
  // The real range, increment, span, positions and grid come back afterwards.
  const double OldMin = IMinimum, OldMax = IMaximum, OldInc = FDesiredIncrement;
  const int OldStart = IStartPos, OldEnd = IEndPos, OldAxis = PosAxis;
  const bool OldGrid = FGrid->Visible();
  // The destructor puts back every overridden value and reruns RecalcRanges, including on any
  // early exit from the function.
  struct TRestore {
    TChartAxis& A;
    double Min, Max, Inc;
    int Start, End, Axis;
    bool Grid;
    ~TRestore() {
      A.IMinimum = Min;
      A.IMaximum = Max;
      A.FDesiredIncrement = Inc;
      A.IStartPos = Start;
      A.IEndPos = End;
      A.IAxisSize = End - Start;
      A.ICenterPos = MidPoint(Start, End);
      A.RecalcRanges();
      A.PosAxis = Axis;
      A.FGrid->SetVisible(Grid);
    }
  } Restore{*this, OldMin, OldMax, OldInc, OldStart, OldEnd, OldAxis, OldGrid};
  IMinimum = AMinimum;
  IMaximum = AMaximum;
  FDesiredIncrement = AIncrement;
  IStartPos = AStartPos;
  IEndPos = AEndPos;
  IAxisSize = AEndPos - AStartPos;
  ICenterPos = MidPoint(AStartPos, AEndPos);
  RecalcRanges();
  PosAxis = APosAxis;
  FGrid->SetVisible(GridVisible);
  TCanvas3D& C = FChart->Canvas();
  TElementScope Element(C, Identifier(), this);
  PosLabels = APosLabels;
  PosTitle = APosTitle;
  DrawParts();
}

bool TChartAxis::Clicked(int X, int Y) {
  if (!FChart || !IVisible || !FVisible || !FChart->AxisVisible()) return false;
  const int Dir = OuterDirection();
  // The hit band runs from 3 pixels inside the axis line out to the far edge of the labels, or
  // just to the line when there are no labels.
  const int Inner = SatAdd(PosAxis, -3 * std::int64_t(Dir));
  const int Outer = Labels() ? PosLabels + Dir * ILabelBand : PosAxis;
  const int A0 = std::min(Inner, Outer), A1 = std::max(Inner, Outer);
  TRect R =
      FHorizontal ? MakeRect(IStartPos, A0, IEndPos, A1) : MakeRect(A0, IStartPos, A1, IEndPos);
  if (FChart->View3D()) {
    TCanvas3D& C = FChart->Canvas();
    // In 3D the band is projected at the front depth, or at the back for an other-side axis.
    R = C.RectFromRectZ(R, FOtherSide ? FChart->Width3D() : 0);
  }
  // Points on the band's edges count as hits.
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

} // namespace plotiva
