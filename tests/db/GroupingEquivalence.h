// Series grouped row by row and by the database must come out the same: the
// cases every database test runs and the comparison of the two fills.
#pragma once

#include "db/DBChart.h"
#include "engine/Series.h"

#include <QString>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace plotiva::test {

using TSeriesPoints = std::vector<std::tuple<QString, double, double>>;

inline TSeriesPoints PointsOf(const TChartSeries& S) {
  TSeriesPoints Result;
  for (int i = 0; i < S.Count(); ++i)
    Result.emplace_back(S.XLabel(i), S.MandatoryValueList().Value(i), S.XValue(i));
  return Result;
}

// Every grouping function with every period and sort order, on the label and
// date columns given.
inline std::vector<std::pair<QString, QString>>
GroupingCases(const QString& LabelColumn, const QString& DateColumn, const QString& ValueColumn) {
  std::vector<std::pair<QString, QString>> Cases;
  for (const char* Function : {"SUM", "COUNT", "AVG", "HIGH", "LOW"}) {
    const QString Values = QStringLiteral("#%1#").arg(QLatin1StringView(Function)) + ValueColumn;
    for (const char* Sort : {"", "#SORTASC#", "#SORTDES#"})
      Cases.emplace_back(QLatin1StringView(Sort) + LabelColumn, Values);
    for (const char* Period : {"HOUR", "DAY", "WEEK", "WEEKDAY", "MONTH", "QUARTER", "YEAR"})
      Cases.emplace_back(QStringLiteral("#%1#").arg(QLatin1StringView(Period)) + DateColumn,
                         Values);
  }
  return Cases;
}

// Fills a series both ways for each case and compares; the grouped fill reads
// one row per group of the statement, never the data set's records.
inline void ExpectSameGroupsBothWays(TDBChart& Chart, TKelDataSet& Data,
                                     const std::vector<std::pair<QString, QString>>& Cases) {
  for (const auto& [Labels, Values] : Cases) {
    SCOPED_TRACE((Labels + u' ' + Values).toStdString());
    TChartSeries* S = Chart.Series(0);
    Chart.SetServerGrouping(true);
    const qint64 Fetched = Data.FetchedRecords();
    S->MandatoryValueList().SetValueSource(Values);
    S->SetXLabelsSource(Labels);
    const qint64 GroupRows = Chart.ServerGroupRows();
    Chart.RefreshDataSet(Data);
    const TSeriesPoints OnServer = PointsOf(*S);
    EXPECT_EQ(Data.FetchedRecords(), Fetched) << "the records were walked";
    Chart.SetServerGrouping(false);
    Chart.RefreshDataSet(Data);
    const TSeriesPoints ByRows = PointsOf(*S);
    EXPECT_GE(Chart.ServerGroupRows() - GroupRows, qint64(ByRows.size()));
    // Hours of every day are nearly as many as the records; other keys far fewer.
    EXPECT_LE(Chart.ServerGroupRows() - GroupRows,
              (Data.FetchedRecords() - Fetched) / (Labels.startsWith(u"#HOUR#") ? 1 : 4));
    EXPECT_EQ(OnServer, ByRows);
    EXPECT_FALSE(ByRows.empty());
  }
}

} // namespace plotiva::test
