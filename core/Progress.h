// Progress of long work: an import, an export, a print, a data-source refresh or
// a document load tells how far it has got, and learns whether to go on. Whoever
// starts the work installs a sink for its scope; the work itself only reports.
// No widgets here: the application shows a bar with a Cancel button, the command
// line a line on standard error.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace plotiva {

class IProgressSink {
public:
  virtual ~IProgressSink() = default;
  // Done of Total units (Total <= 0: not known). False asks the work to stop.
  virtual bool Progress(std::int64_t Done, std::int64_t Total) = 0;
};

// What stopped work throws: whoever started it puts things back as they were.
class EProgressCancelled : public std::runtime_error {
public:
  EProgressCancelled() : std::runtime_error("Cancelled") {}
};

// Installs Sink for the scope on this thread; the one before comes back after.
// Work on other threads does not report.
class TProgressScope {
public:
  explicit TProgressScope(IProgressSink* Sink);
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;
  ~TProgressScope();

private:
  IProgressSink* FSaved;
};

// Tells the sink of this thread, if any; throws EProgressCancelled when it asks
// to stop. Costs a thread-local read when nobody listens.
void ReportProgress(std::int64_t Done, std::int64_t Total);

// Reports every Every-th call of Step only, for loops over many small items.
class TProgressTicker {
public:
  TProgressTicker(std::int64_t Total, std::int64_t Every = 65536) : FTotal(Total), FEvery(Every) {}
  void Step(std::int64_t Done) {
    if (++FCount % FEvery == 0) ReportProgress(Done, FTotal);
  }

private:
  std::int64_t FTotal, FEvery, FCount = 0;
};

} // namespace plotiva
