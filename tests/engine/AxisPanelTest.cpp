// The paint pipeline of the axis panel: order of stages and element groups,
// exception safety, depth slots and wall space, axis visibility and margins,
// pages and validations.
#include "ChartTestDoubles.h"
#include "core/Exceptions.h"
#include "engine/HeadlessHost.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// A 400 by 250 chart that draws into a tracing canvas.
struct TTracedChart {
  // Shared event log: the canvas, the stage tool and every series added through AddSeries write to
  // it, so Paint reads one paint's events in the order they happened.
  TTrace Trace;
  TChart Chart;
  // Non-owning pointer to the canvas that the chart owns after the constructor; it stays valid
  // only while Chart lives.
  TTracingCanvas* Canvas;
  // Tests reach the tool through this pointer to make it throw or to deactivate it.
  TStageTool* Tool;

  TTracedChart() {
    auto Owned = std::make_unique<TTracingCanvas>(Trace);
    // The raw pointer is taken before the move below, since std::move leaves Owned empty.
    Canvas = Owned.get();
    Canvas->SupportsID = true;
    Chart.SetCanvas(std::move(Owned));
    // The tool gets the trace, so its stage entries land in the same log as the canvas events;
    // with the tool inactive no stage entries appear at all.
    Tool = new TStageTool(&Chart, &Trace);
    Tool->SetParentChart(&Chart);
  }
  TFakeSeries& AddSeries(const QString& Name, int Points) {
    // Allocated with new and joined to the chart; the returned reference lets a test change its
    // margins, z order, point count or point handler.
    auto* S = new TFakeSeries(&Chart, Points);
    S->SetName(Name);
    S->Trace = &Trace;
    S->SetParentChart(&Chart);
    return *S;
  }
  // The events of one paint; what an axis draws inside its own group (labels,
  // grid, ticks) is left out: the order of the groups is what matters here.
  QStringList Paint() {
    // Cleared first so each call returns only the events of this paint, even when a test paints
    // several times.
    Trace.Events.clear();
    Chart.Draw(nullptr, MakeRect(0, 0, 400, 250));
    QStringList Outline;
    // Stack of the names of the groups entered and not yet left.
    QStringList Open;
    for (const QString& Event : Trace.Events) {
      // Evaluated before this event changes the stack: true only when the outermost open group is
      // Axes and an axis group is open inside it. For "+Axes +Bottom +Labels", "+Axes" and
      // "+Bottom" are kept (stack sizes 0 and 1) while "+Labels" is dropped.
      const bool InsideAxis = Open.size() >= 2 && Open.first() == "Axes";
      if (Event.startsWith('+')) {
        if (!InsideAxis) Outline << Event;
        Open << Event.mid(1);
      } else if (Event.startsWith('-')) {
        // A close with nothing open is ignored instead of popping an empty list.
        if (!Open.isEmpty()) Open.removeLast();
        // Tested after the pop: closing a group nested in an axis leaves [Axes, Bottom] and is
        // dropped, while closing Bottom leaves [Axes] and is kept, so each axis keeps both its
        // markers.
        if (!(Open.size() >= 2 && Open.first() == "Axes")) Outline << Event;
      } else {
        // Events that are not group markers, such as stage entries and points, are kept wherever
        // they occur.
        Outline << Event;
      }
    }
    return Outline;
  }
};

QStringList Split(const char* Text) {
  // Skipping empty parts lets the expected tables be split across string literals with doubled or
  // trailing spaces.
  return QString::fromLatin1(Text).split(' ', Qt::SkipEmptyParts);
}

// Stage logs are "stage N"; written here as "sN" to keep the tables short.
QStringList Expected(const char* Text) {
  QStringList Result;
  for (const QString& Item : Split(Text)) {
    // Only two-character items like "s3" become "stage 3"; "S1_point_0" starts with a capital and
    // passes on as "S1 point 0", underscores standing for spaces inside one event.
    if (Item.startsWith('s') && Item.size() == 2 && Item[1].isDigit())
      Result << "stage " + Item.mid(1);
    else
      Result << QString(Item).replace('_', ' ');
  }
  return Result;
}

} // namespace

// Default layout: panel, stage 2, legend, titles and walls, then stage 3 and the axes behind the
// series, stage 1 and the series with its marks group nested in the series group, and stage 4 and
// stage 0 last.
TEST(CustomAxisPanel, OnePaintRunsStagesAndElementGroupsInOrder) {
  TTracedChart T;
  T.Chart.Title().SetCaption("Sales");
  TFakeSeries& S = T.AddSeries("S1", 3);
  S.Marks().SetVisible(true);
  EXPECT_EQ(T.Paint(), Expected("+Panel -Panel s2 +Legend +Items +0 -0 +1 -1 +2 -2 -Items -Legend "
                                "+Titles +Title -Title -Titles "
                                "+Walls +Back -Back +Left -Left +Bottom -Bottom -Walls "
                                "s3 +Axes +Bottom -Bottom +Left -Left -Axes "
                                "s1 +Series +S1 +0 S1_point_0 -0 +1 S1_point_1 -1 +2 S1_point_2 -2 "
                                "+Marks +0 -0 +1 -1 +2 -2 -Marks -S1 -Series "
                                "s4 s0"));
}

// Each case starts from a fresh chart, applies its setup and compares the whole outline of one
// paint; the name is printed when a case fails.
TEST(CustomAxisPanel, PaintVariants) {
  struct TCase {
    const char* Name;
    std::function<void(TTracedChart&)> Setup;
    const char* Trace;
  };
  const TCase Cases[] = {
      {"axes over the series",
       [](TTracedChart& T) {
         T.AddSeries("S1", 1);
         // With the axes in front, stage 3 and the Axes group move after stage 4, just before
         // stage 0.
         T.Chart.SetAxisBehind(false);
         T.Chart.Legend().SetVisible(false);
       },
       "+Panel -Panel s2 +Walls +Back -Back +Left -Left +Bottom -Bottom -Walls "
       "s1 +Series +S1 +0 S1_point_0 -0 -S1 -Series s4 s3 +Axes +Bottom -Bottom +Left -Left -Axes "
       "s0"},
      {"custom-positioned title after the series",
       [](TTracedChart& T) {
         T.AddSeries("S1", 1);
         T.Chart.Legend().SetVisible(false);
         T.Chart.SubTitle().SetCaption("placed");
         // Giving the subtitle a left position sends it to a titles group of its own after stage
         // 4, while the foot stays in the titles group before the walls.
         T.Chart.SubTitle().SetLeft(40);
         T.Chart.Foot().SetCaption("foot");
       },
       "+Panel -Panel s2 +Titles +Foot -Foot -Titles +Walls +Back -Back +Left -Left +Bottom "
       "-Bottom -Walls "
       "s3 +Axes +Bottom -Bottom +Left -Left -Axes s1 +Series +S1 +0 S1_point_0 -0 -S1 -Series s4 "
       "+Titles +Subtitle -Subtitle -Titles s0"},
      {"custom-positioned legend after the series",
       [](TTracedChart& T) {
         T.AddSeries("S1", 1);
         // A left position moves the legend after stage 4 too; with axes hidden stage 3 still
         // appears but no Axes group follows it.
         T.Chart.Legend().SetLeft(10);
         T.Chart.SetAxisVisible(false);
       },
       "+Panel -Panel s2 +Walls +Back -Back +Left -Left +Bottom -Bottom -Walls "
       "s3 s1 +Series +S1 +0 S1_point_0 -0 -S1 -Series s4 +Legend +Items +0 -0 -Items -Legend s0"},
      {"horizontal legend after the titles",
       [](TTracedChart& T) {
         // With zero points the Series group is empty and the legend has no Items group; a bottom
         // legend is drawn after the titles.
         T.AddSeries("S1", 0);
         T.Chart.Legend().SetAlignment(TLegendAlignment::laBottom);
         T.Chart.Title().SetCaption("t");
         T.Chart.SetView3D(false);
       },
       "+Panel -Panel s2 +Titles +Title -Title -Titles +Legend -Legend +Walls +Back -Back -Walls "
       "s3 +Axes +Bottom -Bottom +Left -Left -Axes s1 +Series -Series s4 s0"},
      {"pie only: no walls, no axes",
       [](TTracedChart& T) {
         // A series that does not use axes gets no walls, and the Axes group opens and closes with
         // nothing in it.
         T.AddSeries("Pie", 2).UsesAxes = false;
         T.Chart.Legend().SetVisible(false);
       },
       "+Panel -Panel s2 s3 +Axes -Axes s1 +Series +Pie +0 Pie_point_0 -0 +1 Pie_point_1 -1 -Pie "
       "-Series s4 s0"},
      {"no series: every standard axis stays visible",
       [](TTracedChart& T) { T.Chart.SetView3D(false); },
       "+Panel -Panel s2 +Walls +Back -Back -Walls s3 +Axes +Bottom -Bottom +Top -Top +Left -Left "
       "+Right -Right -Axes "
       "s1 +Series -Series s4 s0"},
      {"an inactive tool is not called",
       [](TTracedChart& T) {
         // The expected outline has no stage entries at all, and with axes hidden not even an
         // empty Axes group.
         T.Tool->SetActive(false);
         T.Chart.SetView3D(false);
         T.Chart.SetAxisVisible(false);
       },
       "+Panel -Panel +Walls +Back -Back -Walls +Series -Series"},
  };
  for (const TCase& Case : Cases) {
    TTracedChart T;
    Case.Setup(T);
    EXPECT_EQ(T.Paint(), Expected(Case.Trace)) << Case.Name;
  }
}

// Series in the same depth slot get no per-series groups: their points alternate by index, and
// once A runs out B's last point follows alone.
TEST(CustomAxisPanel, SeriesSharingADepthSlotAreDrawnPointByPoint) {
  TTracedChart T;
  T.Chart.Legend().SetVisible(false);
  T.Chart.SetAxisVisible(false);
  TFakeSeries& A = T.AddSeries("A", 2);
  TFakeSeries& B = T.AddSeries("B", 3);
  A.SetZOrder(0);
  B.SetZOrder(0);
  const QStringList Trace = T.Paint();
  // The slice keeps both markers by taking To − From + 1 items.
  const int From = int(Trace.indexOf("+Series")), To = int(Trace.indexOf("-Series"));
  EXPECT_EQ(Trace.mid(From, To - From + 1),
            Expected("+Series A_point_0 B_point_0 A_point_1 B_point_1 B_point_2 -Series"));
}

// The band from (30,40) to (130,90) must not reach the buffered picture; only the screen paint
// draws it, last, with a not-xor pen, a clear brush and outside any element group.
TEST(CustomAxisPanel, TheZoomBandIsDrawnOverTheShownPictureNotIntoIt) {
  TTracedChart T;
  T.Chart.Zoom().Activate(30, 40);
  T.Chart.Zoom().X1 = 130;
  T.Chart.Zoom().Y1 = 90;
  T.Paint();
  // A band rectangle is recognised by its first corner being the zoom start.
  const auto IsBand = [](const TCanvasCall& Call) { return Call.Points.front() == TPoint{30, 40}; };
  const auto Painted = T.Canvas->CallsOf("Rectangle");
  EXPECT_TRUE(std::none_of(Painted.begin(), Painted.end(), IsBand)) << "the buffer stays clean";
  // Without arguments Draw paints the picture and then the band, so the band is the last rectangle
  // recorded.
  T.Chart.Draw(); // the screen's paint: the picture, then the band over it
  const auto Rectangles = T.Canvas->CallsOf("Rectangle");
  ASSERT_FALSE(Rectangles.empty());
  const TCanvasCall& Band = Rectangles.back();
  EXPECT_TRUE(IsBand(Band));
  EXPECT_EQ(Band.PenMode, TPenMode::pmNotXor);
  EXPECT_EQ(Band.BrushStyle, TBrushStyle::bsClear);
  EXPECT_TRUE(Band.Elements.isEmpty());
}

// Whatever throws during a paint, the chart is left ready for the next one.
TEST(CustomAxisPanel, APaintThatThrowsRestoresItsState) {
  // Each case makes one point of the paint throw; after the exception leaves Paint, AutoRepaint
  // must be on again, no element group open, no clip pushed and rotation not left disabled.
  struct TCase {
    const char* Name;
    std::function<void(TTracedChart&, TFakeSeries&)> Arm;
  };
  const TCase Cases[] = {
      {"tool before the chart",
       [](TTracedChart& T, TFakeSeries&) { T.Tool->ThrowAt = TChartToolEvent::tsBeforeDraw; }},
      {"tool before the series",
       [](TTracedChart& T, TFakeSeries&) {
         T.Tool->ThrowAt = TChartToolEvent::tsBeforeDrawSeries;
       }},
      {"tool after the series",
       [](TTracedChart& T, TFakeSeries&) { T.Tool->ThrowAt = TChartToolEvent::tsAfterDrawSeries; }},
      {"tool after drawing",
       [](TTracedChart& T, TFakeSeries&) { T.Tool->ThrowAt = TChartToolEvent::tsAfterDraw; }},
      {"axes handler inside the axes group",
       [](TTracedChart& T, TFakeSeries&) {
         // The throw comes with the Axes group open, so that group must still be closed on the way
         // out.
         T.Chart.OnBeforeDrawAxes = [](TCustomAxisPanel&) { throw std::runtime_error("axes"); };
       }},
      {"a point inside the clip and the series group",
       [](TTracedChart&, TFakeSeries& S) {
         // Point 0 paints normally; point 1 throws while the clip and the series group are both
         // open.
         S.OnPaintValue = [](int i) {
           if (i == 1) throw std::runtime_error("point");
         };
       }},
  };
  for (const TCase& Case : Cases) {
    TTracedChart T;
    TFakeSeries& S = T.AddSeries("S1", 3);
    Case.Arm(T, S);
    EXPECT_THROW(T.Paint(), std::runtime_error) << Case.Name;
    EXPECT_TRUE(T.Chart.AutoRepaint()) << Case.Name;
    // On failure the groups left open are listed by name.
    EXPECT_TRUE(T.Canvas->Open.isEmpty())
        << Case.Name << ": " << T.Canvas->Open.join(',').toStdString();
    EXPECT_EQ(T.Canvas->ClipDepth(), 0) << Case.Name;
    EXPECT_EQ(T.Canvas->DisabledRotation(), 0) << Case.Name;
  }
}

// The inactive middle series takes no slot, leaving two: A, added first, sits at the back in slot
// 1 and C in front in slot 0, so A spans one to two slot widths. Inverting the depth axis also
// inverts its top partner and swaps the slots; in 2D every series is in slot 0.
TEST(CustomAxisPanel, DepthSlotsCountFromTheBackUnlessTheDepthAxisIsInverted) {
  TTracedChart T;
  TFakeSeries& A = T.AddSeries("A", 1);
  TFakeSeries& B = T.AddSeries("B", 1);
  TFakeSeries& C = T.AddSeries("C", 1);
  B.SetActive(false);
  T.Paint();
  EXPECT_EQ(T.Chart.MaxZOrder(), 1);
  EXPECT_EQ(A.ZOrder(), 1);
  EXPECT_EQ(C.ZOrder(), 0);
  EXPECT_EQ(A.StartZ, T.Chart.SeriesWidth3D());
  EXPECT_EQ(A.EndZ, 2 * T.Chart.SeriesWidth3D());
  T.Chart.DepthAxis()->SetInverted(true);
  EXPECT_TRUE(T.Chart.DepthTopAxis()->Inverted()) << "the partner follows";
  T.Paint();
  EXPECT_EQ(A.ZOrder(), 0);
  EXPECT_EQ(C.ZOrder(), 1);
  T.Chart.SetView3D(false);
  T.Paint();
  EXPECT_EQ(A.ZOrder(), 0);
  EXPECT_EQ(C.ZOrder(), 0);
}

// Expected sizes from the formulas in a script (python's round() also rounds
// halves to even): f = percent / 1000, doubled in rotated views; t = tangent of
// the orthogonal angle.
TEST(CustomAxisPanel, WallSpaceForViewsAndDepths) {
  // Each case narrows the chart to Width through the right margin. At the default 15 percent, 374
  // × 0.015 = 5.61 gives 6, so the chart rect starts 6 down and ends at 374 − 6 = 368; 700 × 0.015
  // = 10.5 gives 10 by half-to-even.
  struct TCase {
    const char* Name;
    int Width;
    std::function<void(TTracedChart&)> Setup;
    int SeriesWidth, SeriesHeight, Width3D, Height3D;
    TRect Rect;
  };
  const auto Angle = [](int A) {
    return [A](TTracedChart& T) { T.Chart.View3DOptions().SetOrthoAngle(A); };
  };
  const auto Rotated = [](TTracedChart& T) { T.Chart.View3DOptions().SetOrthogonal(false); };
  const TCase Cases[] = {
      {"orthogonal 45", 374, [](TTracedChart&) {}, 6, 6, 6, 6, {0, 6, 368, 250}},
      {"tie 1.5 rounds to 2", 100, [](TTracedChart&) {}, 2, 2, 2, 2, {0, 2, 98, 250}},
      {"tie 4.5 rounds to 4", 300, [](TTracedChart&) {}, 4, 4, 4, 4, {0, 4, 296, 250}},
      {"tie 10.5 rounds to 10", 700, [](TTracedChart&) {}, 10, 10, 10, 10, {0, 10, 690, 250}},
      {"rotated", 374, Rotated, 11, 11, 11, 11, {0, 0, 374, 250}},
      {"rotated tie 4.5 rounds to 4", 150, Rotated, 4, 4, 4, 4, {0, 0, 150, 250}},
      {"60 degrees", 374, Angle(60), 3, 5, 3, 5, {0, 5, 371, 250}},
      {"30 degrees", 374, Angle(30), 6, 3, 6, 3, {0, 3, 368, 250}},
      {"120 degrees takes room on the left", 374, Angle(120), 3, 5, 3, 5, {4, 5, 374, 250}},
      {"90 degrees", 374, Angle(90), 0, 0, 0, 0, {0, 0, 374, 250}},
      {"2D", 374, [](TTracedChart& T) { T.Chart.SetView3D(false); }, 0, 0, 0, 0, {0, 0, 374, 250}},
      {"40 percent",
       374,
       [](TTracedChart& T) { T.Chart.SetChart3DPercent(40); },
       15,
       15,
       15,
       15,
       {0, 15, 359, 250}},
      {"thick back wall and a right wall",
       374,
       [](TTracedChart& T) {
         // The back wall's size adds to the top offset: 6 + 4 = 10.
         T.Chart.BackWall().SetSize(4);
         T.Chart.RightWall().SetVisible(true);
       },
       6,
       6,
       6,
       6,
       {0, 10, 363, 250}},
      {"three depth slots",
       374,
       [](TTracedChart& T) {
         // Three series need three slots, so the total depth is 3 × 6 = 18 while each slot stays
         // 6.
         T.Chart.Legend().SetVisible(false);
         for (const char* Name : {"A", "B", "C"})
           T.AddSeries(Name, 1);
       },
       6,
       6,
       18,
       18,
       {0, 18, 356, 250}},
      // The given depth is split into slots; their height follows the automatic
      // rule (not depth / f, which would make it 6667 pixels).
      {"given depth",
       374,
       [](TTracedChart& T) {
         T.Chart.SetCustomWidth3D(true);
         T.Chart.SetWidth3D(100);
       },
       100,
       100,
       100,
       100,
       {0, 100, 274, 250}},
      {"given depth over two slots at 60 degrees",
       374,
       [](TTracedChart& T) {
         // 40 pixels of given depth over two slots is 20 per slot; each slot is 35 high, so the
         // total height is 2 × 35 = 70.
         T.Chart.Legend().SetVisible(false);
         T.AddSeries("A", 1);
         T.AddSeries("B", 1);
         T.Chart.View3DOptions().SetOrthoAngle(60);
         T.Chart.SetCustomWidth3D(true);
         T.Chart.SetWidth3D(40);
       },
       20,
       35,
       40,
       70,
       {0, 70, 334, 250}},
  };
  for (const TCase& Case : Cases) {
    TTracedChart T;
    T.Chart.SetBevelOuter(TPanelBevel::bvNone);
    T.Chart.SetMarginUnits(TKelUnits::muPixels);
    // Pointers to member functions set the left, top and bottom margins to zero in one loop.
    for (auto Setter : {&TChart::SetMarginLeft, &TChart::SetMarginTop, &TChart::SetMarginBottom})
      (T.Chart.*Setter)(0);
    // The chart is 400 wide, so a right margin of 400 − Width leaves exactly Width pixels.
    T.Chart.SetMarginRight(400 - Case.Width);
    T.Chart.SetAxisVisible(false); // no room for axis labels
    Case.Setup(T);
    T.Paint();
    EXPECT_EQ(T.Chart.SeriesWidth3D(), Case.SeriesWidth) << Case.Name;
    EXPECT_EQ(T.Chart.SeriesHeight3D(), Case.SeriesHeight) << Case.Name;
    EXPECT_EQ(T.Chart.Width3D(), Case.Width3D) << Case.Name;
    EXPECT_EQ(T.Chart.Height3D(), Case.Height3D) << Case.Name;
    EXPECT_EQ(T.Chart.ChartRect, Case.Rect) << Case.Name;
  }
}

// In 2D the given depth reads 0 but is kept: back in 3D Width3D is 50 again, and the published
// Width3D property also reads 50.
TEST(CustomAxisPanel, AGivenDepthSurvivesA2DPaint) {
  TTracedChart T;
  T.Chart.SetCustomWidth3D(true);
  T.Chart.SetWidth3D(50);
  T.Chart.SetView3D(false);
  T.Paint();
  EXPECT_EQ(T.Chart.Width3D(), 0);
  T.Chart.SetView3D(true);
  T.Paint();
  EXPECT_EQ(T.Chart.Width3D(), 50);
  EXPECT_EQ(T.Chart.ClassInfo().FindProperty("Width3D")->GetValue(T.Chart),
            TPropValue(std::int64_t(50)));
}

// Only the bottom axis changes per case; the left axis must get the same margins in every case.
TEST(CustomAxisPanel, SeriesMarginsOffsetsAndGapPerAxisEnd) {
  struct TCase {
    const char* Name;
    std::function<void(TChartAxis&)> Setup;
    TRect Expected; // the bottom axis' margins: Left = minimum end, Right = maximum end
  };
  // Series margins: A asks 5 and 2, B asks 3 and 7 (the larger wins per side).
  const TCase Cases[] = {
      {"series only", [](TChartAxis&) {}, {5, 0, 7, 0}},
      {"offsets",
       [](TChartAxis& A) {
         A.SetMinimumOffset(10);
         A.SetMaximumOffset(20);
       },
       {10, 0, 20, 0}},
      {"fixed minimum keeps series margins off that end",
       [](TChartAxis& A) { A.SetAutomaticMinimum(false); },
       {0, 0, 7, 0}},
      // The offset keeps the series margin off the left side and lands on the right.
      {"inverted swaps the offsets",
       [](TChartAxis& A) {
         // Inverted, the minimum offset applies at the right end and adds to B's 7 there: 7 + 10 =
         // 17.
         A.SetInverted(true);
         A.SetMinimumOffset(10);
       },
       {0, 0, 17, 0}},
      {"gap at the maximum end", [](TChartAxis& A) { A.IGapSize = 4; }, {5, 0, 11, 0}},
      {"gap at the minimum end when inverted",
       [](TChartAxis& A) {
         // A gap of 4 adds to the series margin at the maximum end, 7 + 4 = 11, or at the minimum
         // end when inverted, 5 + 4 = 9.
         A.IGapSize = 4;
         A.SetInverted(true);
       },
       {9, 0, 7, 0}},
  };
  for (const TCase& Case : Cases) {
    TTracedChart T;
    TFakeSeries& A = T.AddSeries("A", 1);
    TFakeSeries& B = T.AddSeries("B", 1);
    // The second and fourth values feed the left axis: max(1, 2) = 2 at the top and max(1, 3) = 3
    // at the bottom.
    A.Margins = MakeRect(5, 1, 2, 1);
    B.Margins = MakeRect(3, 2, 7, 3);
    Case.Setup(*T.Chart.BottomAxis());
    T.Paint();
    EXPECT_EQ(T.Chart.BottomAxis()->LastMargins, Case.Expected) << Case.Name;
    EXPECT_EQ(T.Chart.LeftAxis()->LastMargins, MakeRect(0, 2, 0, 3)) << Case.Name;
  }
}

// Each rejected percent throws the same message and keeps the default 15; the bounds 1 and 100
// themselves are accepted.
TEST(CustomAxisPanel, ValidationMessagesLeaveValuesUnchanged) {
  TChart Chart;
  for (const int Bad : {0, 101, -5}) {
    try {
      Chart.SetChart3DPercent(Bad);
      // Reached only when the setter did not throw.
      ADD_FAILURE() << Bad;
    } catch (const EChartException& E) {
      EXPECT_EQ(E.Message(), "3D effect percent must be between 1 and 100");
    }
  }
  EXPECT_EQ(Chart.Chart3DPercent(), 15);
  Chart.SetChart3DPercent(100);
  Chart.SetChart3DPercent(1);
  EXPECT_EQ(Chart.Chart3DPercent(), 1);
  try {
    Chart.SetMaxPointsPerPage(-1);
    ADD_FAILURE();
  } catch (const EChartException& E) {
    EXPECT_EQ(E.Message(), "MaxPointsPerPage must be >= 0");
  }
  EXPECT_EQ(Chart.MaxPointsPerPage(), 0);
}

namespace {
// Counts only TChartChangePage events among all the events the chart sends to its listeners.
struct TPageCounter : IKelEventListener {
  int Pages = 0;
  void HandleEvent(TKelEvent& Event) override {
    if (dynamic_cast<TChartChangePage*>(&Event)) ++Pages;
  }
};
} // namespace

// With 25 points and 10 per page there are three pages, and pages are clamped to 1..NumPages. The
// listener hears both page-size changes plus the moves to page 3 and page 1; calls that leave the
// page where it is (SetPage(0) on page 1, NextPage on page 3, the second PreviousPage) add
// nothing. OnPageChange counts only the two moves.
TEST(CustomAxisPanel, PagesClampAndTellTheListeners) {
  TTracedChart T;
  TFakeSeries& S = T.AddSeries("S", 25);
  T.AddSeries("Short", 4);
  TPageCounter Counter;
  T.Chart.AddListener(&Counter);
  int PageEvents = 0;
  T.Chart.OnPageChange = [&](TCustomAxisPanel&) { ++PageEvents; };
  EXPECT_EQ(T.Chart.NumPages(), 1) << "no paging";
  T.Chart.SetMaxPointsPerPage(10);
  EXPECT_EQ(T.Chart.NumPages(), 3);
  T.Chart.SetPage(0);
  EXPECT_EQ(T.Chart.Page(), 1);
  T.Chart.SetPage(99);
  EXPECT_EQ(T.Chart.Page(), 3);
  T.Chart.NextPage();
  EXPECT_EQ(T.Chart.Page(), 3);
  // 25 points at 13 per page need two pages, so the current page 3 drops to 2.
  T.Chart.SetMaxPointsPerPage(13); // 2 pages now: the current page follows
  EXPECT_EQ(T.Chart.Page(), 2);
  T.Chart.PreviousPage();
  T.Chart.PreviousPage();
  EXPECT_EQ(T.Chart.Page(), 1);
  EXPECT_EQ(Counter.Pages, 4) << "10, page 3, 13, page 1";
  EXPECT_EQ(PageEvents, 2);
  // With S inactive only the four-point series counts, which fits on one page.
  S.SetActive(false);
  EXPECT_EQ(T.Chart.NumPages(), 1) << "only the active series count";
}

// To starts without paging and so with a single page; page 3 only survives the copy if it is not
// clamped against that old size.
TEST(CustomAxisPanel, CopiedPagesKeepTheCurrentPage) {
  TTracedChart From, To;
  From.AddSeries("S", 25);
  To.AddSeries("S", 25);
  From.Chart.SetMaxPointsPerPage(10);
  From.Chart.SetPage(3);
  // Current comes before the page size in the table: it must survive the size change.
  To.Chart.Pages().Assign(From.Chart.Pages());
  EXPECT_EQ(To.Chart.MaxPointsPerPage(), 10);
  EXPECT_EQ(To.Chart.Page(), 3);
}

// Page 3 at 10 per page covers points 20 to 24 of the 25-point series; the four-point series does
// not shorten it.
TEST(CustomAxisPanel, PageAxisRangeFromTheLongestSeriesClamped) {
  TTracedChart T;
  TFakeSeries& S = T.AddSeries("S", 25);
  T.AddSeries("Short", 4);
  T.Chart.SetMaxPointsPerPage(10);
  T.Chart.SetPage(3);
  double Min = 0, Max = 0;
  ASSERT_TRUE(T.Chart.CalcPageMinMax(*T.Chart.BottomAxis(), Min, Max));
  EXPECT_EQ(Min, 20);
  EXPECT_EQ(Max, 24);
  // The left axis range comes from the values of the same points on the page.
  ASSERT_TRUE(T.Chart.CalcPageMinMax(*T.Chart.LeftAxis(), Min, Max));
  EXPECT_EQ(Min, 40);
  EXPECT_EQ(Max, 48);
  // Unscaled, the last page's five points take a full page's width: 20 + 10 × (24 − 20) / 5 = 28.
  T.Chart.SetScaleLastPage(false);
  T.Chart.CalcPageMinMax(*T.Chart.BottomAxis(), Min, Max);
  EXPECT_EQ(Max, 20 + 10.0 * (24 - 20) / 5);
  // Page 3 now starts past the last point, index 11, so min and max both clamp to 11.
  S.Points = 12; // the series shrank after the page was chosen
  T.Chart.SetScaleLastPage(true);
  ASSERT_TRUE(T.Chart.CalcPageMinMax(*T.Chart.BottomAxis(), Min, Max));
  EXPECT_EQ(Min, 11);
  EXPECT_EQ(Max, 11);
  T.Chart.SetScaleLastPage(false);
  T.Chart.CalcPageMinMax(*T.Chart.BottomAxis(), Min, Max);
  // Unscaled, the clamped page still spans a full page of 10 points from 11.
  EXPECT_EQ(Max, 11 + 10.0);
}
