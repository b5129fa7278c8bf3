// A small HTTP server on 127.0.0.1 for tests that download: it listens on a port
// the system picks, answers from its own thread and serves fixed answers by path.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace plotiva::test {

struct THttpAnswer {
  int Status = 200;
  QByteArray Reason = "OK";
  QByteArray Body;
  // Further header lines ("Location", "Content-Type").
  QList<QPair<QByteArray, QByteArray>> Headers;
  // Sends only this many bytes of the body, then keeps the connection open
  // without a byte more until the client gives up; -1 sends all of it.
  qsizetype StallAfter = -1;
};

class TLoopbackServer {
public:
  // Listens at once; loopback addresses bypass any proxy of the environment.
  TLoopbackServer();
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  // What a request for Path gets; other paths get 404 Not Found.
  void Serve(const QByteArray& Path, const THttpAnswer& Answer);
  QString URL(const QByteArray& Path) const;
  int Port() const;
  // The head of the last request (request line and header lines, each ending in CR LF).
  QByteArray LastRequest() const;
  // Requests answered so far.
  int Requests() const;

private:
  struct TState;
  std::unique_ptr<TState> S;
};

// A port on 127.0.0.1 nothing listens on (connections are refused).
int RefusingPort();

} // namespace plotiva::test
