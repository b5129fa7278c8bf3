// Progress reporting: the sink of the innermost scope hears the reports, the
// outer one comes back afterwards, a sink that says stop makes the report throw,
// and other threads report to nobody.
#include "core/Progress.h"

#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

using namespace plotiva;

namespace {

// Records every report it hears and answers with GoOn, so a test can make it ask to stop.
struct TRecordingSink : IProgressSink {
  std::vector<std::pair<std::int64_t, std::int64_t>> Heard;
  bool GoOn = true;
  bool Progress(std::int64_t Done, std::int64_t Total) override {
    Heard.emplace_back(Done, Total);
    return GoOn;
  }
};

} // namespace

TEST(Progress, TheInnermostScopeHearsAndTheOuterComesBack) {
  TRecordingSink Outer, Inner;
  {
    const TProgressScope A(&Outer);
    ReportProgress(1, 10);
    {
      const TProgressScope B(&Inner);
      ReportProgress(2, 10);
      // A null scope silences reporting, so report 3 reaches neither sink.
      const TProgressScope Quiet(nullptr);
      ReportProgress(3, 10);
    }
    // Leaving B's scope makes Outer the listener again; once A ends, report 5 reaches nobody.
    ReportProgress(4, 10);
  }
  ReportProgress(5, 10);
  using P = std::pair<std::int64_t, std::int64_t>;
  EXPECT_EQ(Outer.Heard, (std::vector<P>{{1, 10}, {4, 10}}));
  EXPECT_EQ(Inner.Heard, (std::vector<P>{{2, 10}}));
}

TEST(Progress, ASinkThatSaysStopCancelsTheWork) {
  TRecordingSink Sink;
  const TProgressScope Scope(&Sink);
  EXPECT_NO_THROW(ReportProgress(1, 2));
  Sink.GoOn = false;
  EXPECT_THROW(ReportProgress(2, 2), EProgressCancelled);
}

TEST(Progress, OtherThreadsReportToNobody) {
  TRecordingSink Sink;
  Sink.GoOn = false;
  const TProgressScope Scope(&Sink);
  bool Threw = false;
  // This sink would stop the work, yet the other thread neither throws nor is heard. Reports made
  // on that thread do not reach the scope set on this one.
  std::thread([&] {
    try {
      ReportProgress(1, 2);
    } catch (const EProgressCancelled&) {
      Threw = true;
    }
  }).join();
  EXPECT_FALSE(Threw);
  EXPECT_TRUE(Sink.Heard.empty());
}

TEST(Progress, TheTickerReportsEveryNthStep) {
  TRecordingSink Sink;
  const TProgressScope Scope(&Sink);
  // Steps 0 to 90 go in by tens. The fourth and eighth calls report, giving 30 and 70 against a
  // total of 100.
  TProgressTicker Ticker(100, 4);
  for (int i = 0; i < 10; ++i)
    Ticker.Step(i * 10);
  using P = std::pair<std::int64_t, std::int64_t>;
  EXPECT_EQ(Sink.Heard, (std::vector<P>{{30, 100}, {70, 100}}));
}
