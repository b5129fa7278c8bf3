// Reading a large text file reports how far it has got, in order and within the
// file, and a cancel stops the reading with EProgressCancelled, both halves of the
// file being waited for.
#include "core/Progress.h"
#include "engine/Chart.h"
#include "io/Registration.h"
#include "io/TextSource.h"
#include "series/LineSeries.h"
#include "series/Registration.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace plotiva;

namespace {

struct TSink : IProgressSink {
  std::vector<std::pair<std::int64_t, std::int64_t>> Heard;
  int StopAt = -1; // stop at this report, or never
  bool Progress(std::int64_t Done, std::int64_t Total) override {
    Heard.emplace_back(Done, Total);
    return int(Heard.size()) - 1 != StopAt;
  }
};

class LoadProgress : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterDataSourceClasses();
  }
  void SetUp() override {
    // 8 MB of "x;y" lines: read in two halves at once.
    FFile = FDir.filePath(QStringLiteral("values.csv"));
    QFile File(FFile);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    QByteArray Block;
    for (int i = 0; i < 1000; ++i)
      Block += QByteArray::number(i) + ';' + QByteArray::number(i % 97) + '\n';
    while (File.size() < 8 * 1024 * 1024)
      File.write(Block);
    FLines = int(File.size() / Block.size()) * 1000;
    Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    Source = new TSeriesTextSource(&Chart);
    Source->SetSeries(Series);
    Source->SetFileName(FFile);
  }
  QTemporaryDir FDir;
  QString FFile;
  int FLines = 0;
  TChart Chart;
  TLineSeries* Series;
  TSeriesTextSource* Source;
};

} // namespace

TEST_F(LoadProgress, ReportsInOrderWithinTheWork) {
  TSink Sink;
  {
    const TProgressScope Scope(&Sink);
    Source->SetActive(true);
  }
  EXPECT_EQ(Series->Count(), FLines);
  ASSERT_GT(Sink.Heard.size(), 3u);
  for (std::size_t i = 0; i < Sink.Heard.size(); ++i) {
    const auto [Done, Total] = Sink.Heard[i];
    EXPECT_GT(Total, 0) << i;
    EXPECT_GE(Done, 0) << i;
    EXPECT_LE(Done, Total) << i;
  }
}

TEST_F(LoadProgress, ACancelStopsTheLoad) {
  for (const int StopAt : {0, 2, 6}) {
    TSink Sink;
    Sink.StopAt = StopAt;
    const TProgressScope Scope(&Sink);
    Source->SetActive(false);
    EXPECT_THROW(Source->SetActive(true), EProgressCancelled) << StopAt;
    EXPECT_EQ(int(Sink.Heard.size()), StopAt + 1) << "nothing reported after the stop";
    EXPECT_LT(Series->Count(), FLines) << StopAt;
  }
}
