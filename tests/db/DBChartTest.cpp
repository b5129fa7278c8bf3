// The database chart over records held in memory: the binding strings, grouping
// functions and date periods, the two modes, notifications, the timer and the
// faults a first version had. Expected values are worked out by hand from the
// records each test lists.
#include "db/DBChart.h"
#include "db/DBGrouping.h"
#include "db/Registration.h"
#include "engine/Format.h"
#include "series/BarSeries.h"
#include "series/LineSeries.h"
#include "series/PieSeries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Returns the EKelError message, or "(no error)" so that a missing throw shows up as a distinct
// text in comparisons.
QString MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EKelError& E) {
    return E.Message();
  }
  return QStringLiteral("(no error)");
}

struct TPoint {
  QString Label;
  double Value;
  bool operator==(const TPoint&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TPoint& P) {
  return Out << '(' << P.Label.toStdString() << ", " << P.Value << ')';
}

std::vector<TPoint> Points(const TChartSeries& S) {
  std::vector<TPoint> Result;
  for (int i = 0; i < S.Count(); ++i)
    Result.push_back({S.XLabel(i), S.MandatoryValueList().Value(i)});
  return Result;
}

// The non-mandatory list holds each point's position, such as the date serial a grouped period is
// placed at.
std::vector<double> Positions(const TChartSeries& S) {
  std::vector<double> Result;
  for (int i = 0; i < S.Count(); ++i)
    Result.push_back(S.NotMandatoryValueList().Value(i));
  return Result;
}

class DBChartTest : public ::testing::Test {
protected:
  // English format settings make the date labels and separators predictable. Loop-based tests call
  // SetUp again to get a new chart for each case.
  void SetUp() override {
    SetKelFormatSettings(TKelFormatSettings::English());
    Chart = std::make_unique<TDBChart>();
  }

  TKelMemoryDataSet& Data(const QStringList& Names, std::vector<std::vector<QVariant>> Rows,
                          bool Open = true) {
    auto* D = new TKelMemoryDataSet(Chart.get());
    D->SetFieldNames(Names);
    for (auto& Row : Rows)
      D->AppendRecord(std::move(Row));
    if (Open) D->Open();
    return *D;
  }

  // Adds a series of type S to the chart and binds its label source, value source and finally its
  // data source. The tests read points straight after, so binding alone fills the series.
  template <class S = TBarSeries>
  S& Bound(TComponent* Source, const QString& Labels, const QString& Values) {
    auto* Series = new S(Chart.get());
    Chart->AddSeries(Series);
    Series->SetXLabelsSource(Labels);
    Series->MandatoryValueList().SetValueSource(Values);
    Series->SetDataSource(Source);
    return *Series;
  }

  std::unique_ptr<TDBChart> Chart;
};

// A null QVariant stands for a null field in the record lists.
const QVariant Null;

// Regions and amounts of eight orders (date, region, amount, id).
std::vector<std::vector<QVariant>> Orders() {
  return {{"2024-03-02", "North", 10.0, 1}, {"2024-03-20", "South", 5.0, 2},
          {"2024-04-01", "North", 7.0, 3},  {"2024-04-30 23:59:59", "East", 2.5, 4},
          {"2024-03-31", "South", Null, 5}, {"2024-05-15", "north", 1.0, 6},
          {"2024-05-16", "North", 4.0, 7},  {"2024-04-10", "East", 8.0, 8}};
}
const QStringList OrderFields{"OrderDate", "Region", "Amount", "OrderId"};

// Worked for North: SUM 10 + 7 + 4 = 21 and AVG 21 / 3 = 7. South's null counts in COUNT#Amount
// (2) and acts as 0 in AVG (5 / 2 = 2.5) and LOW (0).
TEST_F(DBChartTest, GroupingFunctionsPerRegionInOrderOfFirstAppearance) {
  // North: 10, 7, 4; South: 5, null; East: 2.5, 8; north: 1 (letter case counts).
  struct TCase {
    const char* Values;
    const char* Labels;
    std::vector<TPoint> Expected;
  } Cases[] = {
      {"#SUM#Amount", "Region", {{"North", 21}, {"South", 5}, {"East", 10.5}, {"north", 1}}},
      {"#COUNT#OrderId", "Region", {{"North", 3}, {"South", 2}, {"East", 2}, {"north", 1}}},
      {"#COUNT#Amount", "Region", {{"North", 3}, {"South", 2}, {"East", 2}, {"north", 1}}},
      {"#AVG#Amount", "Region", {{"North", 7}, {"South", 2.5}, {"East", 5.25}, {"north", 1}}},
      {"#HIGH#Amount", "Region", {{"North", 10}, {"South", 5}, {"East", 8}, {"north", 1}}},
      {"#LOW#Amount", "Region", {{"North", 4}, {"South", 0}, {"East", 2.5}, {"north", 1}}},
      // Labels compare by their characters' codes: capitals first.
      {"#sum#Amount",
       "#SORTASC#Region",
       {{"East", 10.5}, {"North", 21}, {"South", 5}, {"north", 1}}},
      {"#SUM#Amount",
       "#SORTDES#Region",
       {{"north", 1}, {"South", 5}, {"North", 21}, {"East", 10.5}}},
  };
  for (const TCase& C : Cases) {
    SetUp();
    TKelMemoryDataSet& D = Data(OrderFields, Orders());
    TBarSeries& S = Bound(&D, C.Labels, C.Values);
    // Grouped points carry no colour of their own, so each takes the series colour.
    EXPECT_EQ(Points(S), C.Expected) << C.Values << " by " << C.Labels;
    for (int i = 0; i < S.Count(); ++i)
      EXPECT_EQ(S.ValueColor(i), S.SeriesColor()) << C.Values << " point " << i;
  }
}

// 30 April 23:59:59 stays in April, and "north" joins May because only the date groups here. Month
// points sit on the 15th. Quarter points sit on the first day of their middle month: 45323 + 29
// (leap February) + 31 + 30 gives 1 May.
TEST_F(DBChartTest, DatePeriodsGroupRecordsAndPlaceThemAtTheirDates) {
  // March: 10, 5, null(0); April: 7, 2.5, 8; May: 1, 4.
  TKelMemoryDataSet& D = Data(OrderFields, Orders());
  TBarSeries& Months = Bound(&D, "#MONTH#OrderDate", "#SUM#Amount");
  EXPECT_EQ(Points(Months), (std::vector<TPoint>{{"03/24", 15}, {"04/24", 17.5}, {"05/24", 5}}));
  // The 15th of each month: 2024-03-15 is 45366.
  EXPECT_EQ(Positions(Months), (std::vector<double>{45366, 45366 + 31, 45366 + 61}));

  TBarSeries& Quarters = Bound(&D, "#QUARTER#OrderDate", "#COUNT#OrderId");
  EXPECT_EQ(Points(Quarters), (std::vector<TPoint>{{"1/2024", 3}, {"2/2024", 5}}));
  // 1 February (45323) and 1 May 2024.
  EXPECT_EQ(Positions(Quarters), (std::vector<double>{45323, 45323 + 29 + 31 + 30}));
}

// Worked from the cases: a week's X is the Thursday of its ISO week, e.g. Fri 1 Jan 2021 gives Thu
// 31 Dec 2020 and ISO week 53 of 2020. A year's X is 15 June. A weekday's X runs from 1 for Monday
// to 7 for Sunday. A day's X keeps the full date and time. An hour's X is the time of day cut to
// the hour, 13/24.
TEST_F(DBChartTest, DatePeriodTable) {
  const TKelFormatSettings English = TKelFormatSettings::English();
  // Serials: days since 1899-12-30 (Python's date arithmetic).
  struct TCase {
    TDBDateGroup Group;
    double Date;
    const char* Label;
    double X;
  } Cases[] = {
      {TDBDateGroup::Week, 44197, "53/2020", 44196},   // Fri 1 Jan 2021, ISO week of 2020
      {TDBDateGroup::Week, 45656, "1/2025", 45659},    // Mon 30 Dec 2024
      {TDBDateGroup::Week, 44200, "1/2021", 44203},    // Mon 4 Jan 2021
      {TDBDateGroup::Quarter, 45519, "3/2024", 45505}, // 15 Aug 2024 -> 1 Aug
      {TDBDateGroup::Quarter, 45292, "1/2024", 45323}, // 1 Jan 2024 -> 1 Feb
      {TDBDateGroup::Quarter, 45291, "4/2023", 45231}, // 31 Dec 2023 -> 1 Nov
      {TDBDateGroup::Month, 45360, "03/24", 45366},
      {TDBDateGroup::Month, 38686, "11/05", 38671},
      {TDBDateGroup::Year, 36194, "1999", 36326},
      {TDBDateGroup::WeekDay, 45522, "Sun", 7},
      {TDBDateGroup::WeekDay, 45523, "Mon", 1},
      {TDBDateGroup::Day, 45509 + 13.5 / 24, "05/Aug", 45509 + 13.5 / 24},
      {TDBDateGroup::Hour, 45509 + 13.75 / 24, "05 13:00", 13.0 / 24},
  };
  for (const TCase& C : Cases) {
    const TDatePeriod P = DatePeriodOf(C.Group, C.Date, English);
    EXPECT_EQ(P.Label.toStdString(), C.Label) << C.Date;
    EXPECT_DOUBLE_EQ(P.X, C.X) << C.Label;
  }
  // The locale's separators stand for "/" and ":" in the formats.
  TKelFormatSettings Dotted = English;
  Dotted.DateSeparator = u'.';
  Dotted.TimeSeparator = u'.';
  EXPECT_EQ(DatePeriodOf(TDBDateGroup::Month, 45360, Dotted).Label, "03.24");
  EXPECT_EQ(DatePeriodOf(TDBDateGroup::Hour, 45509 + 13.75 / 24, Dotted).Label, "05 13.00");
  // The week label keeps "/" even with a dotted date separator, so its format does not use the
  // locale's separator.
  EXPECT_EQ(DatePeriodOf(TDBDateGroup::Week, 44197, Dotted).Label, "53/2020");
}

// The prefix word is upper-cased and recognised only between a leading "#" and a closing "#";
// otherwise Rest is the whole text. Field lists split on ";" after the prefix, and unknown
// function words map to None.
TEST_F(DBChartTest, PrefixWordsAndFieldLists) {
  EXPECT_EQ(SplitSourcePrefix("#sum#Amount").Word, "SUM");
  EXPECT_EQ(SplitSourcePrefix("#sum#Amount").Rest, "Amount");
  EXPECT_EQ(SplitSourcePrefix("Amount#x#").Word, "");
  EXPECT_EQ(SplitSourcePrefix("#unterminated").Rest, "#unterminated");
  EXPECT_EQ(SourceFieldNames("#SUM#Q1;Q2"), (QStringList{"Q1", "Q2"}));
  EXPECT_EQ(GroupFunctionOf("MEDIAN"), TDBGroupFunction::None);
}

// Without grouping, each record is one point: X from its field, a null label read as empty, and
// the colour taken from the Colour field.
TEST_F(DBChartTest, UngroupedRecordsWithPositionsColoursAndNulls) {
  TKelMemoryDataSet& D = Data({"X", "Y", "Name", "Colour"}, {{1.0, 10.0, "a", 0x0000FF},
                                                             {2.0, Null, "b", 0x00FF00},
                                                             {3.0, 30.0, "c", Null},
                                                             {4.0, 40.0, Null, 0xFF0000}});
  TLineSeries& S = Bound<TLineSeries>(&D, "Name", "Y");
  S.NotMandatoryValueList().SetValueSource("X");
  S.SetColorSource("Colour");
  ASSERT_EQ(S.Count(), 4);
  EXPECT_EQ(Positions(S), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(S.XLabel(3), "");
  EXPECT_EQ(S.ValueColor(0), TColor(0x0000FF));
  // A null value is a null point even with a colour; a null colour is automatic.
  EXPECT_TRUE(S.IsNull(1));
  EXPECT_FALSE(S.IsNull(2));
  EXPECT_EQ(S.ValueColor(2), S.SeriesColor());
  EXPECT_EQ(S.ValueColor(3), TColor(0xFF0000));
}

TEST_F(DBChartTest, CurrentRecordThroughALinkAndSeveralValueFields) {
  TKelMemoryDataSet& D = Data({"Name", "Q1", "Q2", "Q3", "Q4"},
                              {{"2023", 1.0, 2.0, 3.0, 4.0}, {"2024", 5.0, Null, 7.0, 8.0}});
  auto* Link = new TKelDataSource(Chart.get());
  Link->SetDataSet(&D);
  TPieSeries& Pie = Bound<TPieSeries>(Link, "", "Q1;Q2;Q3;Q4");
  EXPECT_EQ(Points(Pie), (std::vector<TPoint>{{"Q1", 1}, {"Q2", 2}, {"Q3", 3}, {"Q4", 4}}));
  // A move of the current record refills the series.
  D.Next();
  EXPECT_EQ(Points(Pie), (std::vector<TPoint>{{"Q1", 5}, {"Q2", 0}, {"Q3", 7}, {"Q4", 8}}));
  // The null Q2 reads as 0 and is marked as a null point.
  EXPECT_TRUE(Pie.IsNull(1));
  // One value field without label field: the field's name labels the point.
  TBarSeries& One = Bound(Link, "", "Q3");
  EXPECT_EQ(Points(One), (std::vector<TPoint>{{"Q3", 7}}));
}

TEST_F(DBChartTest, PrefixedFieldListIsReadWithoutItsPrefix) {
  // Every record's Q1 and Q2 summed under their names.
  TKelMemoryDataSet& D = Data({"Q1", "Q2"}, {{1.0, 2.0}, {3.0, 4.0}, {Null, 6.0}});
  // Bound directly to the data set with a prefix, every record's fields are summed: Q1 = 1 + 3 +
  // null = 4, Q2 = 2 + 4 + 6 = 12.
  TBarSeries& S = Bound(&D, "", "#SUM#Q1;Q2");
  EXPECT_EQ(Points(S), (std::vector<TPoint>{{"Q1", 4}, {"Q2", 12}}));
}

TEST_F(DBChartTest, AverageDividesByItsOwnCountInEveryMode) {
  // 1, 2 and 6 under one label: 3, with the automatic colour.
  TKelMemoryDataSet& D = Data({"L", "V"}, {{"a", 1.0}, {"a", 2.0}, {"a", 6.0}});
  TBarSeries& All = Bound(&D, "L", "#AVG#V");
  EXPECT_EQ(Points(All), (std::vector<TPoint>{{"a", 3}}));
  EXPECT_EQ(All.ValueColor(0), All.SeriesColor());
  auto* Link = new TKelDataSource(Chart.get());
  Link->SetDataSet(&D);
  TBarSeries& Current = Bound(Link, "L", "#AVG#V");
  EXPECT_EQ(Points(Current), (std::vector<TPoint>{{"a", 1}}));
  EXPECT_EQ(Current.ValueColor(0), Current.SeriesColor());
}

TEST_F(DBChartTest, HorizontalSeriesKeepsDatesAmongPositions) {
  TKelMemoryDataSet& D = Data(OrderFields, Orders());
  // On a horizontal series the value goes to X and the date position to Y. The total of all eight
  // amounts is 37.5, placed at the year's 15 June.
  THorizBarSeries& S = Bound<THorizBarSeries>(&D, "#YEAR#OrderDate", "#SUM#Amount");
  ASSERT_EQ(S.Count(), 1);
  EXPECT_EQ(S.XValue(0), 37.5);
  // 15 June 2024.
  EXPECT_EQ(S.YValue(0), 45458);
}

// Refreshing the data set walks every record for the direct series, while the linked one takes
// only the current record, "b" after Next.
TEST_F(DBChartTest, DirectAndLinkedSeriesEachServedInTheirMode) {
  TKelMemoryDataSet& D = Data({"L", "V"}, {{"a", 1.0}, {"b", 2.0}, {"c", 3.0}});
  auto* Link = new TKelDataSource(Chart.get());
  Link->SetDataSet(&D);
  TBarSeries& Direct = Bound(&D, "L", "V");
  TBarSeries& Linked = Bound(Link, "L", "V");
  D.Next();
  Chart->RefreshDataSet(D);
  EXPECT_EQ(Points(Direct), (std::vector<TPoint>{{"a", 1}, {"b", 2}, {"c", 3}}));
  EXPECT_EQ(Points(Linked), (std::vector<TPoint>{{"b", 2}}));
  // The walk goes back to the record it started on.
  EXPECT_EQ(D.RecNo(), 1);
}

// One listener entry serves every series reading the same data set. It stays while any series
// still reads it, and goes once the last one is unbound.
TEST_F(DBChartTest, ListenerStaysWhileAnySeriesReadsTheDataSet) {
  TKelMemoryDataSet& D = Data({"L", "V"}, {{"a", 1.0}});
  TBarSeries& First = Bound(&D, "L", "V");
  TBarSeries& Second = Bound(&D, "L", "V");
  ASSERT_EQ(Chart->DataSources().Count(), 1);
  delete &First;
  EXPECT_EQ(Chart->DataSources().Count(), 1);
  D.Close();
  EXPECT_EQ(Second.Count(), 0);
  D.Open();
  EXPECT_EQ(Points(Second), (std::vector<TPoint>{{"a", 1}}));
  Second.SetDataSource(nullptr);
  EXPECT_EQ(Chart->DataSources().Count(), 0);
}

// A missing field raises a named error, and afterwards the chart is no longer refreshing, the data
// set's controls are enabled again, the record position is back where it was, and repainting is
// on.
TEST_F(DBChartTest, MissingFieldAndAbortRestoreTheDataSet) {
  TKelMemoryDataSet& D = Data({"L", "V"}, {{"a", 1.0}, {"b", 2.0}, {"c", 3.0}, {"d", 4.0}});
  TBarSeries& S = Bound(&D, "L", "V");
  D.Next();
  S.MandatoryValueList().SetValueSource("Missing");
  EXPECT_EQ(MessageOf([&] { Chart->RefreshDataSet(D); }), "Field 'Missing' not found");
  EXPECT_FALSE(Chart->Refreshing());
  EXPECT_FALSE(D.ControlsDisabled());
  EXPECT_EQ(D.RecNo(), 1);
  EXPECT_TRUE(Chart->AutoRepaint());

  S.MandatoryValueList().SetValueSource("V");
  int Records = 0;
  // Throwing EAbort on the third record stops the walk, but points already added stay and the same
  // restoring steps still run.
  Chart->OnProcessRecord = [&](TDBChart&, TKelDataSet&) {
    if (++Records == 3) throw EAbort();
  };
  Chart->RefreshDataSet(D);
  // Records 1 and 2 stay; the walk's last steps ran.
  EXPECT_EQ(Points(S), (std::vector<TPoint>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(D.RecNo(), 1);
  EXPECT_FALSE(D.ControlsDisabled());
  EXPECT_FALSE(Chart->Refreshing());
}

// A series bound with no value source is left as it was by a refresh, so its hand-added 99
// remains.
TEST_F(DBChartTest, SeriesWithoutValueSourceIsSkippedAndOtherChartsRefused) {
  TKelMemoryDataSet& D = Data({"L", "V"}, {{"a", 1.0}});
  TBarSeries& Empty = Bound(&D, "L", "");
  Empty.Clear();
  Empty.AddY(99);
  Chart->RefreshDataSet(D);
  EXPECT_EQ(Points(Empty), (std::vector<TPoint>{{"", 99}}));
  TDBChart Other;
  TBarSeries Foreign;
  Other.AddSeries(&Foreign);
  // CheckDatasource refuses a series whose parent is another chart.
  EXPECT_EQ(MessageOf([&] { Chart->CheckDatasource(Foreign); }),
            "Series.ParentChart is not myself!");
  Other.RemoveSeries(&Foreign);
  // A plain chart takes no data set.
  TChart Plain;
  TBarSeries Plainly;
  Plain.AddSeries(&Plainly);
  // A plain TChart accepts no data set, so binding one must raise some error.
  EXPECT_NE(MessageOf([&] { Plainly.SetDataSource(&D); }), "(no error)");
  Plain.RemoveSeries(&Plainly);
}

// Intervals outside 0 to 60 are refused and leave the interval at 0. Any nonzero interval runs the
// timer, and 0 stops it. Assign carries AutoRefresh, ShowGlassCursor and the interval over, and
// starts the copy's timer.
TEST_F(DBChartTest, RefreshIntervalRangeAndTimer) {
  EXPECT_EQ(MessageOf([&] { Chart->SetRefreshInterval(61); }),
            "Refresh Interval must be between 0 and 60");
  EXPECT_EQ(MessageOf([&] { Chart->SetRefreshInterval(-1); }),
            "Refresh Interval must be between 0 and 60");
  EXPECT_EQ(Chart->RefreshInterval(), 0);
  EXPECT_FALSE(Chart->TimerActive());
  Chart->SetRefreshInterval(60);
  EXPECT_TRUE(Chart->TimerActive());
  Chart->SetRefreshInterval(0);
  EXPECT_FALSE(Chart->TimerActive());

  TDBChart Copy;
  Chart->SetAutoRefresh(false);
  Chart->SetShowGlassCursor(false);
  Chart->SetRefreshInterval(5);
  Copy.Assign(*Chart);
  EXPECT_FALSE(Copy.AutoRefresh());
  EXPECT_FALSE(Copy.ShowGlassCursor());
  EXPECT_EQ(Copy.RefreshInterval(), 5);
  EXPECT_TRUE(Copy.TimerActive());
}

TEST_F(DBChartTest, TimerRequeriesOpenDataSets) {
  TKelMemoryDataSet& D = Data({"L", "V"}, {{"a", 1.0}});
  TBarSeries& S = Bound(&D, "L", "V");
  // This record is added without a refresh, so only the timer can bring it into the series.
  D.AppendRecord({"b", 2.0});
  Chart->SetRefreshInterval(1);
  QElapsedTimer Clock;
  Clock.start();
  // Pumps events for up to 5 seconds until the timer's requery shows the second record.
  while (S.Count() < 2 && Clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(Points(S), (std::vector<TPoint>{{"a", 1}, {"b", 2}}));
  Chart->SetRefreshInterval(0);
  D.AppendRecord({"c", 3.0});
  Clock.restart();
  // With the interval at 0, 1.5 seconds of events must not pick up the third record.
  while (Clock.elapsed() < 1500)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(S.Count(), 2);
}

} // namespace
