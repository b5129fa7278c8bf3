/*
 * Keeps one sink per thread; each scope puts its sink in and brings the previous one back when it
 * ends, so scopes nest.
 */
#include "core/Progress.h"

namespace plotiva {

namespace {
thread_local IProgressSink* CurrentSink = nullptr;
} // namespace

TProgressScope::TProgressScope(IProgressSink* Sink) : FSaved(CurrentSink) {
  CurrentSink = Sink;
}

TProgressScope::~TProgressScope() {
  CurrentSink = FSaved;
}

void ReportProgress(std::int64_t Done, std::int64_t Total) {
  if (CurrentSink && !CurrentSink->Progress(Done, Total)) throw EProgressCancelled();
}

} // namespace plotiva
