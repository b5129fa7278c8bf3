// The download service: fetches an http, https or ftp address into memory,
// bypassing every cache, and reports failures with a code and a text.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

namespace plotiva {

// Whether a file name of a data source is an address to download: trimmed and in
// any case it contains "http://", "https://" or "ftp://".
bool IsURL(const QString& FileName);

struct TDownloadOptions {
  // Seconds to wait for the connection.
  long ConnectTimeout = 30;
  // A transfer that moves no byte for this many seconds fails.
  long StallLimit = 60;
  // Answers larger than this fail instead of filling the memory.
  std::int64_t MaxBytes = std::int64_t(1) << 30;
  // Told the bytes read so far before each read; false cancels the download.
  std::function<bool(std::int64_t BytesRead)> OnProgress;
};

// The options of downloads that are given none (the loaders' own).
TDownloadOptions& DefaultDownloadOptions();

struct TDownloadResult {
  // 0 on success; the server's status for http answers of 400 and above,
  // otherwise the client's error code.
  int Code = 0;
  // The status line's reason or the client's error text, without trailing
  // blanks, control characters and full stops.
  QString Text;
  bool Ok() const { return Code == 0; }
};

// Replaces Target by the resource at URL (redirects followed, the proxy from the
// environment, certificates verified).
TDownloadResult DownloadURL(const QString& URL, QByteArray& Target,
                            const TDownloadOptions& Options = DefaultDownloadOptions());

// Downloads URL and hands it to Read as an in-memory stream; a failure raises
// EChartException with the text Message makes of it.
void ReadURL(const QString& URL, const std::function<QString(const TDownloadResult&)>& Message,
             const std::function<void(QIODevice&)>& Read);

} // namespace plotiva
