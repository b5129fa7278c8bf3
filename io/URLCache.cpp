/*
 * Keeps the bytes of loaded resources in one process-wide deque, guarded by a mutex, oldest entry
 * first, with a running byte total. LoadCachedURL looks the upper-cased address up under the lock
 * and fetches outside it on a miss. It then checks again under the lock, appends the entry and
 * drops entries from the front until the total fits URLCacheLimit. The other functions read or
 * reset that shared state under the same lock.
 */
#include "io/URLCache.h"

#include <QFile>
#include <deque>
#include <mutex>

namespace plotiva {

namespace {

struct TCache {
  std::mutex Lock;
  std::deque<TCachedStream> Entries; // oldest first
  std::int64_t Bytes = 0;
};

TCache& Cache() {
  static TCache Instance;
  return Instance;
}

bool IsHtmlPage(const QByteArray& Bytes) {
  const QByteArray Head = Bytes.left(256).trimmed().toLower();
  return Head.startsWith("<!doctype html") || Head.startsWith("<html");
}

TDownloadResult ReadLocal(const QString& FileName, QByteArray& Target) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return {int(File.error()), File.errorString()};
  Target = File.readAll();
  return {};
}

} // namespace

TDownloadResult LoadCachedURL(const QString& URL, QByteArray& Target) {
  // Entries store this upper-cased key, so each lookup compares upper-cased text and "a.png" and
  // "A.PNG" share one entry.
  const QString Key = URL.toUpper();
  TCache& C = Cache();
  {
    const std::lock_guard<std::mutex> Guard(C.Lock);
    for (const TCachedStream& Entry : C.Entries)
      if (Entry.URL() == Key) {
        Target = Entry.Stream();
        return {};
      }
  }
  // Not under the lock: a download may take long.
  QByteArray Bytes;
  const TDownloadResult Result = IsURL(URL) ? DownloadURL(URL, Bytes) : ReadLocal(URL, Bytes);
  if (!Result.Ok()) return Result;
  Target = Bytes;
  // A resource over the limit is refused here because the eviction loop would otherwise drop every
  // entry, the new one included.
  if (IsHtmlPage(Bytes) || Bytes.size() > URLCacheLimit) return Result;
  const std::lock_guard<std::mutex> Guard(C.Lock);
  for (const TCachedStream& Entry : C.Entries)
    if (Entry.URL() == Key) return Result; // another caller kept it meanwhile
  C.Entries.emplace_back(Key, std::move(Bytes));
  C.Bytes += C.Entries.back().Stream().size();
  // The new entry is at most URLCacheLimit bytes, so eviction reaches it only when it is the
  // single entry left, and then the loop has already stopped.
  while (C.Bytes > URLCacheLimit) {
    C.Bytes -= C.Entries.front().Stream().size();
    C.Entries.pop_front();
  }
  return Result;
}

void ClearURLCache() {
  const std::lock_guard<std::mutex> Guard(Cache().Lock);
  Cache().Entries.clear();
  Cache().Bytes = 0;
}

int URLCacheCount() {
  const std::lock_guard<std::mutex> Guard(Cache().Lock);
  return int(Cache().Entries.size());
}

std::int64_t URLCacheBytes() {
  const std::lock_guard<std::mutex> Guard(Cache().Lock);
  return Cache().Bytes;
}

} // namespace plotiva
