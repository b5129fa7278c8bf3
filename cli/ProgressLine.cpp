#include "cli/ProgressLine.h"

#include <QString>
#include <algorithm>

namespace plotiva::cli {

TProgressLine::TProgressLine(std::FILE* Out, bool Terminal, qint64 QuietMilliseconds)
    : FOut(Out), FTerminal(Terminal), FQuiet(QuietMilliseconds) {
  FClock.start();
}

TProgressLine::~TProgressLine() {
  // The next output starts on a line of its own.
  if (FShown) std::fputs("\n", FOut);
}

QString TProgressLine::Text(std::int64_t Done, std::int64_t Total) {
  if (Total <= 0) return QStringLiteral("Working...");
  const std::int64_t Percent = std::clamp<std::int64_t>(Done * 100 / Total, 0, 100);
  return QStringLiteral("Working... %1%").arg(Percent);
}

bool TProgressLine::Progress(std::int64_t Done, std::int64_t Total) {
  if (!FTerminal || FClock.elapsed() < FQuiet) return true;
  const int Percent = Total > 0 ? int(std::clamp<std::int64_t>(Done * 100 / Total, 0, 100)) : -1;
  if (FShown && Percent == FLastPercent) return true;
  FShown = true;
  FLastPercent = Percent;
  // Back to the line's start and clear it, so a shorter line leaves nothing behind.
  std::fprintf(FOut, "\r\033[K%s", qPrintable(Text(Done, Total)));
  std::fflush(FOut);
  return true;
}

} // namespace plotiva::cli
