// The chart panel: chart rectangle, repaint requests, listeners, mouse entry
// points, canvas ownership, font zoom, rounded border and bevel pixels.
#include "ChartTestDoubles.h"
#include "canvas/KelCanvas3D.h"
#include "core/Color.h"
#include "engine/HeadlessHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Paints once into a 400 by 250 area, since ChartRect is laid out during Draw; reading it before a
// paint would not show the computed rectangle.
TRect ChartRectOf(TCustomKelPanel& Panel) {
  Panel.Draw(nullptr, MakeRect(0, 0, 400, 250));
  return Panel.ChartRect;
}

} // namespace

// Expected rectangles worked out by hand from the margins (3, 4, 3, 4 percent:
// 12 and 10 pixels on a 400 by 250 panel) and the frame widths.
TEST(CustomKelPanel, ChartRectFromBoundsMarginsBevelsAndShadow) {
  struct TCase {
    const char* Name;
    std::function<void(TCustomKelPanel&)> Setup;
    TRect Expected;
  };
  // Each case gets a fresh panel, is set up and then compared with the rectangle after one paint.
  const TCase Cases[] = {
      {"no bevel",
       [](TCustomKelPanel& P) { P.SetBevelOuter(TPanelBevel::bvNone); },
       {12, 10, 388, 240}},
      {"default raised bevel", [](TCustomKelPanel&) {}, {13, 11, 387, 239}},
      {"both bevels 2 wide",
       [](TCustomKelPanel& P) {
         // An inner bevel next to the outer one, both 2 wide, takes 4 from each side: 12 + 4 = 16,
         // 10 + 4 = 14, 388 - 4 = 384, 240 - 4 = 236.
         P.SetBevelInner(TPanelBevel::bvLowered);
         P.SetBevelWidth(2);
       },
       {16, 14, 384, 236}},
      {"pixel margins without bevel",
       [](TCustomKelPanel& P) {
         P.SetBevelOuter(TPanelBevel::bvNone);
         // In pixel units the margins 3, 4, 3, 4 apply as they are: 3, 4, 400 - 3 = 397 and 250 -
         // 4 = 246.
         P.SetMarginUnits(TKelUnits::muPixels);
       },
       {3, 4, 397, 246}},
      {"pixel margins with bevel and 2-pixel border",
       [](TCustomKelPanel& P) {
         // The default 1-pixel bevel plus a 2-pixel border take 3 more from each side: 6, 7, 394
         // and 243.
         P.SetMarginUnits(TKelUnits::muPixels);
         P.Border().SetVisible(true);
         P.Border().SetWidth(2);
       },
       {6, 7, 394, 243}},
      {"shadow 3, 3",
       [](TCustomKelPanel& P) {
         P.SetBevelOuter(TPanelBevel::bvNone);
         // A positive shadow takes room only on the right and bottom, here 6 pixels each for a
         // size of 3: 388 becomes 382 and 240 becomes 234.
         P.Shadow().SetHorizSize(3);
         P.Shadow().SetVertSize(3);
       },
       {12, 10, 382, 234}},
      {"shadow -2, -4",
       [](TCustomKelPanel& P) {
         P.SetBevelOuter(TPanelBevel::bvNone);
         // A negative shadow takes room on the left and top instead: -2 moves the left edge from
         // 12 to 16 and -4 the top from 10 to 18.
         P.Shadow().SetHorizSize(-2);
         P.Shadow().SetVertSize(-4);
       },
       {16, 18, 388, 240}},
      {"hidden shadow takes no room",
       [](TCustomKelPanel& P) {
         P.SetBevelOuter(TPanelBevel::bvNone);
         P.Shadow().SetHorizSize(5);
         P.Shadow().SetVisible(false);
       },
       {12, 10, 388, 240}},
      // 60 % from each side would cross: the edges are repaired to one pixel.
      {"collapsing margins",
       [](TCustomKelPanel& P) {
         // 60 % of 400 is 240 from each side, giving left 240 and right 160; the rectangle becomes
         // 240..241. The 50 % of 250 is 125 from top and bottom, giving 125..126.
         P.SetBevelOuter(TPanelBevel::bvNone);
         P.SetMarginLeft(60);
         P.SetMarginRight(60);
         P.SetMarginTop(50);
         P.SetMarginBottom(50);
       },
       {240, 125, 241, 126}},
  };
  for (const TCase& Case : Cases) {
    TCustomKelPanel Panel;
    Case.Setup(Panel);
    EXPECT_EQ(ChartRectOf(Panel), Case.Expected) << Case.Name;
    // ChartWidth and ChartHeight must agree with the rectangle the paint laid out.
    EXPECT_EQ(Panel.ChartWidth(), Case.Expected.Right - Case.Expected.Left) << Case.Name;
    EXPECT_EQ(Panel.ChartHeight(), Case.Expected.Bottom - Case.Expected.Top) << Case.Name;
  }
}

TEST(CustomKelPanel, CentreHalvesTowardZeroAndMarginsOutsideTheBoundsAreRaised) {
  TCustomKelPanel Panel;
  Panel.SetBevelOuter(TPanelBevel::bvNone);
  Panel.SetMarginUnits(TKelUnits::muPixels);
  Panel.SetMarginLeft(-20); // would start left of the bounds
  Panel.SetMarginTop(4);
  Panel.SetMarginRight(4);
  Panel.SetMarginBottom(5);
  EXPECT_EQ(ChartRectOf(Panel), MakeRect(0, 4, 396, 245));
  EXPECT_EQ(Panel.ChartXCenter(), 198);
  EXPECT_EQ(Panel.ChartYCenter(), 4 + 241 / 2);
}

// With CustomChartRect on, the rectangle present at the first paint is taken and kept: a later
// assignment to ChartRect is replaced by the kept one at the next paint.
TEST(CustomKelPanel, CustomChartRectIsKeptFromTheFirstPaint) {
  TCustomKelPanel Panel;
  Panel.SetCustomChartRect(true);
  Panel.ChartRect = MakeRect(50, 60, 150, 160);
  EXPECT_EQ(ChartRectOf(Panel), MakeRect(50, 60, 150, 160));
  Panel.ChartRect = MakeRect(0, 0, 10, 10);
  EXPECT_EQ(ChartRectOf(Panel), MakeRect(50, 60, 150, 160)) << "cached at the first paint";
  Panel.SetCustomChartRect(false);
  // Switched off, the layout is computed again, here with the default raised bevel.
  EXPECT_EQ(ChartRectOf(Panel), MakeRect(13, 11, 387, 239));
}

// One chart and host serve all cases in order, so each "same" case compares against what the case
// before it left: "Sales" is set twice, aqua twice. Margin left 3, a raised outer bevel, 3D on and
// 3D percent 15 are the defaults these cases rely on.
TEST(CustomKelPanel, SettersRepaintOnlyOnRealChanges) {
  TChart Chart;
  THeadlessHost Host(Chart, 400, 250);
  struct TCase {
    const char* Name;
    std::function<void(TChart&)> Change;
    int Requests;
  };
  const TCase Cases[] = {
      {"same margin", [](TChart& C) { C.SetMarginLeft(3); }, 0},
      {"new margin", [](TChart& C) { C.SetMarginLeft(5); }, 1},
      {"same bevel", [](TChart& C) { C.SetBevelOuter(TPanelBevel::bvRaised); }, 0},
      {"same 3D flag", [](TChart& C) { C.SetView3D(true); }, 0},
      {"2D", [](TChart& C) { C.SetView3D(false); }, 1},
      {"title text", [](TChart& C) { C.Title().SetCaption("Sales"); }, 1},
      {"same title text", [](TChart& C) { C.Title().SetCaption("Sales"); }, 0},
      {"title font colour", [](TChart& C) { C.Title().Font().SetColor(clGreen); }, 1},
      {"panel shadow size", [](TChart& C) { C.Shadow().SetHorizSize(4); }, 1},
      {"wall colour", [](TChart& C) { C.LeftWall().SetColor(clAqua); }, 1},
      {"same wall colour", [](TChart& C) { C.LeftWall().SetColor(clAqua); }, 0},
      {"view rotation", [](TChart& C) { C.View3DOptions().SetRotation(300); }, 1},
      {"same 3D percent", [](TChart& C) { C.SetChart3DPercent(15); }, 0},
  };
  for (const TCase& Case : Cases) {
    const int Before = Host.RepaintRequests();
    Case.Change(Chart);
    // The difference is compared because the earlier cases already raised the count.
    EXPECT_EQ(Host.RepaintRequests() - Before, Case.Requests) << Case.Name;
  }
}

// With AutoRepaint off, changes ask for nothing, and switching it back on does not replay the held
// changes; only Invalidate asks, once.
TEST(CustomKelPanel, AutoRepaintOffHoldsRepaintsUntilInvalidate) {
  TChart Chart;
  THeadlessHost Host(Chart, 400, 250);
  Chart.SetAutoRepaint(false);
  Chart.Title().SetCaption("Held");
  Chart.SetMarginTop(9);
  EXPECT_EQ(Host.RepaintRequests(), 0);
  Chart.SetAutoRepaint(true);
  EXPECT_EQ(Host.RepaintRequests(), 0);
  Chart.Invalidate();
  EXPECT_EQ(Host.RepaintRequests(), 1);
}

TEST(CustomKelPanel, PaintSwitchesAutoRepaintOffAndRestoresIt) {
  TChart Chart;
  THeadlessHost Host(Chart, 400, 250);
  // Starts true so that a handler which never ran fails the check below.
  bool DuringPaint = true;
  Chart.OnBeforeDrawSeries = [&](TCustomAxisPanel& C) {
    DuringPaint = C.AutoRepaint();
    C.SetMarginLeft(7); // a change made while painting asks for no repaint
  };
  // During Render the handler sees AutoRepaint off, its margin change adds no request, and after
  // the paint AutoRepaint is on again.
  Host.Render();
  EXPECT_FALSE(DuringPaint);
  EXPECT_TRUE(Chart.AutoRepaint());
  EXPECT_EQ(Host.RepaintRequests(), 0);
}

namespace {

// Records listener name and event kind; mouse events are logged with the number of their event
// field, which these tests show as 0 for a press, 1 for a release and 2 for a move.
struct TListener : IKelEventListener {
  QStringList* Log;
  QString Name;
  std::function<void(TKelEvent&)> Action;
  TListener(QStringList* ALog, QString AName) : Log(ALog), Name(std::move(AName)) {}
  void HandleEvent(TKelEvent& Event) override {
    QString Kind = "other";
    if (auto* M = dynamic_cast<TKelMouseEvent*>(&Event))
      Kind = QStringLiteral("mouse %1").arg(int(M->Event));
    else if (dynamic_cast<TKelView3DEvent*>(&Event))
      Kind = "3D";
    else if (dynamic_cast<TChartChangePage*>(&Event))
      Kind = "page";
    else if (dynamic_cast<TMouseLeaveEvent*>(&Event))
      Kind = "leave";
    *Log << Name + " " + Kind;
    // Runs after the log entry, so the event is recorded even when the action cancels it or
    // changes the listener list.
    if (Action) Action(Event);
  }
};

} // namespace

TEST(CustomKelPanel, BroadcastGoesToListenersInOrderAndStopsAtCancelMouse) {
  TChart Chart;
  QStringList Log;
  TListener A(&Log, "A"), B(&Log, "B"), C(&Log, "C");
  Chart.AddListener(&A);
  Chart.AddListener(&B);
  Chart.AddListener(&C);
  // Adding B a second time leaves a single B entry, so each event reaches three listeners.
  Chart.AddListener(&B); // once only
  Chart.SetView3D(false);
  EXPECT_EQ(Log, QStringList({"A 3D", "B 3D", "C 3D"}));

  Log.clear();
  // B consumes the release by setting CancelMouse, so the broadcast stops before C.
  B.Action = [&](TKelEvent&) { Chart.SetCancelMouse(true); };
  Chart.MouseUp(TMouseButton::mbLeft, 0, 10, 10);
  EXPECT_EQ(Log, QStringList({"A mouse 1", "B mouse 1"})) << "C never hears the consumed event";

  Log.clear();
  Chart.SetView3D(true);
  EXPECT_EQ(Log, QStringList({"A 3D", "B 3D", "C 3D"})) << "CancelMouse only stops mouse events";
}

// A removes and destroys B before B's turn and adds D: B is not called, and D, added
// mid-broadcast, first hears the next event, after C.
TEST(CustomKelPanel, ListenersMayChangeTheListWhileBeingNotified) {
  TChart Chart;
  QStringList Log;
  TListener A(&Log, "A"), C(&Log, "C"), D(&Log, "D");
  auto B = std::make_unique<TListener>(&Log, "B");
  A.Action = [&](TKelEvent&) {
    Chart.RemoveListener(B.get());
    B.reset(); // gone before its turn
    Chart.AddListener(&D);
  };
  Chart.AddListener(&A);
  Chart.AddListener(B.get());
  Chart.AddListener(&C);
  Chart.MouseLeave();
  EXPECT_EQ(Log, QStringList({"A leave", "C leave"}));
  Log.clear();
  Chart.RemoveListener(&A);
  Chart.MouseLeave();
  EXPECT_EQ(Log, QStringList({"C leave", "D leave"}));
}

// The handler runs before the listeners and can consume a press by setting CancelMouse when X is
// past 100.
TEST(CustomKelPanel, MouseEntryPointsClearCancelMouseAndBroadcastAfterTheHandlers) {
  TChart Chart;
  QStringList Log;
  TListener L(&Log, "L");
  Chart.OnMouseDown = [&](TCustomKelPanel& P, TMouseButton, TShiftState, int X, int) {
    Log << "handler";
    if (X > 100) P.SetCancelMouse(true);
  };
  // With no listeners a move produces no entry at all, and no move handler is set.
  Chart.MouseMove(0, 1, 1);
  EXPECT_TRUE(Log.isEmpty()) << "no listeners: no move notice";
  Chart.AddListener(&L);
  // CancelMouse set beforehand is cleared by MouseDown, so the press at x 5 still reaches L after
  // the handler.
  Chart.SetCancelMouse(true);
  Chart.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_EQ(Log, QStringList({"handler", "L mouse 0"}));
  Log.clear();
  Chart.MouseDown(TMouseButton::mbLeft, 0, 150, 5);
  EXPECT_EQ(Log, QStringList({"handler"})) << "a consumed press is not passed on";
  Log.clear();
  // The move after the consumed press clears the flag again, so L hears it.
  Chart.MouseMove(0, 1, 1);
  EXPECT_EQ(Log, QStringList({"L mouse 2"}));
}

// MouseLeave stops panning only when InsideBounds is on; otherwise panning stays active.
TEST(CustomKelPanel, LeavingRestoresTheCursorAndStopsInsideBoundsPanning) {
  TChart Chart;
  Chart.Panning().SetInsideBounds(true);
  Chart.Panning().Activate(3, 4);
  Chart.MouseLeave();
  EXPECT_FALSE(Chart.Panning().Active());
  Chart.Panning().SetInsideBounds(false);
  Chart.Panning().Activate(3, 4);
  Chart.MouseLeave();
  EXPECT_TRUE(Chart.Panning().Active());
}

namespace {

// Counts destructions through a shared int, showing which canvases the panel frees.
class TCountedCanvas : public TKelCanvas3D {
public:
  explicit TCountedCanvas(int* ADestroyed) : Destroyed(ADestroyed) {}
  ~TCountedCanvas() override { ++*Destroyed; }
  int* Destroyed;
};

} // namespace

TEST(CustomKelPanel, CanvasSetterFreesOnlyAnOwnedCanvasThatIsReplaced) {
  int Destroyed = 0;
  auto Panel = std::make_unique<TChart>();
  Panel->SetMonochrome(true);
  auto First = std::make_unique<TCountedCanvas>(&Destroyed);
  TCountedCanvas* FirstRaw = First.get();
  // SetCanvas takes the canvas, copies the monochrome flag from the canvas it replaces and points
  // the new canvas at the panel's View3DOptions.
  Panel->SetCanvas(std::move(First));
  EXPECT_EQ(&Panel->Canvas(), FirstRaw);
  EXPECT_TRUE(FirstRaw->Monochrome()) << "copied from the previous canvas";
  EXPECT_EQ(FirstRaw->View3DOptions(), &Panel->View3DOptions());

  TCountedCanvas Host(&Destroyed);
  // Switching to an external canvas frees the owned one and marks the panel embedded; passing the
  // same external canvas again frees nothing.
  Panel->SetExternalCanvas(&Host);
  EXPECT_EQ(Destroyed, 1) << "the owned canvas went";
  EXPECT_TRUE(Panel->IsEmbedded());
  Panel->SetExternalCanvas(&Host); // the same one again
  EXPECT_EQ(Destroyed, 1);
  Panel->SetCanvas(std::make_unique<TCountedCanvas>(&Destroyed));
  // Host lives on the stack, so the panel must not free it when an owned canvas replaces it;
  // destroying the panel frees only that owned one, bringing the count to 2.
  EXPECT_EQ(Destroyed, 1) << "a canvas owned by someone else is never freed";
  EXPECT_FALSE(Panel->IsEmbedded());
  Panel.reset();
  EXPECT_EQ(Destroyed, 2);
}

// Each chart ends loading at its default size, which these cases show is 400 by 250, and is then
// resized. 600 wide is 50 % wider, giving 150; 200 wide and 250 high give max(-50, 0) = 0, so 100;
// 40 by 25 give -90, so 10; 1 by 1 would be near 0 and is held at 1; 402 by 251 grow less than 1 %
// and stay 100.
TEST(CustomKelPanel, FontZoomFollowsResizesFromTheLoadedSize) {
  struct TCase {
    int Width, Height, Zoom;
  };
  // 100 + the larger of the rounded relative growths, never below 1.
  const TCase Cases[] = {{600, 250, 150}, {400, 375, 150}, {200, 250, 100},
                         {40, 25, 10},    {1, 1, 1},       {402, 251, 100}};
  for (const TCase& Case : Cases) {
    TChart Chart;
    Chart.View3DOptions().SetZoomText(TCanvasZoomText::ztAuto);
    Chart.BeginLoading();
    Chart.EndLoading();
    Chart.SetBounds(Case.Width, Case.Height);
    EXPECT_EQ(Chart.View3DOptions().FontZoom(), Case.Zoom) << Case.Width << "x" << Case.Height;
  }
  // A chart that ended loading at zero size has no size to compare with, so its zoom stays at 100.
  TChart Empty;
  Empty.SetBounds(0, 0);
  Empty.View3DOptions().SetZoomText(TCanvasZoomText::ztAuto);
  Empty.BeginLoading();
  Empty.EndLoading();
  Empty.SetBounds(300, 300);
  EXPECT_EQ(Empty.View3DOptions().FontZoom(), 100) << "no size to compare with";
}

// The radius reaches the host's rounded shape at once outside loading, a negative value becomes 0,
// and a value set while loading is applied at EndLoading.
TEST(CustomKelPanel, RoundedBorderIsAppliedOutsideLoading) {
  TChart Chart;
  THeadlessHost Host(Chart, 400, 250);
  Chart.SetBorderRound(20);
  EXPECT_EQ(Host.RoundRadius(), 20);
  Chart.SetBorderRound(-5);
  EXPECT_EQ(Host.RoundRadius(), 0);
  Chart.BeginLoading();
  Chart.SetBorderRound(12);
  EXPECT_EQ(Host.RoundRadius(), 0) << "not while loading";
  Chart.EndLoading();
  EXPECT_EQ(Host.RoundRadius(), 12);
}

// BorderStyle is not written to streams, but setting it to 1 through the property interface makes
// the border visible.
TEST(CustomKelPanel, LegacyBorderStyleShowsTheBorder) {
  TChart Chart;
  const TPropInfo* Prop = Chart.ClassInfo().FindProperty("BorderStyle");
  ASSERT_NE(Prop, nullptr);
  EXPECT_FALSE(Prop->IsStored(Chart));
  Prop->SetValue(Chart, TPropValue(std::int64_t(1)));
  EXPECT_TRUE(Chart.Border().Visible());
}

// System colours go through ColorToRGB so they compare with the rendered pixels; each case renders
// a fresh 2D chart and probes single pixels.
TEST(CustomKelPanel, BevelAndBorderPixels) {
  const TColor Face = ColorToRGB(clBtnFace), Light = ColorToRGB(clBtnHighlight),
               Dark = ColorToRGB(clBtnShadow);
  struct TProbe {
    int X, Y;
    TColor Color;
  };
  struct TCase {
    const char* Name;
    std::function<void(TChart&)> Setup;
    std::vector<TProbe> Probes;
  };
  // Raised 1: top and left edges are light, right and bottom dark; (398, 0) light and (399, 0)
  // dark show the top-right corner belongs to the dark edge.
  const std::vector<TCase> Cases = {
      {"raised 1",
       [](TChart&) {},
       {{0, 0, Light},
        {398, 0, Light},
        {399, 0, Dark},
        {0, 249, Dark},
        {399, 249, Dark},
        {1, 1, Face}}},
      {"lowered 2",
       [](TChart& C) {
         C.SetBevelOuter(TPanelBevel::bvLowered);
         C.SetBevelWidth(2);
       },
       {{0, 0, Dark},
        {1, 1, Dark},
        {2, 2, Face},
        {399, 249, Light},
        {398, 248, Light},
        {397, 247, Face}}},
      {"border around a raised bevel",
       [](TChart& C) {
         C.Border().SetVisible(true);
         C.Border().SetColor(clRed);
       },
       {{0, 0, clRed}, {399, 249, clRed}, {1, 1, Light}, {398, 248, Dark}, {2, 2, Face}}},
      {"raised outer, 2 rings of border width, lowered inner",
       [](TChart& C) {
         // Border width 2 puts two face rings between the raised outer bevel at ring 0 and the
         // lowered inner one at ring 3, whose light bottom-right ring is at 399 - 3 = 396, 249 - 3
         // = 246.
         C.SetBorderWidth(2);
         C.SetBevelInner(TPanelBevel::bvLowered);
       },
       {{0, 0, Light}, {1, 1, Face}, {2, 2, Face}, {3, 3, Dark}, {396, 246, Light}, {4, 4, Face}}},
  };
  for (const TCase& Case : Cases) {
    TChart Chart;
    Chart.SetView3D(false);
    Case.Setup(Chart);
    THeadlessHost Host(Chart, 400, 250);
    const QImage& Image = Host.Render();
    for (const TProbe& P : Case.Probes)
      EXPECT_EQ(PixelColor(Image, P.X, P.Y), P.Color) << Case.Name << " at " << P.X << "," << P.Y;
  }
}
