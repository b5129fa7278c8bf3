// Pieces of a chart document beside the plain properties: links between objects,
// series groups, per-point mark formats, picture filters, named cursors, functions
// and tools of every registered class, and the XML form read by an outside parser.
#include "ChartBytes.h"
#include "canvas/FilterGeometry.h"
#include "canvas/FilterPoint.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/KelFunction.h"
#include "engine/Marks.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "series/Registration.h"
#include "support/PropertyChecks.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"
#include "tools/ToolAxis.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Creates a component of the named registered class and makes it a series of Chart; the first
// series added to a chart comes out as Series1, which the text form later writes as a DataSource.
// With Points at 0 the series stays empty, so any points it has later come from a source or a
// function.
TChartSeries* AddSeries(TCustomChart& Chart, const QString& Class, int Points = 0) {
  auto* S = dynamic_cast<TChartSeries*>(TClassRegistry::Instance().CreateComponent(Class, Chart));
  S->SetName(MakeUniqueName(&Chart, "Series"));
  S->SetParentChart(&Chart);
  if (Points > 0) S->FillSampleValues(Points);
  return S;
}

// Scans every registered class and keeps those that can be made and derive from Base, in the
// registry's order; the result is empty when nothing of that kind is registered, which the callers
// assert against.
std::vector<const TClassInfo*> ConcreteClassesOf(const TClassInfo& Base) {
  std::vector<const TClassInfo*> Result;
  for (const TClassInfo* C : TClassRegistry::Instance().Classes())
    if (!C->IsAbstract() && C->InheritsFrom(Base)) Result.push_back(C);
  return Result;
}

class ChartParts : public ::testing::Test {
protected:
  // Runs once before the suite's first test, so that creating components by class name and listing
  // function or tool classes find every registered class.
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterFunctionClasses();
    RegisterTools();
  }
};

} // namespace

// For each concrete function class and each form, a function on the second series takes the first
// as its source; the chart is then reloaded, compared and written again.
TEST_F(ChartParts, FunctionsOfEveryClassRoundTripWithTheirSource) {
  const auto Classes = ConcreteClassesOf(TKelFunction::StaticClassInfo());
  ASSERT_FALSE(Classes.empty());
  for (const TClassInfo* Class : Classes) {
    for (const bool Text : {false, true}) {
      SCOPED_TRACE(Class->Name.toStdString() + (Text ? " text" : " binary"));
      TChart Chart;
      // Source has 12 sample points. Target starts empty, so after loading its points can only
      // come from the function working on its source.
      TChartSeries* Source = AddSeries(Chart, "TLineSeries", 12);
      TChartSeries* Target = AddSeries(Chart, "TLineSeries");
      auto* Function = dynamic_cast<TKelFunction*>(
          TClassRegistry::Instance().CreateComponent(Class->Name, Chart));
      ASSERT_NE(Function, nullptr);
      // Target takes ownership of the function, so the raw Function pointer stays usable for the
      // comparison below while the chart lives.
      Target->SetFunction(std::unique_ptr<TKelFunction>(Function));
      ChangeEverything(*Function);
      // Functions of price bars refuse a line: they keep their settings alone.
      const bool Accepted = Function->AcceptsSource(*Source);
      // A refused source is left unset, which is why the reloaded DataSource is expected to be
      // null in that case.
      if (Accepted) Target->SetDataSource(Source);
      const QByteArray Bytes = Store(Chart, Text);

      TChart Loaded;
      // Restore returns the load's error messages; joining them into one string makes a failure
      // show every message at once.
      EXPECT_EQ(Restore(Loaded, Bytes).join("; ").toStdString(), "");
      // Series a function keeps beside its own are never in the file.
      ASSERT_EQ(Loaded.SeriesList().WrittenSeries().size(), 2u);
      TKelFunction* Back = Loaded.Series(1)->FunctionType();
      ASSERT_NE(Back, nullptr);
      EXPECT_EQ(Back->ClassName(), Class->Name);
      EXPECT_TRUE(SameProperties(*Function, *Back));
      // The source is named in the file and found again after the tree.
      EXPECT_EQ(Loaded.Series(1)->DataSource(), Accepted ? Loaded.Series(0) : nullptr);
      // The reloaded target must hold as many points as the original target did, whatever the
      // function computed from its source.
      EXPECT_EQ(Loaded.Series(1)->Count(), Target->Count());
      // Writing the reloaded chart in the same form must give the same bytes, so nothing was lost
      // or added on the way through.
      EXPECT_TRUE(Store(Loaded, Text) == Bytes);
    }
  }
}

TEST_F(ChartParts, ToolsOfEveryClassRoundTripWithTheirLinks) {
  // Without at least one registered tool class the loop would pass without testing anything.
  ASSERT_GT(ToolTypeRegistry().Count(), 0);
  for (int i = 0; i < ToolTypeRegistry().Count(); ++i) {
    const TClassInfo& Class = ToolTypeRegistry().Get(i);
    for (const bool Text : {false, true}) {
      SCOPED_TRACE(Class.Name.toStdString() + (Text ? " text" : " binary"));
      TChart Chart;
      // A bar series comes first, so the linked series sits at index 1; a link resolved to the
      // wrong series would carry a different name and fail the comparison.
      AddSeries(Chart, "TBarSeries", 4);
      TChartSeries* Linked = AddSeries(Chart, "TLineSeries", 5);
      TKelCustomTool* Tool = Chart.Tools().Add(Class);
      ASSERT_NE(Tool, nullptr);
      Tool->SetName("Tool1");
      ChangeEverything(*Tool);
      // Only tool classes that publish a Series property get the link, and it is set through the
      // property information rather than a typed setter.
      if (const TPropInfo* Series = Class.FindProperty("Series"))
        Series->SetValue(*Tool, static_cast<TPersistent*>(Linked));
      // The right axis is not the default one, so the reloaded tool must point at the loaded
      // chart's own right axis and not at any other axis.
      if (auto* AxisTool = dynamic_cast<TKelCustomToolAxis*>(Tool))
        AxisTool->SetAxis(Chart.RightAxis());
      const QByteArray Bytes = Store(Chart, Text);

      TChart Loaded;
      EXPECT_EQ(Restore(Loaded, Bytes).join("; ").toStdString(), "");
      ASSERT_EQ(Loaded.Tools().Count(), 1);
      TKelCustomTool* Back = Loaded.Tools().Item(0);
      EXPECT_EQ(Back->ClassName(), Class.Name);
      MakeNestedParts(*Back);
      EXPECT_TRUE(SameProperties(*Tool, *Back)); // links compare by name
      if (auto* AxisTool = dynamic_cast<TKelCustomToolAxis*>(Back))
        EXPECT_EQ(AxisTool->Axis(), Loaded.RightAxis());
      // Comparing as std::string makes a failure print both outputs.
      EXPECT_EQ(Store(Loaded, Text).toStdString(), Bytes.toStdString());
    }
  }
}

TEST_F(ChartParts, OneSourceIsAReferenceAndGroupsNameTheirSeriesByIndex) {
  TChart Chart;
  TChartSeries* First = AddSeries(Chart, "TLineSeries", 5);
  // Copy gets no points of its own; the 5 it has after loading come through its source.
  TChartSeries* Copy = AddSeries(Chart, "TBarSeries");
  TChartSeries* Third = AddSeries(Chart, "TPointSeries", 3);
  Copy->SetDataSource(First);
  TSeriesGroup* Group = Chart.SeriesGroups().AddGroup("Pair");
  Group->Series().Add(Copy);
  Group->Series().Add(Third);
  // A group with no members is still written, with only its Name and no Series list.
  Chart.SeriesGroups().AddGroup("Empty");
  const QByteArray Text = Store(Chart, true);
  // The source is written by component name, at the indentation of a series' properties.
  EXPECT_TRUE(Text.contains("    DataSource = Series1\r\n")) << Text.toStdString();
  // Members are written as their indexes in the chart's series list: Copy is index 1 and Third
  // index 2.
  EXPECT_TRUE(Text.contains("  SeriesGroups = <\r\n    item\r\n      Name = 'Pair'\r\n"
                            "      Series = (\r\n        '1'\r\n        '2')\r\n    end\r\n"
                            "    item\r\n      Name = 'Empty'\r\n    end>\r\n"))
      << Text.toStdString();
  // The references and groups must come back in both forms.
  for (const bool AsText : {false, true}) {
    TChart Loaded;
    EXPECT_TRUE(Restore(Loaded, Store(Chart, AsText)).isEmpty());
    ASSERT_EQ(Loaded.SeriesCount(), 3);
    EXPECT_EQ(Loaded.Series(1)->DataSource(), Loaded.Series(0));
    EXPECT_EQ(Loaded.Series(1)->Count(), 5);
    ASSERT_EQ(Loaded.SeriesGroups().Count(), 2);
    const TSeriesGroup* Pair = Loaded.SeriesGroups().Group(0);
    EXPECT_EQ(Pair->Name(), "Pair");
    ASSERT_EQ(Pair->Series().Count(), 2);
    EXPECT_EQ(Pair->Series().Item(0), Loaded.Series(1));
    EXPECT_EQ(Pair->Series().Item(1), Loaded.Series(2));
    EXPECT_EQ(Loaded.SeriesGroups().Group(1)->Series().Count(), 0);
  }
  // Indexes past the series read, and sources nobody has, are left out.
  struct TCase {
    const char* Name;
    QByteArray From, To;
    // Members is how many series the first group is expected to hold after loading; Errors lists
    // the messages Restore should report.
    int Members;
    QStringList Errors;
  } Cases[] = {
      {"index past the series", "        '2')", "        '7')", 1, {}},
      {"negative index", "        '1'\r\n", "        '-1'\r\n", 1, {}},
      {"unknown source", "DataSource = Series1", "DataSource = Nobody", 2,
       {"Unresolved reference Nobody"}},
  };
  for (const TCase& C : Cases) {
    QByteArray Broken = Text;
    Broken.replace(C.From, C.To);
    // Guards against a pattern that no longer occurs in the text, which would quietly test the
    // unbroken file.
    ASSERT_NE(Broken, Text) << C.Name;
    TChart Loaded;
    const QStringList Errors = Restore(Loaded, Broken);
    // Only the number of errors is compared, not their wording.
    EXPECT_EQ(Errors.size(), C.Errors.size()) << C.Name << ": " << Errors.join("; ").toStdString();
    ASSERT_EQ(Loaded.SeriesGroups().Count(), 2) << C.Name;
    EXPECT_EQ(Loaded.SeriesGroups().Group(0)->Series().Count(), C.Members) << C.Name;
  }
}

TEST_F(ChartParts, MarkItemsOnlyForSlotsWithProperties) {
  TChart Chart;
  TChartSeries* S = AddSeries(Chart, "TBarSeries", 4);
  S->Marks().Item(2).SetText({"a"}); // slots 0 and 1 stay empty
  // The binary form is the one the byte record below is searched in.
  const QByteArray Binary = Store(Chart, false);
  // The block: 3 slots; the first two empty lists, the third the item's own
  // shadow and emboss colour (taken from the marks) and its text.
  const QByteArray Gray = QByteArray("\x07\x06" "clGray");
  const QByteArray Block = Int32(3) + QByteArray("\x01\x00\x01\x00\x01", 5) +
                           ShortString("Emboss.Color") + Gray + ShortString("Shadow.Color") + Gray +
                           ShortString("Text.Strings") + QByteArray("\x01\x06\x01" "a\x00\x00", 6);
  // The whole block is stored as one binary value: the property name, a tag, the block's length as
  // Int32, and then the block itself.
  const QByteArray Record = ShortString("Marks.Items") + char(10) + Int32(Block.size()) + Block;
  // On failure the text form is printed, since it is easier to read than the bytes.
  EXPECT_TRUE(Binary.contains(Record)) << Store(Chart, true).toStdString();
  for (const bool Text : {false, true}) {
    TChart Loaded;
    EXPECT_TRUE(Restore(Loaded, Store(Chart, Text)).isEmpty());
    TSeriesMarks& Marks = Loaded.Series(0)->Marks();
    EXPECT_EQ(Marks.Items().Existing(0), nullptr) << "no item for an empty slot";
    EXPECT_EQ(Marks.Items().Existing(1), nullptr);
    ASSERT_NE(Marks.Items().Existing(2), nullptr);
    EXPECT_EQ(Marks.Items().Existing(2)->Text(), QStringList{"a"});
    // The chart's own mark text for point 2 now comes from that item.
    EXPECT_EQ(Loaded.Series(0)->GetMarkText(2), "a");
  }
  // Counts that the block cannot hold stop the load; a count below 1 reads nothing.
  struct TCase {
    const char* Name;
    QByteArray Block;
    // Fails says whether Restore is expected to throw for this block.
    bool Fails;
  } Cases[] = {
      {"count beyond the block", Int32(1000) + QByteArray("\x01\x00", 2), true},
      {"negative count", Int32(-5), false},
      {"slot without its list", Int32(1) + QByteArray("\x07\x00", 2), true},
  };
  for (const TCase& C : Cases) {
    QByteArray Bytes = Binary;
    // The length is recomputed for each replacement block, so the framing of the value stays sound
    // and only the block's contents are broken.
    Bytes.replace(Record, ShortString("Marks.Items") + char(10) + Int32(C.Block.size()) + C.Block);
    TChart Loaded;
    bool Failed = false;
    try {
      Restore(Loaded, Bytes);
    } catch (const EKelError& E) {
      Failed = true;
      EXPECT_EQ(E.Message(), "Stream read error") << C.Name;
    }
    EXPECT_EQ(Failed, C.Fails) << C.Name;
    // Whether or not the load threw, the chart must end with repainting turned back on.
    EXPECT_TRUE(Loaded.AutoRepaint()) << C.Name;
  }
}

TEST_F(ChartParts, PictureFiltersAreMadeAgainByClassName) {
  TChart Chart;
  TKelPicture& Picture = *Chart.BackImage();
  // A rotation by 90 and then a mirror; the loaded filters must keep this order.
  Picture.Filters()->Add<TRotateFilter>()->SetAngle(90);
  Picture.Filters()->Add<TMirrorFilter>();
  const QByteArray Text = Store(Chart, true);
  // Each filter is written as a collection item whose ItemClass names its class, followed by its
  // own properties.
  EXPECT_TRUE(Text.contains("  BackImage.FilterItems = <\r\n    item\r\n      ItemClass = "
                            "'TRotateFilter'\r\n      Angle = 90.0"))
      << Text.toStdString();
  struct TCase {
    const char* Name;
    QByteArray From, To;
    QStringList Classes;
  } Cases[] = {
      {"as written", "", "", {"TRotateFilter", "TMirrorFilter"}},
      {"unknown class skips its item", "'TRotateFilter'", "'TNoSuchFilter'", {"TMirrorFilter"}},
      {"class names ignore case", "'TMirrorFilter'", "'tmirrorfilter'",
       {"TRotateFilter", "TMirrorFilter"}},
  };
  for (const TCase& C : Cases) {
    QByteArray Bytes = Text;
    // The case with an empty From is the unchanged text; it skips the replace instead of replacing
    // an empty pattern.
    if (!C.From.isEmpty()) Bytes.replace(C.From, C.To);
    TChart Loaded;
    Loaded.BackImage()->Filters()->Add<TInvertFilter>(); // replaced by the file's
    // Even an unknown filter class gives no error: only its item is skipped.
    EXPECT_TRUE(Restore(Loaded, Bytes).isEmpty()) << C.Name;
    QStringList Classes;
    const TFilterItems& Filters = *Loaded.BackImage()->Filters();
    for (int i = 0; i < Filters.Count(); ++i) Classes << Filters.Items(i)->ClassName();
    EXPECT_EQ(Classes, C.Classes) << C.Name;
  }
  TChart Loaded;
  Restore(Loaded, Store(Chart, false));
  // The static_cast relies on the first item being the rotation, as the unchanged case shows. The
  // angle must also survive the binary form.
  EXPECT_EQ(static_cast<TRotateFilter*>(Loaded.BackImage()->Filters()->Items(0))->Angle(), 90);
}

TEST_F(ChartParts, CursorsAndOldRecordsByName) {
  TChart Chart;
  TChartSeries* S = AddSeries(Chart, "TLineSeries");
  struct TWritten {
    int Cursor;
    QByteArray Value; // tag and payload
  } Written[] = {
      {-21, QByteArray("\x07\x0b" "crHandPoint")},
      {-3, QByteArray("\x07\x07" "crCross")},
      {2020, QByteArray("\x03\xe4\x07", 3)}, // the library's own hand has no name
      {-100, QByteArray("\x02\x9c", 2)},
  };
  for (const TWritten& W : Written) {
    S->SetCursor(W.Cursor);
    const QByteArray Bytes = Store(Chart, false);
    // The value must follow the property name directly in the binary stream.
    EXPECT_TRUE(Bytes.contains(ShortString("Cursor") + W.Value)) << W.Cursor;
    TChart Loaded;
    EXPECT_TRUE(Restore(Loaded, Bytes).isEmpty());
    EXPECT_EQ(Loaded.Series(0)->Cursor(), W.Cursor);
  }
  struct TRead {
    const char* Line;
    int Cursor;
    double GridZ;
    // Errors is the number of messages expected from Restore for this line.
    int Errors;
  } Read[] = {
      {"Cursor = crSize", -22, 0, 0}, // an older name of crSizeAll
      {"Cursor = CRIBEAM", -4, 0, 0},
      {"Cursor = crNowhere", 0, 0, 1},
      {"Cursor = 7", 7, 0, 0},
  };
  for (const TRead& R : Read) {
    TChart Loaded;
    // Every file sets ZPosition to 40 and also ZZero. The expected 0 shows that ZZero wins, and it
    // still wins when the cursor line fails.
    const QByteArray Bytes = "object TChart\r\n  LeftAxis.Grid.ZPosition = 40.0\r\n"
                             "  LeftAxis.Grid.ZZero = True\r\n  object S: TLineSeries\r\n    " +
                             QByteArray(R.Line) + "\r\n  end\r\nend\r\n";
    EXPECT_EQ(Restore(Loaded, Bytes).size(), R.Errors) << R.Line;
    EXPECT_EQ(Loaded.Series(0)->Cursor(), R.Cursor) << R.Line;
    EXPECT_EQ(Loaded.LeftAxis()->Grid().ZPosition(), R.GridZ) << "ZZero puts the grid at 0";
  }
}

TEST_F(ChartParts, XmlWithQuotesAmpersandsAndLongTitlesIsWellFormed) {
  TChart Chart;
  // Twelve repeats make a long title in which quotes, an ampersand, angle brackets and an
  // apostrophe all recur.
  const QString Long = QString("A \"quoted\" & <bracketed> title it's ").repeated(12);
  Chart.Title().SetText({Long, "R&D \"2026\""});
  Chart.Foot().SetText({"x < y > z"});
  TChartSeries* S = AddSeries(Chart, "TBarSeries", 3);
  S->SetTitle("Sales & \"costs\"");
  S->SetXLabel(1, "Q1 <draft> & 'final'");
  // A collection whose item holds a list.
  Chart.SeriesGroups().AddGroup("G & \"H\"")->Series().Add(S);
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // The chart is written with and without a header, and both files must be well-formed.
  for (const bool Header : {true, false}) {
    const QString File = Dir.filePath(Header ? "chart.xml" : "bare.xml");
    StoreChartToXMLFile(Chart, File, true, Header);
    QFile In(File);
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    const QByteArray Xml = In.readAll();
    // Quotes, ampersands and angle brackets in the title must appear as entity references.
    EXPECT_TRUE(Xml.contains("&quot;quoted&quot; &amp; &lt;bracketed&gt;")) << Xml.toStdString();
    QProcess Lint;
    Lint.start("xmllint", {"--noout", File});
    // waitForFinished also returns false when xmllint could not be started; an exit code of 0 with
    // --noout means xmllint found the file well-formed.
    ASSERT_TRUE(Lint.waitForFinished(30000));
    EXPECT_EQ(Lint.exitCode(), 0) << Lint.readAllStandardError().toStdString() << Xml.toStdString();
  }
}
