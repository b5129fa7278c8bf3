// The tool list, the registry's order and texts, the axis choice of series-bound
// tools, the stored axis index and the order of input calls.
#include "ToolTestSupport.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "engine/SeriesTypes.h"
#include "tools/AxisArrowTool.h"
#include "tools/ColorLineTool.h"
#include "tools/CursorTool.h"
#include "tools/NearestTool.h"
#include "tools/Registration.h"
#include "tools/ToolAxis.h"

using namespace plotiva;
using namespace plotiva::test;

namespace {

// The shared tool fixture with nothing added.
class ToolFramework : public ToolChart {};

TEST_F(ToolFramework, RegistryOrderAndTexts) {
  RegisterTools();
  struct TCase {
    const char* Class;
    const char* Description;
    const char* Long;
  };
  // In the gallery's order.
  const TCase Cases[] = {
      {"TCursorTool", "Cursor", "Displays draggable Cursor lines on top of Series."},
      {"TDragMarksTool", "Drag Marks", "Moves Series marks when dragging them with mouse."},
      {"TAxisArrowTool", "Axis Arrows",
       "Displays clickable arrows at axis start and ending points, to scroll axis."},
      {"TDrawLineTool", "Draw Line", "Allows drawing custom lines by dragging the mouse."},
      {"TNearestTool", "Nearest Point",
       "Displays a graphical signal when the mouse is moving near a series point."},
      {"TColorBandTool", "Color Band",
       "Displays a coloured rectangle (band) at the specified axis and position."},
      {"TColorLineTool", "Color Line", "Displays a draggable line across axes."},
      {"TRotateTool", "Rotate", "Allows rotating Chart dragging with mouse button."},
      {"TChartImageTool", "Image", nullptr},
      {"TMarksTipTool", "Mark Tips", nullptr},
      {"TAnnotationTool", "Annotation", "Displays custom text at any location inside Chart."},
      {"TSeriesAnimationTool", "Series Animation", nullptr},
      {"TGridBandTool", "Grid Band", nullptr},
      {"TAxisScrollTool", "Axis Scroll", nullptr},
      {"TRectangleTool", "Rectangle", nullptr},
      {"TClipSeriesTool", "Clip Series", nullptr},
      {"TFullScreenTool", "Full Screen", nullptr},
      {"TPageNumTool", nullptr, nullptr},
      {"TDragPointTool", "Drag Point", nullptr},
      {"TSelectorTool", "Selector", "Enables selecting and dragging Chart items and annotations."},
  };
  const TKelToolTypes& Registry = ToolTypeRegistry();
  // The count must match the table, so a class registered or dropped fails here before any name is
  // compared.
  ASSERT_EQ(Registry.Count(), int(std::size(Cases)));
  for (int i = 0; i < Registry.Count(); ++i) {
    const TCase& C = Cases[i];
    EXPECT_EQ(Registry.Get(i).Name, QString::fromLatin1(C.Class)) << i;
    // The short text is compared only where the table gives one; null entries are still checked
    // below for being non-empty.
    if (C.Description)
      EXPECT_EQ(ToolDescription(Registry.Get(i)), QString::fromLatin1(C.Description)) << C.Class;
    // Every class has both texts for the galleries.
    EXPECT_FALSE(ToolDescription(Registry.Get(i)).isEmpty()) << C.Class;
    EXPECT_FALSE(ToolLongDescription(Registry.Get(i)).isEmpty()) << C.Class;
    if (C.Long)
      EXPECT_EQ(ToolLongDescription(Registry.Get(i)), QString::fromLatin1(C.Long)) << C.Class;
    // Each tool class is also found in the general class registry by name.
    EXPECT_NE(TClassRegistry::Instance().Find(QString::fromLatin1(C.Class)), nullptr);
  }
}

TEST_F(ToolFramework, ToolsAddedByClassOrObjectAndCleared) {
  TChartTools& Tools = Chart.Tools();
  // Adding by class makes the tool with the chart as both owner and parent.
  TKelCustomTool* A = Tools.Add(TCursorTool::StaticClassInfo());
  EXPECT_EQ(A->Owner(), &Chart);
  EXPECT_EQ(A->ParentChart(), &Chart);
  auto* B = new TColorLineTool(&Chart);
  Tools.Add(B);
  EXPECT_EQ(Tools.Count(), 2);
  EXPECT_EQ(Tools.IndexOf(B), 1);
  // Switching the list off reaches each tool in it.
  Tools.SetActive(false);
  EXPECT_FALSE(A->Active());
  EXPECT_FALSE(B->Active());
  Tools.Clear();
  EXPECT_EQ(Tools.Count(), 0);
  // Clear frees the tools: no component of that name is left under the chart.
  EXPECT_EQ(Chart.FindComponent(QStringLiteral("ChartTool1")), nullptr);
  // Adding an abstract class by its class info throws instead of making a tool.
  EXPECT_THROW(Tools.Add(TKelCustomToolAxis::StaticClassInfo()), EChartException)
      << "an abstract class";
}

TEST_F(ToolFramework, SeriesToolAxesFollowTheSeriesOrTheVisibleSide) {
  auto& Cursor = static_cast<TCursorTool&>(*Chart.Tools().Add(TCursorTool::StaticClassInfo()));
  // With no series set, the axes follow the chart's visible series, or the bottom and left axes
  // when none is visible.
  EXPECT_EQ(Cursor.GetHorizAxis(), Chart.BottomAxis());
  EXPECT_EQ(Cursor.GetVertAxis(), Chart.LeftAxis());
  Series.SetHorizAxis(THorizAxis::aTopAxis);
  Series.SetVertAxis(TVertAxis::aRightAxis);
  EXPECT_EQ(Cursor.GetHorizAxis(), Chart.TopAxis()) << "only the top axis has a series";
  EXPECT_EQ(Cursor.GetVertAxis(), Chart.RightAxis());
  Series.SetActive(false);
  EXPECT_EQ(Cursor.GetHorizAxis(), Chart.BottomAxis()) << "no visible series at all";
  Series.SetActive(true);
  Series.SetHorizAxis(THorizAxis::aBottomAxis);
  // Once a series is set, the axes come from that series: still the right axis, the series'
  // vertical axis.
  Cursor.SetSeries(&Series);
  EXPECT_EQ(Cursor.GetVertAxis(), Chart.RightAxis());
  EXPECT_EQ(TNearestTool().EditorClassName(), QStringLiteral("TSeriesToolEditor"));
  {
    TLineSeries Gone;
    Chart.AddSeries(&Gone);
    Cursor.SetSeries(&Gone);
  }
  EXPECT_EQ(Cursor.Series(), nullptr);
}

TEST_F(ToolFramework, StoredAxisIndexOutsideTheListLeavesNoAxis) {
  auto& Arrows = static_cast<TAxisArrowTool&>(*Chart.Tools().Add(TAxisArrowTool::StaticClassInfo()));
  Arrows.SetAxis(Chart.LeftAxis());
  EXPECT_EQ(Arrows.EditorClassName(), QStringLiteral("TAxisToolEditor"));
  TDefinedProperties Props;
  Arrows.DefineProperties(Props);
  const TDefinedProperty* Id = FindDefinedProperty(Props, QStringLiteral("AxisID"));
  ASSERT_NE(Id, nullptr);
  ASSERT_TRUE(Id->HasData());
  // The stored value is the axis' index in the chart's axis list.
  EXPECT_EQ(std::get<std::int64_t>(Id->Write()), Chart.Axes().IndexOf(Chart.LeftAxis()));
  Id->Read(std::int64_t(Chart.Axes().IndexOf(Chart.BottomAxis())));
  EXPECT_EQ(Arrows.Axis(), Chart.BottomAxis());
  // One past the end, a negative index and a value that is not a number each leave no axis and
  // nothing to store.
  for (const TDefinedValue& Bad :
       {TDefinedValue(std::int64_t(Chart.Axes().Count())), TDefinedValue(std::int64_t(-1)),
        TDefinedValue(QStringLiteral("Left"))}) {
    // Reset to the left axis each time, so every bad value is shown to clear a set axis.
    Arrows.SetAxis(Chart.LeftAxis());
    Id->Read(Bad);
    EXPECT_EQ(Arrows.Axis(), nullptr);
    EXPECT_FALSE(Id->HasData());
  }
  // Without an axis it draws and handles nothing.
  const QImage Without = FreshPaint();
  Arrows.SetActive(false);
  // The same picture with the tool switched on and off: a tool without an axis draws nothing.
  EXPECT_EQ(FreshPaint(), Without);
  Arrows.SetActive(true);
  Chart.MouseDown(TMouseButton::mbLeft, 0, Chart.BottomAxis()->IStartPos + 3,
                  Chart.BottomAxis()->PosAxis);
  // A press near the start of the bottom axis leaves its minimum where it was.
  EXPECT_DOUBLE_EQ(Chart.BottomAxis()->Minimum(), 0);
}

// A tool that logs its mouse calls and may consume them or free tools.
class TLogTool : public TKelCustomTool {
public:
  TLogTool(QStringList& ALog, QString AName) : Log(ALog), Name(std::move(AName)) {}
  // Logs the name followed by the action's number; "a0" is tool a seeing a press.
  void ChartMouse(TToolMouseAction Action, TMouseButton, TShiftState, int, int) override {
    Log << Name + QString::number(int(Action));
    if (Cancel) ParentChart()->SetCancelMouse(true);
  }
  // Only a reference is held, so the list must outlive the tool.
  QStringList& Log;
  QString Name;
  bool Cancel = false;
};

TEST_F(ToolFramework, CancelMouseKeepsLaterToolsAndTheZoomAway) {
  QStringList Log;
  auto First = std::make_unique<TLogTool>(Log, "a");
  auto& Cursor = static_cast<TCursorTool&>(*Chart.Tools().Add(TCursorTool::StaticClassInfo()));
  auto Last = std::make_unique<TLogTool>(Log, "b");
  First->SetParentChart(&Chart);
  Last->SetParentChart(&Chart);
  // The cursor joined first; swapping the first two places puts tool a ahead of it, so the order
  // is a, cursor, b.
  Chart.Tools().Exchange(0, 1);
  Host.Render();
  const TPoint P = Cursor.Position();
  Chart.MouseDown(TMouseButton::mbLeft, 0, P.X, P.Y);
  // The cursor took the press, so b, after it in the list, never saw it, and the zoom did not
  // start.
  EXPECT_EQ(Log, QStringList({"a0"})) << "the cursor consumed the press";
  EXPECT_FALSE(Chart.Zoom().Active());
  Chart.MouseUp(TMouseButton::mbLeft, 0, P.X, P.Y);
  Log.clear();
  const TRect R = Chart.ChartRect;
  Chart.MouseDown(TMouseButton::mbLeft, 0, R.Left + 5, R.Bottom - 5);
  // Away from the cursor no tool takes the press: both log tools see it and the zoom starts.
  EXPECT_EQ(Log, QStringList({"a0", "b0"}));
  EXPECT_TRUE(Chart.Zoom().Active());
}

} // namespace

// Feedback colours are worked out on plain RGB: automatic and "none" colours and
// system colours are resolved first (the pen falls back to black, the back to white).
TEST(ToolColors, XorColorsResolveToRGBFirst) {
  // Pen and back colours with the expected XOR and NOT-XOR results.
  struct TCase {
    TColor Pen, Back, Xor, NotXor;
  };
  // Each NOT-XOR is the 24-bit complement of the XOR: 0x123456 ^ 0x0F0F0F = 0x1D3B59, whose
  // complement is 0xE2C4A6; an automatic pen counts as black, giving 0xFFFFFF over white.
  const TCase Cases[] = {
      {TColor(0x0000FF), clWhite, TColor(0xFFFF00), TColor(0x0000FF)},
      {clAutoColor, clWhite, TColor(0xFFFFFF), TColor(0x000000)},
      {clNone, clNone, TColor(0xFFFFFF), TColor(0x000000)},
      {clWindowFrame, clWindow, TColor(0x9B9B9B), TColor(0x646464)},
      {TColor(0x123456), clAutoColor, TColor(0xEDCBA9), TColor(0x123456)},
      {TColor(0x123456), TColor(0x0F0F0F), TColor(0x1D3B59), TColor(0xE2C4A6)},
  };
  // Both functions are checked on the same pair, and a failure prints the pen colour in hex.
  for (const TCase& C : Cases) {
    EXPECT_EQ(XorColor(C.Pen, C.Back), C.Xor) << std::hex << std::uint32_t(C.Pen);
    EXPECT_EQ(NotXorColor(C.Pen, C.Back), C.NotXor) << std::hex << std::uint32_t(C.Pen);
  }
}
