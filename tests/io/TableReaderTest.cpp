// The table reader: the proposals for the files of data/import (each beside the
// proposal worked out by hand for it), cells in every written form, hostile
// texts, pieces of a large file, and the chart made from a table. The values read
// from each corpus file are written to test-output/import for check_tables.py,
// which compares them with a data-frame reader's.
#include "io/TableReader.h"
#include "core/Exceptions.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "engine/Legend.h"
#include "io/TableChart.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

TTableLayout Propose(const QByteArray& Text, const TTableLayoutHints& Hints = {}) {
  return ProposeTableLayout(TableSampleOf(Text), QStringLiteral("t.csv"), Hints);
}

TTableData Read(QByteArray Text, const TTableLayout& Layout) {
  QBuffer Buffer(&Text);
  Buffer.open(QIODevice::ReadOnly);
  return ReadTable(Buffer, Layout, QStringLiteral("t.csv"));
}

QJsonValue Number(double V) {
  return std::isnan(V) ? QJsonValue() : QJsonValue(V);
}

// The values of a table as check_tables.py reads them.
QJsonObject ValuesJson(const TTableData& Data) {
  QJsonArray X, Series, Labels;
  for (const double V : Data.X)
    X.append(Number(V));
  for (const auto& List : Data.Values) {
    QJsonArray Values;
    for (const double V : List)
      Values.append(Number(V));
    Series.append(Values);
  }
  for (const QString& L : Data.Labels)
    Labels.append(L);
  return {{"x", X}, {"series", Series}, {"labels", Labels}};
}

} // namespace

TEST(TableReader, ProposesTheLayoutOfEachCorpusFile) {
  const QDir Corpus(QStringLiteral(PLOTIVA_DATA_DIR "/import"));
  const QString Out = test::TestOutputPath(QStringLiteral("import"));
  QDir().mkpath(Out);
  int Files = 0;
  for (const QString& Name : Corpus.entryList(QDir::Files, QDir::Name)) {
    if (Name.endsWith(u".json")) continue;
    SCOPED_TRACE(Name.toStdString());
    const QString Base = QFileInfo(Name).completeBaseName();
    const QJsonObject Expected =
        QJsonDocument::fromJson(ReadAll(Corpus.filePath(Base + ".json"))).object();
    ASSERT_FALSE(Expected.isEmpty()) << "no expected proposal beside " << Name.toStdString();
    QFile File(Corpus.filePath(Name));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const TTableLayout Layout = ProposeTableLayout(ReadTableSample(File), Name);
    const QJsonObject Got = TableLayoutToJson(Layout);
    EXPECT_EQ(Got, Expected["layout"].toObject())
        << "got      " << QJsonDocument(Got).toJson(QJsonDocument::Compact).toStdString() << "\n"
        << "expected "
        << QJsonDocument(Expected["layout"].toObject())
               .toJson(QJsonDocument::Compact)
               .toStdString();
    const TTableData Data = ReadTable(File, Layout, Name);
    EXPECT_EQ(Data.Rows(), Expected["rows"].toInt());
    EXPECT_EQ(Data.SkippedRows, Expected["skippedRows"].toInt());
    QFile Values(Out + u'/' + Base + ".values.json");
    ASSERT_TRUE(Values.open(QIODevice::WriteOnly));
    Values.write(QJsonDocument(ValuesJson(Data)).toJson());
    ++Files;
  }
  EXPECT_GE(Files, 15);
}

// Cells in the forms the proposal recognises, with their values worked out by
// hand (dates as days since 1899-12-30: 2003-09-19 is 37883).
TEST(TableReader, ReadsCellsInEachWrittenForm) {
  const struct {
    const char* Text; // header line, then one data line
    const char* Cell; // a cell of the last column to read with that layout
    const char* Kind;
    double Value; // NaN: missing
  } Cases[] = {
      {"v\n1.5\n", "-2.25", "number", -2.25},
      {"v\n1.5\n", "1e3", "number", 1000},
      {"v\n1.5\n", "(12.5)", "number", -12.5},
      {"v\n1.5\n", "NA", "number", NAN},
      {"v\n1.5\n", "-", "number", NAN},
      {"a;v\nx;2.345,5\n", "1.234,75", "number", 1234.75},
      {"a;v\nx;\"1.234,5\"\n", "-0,125", "number", -0.125},
      {"a,v\nx,\"1,234.5\"\n", "12,345,678.25", "number", 12345678.25},
      {"a,v\nx,\"$1,234.5\"\n", "-$7.5", "number", -7.5},
      {"a,v\nx,7.5%\n", "12.25%", "number", 12.25},
      {"d,v\n2003-09-19,1\n", "2003-09-19", "date-time", 37883},
      {"d,v\n2003-09-19,1\n", "2003-09-19T06:00:00Z", "date-time", 37883.25},
      {"d,v\n2003-09-19,1\n", "2003-09-19T14:00+02:00", "date-time", 37883.5},
      {"d,v\n2003-09-19,1\n", "2003-02-30", "date-time", NAN},
      {"d,v\n19-Sep-03,1\n", "1-Jan-49", "date-time", 54424},
      {"d,v\n19-Sep-03,1\n", "19-September-2003", "date-time", 37883},
      {"d;v\n19.09.2003;1\n", "01.10.2003", "date-time", 37895},
      {"d,v\n19/09/2003,1\n", "02/10/2003", "date-time", 37896},
      {"d,v\n09/19/2003,1\n", "10/02/2003 6:00 PM", "date-time", 37896.75},
      {"d,v\n20030919,1\n20030920,2\n", "20040229", "date-time", 38046},
      {"epoch,v\n1063929600,1\n", "1063951200", "date-time", 37883.25},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Text) + " / " + C.Cell);
    const TTableLayout Layout = Propose(C.Text);
    const int Column = C.Kind == QStringLiteral("number") ? int(Layout.Columns.size()) - 1 : 0;
    ASSERT_LT(Column, int(Layout.Columns.size()));
    EXPECT_EQ(TableColumnKindName(Layout.Columns[std::size_t(Column)].Kind), C.Kind);
    const std::optional<double> Got = ReadTableCell(C.Cell, Layout, Column);
    if (std::isnan(C.Value)) {
      EXPECT_FALSE(Got.has_value());
    } else {
      ASSERT_TRUE(Got.has_value());
      EXPECT_NEAR(*Got, C.Value, 1e-9);
    }
  }
}

// Texts that are no table, or tables with nothing to chart, end in one error
// naming the file; odd rows are skipped and counted, never a silent empty chart.
TEST(TableReader, RefusesTextsWithNothingToChart) {
  const struct {
    QByteArray Text;
    const char* Error; // empty: reads
  } Cases[] = {
      {QByteArray("\x00\x01\x02\x89PNG\x00\x00", 9),
       "binary bytes found in t.csv, not a text table"},
      {"", "no data rows found in t.csv"},
      {"\n\n# nothing\n", "no data rows found in t.csv"},
      {"Date,Open,High\n", "no data rows found in t.csv"},
      {"Name,Town\nAnn,Rome\nBob,Oslo\n", "no numeric column found in t.csv"},
      {"a,b\n1,\"2\n3,4\n", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    try {
      const TTableData Data = Read(C.Text, Propose(C.Text));
      EXPECT_STREQ(C.Error, "");
      EXPECT_GT(Data.Rows() + Data.SkippedRows, 0);
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message(), C.Error);
    }
  }
}

// A line of 1 MB without a break and a quote that never closes are read
// without taking the rest of the text with them.
TEST(TableReader, LongLinesAndOpenQuotesStayInTheirRows) {
  QByteArray Long = "x,y\n1,2\n2,3\n" + QByteArray(1 << 20, '7') + "\n3,4\n";
  TTableData Data = Read(Long, Propose(Long));
  EXPECT_EQ(Data.X, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Data.SkippedRows, 1);

  QByteArray Open = "x,y\n1,2\n2,\"5\n3,4\n";
  for (int i = 4; i < 2000; ++i)
    Open += QByteArray::number(i) + ",1\n";
  Data = Read(Open, Propose(Open));
  // The open quote would take every line up to the end: it keeps its own only.
  ASSERT_EQ(Data.Rows(), 1999);
  EXPECT_EQ(Data.Values[0][1], 5);
  EXPECT_EQ(Data.Values[0][2], 4);
}

// A table longer than the reader's pieces: rows cut at every piece boundary
// come out whole, in order; quoted line breaks across a boundary too.
TEST(TableReader, ReadsLargeTablesPieceByPiece) {
  QByteArray Text = "Date,A,\"B\"\r\n";
  const int Rows = 600000;
  for (int i = 0; i < Rows; ++i) {
    Text += "2000-01-01,";
    Text += QByteArray::number(i) + ".5,";
    Text += (i % 1000 == 999 ? "\"12\r\n\"" : QByteArray::number(-i)) + "\r\n";
  }
  ASSERT_GT(Text.size(), 3 * (4 << 20)); // more than three pieces
  TTableLayout Layout = Propose(Text);
  ASSERT_EQ(Layout.SeriesColumns().size(), 2u);
  // Every row on one day: the X column is still the dates. One odd cell in a
  // thousand leaves column B a column of numbers.
  const TTableData Data = Read(Text, Layout);
  ASSERT_EQ(Data.Rows(), Rows);
  EXPECT_EQ(Data.SkippedRows, 0);
  for (int i = 0; i < Rows; i += 997) {
    EXPECT_EQ(Data.Values[0][std::size_t(i)], i + 0.5) << i;
    EXPECT_EQ(Data.X[std::size_t(i)], 36526) << i;
  }
  // "12\r\n" unquoted and trimmed of its break is not a number: a null point.
  EXPECT_TRUE(std::isnan(Data.Values[1][999]));
  EXPECT_EQ(Data.Values[1][998], -998);
}

// Every other line break inside quotes: a half that would start inside a quoted
// field is never taken, so no row is lost, split or read twice.
TEST(TableReader, HalvesNeverStartInsideQuotes) {
  for (const QByteArray Note : {QByteArray("\"a\nb\""), QByteArray("\"note\n\"\"x\"\"\"")}) {
    QByteArray Text = "n,note\n";
    const int Rows = 300000;
    for (int i = 0; i < Rows; ++i) Text += QByteArray::number(i) + ',' + Note + '\n';
    const TTableLayout Layout = Propose(Text);
    ASSERT_EQ(Layout.SeriesColumns(), std::vector<int>{0});
    const TTableData Data = Read(Text, Layout);
    ASSERT_EQ(Data.Rows(), Rows);
    EXPECT_EQ(Data.SkippedRows, 0);
    for (int i = 0; i < Rows; ++i)
      ASSERT_EQ(Data.Values[0][std::size_t(i)], i) << i;
  }
}

// Newest rows first come out oldest first; the chart gets a series per numeric
// column on a date-time axis, nulls where cells are empty, and a legend of series.
TEST(TableReader, FillsAChartFromATable) {
  RegisterSeriesClasses();
  const QByteArray Text = "Date,Open,Close,Volume\n"
                          "23-Sep-03,25.1,25.3,41200\n"
                          "22-Sep-03,,25.05,39800\n"
                          "19-Sep-03,26.05,25.58,52100\n";
  const TTableLayout Layout = Propose(Text);
  const TTableData Data = Read(Text, Layout);
  TChart Chart;
  FillChartFromTable(Chart, Layout, Data, [&]() -> TChartSeries& {
    auto* S = new TLineSeries(&Chart);
    Chart.AddSeries(S);
    return *S;
  });
  ASSERT_EQ(Chart.SeriesCount(), 3);
  const TChartSeries& Open = *Chart.Series(0);
  EXPECT_EQ(Open.Title(), "Open");
  EXPECT_EQ(Chart.Series(1)->Title(), "Close");
  EXPECT_TRUE(Open.XValues().DateTime());
  ASSERT_EQ(Open.Count(), 3);
  EXPECT_EQ(Open.XValue(0), 37883); // 2003-09-19
  EXPECT_EQ(Open.XValue(2), 37887);
  EXPECT_EQ(Open.YValue(0), 26.05);
  EXPECT_TRUE(Open.IsNull(1));
  EXPECT_FALSE(Chart.Series(1)->IsNull(1));
  // Volumes beside prices go on the right axis, where they flatten nothing.
  EXPECT_EQ(Open.VertAxis(), TVertAxis::aLeftAxis);
  EXPECT_EQ(Chart.Series(2)->VertAxis(), TVertAxis::aRightAxis);
  EXPECT_EQ(Chart.Legend().LegendStyle(), TLegendStyle::lsSeries);

  // One series of many points shows no legend of values.
  QByteArray Long = "v\n";
  for (int i = 0; i < 40; ++i)
    Long += QByteArray::number(i * i) + "\n";
  TChart Single;
  FillChartFromTable(Single, Propose(Long), Read(Long, Propose(Long)), [&]() -> TChartSeries& {
    auto* S = new TLineSeries(&Single);
    Single.AddSeries(S);
    return *S;
  });
  ASSERT_EQ(Single.SeriesCount(), 1);
  EXPECT_EQ(Single.Series(0)->Count(), 40);
  EXPECT_EQ(Single.Series(0)->YValue(39), 39 * 39);
  EXPECT_FALSE(Single.Legend().Visible());
}

// A table of daily bars becomes one candle series, oldest bar first, with the
// volumes in a pane under it and the other value columns as lines; "Adj. Close"
// is not a close, and a table without highs and lows stays lines.
TEST(TableReader, DailyBarsBecomeCandlesWithVolumesBelow) {
  RegisterSeriesClasses();
  QFile File(QStringLiteral(PLOTIVA_DATA_DIR "/import/stock_newest_first.csv"));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const TTableLayout Layout = ProposeTableLayout(ReadTableSample(File), QStringLiteral("s.csv"));
  ASSERT_TRUE(Layout.HasPrices());
  const TTableData Data = ReadTable(File, Layout, QStringLiteral("s.csv"));
  TChart Chart;
  FillChartFromTable(Chart, Layout, Data, [&]() -> TChartSeries& {
    auto* S = new TLineSeries(&Chart);
    Chart.AddSeries(S);
    return *S;
  });
  ASSERT_EQ(Chart.SeriesCount(), 3);
  const TChartSeries& Bars = *Chart.Series(0);
  EXPECT_EQ(Bars.ClassInfo().Name, "TCandleSeries");
  ASSERT_EQ(Bars.Count(), 7);
  EXPECT_TRUE(Bars.XValues().DateTime());
  EXPECT_EQ(Bars.XValue(0), 37879); // 2003-09-15
  EXPECT_EQ(Bars.XValue(6), 37887); // 2003-09-23
  // 15-Sep-03: 25.30, 25.40, 24.85, 25.02; 23-Sep-03: 25.10, 25.45, 24.90, 25.30.
  const struct {
    const char* List;
    double First, Last;
  } Prices[] = {{"Open", 25.30, 25.10},
                {"High", 25.40, 25.45},
                {"Low", 24.85, 24.90},
                {"Close", 25.02, 25.30}};
  for (const auto& P : Prices) {
    const TChartValueList& List = Bars.GetYValueList(QString::fromLatin1(P.List));
    EXPECT_EQ(List.Name(), P.List);
    EXPECT_EQ(List.Value(0), P.First) << P.List;
    EXPECT_EQ(List.Value(6), P.Last) << P.List;
  }
  const TChartSeries& Volume = *Chart.Series(1);
  EXPECT_EQ(Volume.ClassInfo().Name, "TVolumeSeries");
  EXPECT_EQ(Volume.YValue(0), 31200700);
  ASSERT_EQ(Volume.VertAxis(), TVertAxis::aRightAxis);
  EXPECT_GT(Chart.RightAxis()->StartPosition(), Chart.LeftAxis()->EndPosition())
      << "the volumes' pane lies under the prices";
  EXPECT_FALSE(Chart.RightAxis()->AutomaticMinimum());
  EXPECT_EQ(Chart.RightAxis()->Minimum(), 0);
  EXPECT_EQ(Chart.Series(2)->Title(), "Adj. Close");
  EXPECT_EQ(Chart.Series(2)->VertAxis(), TVertAxis::aLeftAxis);

  const QByteArray Partial = "Date,open,CLOSE,Volume\n2003-09-19,1,2,3\n2003-09-22,2,3,4\n";
  EXPECT_FALSE(Propose(Partial).HasPrices());
  const QByteArray Blanks =
      "Date, Open ,High,Low,close\n2003-09-19,1,3,0.5,2\n2003-09-22,2,4,1,3\n";
  const TTableLayout Named = Propose(Blanks);
  EXPECT_TRUE(Named.HasPrices());
  EXPECT_EQ(Named.RoleColumn(TTableColumnRole::tcrVolume), -1);
}

// What the person fixes wins over what the sample suggests.
TEST(TableReader, HintsOverrideTheProposal) {
  const QByteArray Text = "1;2,5\n2;3,5\n";
  TTableLayoutHints Hints;
  Hints.Separator = u',';
  EXPECT_EQ(Propose(Text).Separator, u';');
  EXPECT_EQ(Propose(Text, Hints).Separator, u',');
  Hints = {};
  Hints.Header = true;
  const TTableLayout Header = Propose(Text, Hints);
  EXPECT_EQ(Header.HeaderLine, 0);
  EXPECT_EQ(Header.DataStart, 1);
  EXPECT_EQ(Header.Columns[1].Name, "2,5");
}
