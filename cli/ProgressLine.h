// The command line's progress: one line on standard error, rewritten in place,
// only when standard error is a terminal and the work has taken over a second.
#pragma once

#include "core/Progress.h"

#include <QElapsedTimer>
#include <cstdio>

namespace plotiva::cli {

class TProgressLine : public IProgressSink {
public:
  // Terminal: whether to draw at all (standard error is a terminal); nothing shows
  // before QuietMilliseconds have passed.
  TProgressLine(std::FILE* Out, bool Terminal, qint64 QuietMilliseconds = 1000);
  ~TProgressLine() override;
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  bool Progress(std::int64_t Done, std::int64_t Total) override;
  // The line as it would read: "Working... 42%", or without a total "Working...".
  static QString Text(std::int64_t Done, std::int64_t Total);

private:
  std::FILE* FOut;
  bool FTerminal;
  qint64 FQuiet;
  bool FShown = false;
  int FLastPercent = -1;
  QElapsedTimer FClock;
};

} // namespace plotiva::cli
