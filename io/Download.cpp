/*
 * Fetches an address into a byte array through libcurl's easy interface. DownloadURL starts the
 * library once per process, sets up one handle and hands a TTransfer to the header, data and
 * progress callbacks. OnHeader keeps the reason text of the latest status line, while OnData
 * refuses the bodies of http error answers and enforces the size cap. After the transfer, the
 * outcome becomes a code and a trimmed text. Target is left empty after any failure, and ReadURL
 * wraps a successful download in a read-only buffer for a reader.
 */
#include "io/Download.h"

#include "core/Exceptions.h"

#include <QBuffer>
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace plotiva {

namespace {

// Passed as CURLOPT_BUFFERSIZE: the size of the chunks libcurl hands OnData (128 KiB).
constexpr long ChunkSize = 131072;
constexpr long MaxRedirects = 10;

// call_once makes curl_global_init run a single time even when downloads start on several threads;
// the matching cleanup runs at process exit.
void StartClient() {
  static std::once_flag Started;
  std::call_once(Started, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atexit([] { curl_global_cleanup(); });
  });
}

// Drops trailing characters below '!' (blanks and control characters) and full stops, so "Couldn't
// resolve host name.\r\n" ends at "name".
QString Trimmed(QString Text) {
  while (!Text.isEmpty() && (Text.back() < u'!' || Text.back() == u'.')) Text.chop(1);
  return Text;
}

// State the callbacks share through their user pointer; it lives on DownloadURL's stack for the
// whole transfer, and Handle lets OnData ask for the status.
struct TTransfer {
  QByteArray& Target;
  const TDownloadOptions& Options;
  QByteArray Reason; // of the last status line
  bool TooLarge = false;
  bool Refused = false; // an http error answer: its body is not data
  CURL* Handle = nullptr;
};

// True only for http or https answers of 400 and above; ftp replies and a missing scheme give
// false.
bool IsErrorStatus(CURL* Handle) {
  long Status = 0;
  char* Scheme = nullptr;
  curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &Status);
  curl_easy_getinfo(Handle, CURLINFO_SCHEME, &Scheme);
  return Status >= 400 && Scheme && (qstricmp(Scheme, "http") == 0 || qstricmp(Scheme, "https") == 0);
}

// Called for each header line of every redirect hop, so Reason ends up holding the last status
// line's. For "HTTP/1.1 404 Not Found" the split gives three parts and mid(8 + 3 + 2) leaves "Not
// Found"; a line without a reason leaves it empty.
std::size_t OnHeader(char* Data, std::size_t Size, std::size_t Count, void* User) {
  auto& T = *static_cast<TTransfer*>(User);
  const QByteArray Line(Data, qsizetype(Size * Count));
  // "HTTP/1.1 404 Not Found": the reason follows the status.
  if (Line.startsWith("HTTP/")) {
    const QList<QByteArray> Parts = Line.trimmed().split(' ');
    T.Reason = Parts.size() > 2 ? Line.trimmed().mid(Parts[0].size() + Parts[1].size() + 2) : QByteArray();
  }
  return Size * Count;
}

// Returning fewer bytes than given makes libcurl abort with a write error, and the flag records
// which cause it was. The status is checked first so that no error body is appended. The sum is
// taken in 64 bits, and a total of exactly MaxBytes is still accepted.
std::size_t OnData(char* Data, std::size_t Size, std::size_t Count, void* User) {
  auto& T = *static_cast<TTransfer*>(User);
  const std::size_t Bytes = Size * Count;
  if (IsErrorStatus(T.Handle)) {
    T.Refused = true;
    return 0;
  }
  if (std::int64_t(T.Target.size()) + std::int64_t(Bytes) > T.Options.MaxBytes) {
    T.TooLarge = true;
    return 0;
  }
  T.Target.append(Data, qsizetype(Bytes));
  return Bytes;
}

// A nonzero return aborts the transfer; Now is the count of bytes downloaded so far.
int OnProgress(void* User, curl_off_t, curl_off_t Now, curl_off_t, curl_off_t) {
  const auto& T = *static_cast<TTransfer*>(User);
  return T.Options.OnProgress(std::int64_t(Now)) ? 0 : 1;
}

} // namespace

// Uses contains, so the scheme may stand anywhere in the name, not only at its start.
bool IsURL(const QString& FileName) {
  const QString Name = FileName.trimmed();
  return Name.contains(QLatin1StringView("http://"), Qt::CaseInsensitive) ||
         Name.contains(QLatin1StringView("https://"), Qt::CaseInsensitive) ||
         Name.contains(QLatin1StringView("ftp://"), Qt::CaseInsensitive);
}

TDownloadOptions& DefaultDownloadOptions() {
  static TDownloadOptions Options;
  return Options;
}

TDownloadResult DownloadURL(const QString& URL, QByteArray& Target,
                            const TDownloadOptions& Options) {
  StartClient();
  // Cleared first so that even the early failure return leaves Target empty.
  Target.clear();
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> Handle(curl_easy_init(),
                                                                   &curl_easy_cleanup);
  if (!Handle) return {CURLE_FAILED_INIT, Trimmed(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)))};
  CURL* H = Handle.get();
  TTransfer Transfer{Target, Options, {}, false, false, H};
  // libcurl writes its detailed message here; a first byte of 0 means none was written.
  char ErrorText[CURL_ERROR_SIZE] = {};
  // The list must outlive curl_easy_perform; HeaderList frees it on every return path.
  curl_slist* Headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  Headers = curl_slist_append(Headers, "Pragma: no-cache");
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> HeaderList(Headers,
                                                                               &curl_slist_free_all);
  const QByteArray Address = URL.trimmed().toUtf8();
  curl_easy_setopt(H, CURLOPT_URL, Address.constData());
  curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(H, CURLOPT_USERAGENT, "Kel");
  curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers);
  curl_easy_setopt(H, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(H, CURLOPT_MAXREDIRS, MaxRedirects);
  curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT, Options.ConnectTimeout);
  // Together with LOW_SPEED_TIME: under 1 byte per second for StallLimit seconds fails the
  // transfer.
  curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, Options.StallLimit);
  // Refuses an announced size up front; OnData covers answers that announce none.
  curl_easy_setopt(H, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Options.MaxBytes));
  curl_easy_setopt(H, CURLOPT_BUFFERSIZE, ChunkSize);
  curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);
  curl_easy_setopt(H, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(H, CURLOPT_HEADERDATA, &Transfer);
  curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(H, CURLOPT_WRITEDATA, &Transfer);
  if (Options.OnProgress) {
    curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(H, CURLOPT_XFERINFODATA, &Transfer);
  }
  CURLcode Result = curl_easy_perform(H);
  // Two cases: OnData refused an error body, or the answer had an error status but no body, so
  // perform still succeeded.
  if (Transfer.Refused || (Result == CURLE_OK && IsErrorStatus(H))) {
    long Status = 0;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    Target.clear();
    const QString Reason = QString::fromUtf8(Transfer.Reason).trimmed();
    return {int(Status), Trimmed(Reason.isEmpty() ? QStringLiteral("The requested URL returned error: %1").arg(Status) : Reason)};
  }
  // The abort caused by the size cap would surface as a write error; the caller gets the size
  // error instead.
  if (Transfer.TooLarge) Result = CURLE_FILESIZE_EXCEEDED;
  if (Result == CURLE_OK) return {};
  Target.clear();
  // ErrorText is skipped for TooLarge because it would describe the aborted write.
  const QString Text = ErrorText[0] && !Transfer.TooLarge ? QString::fromUtf8(ErrorText)
                                                          : QString::fromUtf8(curl_easy_strerror(Result));
  return {int(Result), Trimmed(Text)};
}

void ReadURL(const QString& URL, const std::function<QString(const TDownloadResult&)>& Message,
             const std::function<void(QIODevice&)>& Read) {
  QByteArray Bytes;
  const TDownloadResult Result = DownloadURL(URL, Bytes);
  if (!Result.Ok()) throw EChartException(Message(Result));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  Read(Buffer);
}

} // namespace plotiva
