// The process-wide cache of resources loaded by address (pictures that texts
// refer to): one entry per address, the oldest dropped first once the bytes
// held pass the bound.
#pragma once

#include "io/Download.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace plotiva {

// One cached resource.
class TCachedStream {
public:
  TCachedStream(const QString& URL, QByteArray Stream) : FURL(URL), FStream(std::move(Stream)) {}
  const QString& URL() const { return FURL; }
  const QByteArray& Stream() const { return FStream; }

private:
  QString FURL;
  QByteArray FStream;
};

// The bytes the cache keeps at most; a resource larger than this is never kept.
inline constexpr std::int64_t URLCacheLimit = std::int64_t(32) << 20;

// The bytes at URL (compared ignoring case): from the cache, else downloaded
// when URL is an address (IsURL) and read as a file otherwise, then kept. HTML
// pages are handed over but never kept: an address that should give a picture
// and answers with a page (a login or error page) is asked again next time.
TDownloadResult LoadCachedURL(const QString& URL, QByteArray& Target);

// Drops every entry.
void ClearURLCache();
// Entries and bytes held.
int URLCacheCount();
std::int64_t URLCacheBytes();

} // namespace plotiva
