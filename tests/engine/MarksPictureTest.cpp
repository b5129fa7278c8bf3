// Renders the fourteen point symbols with their marks and arrows, in 2D and 3D,
// and checks what a user sees.
#include "core/Color.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Series.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Point i carries symbol style i and a mark above it with the style's name.
class TSymbolSeries : public TChartSeries {
public:
  explicit TSymbolSeries(TComponent* AOwner) : TChartSeries(AOwner), Pointer(this) {}
  void PaintValue(int ValueIndex) override {
    Pointer.Draw(CalcXPos(ValueIndex), CalcYPos(ValueIndex), GetValueColor(ValueIndex),
                 TSeriesPointerStyle(ValueIndex % 14));
  }
  void PaintMark(int ValueIndex, const QString& Text, TSeriesMarkPosition& Position) override {
    Marks().ApplyArrowLength(Position);
    TChartSeries::PaintMark(ValueIndex, Text, Position);
  }
  void GetHorizMargins(int& Left, int& Right) override {
    Left = Right = 0;
    Pointer.CalcHorizMargins(Left, Right);
  }
  void GetVertMargins(int& Top, int& Bottom) override {
    Top = Bottom = 0;
    Pointer.CalcVertMargins(Top, Bottom);
    Top = std::max(Top, 40);
  }
  TSeriesPointer Pointer;
};

QImage Render(bool View3D) {
  TChart Chart;
  Chart.SetView3D(View3D);
  Chart.Title().SetCaption(View3D ? "Symbols in 3D" : "Symbols and marks");
  Chart.Legend().SetVisible(false);
  auto* S = new TSymbolSeries(&Chart);
  S->SetParentChart(&Chart);
  S->Pointer.SetParentChart(&Chart);
  S->Pointer.SetSize(6);
  S->SetColorEachPoint(true);
  for (int i = 0; i < 14; ++i)
    S->AddXY(i, 20 + 10 * (i % 4), SeriesPointerStyleInfo.Names[i].mid(2));
  S->Marks().SetVisible(true);
  S->Marks().Arrow().SetColor(clBlack);
  S->Marks().SetArrowLength(14);
  S->Marks().Callout().SetArrowHead(TArrowHeadStyle::ahSolid);
  S->Marks().Callout().SetArrowHeadSize(5);
  S->Marks().SetDrawEvery(1);
  THeadlessHost Host(Chart, 760, 320);
  return Host.Render();
}

} // namespace

TEST(MarksPicture, SymbolsAndMarksWithArrows) {
  const QImage Flat = Render(false), Deep = Render(true);
  QImage Both(Flat.width(), Flat.height() * 2 + 10, QImage::Format_RGB32);
  Both.fill(Qt::white);
  {
    QPainter P(&Both);
    P.drawImage(0, 0, Flat);
    P.drawImage(0, Flat.height() + 10, Deep);
  }
  ASSERT_TRUE(Both.save(test::TestOutputPath("marks-and-symbols.png")));
  // Enlarged corners of both pictures, to look at single pixels.
  ASSERT_TRUE(Flat.copy(20, 40, 240, 270)
                  .scaled(720, 810)
                  .save(test::TestOutputPath("marks-detail-2d.png")));
  ASSERT_TRUE(Deep.copy(480, 40, 280, 280)
                  .scaled(840, 840)
                  .save(test::TestOutputPath("marks-detail-3d.png")));
  // Every mark box has the tooltip background; the arrows are black.
  const TColor Tip = ColorToRGB(clInfoBk);
  EXPECT_GT(test::CountPixels(Flat, Tip), 14 * 100);
  EXPECT_GT(test::CountPixels(Deep, Tip), 14 * 100);
}
