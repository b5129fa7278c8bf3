// The document commands with scripted answers: the close question before every
// command that replaces the chart, saving, loading and their failures.
#include "app/DocumentController.h"
#include "core/ClassRegistry.h"
#include "core/Messages.h"
#include "core/Properties.h"
#include "editors/ChartGrid.h"
#include "engine/HeadlessHost.h"
#include "engine/SeriesSource.h"
#include "functions/BasicFunctions.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "series/LineSeries.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/AnnotationTool.h"
#include "tools/DragPointTool.h"
#include "tools/FullScreenTool.h"
#include "tools/Registration.h"
#include "tools/SelectorTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

using TFakePrompts = test::TScriptedPrompts;

// A data source a document can hold: the engine's base is abstract.
class TTestSource : public TKelSeriesSource {
  KEL_CLASS_INFO()
public:
  using TKelSeriesSource::TKelSeriesSource;
};

// Built once as a function-local static: the class named TTestSource, with the engine's source
// class as parent, marked creatable. The suite registers it, so a document that names this class
// can be read back; the renamed-class test turns that name into an unknown one.
const TClassInfo& TTestSource::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TTestSource>("TTestSource", &TKelSeriesSource::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

// Counts its calls and, whatever the address, gives the chart one new line series. The web command
// thus yields a chart with content without any network request.
class TFakeWebLoader : public IChartWebLoader {
public:
  int Calls = 0;
  void LoadChart(TCustomChart& Chart, const QString&) override {
    ++Calls;
    (new TLineSeries(&Chart))->SetParentChart(&Chart);
  }
};

// An unreadable or missing file reads as an empty array.
QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// False on an empty tool list; otherwise true only when the controller's selector is the very last
// tool.
bool SelectorIsLast(const TDocumentController& Doc) {
  const auto& Tools = Doc.Chart().Tools().Items();
  return !Tools.empty() && Tools.back() == Doc.Selector();
}

class DocumentControllerTest : public ::testing::Test {
protected:
  // Runs once before the suite's tests: starts the library, registers the tools and registers the
  // data source class that the source tests save and read.
  static void SetUpTestSuite() {
    StartChartLibrary(1);
    RegisterTools();
    TClassRegistry::Instance().Register(TTestSource::StaticClassInfo());
  }
  // FDir is a member, so each test gets a fresh temporary directory, removed together with the
  // fixture.
  QString PathOf(const QString& Name) const { return FDir.filePath(Name); }

  // A saved chart with one line series of three points.
  QString WriteFixture() {
    TFakePrompts Prompts;
    TDocumentController Doc(Prompts);
    auto* Line = new TLineSeries(&Doc.Chart());
    Line->SetParentChart(&Doc.Chart());
    Line->FillSampleValues(3);
    Prompts.SaveName = PathOf("fixture.kel");
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function. The name
    // already ends in .kel, so the returned name is the written file.
    EXPECT_TRUE(Doc.SaveAs());
    return *Prompts.SaveName;
  }

  QTemporaryDir FDir;
};

// Close stands for CloseQuery alone; the other commands replace the chart when they proceed.
enum class TCommand { Close, New, Open, Reopen, Drop, Web };
// How the scripted save dialog answers: Saves gives a writable path, Cancelled leaves SaveName
// unset, Fails gives a path in a folder that is never created.
enum class TSaveDialog { Saves, Cancelled, Fails };

} // namespace

// Six commands times six cases make 36 runs, each with a fresh controller holding the default
// series.
TEST_F(DocumentControllerTest, CloseQuestionMatrix) {
  const QString Fixture = WriteFixture();
  struct TCase {
    const char* Name;
    bool Modified;
    TSaveAnswer Answer;
    TSaveDialog Dialog;
    bool Asked;
    bool Proceeds;
  };
  // Columns: name, modified flag, answer to the close question, save dialog outcome, whether the
  // question is expected, and whether the command is expected to go on. An unmodified chart is
  // never asked, so its answer and dialog have no effect.
  const TCase Cases[] = {
      {"unmodified", false, TSaveAnswer::Cancel, TSaveDialog::Saves, false, true},
      {"cancel", true, TSaveAnswer::Cancel, TSaveDialog::Saves, true, false},
      {"no", true, TSaveAnswer::No, TSaveDialog::Saves, true, true},
      {"yes, saved", true, TSaveAnswer::Yes, TSaveDialog::Saves, true, true},
      {"yes, dialog cancelled", true, TSaveAnswer::Yes, TSaveDialog::Cancelled, true, false},
      {"yes, save fails", true, TSaveAnswer::Yes, TSaveDialog::Fails, true, false},
  };
  const std::pair<TCommand, const char*> Commands[] = {
      {TCommand::Close, "close"},   {TCommand::New, "new"},   {TCommand::Open, "open"},
      {TCommand::Reopen, "reopen"}, {TCommand::Drop, "drop"}, {TCommand::Web, "web"}};
  int Run = 0;
  for (const auto& [Command, CommandName] : Commands)
    for (const TCase& C : Cases) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(CommandName, C.Name).toStdString());
      TFakePrompts Prompts;
      TFakeWebLoader Web;
      TDocumentController Doc(Prompts);
      Doc.SetWebLoader(&Web);
      Doc.AddDefaultSeries();
      Doc.SetModified(C.Modified);
      Prompts.Answer = C.Answer;
      // A new target per run (saved1.kel, saved2.kel, ...), so a file left by an earlier run
      // cannot pass the exists check of a later one.
      const QString Target = PathOf(QStringLiteral("saved%1.kel").arg(++Run));
      if (C.Dialog == TSaveDialog::Saves) Prompts.SaveName = Target;
      if (C.Dialog == TSaveDialog::Fails) Prompts.SaveName = PathOf("missing/folder/x.kel");
      // Open takes this name from the scripted open dialog; Reopen and Drop pass the fixture
      // directly.
      Prompts.OpenName = Fixture;
      int Replaced = 0;
      Doc.OnChartReplaced = [&] { ++Replaced; };

      bool Result = false;
      switch (Command) {
      case TCommand::Close:
        Result = Doc.CloseQuery();
        break;
      case TCommand::New:
        Result = Doc.New();
        break;
      case TCommand::Open:
        Result = Doc.Open();
        break;
      case TCommand::Reopen:
        Result = Doc.Reopen(Fixture);
        break;
      case TCommand::Drop:
        // second.kel is never written; the checks below expect the document to end up on the
        // fixture.
        Result = Doc.Drop({Fixture, PathOf("second.kel")});
        break;
      case TCommand::Web:
        Result = Doc.LoadFromWeb(QStringLiteral("http://127.0.0.1/x.kel"));
        break;
      }

      // One question exactly when the chart was modified, for every command.
      EXPECT_EQ(Prompts.Questions.size(), C.Asked ? 1 : 0);
      if (C.Asked)
        EXPECT_EQ(Prompts.Questions.value(0), QStringLiteral("Do you want to save Chart1?"));
      EXPECT_EQ(Result, C.Proceeds);
      // A file exists at Target only after Yes with a dialog that saves; in the unmodified case
      // the command goes on without writing anything.
      EXPECT_EQ(QFile::exists(Target),
                C.Answer == TSaveAnswer::Yes && C.Dialog == TSaveDialog::Saves);
      // Only a failing write after Yes is reported; a cancelled dialog shows no error.
      EXPECT_EQ(Prompts.Errors.size(),
                C.Dialog == TSaveDialog::Fails && C.Asked && C.Answer == TSaveAnswer::Yes ? 1 : 0);
      EXPECT_TRUE(SelectorIsLast(Doc));
      // CloseQuery replaces nothing, so the replacement checks below do not apply to it.
      if (Command == TCommand::Close) continue;
      EXPECT_EQ(Replaced, C.Proceeds ? 1 : 0);
      EXPECT_EQ(Web.Calls, Command == TCommand::Web && C.Proceeds ? 1 : 0);
      if (!C.Proceeds) {
        // Nothing replaced: the edits are still there and still marked.
        EXPECT_TRUE(Doc.Modified());
        EXPECT_EQ(Doc.Chart().SeriesCount(), 1);
        continue;
      }
      // Worked cases: open, yes, saved ends on the fixture name and unmodified; web, no ends
      // without a file name and modified; new, no ends without a file name and unmodified.
      const bool Loads =
          Command == TCommand::Open || Command == TCommand::Reopen || Command == TCommand::Drop;
      EXPECT_EQ(Doc.CurrentFile(), Loads ? Fixture : QString());
      EXPECT_EQ(Doc.Modified(), Command == TCommand::Web);
    }
}

TEST_F(DocumentControllerTest, SavingWritesTheChartWithoutTheWindowsToolAndPutsItBack) {
  TFakePrompts Prompts;
  TDocumentController Doc(Prompts);
  Doc.AddDefaultSeries();
  int DoubleClicks = 0;
  // A double-click handler set before saving must still be the chart's afterwards, which the
  // direct call below checks by counting.
  Doc.Chart().OnDblClick = [&](TCustomKelPanel&) { ++DoubleClicks; };
  Doc.SetModified(true);
  QStringList Used;
  Doc.OnFileUsed = [&](const QString& Name) { Used << Name; };
  // Save without a current file goes through the save dialog, and the given name x gains .kel.
  Prompts.SaveName = PathOf("x");
  ASSERT_TRUE(Doc.Save());

  const QString Written = PathOf("x.kel");
  EXPECT_EQ(Doc.CurrentFile(), Written);
  // OnFileUsed reports the written name once, and the caption shows only its file part.
  EXPECT_EQ(Used, QStringList{Written});
  EXPECT_EQ(Doc.Caption(), QStringLiteral("Plotiva Office - x.kel"));
  EXPECT_FALSE(Doc.Modified());
  EXPECT_TRUE(SelectorIsLast(Doc));
  ASSERT_NE(Doc.FullScreen(), nullptr);
  EXPECT_EQ(Doc.FullScreen()->ParentChart(), &Doc.Chart()) << "put back after saving";
  ASSERT_TRUE(Doc.Chart().OnDblClick);
  Doc.Chart().OnDblClick(Doc.Chart());
  EXPECT_EQ(DoubleClicks, 1);

  // Read back into a plain chart with no controller, the file holds the series but no tools.
  TComponent Owner;
  auto* Read = new TChart(&Owner);
  QFile File(Written);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  RestoreChartDocument(*Read, Owner, File);
  EXPECT_EQ(Read->SeriesCount(), 1);
  EXPECT_EQ(Read->Tools().Count(), 0) << "neither the selector nor the full-screen tool";
}

TEST_F(DocumentControllerTest, TheSelectorStaysLastBehindToolsReadFromAFile) {
  TFakePrompts Prompts;
  TDocumentController Doc(Prompts);
  auto* Note = new TAnnotationTool(&Doc.Chart());
  Note->SetParentChart(&Doc.Chart());
  Prompts.SaveName = PathOf("tools.kel");
  ASSERT_TRUE(Doc.SaveAs());
  ASSERT_TRUE(Doc.Load(PathOf("tools.kel")));
  // Three tools: first the annotation read from the file, then the controller's full-screen tool,
  // then its selector.
  ASSERT_EQ(Doc.Chart().Tools().Count(), 3);
  EXPECT_NE(dynamic_cast<TAnnotationTool*>(Doc.Chart().Tools().Item(0)), nullptr);
  EXPECT_EQ(Doc.Chart().Tools().Item(1), Doc.FullScreen());
  EXPECT_TRUE(SelectorIsLast(Doc));
}

TEST_F(DocumentControllerTest, FileNamesWithoutExtensionGetKel) {
  // A folder with a dot in its name: the dot must not count as the file's extension, so a.b/x
  // still gains .kel.
  ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("a.b")));
  struct TCase {
    QString Given;
    QString Written;
  };
  // A name that already has an extension keeps it, whichever extension it is: z.chart is written
  // as given.
  const TCase Cases[] = {
      {QStringLiteral("x"), QStringLiteral("x.kel")},
      {QStringLiteral("a.b/x"), QStringLiteral("a.b/x.kel")},
      {QStringLiteral("y.kel"), QStringLiteral("y.kel")},
      {QStringLiteral("z.chart"), QStringLiteral("z.chart")},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Given.toStdString());
    TFakePrompts Prompts;
    TDocumentController Doc(Prompts);
    Doc.AddDefaultSeries();
    Prompts.SaveName = PathOf(C.Given);
    ASSERT_TRUE(Doc.SaveAs());
    EXPECT_TRUE(QFile::exists(PathOf(C.Written)));
    EXPECT_EQ(Doc.CurrentFile(), PathOf(C.Written));

    TDocumentController Reader(Prompts);
    // Loading by the name as given finds the written file: for x, the reader's current file is
    // x.kel.
    ASSERT_TRUE(Reader.Load(PathOf(C.Given)));
    EXPECT_EQ(Reader.CurrentFile(), PathOf(C.Written));
    EXPECT_EQ(Reader.Chart().SeriesCount(), 1);
  }
}

TEST_F(DocumentControllerTest, ACancelledSaveDialogKeepsTheChartNewAndModified) {
  TFakePrompts Prompts;
  TDocumentController Doc(Prompts);
  Doc.SetModified(true);
  // No SaveName is scripted, so the dialog counts as cancelled and Save returns false.
  EXPECT_FALSE(Doc.Save());
  EXPECT_TRUE(Doc.CurrentFile().isEmpty());
  EXPECT_TRUE(Doc.Modified());
  EXPECT_EQ(Doc.Caption(), QStringLiteral("Plotiva Office - Chart1"));
}

TEST_F(DocumentControllerTest, AFailedLoadLeavesACleanNewChart) {
  const QString Garbage = PathOf("garbage.kel");
  {
    QFile File(Garbage);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // A short byte run that reading fails on, used as the truncated case.
    File.write(QByteArray("\x60\x30\x00\x00TPF0\x07TChart\x01\xff\xff\xff", 17));
  }
  struct TCase {
    const char* Name;
    QString Path;
  };
  const TCase Cases[] = {{"truncated", Garbage}, {"missing", PathOf("none.kel")}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakePrompts Prompts;
    TDocumentController Doc(Prompts);
    Doc.AddDefaultSeries();
    Doc.SetModified(true);
    QStringList Used;
    Doc.OnFileUsed = [&](const QString& Name) { Used << Name; };
    // In both cases there is one error and no OnFileUsed call. The document also has no file name
    // and is not modified. The default series added above is gone, leaving an empty chart titled
    // Chart1 with the selector last.
    EXPECT_FALSE(Doc.Load(C.Path));
    EXPECT_EQ(Prompts.Errors.size(), 1);
    EXPECT_TRUE(Used.isEmpty());
    EXPECT_TRUE(Doc.CurrentFile().isEmpty());
    EXPECT_FALSE(Doc.Modified());
    EXPECT_EQ(Doc.Chart().SeriesCount(), 0);
    EXPECT_EQ(Doc.Chart().Title().Text(), QStringList{"Chart1"});
    EXPECT_TRUE(SelectorIsLast(Doc));
  }
}

TEST_F(DocumentControllerTest, DataSourcesFollowTheChartAndUnknownOnesAreNamed) {
  TFakePrompts Prompts;
  TDocumentController Doc(Prompts);
  Doc.AddDefaultSeries();
  for (const char* Name : {"Source1", "Source2"})
    (new TTestSource(&Doc.DocumentOwner()))->SetName(QString::fromLatin1(Name));
  Prompts.SaveName = PathOf("sources.kel");
  ASSERT_TRUE(Doc.SaveAs());

  TDocumentController Reader(Prompts);
  ASSERT_TRUE(Reader.Load(PathOf("sources.kel")));
  QStringList Names;
  for (TKelSeriesSource* S : Reader.DataSources())
    Names << S->Name();
  EXPECT_EQ(Names, (QStringList{"Source1", "Source2"}));
  EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join(u'\n').toStdString();

  // The second source's class renamed to one nobody knows: it is skipped and named.
  QByteArray Bytes = ReadAll(PathOf("sources.kel"));
  // The last occurrence is taken as the second source's class name. TTestSourcX has the same 11
  // characters, so the file keeps its size and every other byte.
  const qsizetype Last = Bytes.lastIndexOf("TTestSource");
  ASSERT_GT(Last, 0);
  Bytes.replace(Last, 11, "TTestSourcX");
  QFile Renamed(PathOf("renamed.kel"));
  ASSERT_TRUE(Renamed.open(QIODevice::WriteOnly));
  Renamed.write(Bytes);
  Renamed.close();
  ASSERT_TRUE(Reader.Load(Renamed.fileName()));
  // Of the two sources only one remains, and the single error names the unknown class.
  EXPECT_EQ(Reader.DataSources().size(), 1u);
  ASSERT_EQ(Prompts.Errors.size(), 1);
  EXPECT_TRUE(Prompts.Errors.first().contains(QStringLiteral("TTestSourcX")))
      << Prompts.Errors.first().toStdString();
  // New forgets the document's sources.
  ASSERT_TRUE(Reader.New());
  EXPECT_TRUE(Reader.DataSources().empty());
}

// A full disk (a file size limit, which binds root as well) during Save: the old
// file stays byte for byte, and the document keeps its name, flag and tools.
TEST_F(DocumentControllerTest, AFailedSaveKeepsTheOldFileAndTheState) {
  TFakePrompts Prompts;
  TDocumentController Doc(Prompts);
  Doc.AddDefaultSeries();
  Prompts.SaveName = PathOf("kept.kel");
  ASSERT_TRUE(Doc.SaveAs());
  const QByteArray Old = ReadAll(Doc.CurrentFile());
  auto* Big = new TLineSeries(&Doc.Chart());
  Big->SetParentChart(&Doc.Chart());
  // 5000 points make the new content larger than the 4096-byte limit set below, so the write
  // cannot complete.
  Big->FillSampleValues(5000);
  Doc.SetModified(true);
  QStringList Used;
  Doc.OnFileUsed = [&](const QString& Name) { Used << Name; };

  // All results are packed into one text inside the limited run and compared outside it. A bool
  // argument prints as 0 or 1, so the expected text is 0 1 0 1 1 followed by a space and the file
  // name.
  const QByteArray Report = test::RunWithFileSizeLimit(4096, [&] {
    const bool Saved = Doc.Save();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(Saved)
        .arg(Doc.Modified())
        .arg(Used.size())
        .arg(SelectorIsLast(Doc))
        .arg(Prompts.Errors.size())
        .arg(Doc.CurrentFile())
        .toUtf8();
  });
  // Not saved, still modified, no recent entry, selector last, one error, same name.
  EXPECT_EQ(QString::fromUtf8(Report), QStringLiteral("0 1 0 1 1 ") + PathOf("kept.kel"));
  // The old file's bytes must be unchanged despite the attempt to write the larger chart.
  EXPECT_EQ(ReadAll(PathOf("kept.kel")), Old);
}

namespace {

// The grid column showing List of S.
int ColumnOf(const TCustomChartGrid& Grid, const TChartSeries& S, const TChartValueList& List) {
  // Column 0 is skipped. The result is -1 when no column shows the list, which the caller's
  // ASSERT_GT rejects.
  for (int Col = 1; Col < Grid.ColCount(); ++Col)
    if (Grid.ColumnTarget(Col).Series == &S && Grid.ColumnTarget(Col).List == &List) return Col;
  return -1;
}

} // namespace

TEST_F(DocumentControllerTest, ChangesTheChartReportsMarkTheDocument) {
  TFakePrompts Prompts;
  TDocumentController Doc(Prompts);
  Doc.AddDefaultSeries();
  EXPECT_FALSE(Doc.Modified()) << "the window's first content is no edit";
  TChart& C = Doc.Chart();
  C.SetView3D(false);
  C.Legend().SetVisible(false);
  // A 500 by 400 headless host renders the chart, so screen positions exist for the drag case.
  THeadlessHost Host(C, 500, 400);
  TChartSeries& Bars = *C.Series(0);
  auto* Sum = new TLineSeries(&C);
  Sum->SetParentChart(&C);
  // Sum is computed by an add function from Bars, so recomputing it is a change the case table
  // expects not to mark the document.
  Sum->SetFunction(std::make_unique<TAddKelFunction>());
  Sum->SetDataSource(&Bars);
  // Drag tool on Bars, limited to vertical moves.
  auto& Drag = static_cast<TDragPointTool&>(*C.Tools().Add(TDragPointTool::StaticClassInfo()));
  Drag.SetSeries(&Bars);
  Drag.SetDragStyle(TDragPointStyle::dsY);
  Doc.RecreateSelector(); // last again, as in the window
  TCustomChartGrid Grid;
  Grid.SetChart(&C);
  const int Values = ColumnOf(Grid, Bars, Bars.YValues());
  ASSERT_GT(Values, 0);
  const int FirstRow = Grid.FirstRowNum();
  Host.Render();

  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Marks;
  };
  // The cases run in order on the same chart, so later rows see what earlier ones did. The removal
  // of Sum must stay last, because the rename and colour cases use it.
  const TCase Cases[] = {
      {"a paint", [&] { Host.Render(); }, false},
      {"the function computed again from its source", [&] { Sum->CheckDataSource(); }, false},
      {"a value typed into the grid", [&] { Grid.SetEditText(Values, FirstRow, "42"); }, true},
      {"a text label typed into the grid",
       [&] { Grid.SetEditText(Grid.LabelsColumn(), FirstRow + 1, "Q2"); }, true},
      {"a point made null from the grid", [&] { Grid.SetEditText(Values, FirstRow + 2, ""); },
       true},
      {"a row appended",
       [&] {
         Grid.SetCurrent(Values, FirstRow);
         Grid.AppendRow();
       },
       true},
      {"a row inserted", [&] { Grid.Insert(); }, true},
      {"a row deleted",
       [&] {
         Grid.SetCurrent(Values, FirstRow);
         Grid.Delete();
       },
       true},
      {"a point coloured",
       [&] {
         Grid.SetCurrent(Values, FirstRow);
         Grid.ChangeColor(clRed);
       },
       true},
      {"a point dragged",
       [&] {
         Host.Render();
         // Press at the point's x, halfway between its value position and the bottom axis line,
         // then drag 25 pixels up. The check after the case wants the point's value changed.
         const int X = Bars.CalcXPos(1);
         const int Y = (Bars.CalcYPos(1) + C.BottomAxis()->PosAxis) / 2;
         C.MouseDown(TMouseButton::mbLeft, 0, X, Y);
         C.MouseMove(0, X, Y - 25);
         C.MouseUp(TMouseButton::mbLeft, 0, X, Y - 25);
       },
       true},
      {"a series switched off (the legend's check box)", [&] { Bars.SetActive(false); }, true},
      {"a series renamed", [&] { Sum->SetTitle(QStringLiteral("Total")); }, true},
      {"a series coloured", [&] { Sum->SetSeriesColor(clBlue); }, true},
      {"a series removed", [&] { delete Sum; }, true},
  };
  for (const TCase& Case : Cases) {
    // Each case starts unmodified; Before keeps the second point's value for the drag check.
    Doc.SetModified(false);
    const double Before = Bars.YValues().Value(1);
    Case.Change();
    EXPECT_EQ(Doc.Modified(), Case.Marks) << Case.Name;
    if (std::string_view(Case.Name) == "a point dragged")
      EXPECT_NE(Bars.YValues().Value(1), Before) << "the drag moved the point";
  }

  // What the document does to its own chart marks nothing.
  Doc.SetModified(false);
  EXPECT_TRUE(Doc.New());
  EXPECT_FALSE(Doc.Modified());
  Doc.AddDefaultSeries();
  EXPECT_FALSE(Doc.Modified());
  // WriteFixture saves through a controller of its own, and this one then loads that file.
  EXPECT_TRUE(Doc.Load(WriteFixture()));
  EXPECT_FALSE(Doc.Modified());
}
