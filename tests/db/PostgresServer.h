// A throwaway PostgreSQL cluster for the database tests: initdb into a temporary
// folder as an unprivileged user, a socket in that folder and no TCP listener,
// stopped when the test program ends. A server that cannot start fails the tests
// that need it, with the reason; they are never skipped.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace plotiva::test {

class TPostgresServer {
public:
  // The running server, started on first use; raises EKelError with initdb's or
  // the server's own words when it cannot start.
  static TPostgresServer& Instance();
  ~TPostgresServer();

  // The folder holding the server's socket (the host name of its connections).
  QString SocketDir() const { return FDir->path(); }
  QString UserName() const { return QStringLiteral("plotiva"); }
  QString DatabaseName() const { return QStringLiteral("postgres"); }
  // A writable connection of the test's own.
  QSqlDatabase Writer();
  // Runs psql with Statement and returns its unaligned, tab-separated rows.
  QString Psql(const QString& Statement) const;

private:
  TPostgresServer();
  void Run(const QString& Program, const QStringList& Arguments) const;
  std::unique_ptr<QTemporaryDir> FDir;
  QString FBin;
  bool FStarted = false;
};

} // namespace plotiva::test
