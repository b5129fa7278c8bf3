// Undo and redo of a document, checked against the chart's saved text: undoing a
// step gives back exactly the text before it, redoing exactly the text after it.
#include "app/DocumentController.h"
#include "app/UndoRecorder.h"
#include "core/ChangeRecorder.h"
#include "core/Color.h"
#include "editors/ChartGrid.h"
#include "editors/CommanderModel.h"
#include "engine/HeadlessHost.h"
#include "engine/Legend.h"
#include "engine/SeriesTypes.h"
#include "functions/BasicFunctions.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/AnnotationTool.h"
#include "tools/ColorLineTool.h"
#include "tools/CursorTool.h"
#include "tools/DrawLineTool.h"
#include "tools/Registration.h"
#include "tools/SelectorTool.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

class UndoTest : public ::testing::Test {
protected:
  // Runs once before the first test of the suite, so that every fixture's SetUp can create series
  // and tools.
  static void SetUpTestSuite() {
    StartChartLibrary(1);
    RegisterTools();
  }

  // The order of creation fixes the names the cases use: the bar is Series1, the line Series2, the
  // annotation ChartTool1, the colour line ChartTool2 and the cursor ChartTool3.
  void SetUp() override {
    TChart& C = Doc.Chart();
    Bar = CreateSeriesOfClass(&C, &C, TBarSeries::StaticClassInfo(), nullptr);
    Bar->FillSampleValues(5);
    Line = CreateSeriesOfClass(&C, &C, TLineSeries::StaticClassInfo(), nullptr);
    Line->FillSampleValues(4);
    Note = AddTool<TAnnotationTool>();
    Note->SetText(QStringLiteral("First"));
    ColorLine = AddTool<TColorLineTool>();
    // The colour line is placed on the left axis, so it has an axis before any case changes its
    // other properties.
    ColorLine->SetAxis(C.LeftAxis());
    Cursor = AddTool<TCursorTool>();
    // Attached last: the fixture itself is no step.
    Undo = std::make_unique<TDocumentUndo>(Doc);
  }

  // Each tool is owned by the chart, named with the next free "ChartTool" number and then
  // attached, so the saved text lists it like any other tool.
  template <class T> T* AddTool() {
    TChart& C = Doc.Chart();
    auto* Tool = new T(&C);
    Tool->SetName(MakeUniqueName(&C, QStringLiteral("ChartTool")));
    Tool->SetParentChart(&C);
    return Tool;
  }

  // The saved text, as std::string so that a failure shows the lines that differ.
  std::string Text() { return Doc.ChartText().remove(u'\r').toStdString(); }

  // Runs an action as the window does: what it changed becomes one step.
  void Act(const std::function<void()>& Action) {
    // Closing the step after the action is what separates one action's changes from the next
    // action's; every change the action records is merged into this one step.
    Action();
    Undo->Recorder().CloseStep();
  }

  // Undo gives back Before, redo After, twice over (a redone step undoes again).
  void ExpectRoundTrip(const std::string& Before, const std::string& After) {
    // A second round checks that a redone step stays on the stack and can be undone again with the
    // same result.
    for (int Round = 0; Round < 2; ++Round) {
      Undo->Undo();
      EXPECT_EQ(Text(), Before) << "undo, round " << Round;
      Undo->Redo();
      EXPECT_EQ(Text(), After) << "redo, round " << Round;
    }
  }

  // Prompts is declared before Doc because members are built in declaration order and Doc is
  // constructed with it.
  test::TScriptedPrompts Prompts;
  TDocumentController Doc{Prompts};
  TChartSeries* Bar = nullptr;
  TChartSeries* Line = nullptr;
  TAnnotationTool* Note = nullptr;
  TColorLineTool* ColorLine = nullptr;
  TCursorTool* Cursor = nullptr;
  // Held by pointer so that SetUp can create it after the fixture's content; as the last member it
  // is destroyed before Doc.
  std::unique_ptr<TDocumentUndo> Undo;
};

// The value a case gives as text: enumeration names, colour names, numbers, texts,
// or an element of the chart by name for references.
TPropValue ValueFor(TChart& Chart, const TPropInfo& Prop, const QString& Text) {
  // The case texts must be names the property knows. For example, Boolean is true only for exactly
  // "True", Color takes a name such as "clYellow", and Reference looks up a component such as
  // "Series1".
  switch (Prop.Kind) {
  case TPropKind::Boolean:
    return TPropValue(Text == u"True");
  case TPropKind::Enumeration:
    return TPropValue(*Prop.Enum->ValueOf(Text));
  case TPropKind::Color:
    return TPropValue(std::int64_t(*IdentToColor(Text)));
  case TPropKind::Integer:
    return TPropValue(std::int64_t(Text.toInt()));
  case TPropKind::Reference:
    return TPropValue(static_cast<TPersistent*>(Chart.FindComponent(Text)));
  default:
    return TPropValue(Text);
  }
}

} // namespace

// The cases build on one another: each starts from the state the previous one left redone, so the
// stack grows by one step per case.
TEST_F(UndoTest, EveryTablePropertyUndoesAndRedoesThroughTheSavedText) {
  struct TCase {
    const char* Element; // "" the chart
    const char* Path;
    const char* Value;
    const char* Line; // what the saved text then holds
    const char* Step; // the Edit menu's name of the step, when checked
  };
  // An empty Element means the chart itself, and a null Step leaves the step's name unchecked.
  const TCase Cases[] = {
      {"", "AxisVisible", "False", "AxisVisible = False", "Change Axis Visible"},
      {"", "MarginLeft", "7", "MarginLeft = 7", nullptr},
      {"", "Color", "clYellow", "Color = clYellow", nullptr},
      {"", "Title.Font.Color", "clRed", "Title.Font.Color = clRed", "Change Font Color"},
      {"", "LeftAxis.Inverted", "True", "LeftAxis.Inverted = True", nullptr},
      {"", "BottomAxis.LabelsAngle", "90", "BottomAxis.LabelsAngle = 90", nullptr},
      {"", "LeftAxis.Grid.Visible", "False", "LeftAxis.Grid.Visible = False",
       "Change Grid Visible"},
      {"", "BottomAxis.Title.Caption", "Months", "BottomAxis.Title.Caption = 'Months'", nullptr},
      {"", "LeftAxis.Logarithmic", "True", "LeftAxis.Logarithmic = True", nullptr},
      {"", "Legend.Alignment", "laBottom", "Legend.Alignment = laBottom", nullptr},
      {"", "Legend.Inverted", "True", "Legend.Inverted = True", nullptr},
      {"", "Legend.CheckBoxes", "True", "Legend.CheckBoxes = True", nullptr},
      {"", "Legend.Font.Color", "clBlue", "Legend.Font.Color = clBlue", nullptr},
      {"Series1", "BarWidthPercent", "50", "BarWidthPercent = 50", "Change Bar Width Percent"},
      {"Series1", "ColorEachPoint", "True", "ColorEachPoint = True", nullptr},
      {"Series1", "Marks.Visible", "False", "Marks.Visible = False", "Change Marks Visible"},
      {"Series1", "Marks.Font.Color", "clGreen", "Marks.Font.Color = clGreen", nullptr},
      {"Series2", "Title", "Sales", "Title = 'Sales'", "Change Title"},
      {"ChartTool1", "Text", "Second", "Text = 'Second'", nullptr},
      {"ChartTool1", "AutoSize", "False", "AutoSize = False", nullptr},
      {"ChartTool2", "AllowDrag", "False", "AllowDrag = False", nullptr},
      {"ChartTool2", "DrawBehind", "True", "DrawBehind = True", nullptr},
      {"ChartTool3", "Series", "Series1", "Series = Series1", nullptr},
  };
  TChart& C = Doc.Chart();
  // Kept so that undoing every step at the end can be compared with the untouched fixture.
  const std::string First = Text();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    // An empty element name selects the chart; any other name must be a component that the chart
    // owns.
    TComponent* Root = *Case.Element ? C.FindComponent(QString::fromLatin1(Case.Element)) : &C;
    ASSERT_NE(Root, nullptr);
    const auto Target = FindPropertyPath(*Root, QString::fromLatin1(Case.Path));
    ASSERT_TRUE(Target);
    const std::string Before = Text();
    // The line must be absent beforehand; otherwise finding it afterwards would prove nothing.
    ASSERT_EQ(Before.find(Case.Line), std::string::npos);
    Act([&] {
      Target->Property->SetValue(*Target->Object,
                                 ValueFor(C, *Target->Property, QString::fromLatin1(Case.Value)));
    });
    const std::string After = Text();
    EXPECT_NE(After.find(Case.Line), std::string::npos) << After;
    if (Case.Step) EXPECT_EQ(Undo->Stack().undoText(), QString::fromLatin1(Case.Step));
    ExpectRoundTrip(Before, After);
  }
  // Each case ends redone, so the count equals the number of cases; undoing that many steps must
  // give back the first text.
  EXPECT_EQ(Undo->Stack().count(), int(std::size(Cases)));
  for (std::size_t i = 0; i < std::size(Cases); ++i)
    Undo->Undo();
  EXPECT_EQ(Text(), First) << "every step undone in turn";
}

TEST_F(UndoTest, ChangesOfOneActionAreOneStepAndRepeatedSetsStayOne) {
  TChart& C = Doc.Chart();
  const std::string Before = Text();
  Act([&] {
    // While the group is alive, the three writes below are recorded under its name, so they form
    // one step called "Apply Theme".
    TChangeGroup Theme(QStringLiteral("Apply Theme"));
    WritePropertyPath(C, QStringLiteral("Legend.Inverted"), true);
    WritePropertyPath(C, QStringLiteral("Title.Font.Color"), std::int64_t(clRed));
    WritePropertyPath(*Bar, QStringLiteral("BarWidthPercent"), std::int64_t(40));
  });
  const std::string After = Text();
  ASSERT_EQ(Undo->Stack().count(), 1);
  EXPECT_EQ(Undo->Stack().undoText(), "Apply Theme");
  ExpectRoundTrip(Before, After);

  // A spin box counting up sets the same property again and again: one change.
  Act([&] {
    // Five writes of the same property, 41 to 45, within one action give one step and not five.
    for (int Width = 41; Width <= 45; ++Width)
      WritePropertyPath(*Bar, QStringLiteral("BarWidthPercent"), std::int64_t(Width));
  });
  EXPECT_EQ(Undo->Stack().count(), 2);
  EXPECT_NE(Text().find("BarWidthPercent = 45"), std::string::npos);
  // One undo goes from 45 straight back to 40, the value after the theme step, and not to 44.
  Undo->Undo();
  EXPECT_EQ(Text(), After);

  // A set that gives a property the value it holds is no step at all: the spin
  // box's step is still there to redo.
  Act([&] { WritePropertyPath(*Bar, QStringLiteral("BarWidthPercent"), std::int64_t(40)); });
  EXPECT_EQ(Undo->Stack().count(), 2);
  EXPECT_TRUE(Undo->Stack().canRedo());
}

// Writes to a chart that is not the document's are not recorded, and neither are writes made while
// recording is paused.
TEST_F(UndoTest, ObjectsOutsideTheDocumentAndLoadingRecordNothing) {
  TChart Other;
  auto* S = CreateSeriesOfClass(&Other, &Other, TBarSeries::StaticClassInfo(), nullptr);
  Act([&] {
    WritePropertyPath(Other, QStringLiteral("Legend.Inverted"), true);
    WritePropertyPath(*S, QStringLiteral("BarWidthPercent"), std::int64_t(20));
    // Assign reads the document's legend but writes only Other's, so this is still no change to
    // the document.
    Other.Legend().Assign(Doc.Chart().Legend());
  });
  EXPECT_EQ(Undo->Stack().count(), 0);
  {
    // The pause lasts only to the closing brace; the CloseStep after it still finds nothing to
    // close.
    TRecordingPause Quiet;
    WritePropertyPath(Doc.Chart(), QStringLiteral("Legend.Inverted"), true);
  }
  Undo->Recorder().CloseStep();
  EXPECT_EQ(Undo->Stack().count(), 0);
}

TEST_F(UndoTest, SeriesListCommands) {
  TChart& C = Doc.Chart();
  // The function series computes from Series1 and the cursor follows it: deleting
  // Series1 unlinks both, undo links them again.
  TChartSeries* Average = CreateSeriesOfClass(&C, &C, TLineSeries::StaticClassInfo(),
                                              &TAverageKelFunction::StaticClassInfo());
  // The average is computed from the bar, and the cursor follows the bar, so deleting the bar has
  // to unlink both and undo has to link them again.
  Average->AddDataSource(Bar);
  Cursor->SetSeries(Bar);
  struct TCase {
    const char* Name;
    const char* Step;
    std::function<void()> Action;
  };
  const TCase Cases[] = {
      {"add", "Add Series",
       [&] {
         TChangeGroup Step(QStringLiteral("Add Series"));
         CreateSeriesOfClass(&C, &C, TLineSeries::StaticClassInfo(), nullptr)->FillSampleValues(3);
       }},
      {"delete a series others use", "Delete Series",
       [&] {
         TChangeGroup Step(QStringLiteral("Delete Series"));
         TChartSeries* S = C.Series(0);
         // Detached from the chart before it is deleted.
         S->SetParentChart(nullptr);
         delete S;
       }},
      {"clone", "Duplicate Series",
       [&] {
         TChangeGroup Step(QStringLiteral("Duplicate Series"));
         DuplicateSeries(*C.Series(0));
       }},
      {"reorder", "Move Series", [&] { C.ExchangeSeries(0, 2); }},
      {"change class", "Change Series",
       [&] {
         TChartSeries* S = C.Series(0);
         // The class is toggled between bar and line, so whichever class the first series has, the
         // change alters the saved text.
         const bool Bars = S->InheritsFrom(TBarSeries::StaticClassInfo());
         ChangeSeriesClass(S,
                           Bars ? TLineSeries::StaticClassInfo() : TBarSeries::StaticClassInfo());
       }},
      {"delete an annotation", "Delete Tool",
       [&] {
         // ASSERT_NE inside the lambda returns only from the lambda; the ASSERT_NE of Before and
         // After below still stops the case.
         auto* T = static_cast<TKelCustomTool*>(C.FindComponent(QStringLiteral("ChartTool1")));
         ASSERT_NE(T, nullptr);
         T->SetParentChart(nullptr);
         delete T;
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Before = Text();
    Act(Case.Action);
    const std::string After = Text();
    // A case that changed nothing would make the round trip below prove nothing.
    ASSERT_NE(Before, After);
    EXPECT_EQ(Undo->Stack().undoText(), QString::fromLatin1(Case.Step));
    ExpectRoundTrip(Before, After);
  }
}

TEST_F(UndoTest, GridEditsAreSteps) {
  TChart& C = Doc.Chart();
  TCustomChartGrid Grid;
  // The grid edits the document's chart, so its edits reach the recorder like any other change.
  Grid.SetChart(&C);
  // Columns: 0 index, 1 labels, 2 Series1's values, 3 Series2's values; data from row 2.
  struct TCase {
    const char* Name;
    std::function<void()> Edit;
  };
  // Arguments are column then row. For example, (3, 9) is Series2's point at index 7; Series2 has
  // 4 points, so indices 4 to 6 are padded with nulls.
  const TCase Cases[] = {
      {"value", [&] { Grid.SetEditText(2, 3, "42"); }},
      {"label", [&] { Grid.SetEditText(1, 2, "North"); }},
      {"null point", [&] { Grid.SetEditText(3, 4, ""); }},
      {"value past the end pads with nulls", [&] { Grid.SetEditText(3, 9, "7.5"); }},
      {"append row",
       [&] {
         Grid.SetCurrent(2, 2);
         Grid.AppendRow();
       }},
      {"insert row", [&] { Grid.Insert(); }},
      {"delete row",
       [&] {
         Grid.SetCurrent(2, 3);
         Grid.Delete();
       }},
      {"point colour",
       [&] {
         // The colour change and the row commands act on the current cell, so it is set first.
         Grid.SetCurrent(2, 2);
         Grid.ChangeColor(clFuchsia);
       }},
  };
  const std::string First = Text();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Before = Text();
    Act(Case.Edit);
    const std::string After = Text();
    ASSERT_NE(Before, After);
    ExpectRoundTrip(Before, After);
  }
  // Each case ends redone, so undoing as many steps as there are cases gives back the fixture's
  // text.
  for (std::size_t i = 0; i < std::size(Cases); ++i)
    Undo->Undo();
  EXPECT_EQ(Text(), First);
}

TEST_F(UndoTest, DragsOfTheSelectorAndTheDrawLineToolAreSteps) {
  TChart& C = Doc.Chart();
  // A 2D view with a visible legend gives the legend a rectangle on screen that a press can hit.
  C.SetView3D(false);
  C.Legend().SetVisible(true);
  THeadlessHost Host(C, 500, 400);
  // Rendering computes the legend's rectangle; before it is drawn there would be nothing to aim
  // at.
  Host.Render();
  // The legend dragged 30 pixels to the left and 20 down by the selector.
  const TRect R = C.Legend().RectLegend();
  const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
  const std::string Before = Text();
  // BeginDrag and EndDrag bracket the mouse events, so the press, move and release become one
  // step.
  Undo->BeginDrag();
  C.MouseDown(TMouseButton::mbLeft, 0, X, Y);
  // Checks that the press landed on the legend; otherwise the drag would move something else.
  ASSERT_EQ(Doc.Selector()->Part().Part, TChartClickedPartStyle::cpLegend);
  C.MouseMove(0, X - 30, Y + 20);
  C.MouseUp(TMouseButton::mbLeft, 0, X - 30, Y + 20);
  Undo->EndDrag();
  const std::string After = Text();
  ASSERT_NE(Before, After);
  EXPECT_NE(After.find("Legend.CustomPosition = True"), std::string::npos);
  EXPECT_EQ(Undo->Stack().undoText(), "Move Legend");
  ExpectRoundTrip(Before, After);
  // Drawn again after the round trip, so the next presses are tested against the positions now on
  // screen.
  Host.Render();

  // A press and release without a move is no step.
  const int Steps = Undo->Stack().count();
  Undo->BeginDrag();
  C.MouseDown(TMouseButton::mbLeft, 0, X - 30, Y + 20);
  C.MouseUp(TMouseButton::mbLeft, 0, X - 30, Y + 20);
  Undo->EndDrag();
  EXPECT_EQ(Undo->Stack().count(), Steps);

  // A line drawn with the draw-line tool, then moved.
  Doc.Selector()->SetActive(false);
  auto* Lines = AddTool<TDrawLineTool>();
  Lines->SetClickTolerance(3);
  Undo->Recorder().Clear(); // adding the tool is the fixture's
  Host.Render();
  const std::string NoLine = Text();
  Undo->BeginDrag();
  // This draws a line from (100, 100) to (200, 150).
  C.MouseDown(TMouseButton::mbLeft, 0, 100, 100);
  C.MouseMove(0, 200, 150);
  C.MouseUp(TMouseButton::mbLeft, 0, 200, 150);
  Undo->EndDrag();
  ASSERT_EQ(Lines->Lines().Count(), 1);
  const std::string Drawn = Text();
  ExpectRoundTrip(NoLine, Drawn);
  Host.Render();
  Undo->BeginDrag();
  // (150, 125) is the middle of that line, so the press falls within the tolerance of 3 and grabs
  // the line; it is then dragged by 20 across and 10 down.
  C.MouseDown(TMouseButton::mbLeft, 0, 150, 125);
  C.MouseMove(0, 170, 135);
  C.MouseUp(TMouseButton::mbLeft, 0, 170, 135);
  Undo->EndDrag();
  const std::string Moved = Text();
  ASSERT_NE(Moved, Drawn);
  ExpectRoundTrip(Drawn, Moved);
}

TEST_F(UndoTest, CommanderDragsAreOneStepEach) {
  TChart& C = Doc.Chart();
  C.SetView3D(false);
  THeadlessHost Host(C, 500, 400);
  Host.Render();
  TCommanderModel Commander;
  Commander.SetPanel(&C);
  // Each commander mode and the step name its drag should give.
  const struct {
    TCommanderMode Mode;
    const char* Step;
  } Cases[] = {{TCommanderMode::cmRotate, "Rotate Chart"},
               {TCommanderMode::cmMove, "Move Chart"},
               {TCommanderMode::cmZoom, "Zoom Chart"},
               {TCommanderMode::cmDepth, "Change 3D Depth"}};
  for (const auto& Case : Cases) {
    const std::string Before = Text();
    const int Steps = Undo->Stack().count();
    Commander.Mode = Case.Mode;
    // Three moves and the release: one step, closed by the release.
    C.MouseDown(TMouseButton::mbLeft, 0, 200, 200);
    // The moves go to (220, 185), (240, 170) and (260, 155); the release is at the last of them.
    for (int Step = 1; Step <= 3; ++Step)
      C.MouseMove(0, 200 + 20 * Step, 200 - 15 * Step);
    C.MouseUp(TMouseButton::mbLeft, 0, 260, 155);
    // Unlike the selector drags, no BeginDrag is called, yet the drag still becomes exactly one
    // step.
    EXPECT_EQ(Undo->Stack().count(), Steps + 1) << Case.Step;
    EXPECT_EQ(Undo->Stack().undoText().toStdString(), Case.Step);
    const std::string After = Text();
    ASSERT_NE(Before, After) << Case.Step;
    ExpectRoundTrip(Before, After);
  }

  // A slice dragged out of a pie: the explosion is no table property, yet undoes.
  auto* Pie = new TPieSeries(&C);
  Pie->SetName(QStringLiteral("Pie1"));
  for (double V : {10, 20, 30})
    Pie->Add(V);
  Pie->SetParentChart(&C);
  // The bar and the line are switched off, so that a press inside the pie hits a slice.
  Bar->SetActive(false);
  Line->SetActive(false);
  // The recorder is cleared so that adding the pie and switching the series off are not steps; the
  // count of 1 below then belongs to the slice drag alone.
  Undo->Recorder().Clear();
  C.SetView3D(false);
  Undo->Recorder().Clear();
  Host.Render();
  Commander.Mode = TCommanderMode::cmNormal;
  int X = 0, Y = 0;
  const TPieAngle& A = Pie->Angles().at(2);
  // The middle angle of slice 2 at half the radii gives a point well inside that slice.
  Pie->AngleToPos((A.StartAngle + A.EndAngle) / 2, Pie->XRadius / 2.0, Pie->YRadius / 2.0, X, Y);
  C.MouseDown(TMouseButton::mbLeft, 0, X, Y);
  ASSERT_EQ(Commander.Slice(), 2);
  // The slice is dragged 40 pixels to the right, which must give it an explosion greater than
  // zero.
  C.MouseMove(0, X + 40, Y);
  C.MouseUp(TMouseButton::mbLeft, 0, X + 40, Y);
  const int Exploded = Pie->ExplodedSlice()[2];
  ASSERT_GT(Exploded, 0);
  ASSERT_EQ(Undo->Stack().count(), 1);
  EXPECT_EQ(Undo->Stack().undoText(), "Explode Slice");
  Undo->Undo();
  EXPECT_EQ(Pie->ExplodedSlice()[2], 0);
  Undo->Redo();
  EXPECT_EQ(Pie->ExplodedSlice()[2], Exploded);
}

TEST_F(UndoTest, ModifiedMarkerFollowsTheCleanState) {
  QTemporaryDir Dir;
  // Every save marks the current undo position as the clean one; Modified then follows whether the
  // stack is at that position.
  Doc.OnFileUsed = [&](const QString&) { Undo->DocumentSaved(); };
  Doc.SetModified(false);
  const auto Change = [&](int Width) {
    Act([&] { WritePropertyPath(*Bar, QStringLiteral("BarWidthPercent"), std::int64_t(Width)); });
  };
  // Width 50 is recorded, so the document is modified until the save below.
  Change(50);
  EXPECT_TRUE(Doc.Modified());
  Prompts.SaveName = Dir.filePath("saved.kel");
  ASSERT_TRUE(Doc.SaveAs());
  EXPECT_FALSE(Doc.Modified());
  Change(60);
  EXPECT_TRUE(Doc.Modified());
  // The first undo returns to the saved width of 50, and the second undo to the width from before
  // the save.
  Undo->Undo();
  EXPECT_FALSE(Doc.Modified()) << "back where it was saved";
  Undo->Undo();
  EXPECT_TRUE(Doc.Modified()) << "before the save";
  Undo->Redo();
  EXPECT_FALSE(Doc.Modified());
  // A new document has nothing to undo and is unmodified.
  Undo->DocumentReplaced();
  EXPECT_EQ(Undo->Stack().count(), 0);
  EXPECT_FALSE(Doc.Modified());
}
