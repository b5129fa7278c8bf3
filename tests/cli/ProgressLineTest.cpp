// The command line's progress line: nothing unless standard error is a terminal and
// the quiet time has passed; then one line rewritten in place, ended before exit.
#include "cli/ProgressLine.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace plotiva;
using plotiva::cli::TProgressLine;

namespace {

// What the sink wrote to a scratch file, after Report ran with it.
template <class F> std::string Written(bool Terminal, qint64 Quiet, F&& Report) {
  std::FILE* File = std::tmpfile();
  {
    TProgressLine Line(File, Terminal, Quiet);
    const TProgressScope Scope(&Line);
    Report();
  }
  std::string Text(std::size_t(std::ftell(File)), '\0');
  std::rewind(File);
  Text.resize(std::fread(Text.data(), 1, Text.size(), File));
  std::fclose(File);
  return Text;
}

} // namespace

TEST(ProgressLine, Texts) {
  EXPECT_EQ(TProgressLine::Text(0, 0), QStringLiteral("Working..."));
  EXPECT_EQ(TProgressLine::Text(1, 3), QStringLiteral("Working... 33%"));
  EXPECT_EQ(TProgressLine::Text(3, 3), QStringLiteral("Working... 100%"));
  EXPECT_EQ(TProgressLine::Text(9, 3), QStringLiteral("Working... 100%"));
}

TEST(ProgressLine, OnlyOnATerminalAndAfterTheQuietTime) {
  const auto Steps = [] {
    ReportProgress(1, 4);
    ReportProgress(1, 4); // the same percentage is not written again
    ReportProgress(2, 4);
  };
  EXPECT_EQ(Written(false, 0, Steps), "") << "not a terminal";
  EXPECT_EQ(Written(true, 60 * 60 * 1000, Steps), "") << "quick work";
  EXPECT_EQ(Written(true, 0, Steps), "\r\033[KWorking... 25%\r\033[KWorking... 50%\n");
}

TEST(ProgressLine, NobodyListeningCostsNothingAndNeverStops) {
  EXPECT_NO_THROW(ReportProgress(5, 10));
}
