/*
 * Runs a small HTTP server on a loopback socket with a port the system picks, served by one worker
 * thread. The thread polls the listener together with the read end of a wake pipe and handles one
 * connection at a time. For each request it reads the request head, looks up the answer by the
 * request path, records the head and counts the request, then writes the reply. `Serve`,
 * `LastRequest` and `Requests` share `Answers`, `LastRequest` and `Requests` with the worker under
 * `Lock`. The destructor wakes the worker through the pipe, joins it and only then closes the
 * descriptors.
 */
#include "support/LoopbackServer.h"

#include <fcntl.h>

#include <arpa/inet.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace plotiva::test {

namespace {

// The address is value-initialised, so it binds port 0 and the system picks a free port, which
// getsockname reads back into Port. With Listen false the socket is bound but never listens, which
// is what RefusingPort relies on.
int ListeningSocket(int& Port, bool Listen) {
  const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Fd < 0) throw std::runtime_error("socket() failed");
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Size = sizeof Address;
  if (::bind(Fd, reinterpret_cast<sockaddr*>(&Address), Size) != 0 ||
      (Listen && ::listen(Fd, 16) != 0) ||
      ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size) != 0) {
    ::close(Fd);
    // The descriptor is closed before throwing, so a failed setup leaves no socket open.
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  Port = ntohs(Address.sin_port);
  return Fd;
}

// send may take only part of the bytes, so it loops from the offset reached so far. MSG_NOSIGNAL
// keeps a peer that hung up from raising SIGPIPE.
void SendAll(int Fd, const QByteArray& Bytes) {
  qsizetype Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Sent = ::send(Fd, Bytes.constData() + Done, std::size_t(Bytes.size() - Done),
                                MSG_NOSIGNAL);
    // On an error or a zero-byte send it gives up quietly; the caller closes the client either
    // way.
    if (Sent <= 0) return;
    Done += Sent;
  }
}

} // namespace

struct TLoopbackServer::TState {
  int Listener = -1;
  int Port = 0;
  int Wake[2] = {-1, -1};
  mutable std::mutex Lock;
  std::map<QByteArray, THttpAnswer> Answers;
  QByteArray LastRequest;
  int Requests = 0;
  std::thread Worker;

  // Waits for Fd to be readable; false when the server is stopping.
  bool WaitReadable(int Fd, int TimeoutMs = -1) const {
    // Wake[0] is polled beside Fd, so the destructor's byte ends any wait, including the unbounded
    // one that holds a stalled reply open.
    pollfd Fds[2] = {{Fd, POLLIN, 0}, {Wake[0], POLLIN, 0}};
    if (::poll(Fds, 2, TimeoutMs) <= 0) return false;
    // A stop wins over pending data. POLLHUP and POLLERR count as readable, so the following recv
    // sees the hang-up and the loop ends.
    return !(Fds[1].revents & POLLIN) && (Fds[0].revents & (POLLIN | POLLHUP | POLLERR));
  }

  void Handle(int Client) {
    QByteArray Head;
    char Buffer[4096];
    // Only the head up to the blank line is read; any request body is ignored.
    while (!Head.contains("\r\n\r\n")) {
      // A client silent for 5 s between reads is dropped without an answer and is not counted.
      if (!WaitReadable(Client, 5000)) return;
      const ssize_t Got = ::recv(Client, Buffer, sizeof Buffer, 0);
      if (Got <= 0) return;
      Head.append(Buffer, Got);
    }
    // For "GET /a?b=1 HTTP/1.1" the second space-separated field is "/a?b=1", so a query must be
    // served under that exact key; value(1) gives an empty path for a malformed line.
    const QByteArray Path = Head.left(Head.indexOf("\r\n")).split(' ').value(1);
    THttpAnswer Answer{404, "Not Found", "no such page\n", {}, -1};
    {
      const std::lock_guard<std::mutex> Guard(Lock);
      // The +2 keeps the CR LF of the last header line and drops the blank line. For example, "GET
      // / HTTP/1.1\r\nHost: h\r\n\r\n" is stored as "GET / HTTP/1.1\r\nHost: h\r\n".
      LastRequest = Head.left(Head.indexOf("\r\n\r\n") + 2);
      // This is counted for 404 answers too.
      ++Requests;
      if (const auto It = Answers.find(Path); It != Answers.end()) Answer = It->second;
    }
    // Content-Length always gives the full body size, even when stalling, so the client keeps
    // waiting for bytes that never come.
    QByteArray Reply = "HTTP/1.1 " + QByteArray::number(Answer.Status) + ' ' + Answer.Reason +
                       "\r\nContent-Length: " + QByteArray::number(Answer.Body.size()) +
                       "\r\nConnection: close\r\n";
    for (const auto& [Name, Value] : Answer.Headers) Reply += Name + ": " + Value + "\r\n";
    Reply += "\r\n";
    if (Answer.StallAfter < 0) {
      SendAll(Client, Reply + Answer.Body);
      return;
    }
    SendAll(Client, Reply + Answer.Body.left(Answer.StallAfter));
    // Silent until the client hangs up or the server stops.
    while (WaitReadable(Client) && ::recv(Client, Buffer, sizeof Buffer, 0) > 0) {
    }
  }

  // Connections are handled one after another, so a stalled reply holds up every later client
  // until it ends; a failed accept is simply retried.
  void Run() {
    while (WaitReadable(Listener)) {
      const int Client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (Client < 0) continue;
      Handle(Client);
      ::close(Client);
    }
  }
};

TLoopbackServer::TLoopbackServer() : S(std::make_unique<TState>()) {
  const QByteArray NoProxy = qgetenv("no_proxy");
  if (!NoProxy.contains("127.0.0.1"))
    qputenv("no_proxy", NoProxy.isEmpty() ? "127.0.0.1" : NoProxy + ",127.0.0.1");
  S->Listener = ListeningSocket(S->Port, true);
  if (::pipe2(S->Wake, O_CLOEXEC) != 0) throw std::runtime_error("pipe() failed");
  // The thread starts last, so the listener and the pipe exist before Run polls them.
  S->Worker = std::thread([this] { S->Run(); });
}

TLoopbackServer::~TLoopbackServer() {
  const char Stop = 1;
  (void)!::write(S->Wake[1], &Stop, 1);
  // The join comes before the closes, so the worker never polls a descriptor that is already
  // closed.
  S->Worker.join();
  ::close(S->Listener);
  ::close(S->Wake[0]);
  ::close(S->Wake[1]);
}

// This replaces any earlier answer for the same path; it applies to requests looked up after the
// lock is released.
void TLoopbackServer::Serve(const QByteArray& Path, const THttpAnswer& Answer) {
  const std::lock_guard<std::mutex> Guard(S->Lock);
  S->Answers[Path] = Answer;
}

QString TLoopbackServer::URL(const QByteArray& Path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(S->Port).arg(QString::fromLatin1(Path));
}

int TLoopbackServer::Port() const { return S->Port; }

QByteArray TLoopbackServer::LastRequest() const {
  const std::lock_guard<std::mutex> Guard(S->Lock);
  return S->LastRequest;
}

int TLoopbackServer::Requests() const {
  const std::lock_guard<std::mutex> Guard(S->Lock);
  return S->Requests;
}

// The port was bound and then released without listening, so connecting to it is refused while
// nothing else takes it.
int RefusingPort() {
  int Port = 0;
  ::close(ListeningSocket(Port, false));
  return Port;
}

} // namespace plotiva::test
