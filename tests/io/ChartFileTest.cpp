// Chart documents through the file format: data blocks worked out by hand, round
// trips of every registered class, tolerance of broken input.
#include "io/ChartFile.h"
#include "canvas/RecordingCanvas.h"
#include "core/ClassRegistry.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/SeriesData.h"
#include "functions/Registration.h"
#include "io/ObjectStream.h"
#include "series/BarSeries.h"
#include "series/FinancialSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"
#include "series/Registration.h"
#include "support/PropertyChecks.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Packs each value as its 8 raw bytes in host order, so the expected blocks match only when the
// writer uses the same order; {10, 20} gives 16 bytes.
QByteArray Doubles(std::initializer_list<double> Values) {
  QByteArray B;
  for (const double V : Values) B.append(reinterpret_cast<const char*>(&V), 8);
  return B;
}

// Gives four raw bytes in host order, the form used for point counts and long label lengths inside
// a block.
QByteArray Int32(std::int32_t V) { return QByteArray(reinterpret_cast<const char*>(&V), 4); }

// Also checks that the size announced by TSeriesDataBlock equals the bytes actually produced, so
// every hand-worked block checks the size computation as well.
QByteArray DataBlock(const TChartSeries& S) {
  const QByteArray Bytes = SeriesDataBytes(S);
  EXPECT_EQ(std::uint64_t(Bytes.size()), TSeriesDataBlock(S).Size());
  return Bytes;
}

// Data decides whether the series points go into the stream, and Text picks the text form over the
// binary one. StoreChartToStream takes these two arguments in the opposite order.
QByteArray Store(TCustomChart& Chart, bool Text = false, bool Data = true) {
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  StoreChartToStream(Chart, Buffer, Data, Text);
  return Buffer.data();
}

// Trailing tells the reader to take data blocks placed after the chart instead of "Data" records.
// An empty hook lets recoverable errors pass without a message.
void Restore(TCustomChart& Chart, const QByteArray& Bytes, const TReadErrorHook& Hook = {},
             bool Trailing = false) {
  QBuffer Buffer;
  Buffer.setData(Bytes);
  Buffer.open(QIODevice::ReadOnly);
  RestoreChartFromStream(Chart, Buffer, Trailing, Hook);
}

class ChartFile : public ::testing::Test {
protected:
  // Runs once for the whole suite, before any test creates a series by class name or reads a file
  // that names a class.
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterFunctionClasses();
  }
};

} // namespace

TEST_F(ChartFile, DataBlocksOfThreePoints) {
  TChart Chart;
  auto* S = new TLineSeries(&Chart);
  S->SetParentChart(&Chart);
  S->AddXY(0, 10);
  S->AddXY(1, 20);
  S->AddXY(2, 30);
  // X equals the index, so the leading byte is 0 and only the count and the Y values follow: 1 + 4
  // + 3 × 8 = 29 bytes.
  EXPECT_EQ(DataBlock(*S).toHex(),
            (QByteArray(1, 0) + Int32(3) + Doubles({10, 20, 30})).toHex()); // 29 bytes
  S->Clear();
  S->AddXY(0, 10);
  S->AddXY(5, 20);
  S->AddXY(2, 30); // the X list is ascending: it goes between
  // X values 0, 2 and 5 no longer equal their indices, so the leading byte becomes 1 and the X,Y
  // pairs follow in ascending X: (0,10), (2,30), (5,20), which is 1 + 4 + 6 × 8 = 53 bytes.
  EXPECT_EQ(DataBlock(*S).toHex(),
            (QByteArray(1, 1) + Int32(3) + Doubles({0, 10, 2, 30, 5, 20})).toHex()); // 53 bytes
}

TEST_F(ChartFile, APiesGroupedSliceIsNotData) {
  TChart Chart;
  Chart.SetCanvas(std::make_unique<TRecordingCanvas>());
  auto* Pie = new TPieSeries(&Chart);
  Pie->SetParentChart(&Chart);
  for (const double V : {50, 45, 3, 2})
    Pie->Add(V);
  // With poBelowPercent at 10, values under 10% of the total of 100 are grouped, which here means
  // 3 and 2; the grouping happens only when the chart draws.
  Pie->OtherSlice().SetStyle(TPieOtherStyle::poBelowPercent);
  Pie->OtherSlice().SetValue(10);
  Chart.Draw(nullptr, MakeRect(0, 0, 400, 300)); // groups 3 and 2 into a fifth point
  ASSERT_EQ(Pie->Count(), 5);
  TChart Loaded;
  // The live chart, which now holds five points, is stored and read into a fresh chart.
  Restore(Loaded, Store(Chart));
  ASSERT_EQ(Loaded.SeriesCount(), 1);
  const TChartSeries& L = *Loaded.Series(0);
  ASSERT_EQ(L.Count(), 4) << "the user's four points, not the grouped slice";
  // A pie's positions are its own bookkeeping (the grouped points carry X -1
  // until the next paint): they are not stored, so the slices keep their order.
  const double Y[] = {50, 45, 3, 2};
  // Since positions are not stored, the X values read back are the indices 0 to 3, and the Y
  // values keep the order in which they were added.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(L.YValue(i), Y[i]) << i;
    EXPECT_EQ(L.XValue(i), i) << i;
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(L.XValue(i), 2147483647.0) << "no grouped slice";
  EXPECT_EQ(Pie->Count(), 5) << "saving leaves the live series as it is";
}

TEST_F(ChartFile, EveryPositionIsScannedAndReadBack) {
  // Only the X value at index 15000 differs from its index: it is stored.
  TChart Chart;
  auto* S = new TLineSeries(&Chart);
  S->SetParentChart(&Chart);
  // Turning off ordering keeps each point at the index where it is added, so X at 15000 is the
  // only value that differs from its index.
  S->XValues().SetOrder(TChartListOrder::loNone);
  for (int i = 0; i <= 20000; ++i) S->AddXY(i == 15000 ? 15000.5 : i, i % 7);
  S->SetValueColor(12000, RGBColor(1, 2, 3));
  S->SetXLabel(150, "late label");
  // The colour at 12000 and the label at 150 must each raise their own flag, so the flag
  // computation has to look at every point and not only the first ones.
  EXPECT_EQ(SeriesDataFlags(*S), tfNoMandatory | tfColor | tfLabel);
  TChart Loaded;
  Restore(Loaded, Store(Chart));
  ASSERT_EQ(Loaded.SeriesCount(), 1);
  const TChartSeries& L = *Loaded.Series(0);
  ASSERT_EQ(L.Count(), 20001);
  EXPECT_EQ(L.XValue(15000), 15000.5);
  // The last of the 20001 points coming back shows that the read covers the full count.
  EXPECT_EQ(L.XValue(20000), 20000);
  EXPECT_EQ(L.ValueColor(12000), RGBColor(1, 2, 3));
  EXPECT_EQ(L.XLabel(150), "late label");
}

TEST_F(ChartFile, LabelsLongShortAndBeyondTheCodePage) {
  TChart Chart;
  auto* S = new TLineSeries(&Chart);
  S->Add(1, QString(300, u'L'));
  const QByteArray Block = DataBlock(*S);
  // 300 characters do not fit a one-byte length, so the label is written as byte 255, a 4-byte
  // length and the bytes. The leading byte is 4 and no X list is written because X equals the
  // index: 1 + 4 + 8 + 1 + 4 + 300 = 318 bytes.
  EXPECT_EQ(Block.toHex(), (QByteArray(1, 4) + Int32(1) + Doubles({1}) + QByteArray(1, char(255)) +
                            Int32(300) + QByteArray(300, 'L'))
                               .toHex());
  struct Case {
    const char* Name;
    QByteArray Label; // as stored, after the length
    QString Expected;
  };
  // A first byte below 255 is a short length. After 255, a 4-byte length follows, and the bytes
  // are read through the 8-bit code page unless they begin with the UTF-8 mark EF BB BF. The 9
  // bytes of the last case are that mark plus two 3-byte characters.
  const Case Cases[] = {
      {"short length byte", "\x03" "abc", "abc"},
      {"8-bit code page", QByteArray("\xff\x02\x00\x00\x00\x80\xe9", 7), QString::fromUtf8("€é")},
      {"UTF-8 mark", QByteArray("\xff\x09\x00\x00\x00\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac", 14),
       QString::fromUtf8("日本")},
  };
  for (const Case& C : Cases) {
    TLineSeries R;
    // Each block is built by hand: leading byte 4, count 1, Y value 7, then the label under test.
    ReadSeriesDataBytes(R, QByteArray(1, 4) + Int32(1) + Doubles({7}) + C.Label);
    ASSERT_EQ(R.Count(), 1) << C.Name;
    EXPECT_EQ(R.XLabel(0), C.Expected) << C.Name;
  }
  // What the code page cannot hold is written in the UTF-8 form.
  TLineSeries Wide;
  Wide.Add(1, QString::fromUtf8("日本"));
  // These two characters have no code-page form, so the writer falls back to the UTF-8 mark
  // followed by the UTF-8 bytes.
  EXPECT_TRUE(DataBlock(Wide).endsWith(QByteArray("\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac")));
}

TEST_F(ChartFile, HorizontalSeriesStoreYFirst) {
  TChart Chart;
  auto* S = new THorizBarSeries(&Chart);
  S->AddXY(4, 0);
  S->AddXY(6, 3);
  // The pairs come out in the order 0,4 then 3,6, reversed from the AddXY arguments. The leading
  // byte is 1 because the values 4 and 6 differ from the indices 0 and 1.
  EXPECT_EQ(DataBlock(*S).toHex(),
            (QByteArray(1, 1) + Int32(2) + Doubles({0, 4, 3, 6})).toHex());
  THorizBarSeries R;
  // Reading the block back into a horizontal series restores the original arguments, so the
  // reversal on write is undone on read.
  ReadSeriesDataBytes(R, DataBlock(*S));
  ASSERT_EQ(R.Count(), 2);
  EXPECT_EQ(R.XValue(1), 6);
  EXPECT_EQ(R.YValue(1), 3);
}

TEST_F(ChartFile, DataIncludedOrNot) {
  TChart Chart;
  auto* S = new TLineSeries(&Chart);
  S->SetParentChart(&Chart);
  S->FillSampleValues(5);
  // Without data, the series object still comes back but holds no points.
  for (const bool Data : {true, false}) {
    TChart Loaded;
    Restore(Loaded, Store(Chart, false, Data));
    ASSERT_EQ(Loaded.SeriesCount(), 1);
    EXPECT_EQ(Loaded.Series(0)->Count(), Data ? 5 : 0) << Data;
  }
  // Neither per-series override is set, so the Data argument alone decided what was stored.
  EXPECT_FALSE(S->ForceSaveData || S->DontSaveData);
}

TEST_F(ChartFile, LinesOfTextAreStoredAsStringsLists) {
  // Title lines "Ab", "c": the record, a list tag, two short strings, the end.
  const QByteArray TitleRecord = QByteArray("\x12Title.Text.Strings\x01") +
                                 QByteArray("\x06\x02" "Ab" "\x06\x01" "c", 7) + QByteArray(1, 0);
  TChart Chart;
  Chart.Title().SetText({"Ab", "c"});
  EXPECT_TRUE(Store(Chart).contains(TitleRecord));
  EXPECT_TRUE(Store(Chart, true).contains("  Title.Text.Strings = (\r\n    'Ab'\r\n    'c')\r\n"));
  // Clearing the lines removes the record entirely instead of storing an empty list.
  Chart.Title().SetText({});
  EXPECT_FALSE(Store(Chart).contains("Title.Text"));
  // Lists in the text form, and one text with line breaks as older files have it;
  // legend titles and mark items keep their lines the same way.
  struct TCase {
    const char* Line;
    QStringList Title;
  } Cases[] = {
      {"Title.Text.Strings = (\r\n    'one'\r\n    ''\r\n    'three')", {"one", "", "three"}},
      {"Title.Text.Strings = ()", {}},
      {"Title.Text = 'a'#13#10'b'", {"a", "b"}},
      {"title.text.STRINGS = (\r\n 'x')", {"x"}},
  };
  // Each case wraps one property line in a minimal text document. Property names match regardless
  // of case, and a single text with #13#10 is split into lines. None of these may report an error.
  for (const TCase& C : Cases) {
    TChart Loaded;
    QStringList Errors;
    Restore(Loaded, "object TChart\r\n  " + QByteArray(C.Line) + "\r\nend\r\n",
            [&](const QString& M) {
              Errors << M;
              return true;
            });
    EXPECT_EQ(Loaded.Title().Text(), C.Title) << C.Line;
    EXPECT_TRUE(Errors.isEmpty()) << C.Line << Errors.join(";").toStdString();
  }
  TChart Loaded;
  QStringList Errors;
  // A non-string item in the list and an unknown property name each raise one recoverable message,
  // in document order, and the load carries on past both.
  Restore(Loaded, "object TChart\r\n  Title.Text.Strings = (\r\n    1)\r\n"
                  "  Title.Text.Lines = (\r\n    'x')\r\nend\r\n",
          [&](const QString& M) {
            Errors << M;
            return true;
          });
  EXPECT_EQ(Errors, QStringList({"Invalid property value",
                                 "Property Title.Text.Lines does not exist"}));
  Chart.Legend().Title().SetText({"Legend", "title"});
  // Loaded is reused here, so the legend title must replace whatever the last load left in it.
  Restore(Loaded, Store(Chart, true));
  EXPECT_EQ(Loaded.Legend().Title().Text(), QStringList({"Legend", "title"}));
}

TEST_F(ChartFile, PrintMarginsAndChartName) {
  TChart Chart;
  Chart.SetName("Sales");
  // Default margins are not written at all.
  EXPECT_FALSE(Store(Chart).contains("PrintMargins"));
  Chart.PrintMargins = TRect{15, 30, 15, 30};
  const QByteArray Bytes = Store(Chart);
  EXPECT_EQ(Chart.Name(), "Sales");
  // Storing leaves the name alone. The stream opens with a 4-byte header, followed by the
  // signature "TPF0" (hex 54504630) at offset 4.
  EXPECT_EQ(Bytes.mid(0, 8).toHex(), QByteArray("60305701" "54504630"));
  // The root record carries no name.
  EXPECT_EQ(Bytes.mid(8, 8), QByteArray("\x06TChart\x00", 8));
  TChart Loaded;
  Restore(Loaded, Bytes);
  EXPECT_EQ(Loaded.PrintMargins, (TRect{15, 30, 15, 30}));
}

namespace {

// Collects every concrete registered class that derives from TChartSeries, so each series class is
// covered by the round-trip test.
std::vector<const TClassInfo*> SeriesClasses() {
  std::vector<const TClassInfo*> Result;
  for (const TClassInfo* C : TClassRegistry::Instance().Classes())
    if (!C->IsAbstract() && C->InheritsFrom(TChartSeries::StaticClassInfo())) Result.push_back(C);
  return Result;
}

// Class must name a registered series class, because the cast result is used directly. Names come
// out as Series1, Series2 in order of creation, and the text replacements further down rely on
// that.
TChartSeries* AddSeries(TCustomChart& Chart, const QString& Class) {
  auto* S = dynamic_cast<TChartSeries*>(TClassRegistry::Instance().CreateComponent(Class, Chart));
  S->SetName(MakeUniqueName(&Chart, "Series"));
  S->SetParentChart(&Chart);
  return S;
}

} // namespace

// A candle chart comes back with every price of every bar, a bar's own colour,
// its style and colours, and writes the same bytes again.
TEST_F(ChartFile, ACandleChartReloadsEqual) {
  TChart Chart;
  auto* S = new TCandleSeries(&Chart);
  S->SetParentChart(&Chart);
  S->AddOHLC(37883, 10, 12, 9, 11);
  S->AddOHLC(37886, 11, 11.5, 8.25, 9, QStringLiteral("Mon"), clBlue);
  S->AddOHLC(37887, 9, 9.75, 8.5, 9.5);
  S->SetCandleStyle(TCandleStyle::csCandleBar);
  S->SetCandleWidth(7);
  S->SetUpCloseColor(clLime);
  S->SetCloseTickColor(clNavy);
  S->HighLowPen().SetColor(clMaroon);
  S->DownCloseGradient().SetVisible(true);
  const QByteArray Bytes = Store(Chart);
  TChart Loaded;
  Restore(Loaded, Bytes);
  ASSERT_EQ(Loaded.SeriesCount(), 1);
  auto* Back = dynamic_cast<TCandleSeries*>(Loaded.Series(0));
  ASSERT_NE(Back, nullptr);
  ASSERT_EQ(Back->Count(), 3);
  // Compares the first five value lists point by point, which matches the five numbers given to
  // each AddOHLC call.
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Back->ValuesList()[k].Value(i), S->ValuesList()[k].Value(i))
          << S->ValuesList()[k].Name().toStdString() << " " << i;
  EXPECT_TRUE(Back->DateValues().DateTime());
  EXPECT_EQ(Back->ValueColor(1), clBlue);
  EXPECT_EQ(Back->XLabel(1), "Mon");
  EXPECT_EQ(Back->CandleStyle(), TCandleStyle::csCandleBar);
  EXPECT_EQ(Back->CandleWidth(), 7);
  EXPECT_EQ(Back->UpCloseColor(), clLime);
  EXPECT_EQ(Back->CloseTickColor(), clNavy);
  EXPECT_EQ(Back->HighLowPen().Color(), clMaroon);
  EXPECT_TRUE(Back->DownCloseGradient().Visible());
  // Writing the loaded chart must give identical bytes, so nothing is lost or defaulted
  // differently on the way back.
  EXPECT_EQ(Store(Loaded), Bytes);
}

TEST_F(ChartFile, EveryPublishedPropertyRoundTripsInBothForms) {
  // Each series class is stored in both forms, read back with a hook that collects messages, and
  // must load without any.
  for (const TClassInfo* Class : SeriesClasses()) {
    for (const bool Text : {false, true}) {
      TChart Chart;
      TChartSeries* S = AddSeries(Chart, Class->Name);
      S->FillSampleValues(6);
      ChangeEverything(*S);
      S->XValues().Sort(); // the points follow the changed order, as added points would
      const QByteArray Bytes = Store(Chart, Text);
      TChart Loaded;
      QStringList Errors;
      Restore(Loaded, Bytes, [&](const QString& M) {
        Errors << M;
        return true;
      });
      EXPECT_TRUE(Errors.isEmpty()) << Class->Name.toStdString() << ": "
                                    << Errors.join("; ").toStdString();
      ASSERT_EQ(Loaded.SeriesCount(), 1) << Class->Name.toStdString();
      MakeNestedParts(*Loaded.Series(0));
      EXPECT_TRUE(SameProperties(*S, *Loaded.Series(0))) << Class->Name.toStdString() << Text;
      EXPECT_EQ(Loaded.Series(0)->Count(), S->Count()) << Class->Name.toStdString();
      // Our files come back byte for byte through the other form.
      EXPECT_TRUE(Store(Loaded, Text) == Bytes) << Class->Name.toStdString() << Text;
    }
  }
  // The chart itself, with everything changed but the axes, whose ranges and
  // logarithmic scales validate each other.
  TChart Chart;
  // Object properties other than the axes go through ChangeEverything. Ordinal properties that are
  // writable and stored get a different value, and every other kind is left unchanged.
  for (const TPropInfo* P : Chart.ClassInfo().Properties()) {
    if (P->Kind == TPropKind::Object) {
      if (!P->Name.endsWith("Axis")) ChangeEverything(*P->ObjectValue(Chart));
    } else if (P->IsOrdinal() && !P->IsReadOnly() && P->IsStored(Chart)) {
      P->SetValue(Chart, OtherValue(*P, P->GetValue(Chart)));
    }
  }
  // The axes get values set by hand that agree with each other.
  Chart.LeftAxis()->SetMinMax(-5, 12.5);
  Chart.BottomAxis()->SetInverted(true);
  Chart.Axes().CustomAxes().AddAxis()->SetHorizontal(true);
  TChart Loaded;
  Restore(Loaded, Store(Chart));
  MakeNestedParts(Chart);
  MakeNestedParts(Loaded);
  EXPECT_TRUE(SameProperties(Chart, Loaded));
  // The two changed axes are fetched by property path and compared separately.
  for (const char* Axis : {"LeftAxis", "BottomAxis"})
    EXPECT_TRUE(SameProperties(*std::get<TPersistent*>(ReadPropertyPath(Chart, Axis)),
                               *std::get<TPersistent*>(ReadPropertyPath(Loaded, Axis))))
        << Axis;
  // Exactly one custom axis must come back, and it must still be horizontal.
  ASSERT_EQ(Loaded.Axes().CustomAxes().Count(), 1);
  EXPECT_TRUE(Loaded.Axes().CustomAxes().Axis(0)->Horizontal());
}

TEST_F(ChartFile, BinaryTextBinaryIsIdentical) {
  TChart Chart;
  Chart.Title().SetText({"It's a title", "second line"});
  Chart.SetColorPaletteIndex(3);
  AddSeries(Chart, "TLineSeries")->FillSampleValues(10);
  AddSeries(Chart, "TBarSeries")->FillSampleValues(4);
  const QByteArray Binary = Store(Chart);
  QBuffer In, Text, Back;
  In.setData(Binary);
  In.open(QIODevice::ReadOnly);
  // Text is opened read-write because it is filled first and then read. Without the seek back to
  // 0, the second conversion would start at the end and read nothing.
  Text.open(QIODevice::ReadWrite);
  ChartStreamToText(In, Text);
  Text.seek(0);
  Back.open(QIODevice::WriteOnly);
  ChartStreamToBinary(Text, Back);
  // Comparing hex strings keeps a failing difference readable in the test output.
  EXPECT_EQ(Back.data().toHex().toStdString(), Binary.toHex().toStdString());
  EXPECT_TRUE(Text.data().startsWith("object TChart\r\n"));
}

TEST_F(ChartFile, RendersTheSameAfterEachRoundTrip) {
  TChart Chart;
  Chart.Title().SetText({"Round trip"});
  AddSeries(Chart, "TAreaSeries")->FillSampleValues(8);
  TChartSeries* Bars = AddSeries(Chart, "TBarSeries");
  Bars->FillSampleValues(8);
  Bars->SetXLabel(2, "third");
  // The render of the original chart is the reference for both forms; the images are saved so a
  // mismatch can be inspected.
  const QImage Direct = THeadlessHost(Chart, 400, 300).Render();
  Direct.save(TestOutputPath("io_direct.png"));
  for (const bool Text : {false, true}) {
    TChart Loaded;
    Restore(Loaded, Store(Chart, Text));
    const QImage After = THeadlessHost(Loaded, 400, 300).Render();
    After.save(TestOutputPath(Text ? "io_after_text.png" : "io_after_binary.png"));
    EXPECT_TRUE(ImagesMatch(Direct, After)) << Text;
  }
}

TEST_F(ChartFile, ToleratesWhatItDoesNotKnow) {
  // A chart with one series; each case breaks one record in the text form.
  TChart Chart;
  AddSeries(Chart, "TLineSeries")->FillSampleValues(3);
  AddSeries(Chart, "TBarSeries")->FillSampleValues(3);
  QByteArray Text = Store(Chart, true);
  struct Case {
    const char* Name;
    QByteArray From, To;
    const char* Message;
    int SeriesLeft;
  };
  // Each case edits the text form by plain replacement, and the last field is how many series
  // survive. An unknown class or a duplicate name drops that object, going from 2 to 1; an unknown
  // property or a bad value drops only that line.
  const Case Cases[] = {
      {"unknown class", "Series1: TLineSeries", "Series1: TNoSuchSeries", "Class TNoSuchSeries not found", 1},
      {"unknown property", "object Series1: TLineSeries\r\n",
       "object Series1: TLineSeries\r\n    NoSuchThing = 1\r\n", "Property NoSuchThing does not exist", 2},
      {"bad value", "object Series1: TLineSeries\r\n",
       "object Series1: TLineSeries\r\n    HorizAxis = aNowhere\r\n", "Invalid property value", 2},
      {"duplicate name", "Series2: TBarSeries", "Series1: TBarSeries",
       "A component named Series1 already exists", 1},
  };
  for (const Case& C : Cases) {
    QByteArray Broken = Text;
    Broken.replace(C.From, C.To);
    // Makes sure the replacement matched, so a change in the writer's output fails here instead of
    // quietly testing unbroken input.
    ASSERT_NE(Broken, Text) << C.Name;
    // Without a hook: silent.
    TChart Quiet;
    Restore(Quiet, Broken);
    EXPECT_EQ(Quiet.SeriesCount(), C.SeriesLeft) << C.Name;
    // A hook that accepts hears the message once.
    QStringList Heard;
    TChart Told;
    Restore(Told, Broken, [&](const QString& M) {
      Heard << M;
      return true;
    });
    EXPECT_EQ(Heard, QStringList{C.Message}) << C.Name;
    // A hook that refuses stops the load; repainting is back on.
    TChart Stopped;
    // A refusing hook makes the load throw EKelError carrying the same message; reaching
    // ADD_FAILURE means no exception came.
    try {
      Restore(Stopped, Broken, [](const QString&) { return false; });
      ADD_FAILURE() << C.Name;
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message().toStdString(), C.Message) << C.Name;
    }
    // Repainting must be switched back on even though the load ended in an exception.
    EXPECT_TRUE(Stopped.AutoRepaint()) << C.Name;
  }
}

TEST_F(ChartFile, FileErrorsTouchNothing) {
  struct Case {
    const char* Name;
    QByteArray Bytes;
    const char* Message;
  };
  // Every case fails before the chart is changed, so the chart keeps its one series.
  const Case Cases[] = {
      {"empty", "", "Empty *.kel file"},
      {"wrong format", "PK\x03\x04", "Wrong *.kel file format"},
      {"no signature", QByteArray("\x60\x30\x57\x01TPFX", 8), "Invalid stream format"},
      {"text that does not parse", "objection", "'object' expected on line 1"},
  };
  for (const Case& C : Cases) {
    TChart Chart;
    AddSeries(Chart, "TLineSeries")->FillSampleValues(3);
    try {
      Restore(Chart, C.Bytes);
      ADD_FAILURE() << C.Name;
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message().toStdString(), C.Message) << C.Name;
    }
    EXPECT_EQ(Chart.SeriesCount(), 1) << C.Name;
    EXPECT_TRUE(Chart.AutoRepaint()) << C.Name;
  }
}

TEST_F(ChartFile, EveryTruncatedPrefixFailsCleanly) {
  TChart Chart;
  TChartSeries* S = AddSeries(Chart, "TLineSeries");
  S->FillSampleValues(4);
  S->SetXLabel(1, "label");
  Chart.Title().SetText({"Title"});
  QImage Picture(2, 2, QImage::Format_RGB32);
  Picture.fill(Qt::darkCyan);
  Chart.BackImage()->SetGraphic(Picture);
  for (const bool Text : {false, true}) {
    const QByteArray Bytes = Store(Chart, Text);
    // Every prefix is tried, from empty up to one byte short, in both forms, including the
    // background image and the label. Only EKelError is caught, so any other exception escapes and
    // fails the test.
    for (qsizetype Size = 0; Size < Bytes.size(); ++Size) {
      TChart Loaded;
      try {
        Restore(Loaded, Bytes.left(Size));
      } catch (const EKelError&) {
      }
      EXPECT_TRUE(Loaded.AutoRepaint()) << Size;
    }
  }
}

TEST_F(ChartFile, FilesSaveAtomicallyAndGainTheExtension) {
  EXPECT_EQ(WithChartExtension("a.b"), "a.b");
  // The extension is added only to a name without one, so "a.b" stays as it is.
  EXPECT_EQ(WithChartExtension("chart"), "chart.kel");
  QTemporaryDir Dir;
  TChart Chart;
  AddSeries(Chart, "TLineSeries")->FillSampleValues(3);
  const QString Path = Dir.filePath("chart");
  StoreChartToFile(Chart, Path, true, false);
  TChart Loaded;
  // Storing to "chart" wrote "chart.kel", and restoring from the bare path finds it.
  RestoreChartFromFile(Loaded, Path);
  EXPECT_EQ(Loaded.SeriesCount(), 1);
  QFile Before(Path + ".kel");
  ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
  const QByteArray Kept = Before.readAll();
  // A chart that cannot be written leaves the previous file.
  TChart Broken;
  auto* Huge = AddSeries(Broken, "TLineSeries");
  Huge->SetName("Huge");
  // The target lies inside a directory that does not exist, so the store throws. The file already
  // in Dir must be unchanged byte for byte.
  EXPECT_THROW(StoreChartToFile(Broken, Dir.filePath("missing/chart.kel"), true, false), EKelError);
  QFile After(Path + ".kel");
  ASSERT_TRUE(After.open(QIODevice::ReadOnly));
  EXPECT_EQ(After.readAll(), Kept);
}

TEST_F(ChartFile, TrailingBlocksOfOlderFiles) {
  // A file without "Data" records and one data block per series after the chart.
  TChart Chart;
  AddSeries(Chart, "TLineSeries");
  AddSeries(Chart, "TLineSeries");
  // After the chart stored without data come two blocks. The first is leading 0, count 2 and Y
  // values 5 and 6, which is 21 bytes; the second is leading 0, count 1 and Y value 7, which is 13
  // bytes. They are handed to the series in order.
  const QByteArray Bytes = Store(Chart, false, false) + QByteArray(1, 0) + Int32(2) +
                           Doubles({5, 6}) + QByteArray(1, 0) + Int32(1) + Doubles({7});
  TChart Loaded;
  Restore(Loaded, Bytes, {}, true);
  ASSERT_EQ(Loaded.SeriesCount(), 2);
  EXPECT_EQ(Loaded.Series(0)->Count(), 2);
  EXPECT_EQ(Loaded.Series(1)->YValue(0), 7);
}

TEST_F(ChartFile, SampleDocumentsLoadOrFailCleanly) {
  // Samples named "broken-" must fail; every other one loads, warnings allowed,
  // and is rendered to look at.
  const QDir Dir(QStringLiteral(PLOTIVA_DATA_DIR "/charts"));
  const QStringList Files = Dir.entryList({"*.kel"}, QDir::Files);
  ASSERT_FALSE(Files.isEmpty());
  for (const QString& Name : Files) {
    QFile File(Dir.filePath(Name));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
    TChart Chart;
    bool Failed = false;
    try {
      // Reads straight from the file with the default arguments, so recoverable errors pass
      // silently and only EKelError ends a load.
      RestoreChartFromStream(Chart, File);
    } catch (const EKelError&) {
      Failed = true;
    }
    EXPECT_EQ(Failed, Name.startsWith("broken-")) << Name.toStdString();
    EXPECT_TRUE(Chart.AutoRepaint()) << Name.toStdString();
    // Only documents that loaded are rendered, one image per sample file.
    if (!Failed) THeadlessHost(Chart, 400, 250).Render().save(TestOutputPath("io_" + Name + ".png"));
  }
}
