/*
 * Starts one PostgreSQL cluster for the whole test program and hands out ways to reach it.
 * Instance builds the server on its first call. The constructor finds a bin folder, runs initdb
 * into a temporary folder, then runs pg_ctl start, and only then marks the server started. The
 * static object's destructor stops the server at program exit. Run executes the server programs,
 * while Psql and Writer reach the server through the socket in that same folder.
 */
#include "PostgresServer.h"

#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <unistd.h>

namespace plotiva::test {

namespace {

// The server refuses to run as root: commands then run as "nobody".
QStringList AsServerUser(const QString& Program, const QStringList& Arguments) {
  // When the process is not root, the program runs directly; as root, runuser switches to "nobody"
  // and the arguments follow "--" unchanged.
  if (geteuid() != 0) return QStringList{Program} + Arguments;
  return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"),
                     QStringLiteral("--"), Program} +
         Arguments;
}

QString ServerBinFolder() {
  QDir Root(QStringLiteral("/usr/lib/postgresql"));
  QStringList Versions = Root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // Folder names are listed in name order and walked from the end, so the last name that holds an
  // initdb wins.
  for (auto It = Versions.crbegin(); It != Versions.crend(); ++It)
    if (QFile::exists(Root.filePath(*It + QStringLiteral("/bin/initdb"))))
      return Root.filePath(*It + QStringLiteral("/bin"));
  throw EKelError(QStringLiteral(
      "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); scripts/install-deps.sh "
      "installs it"));
}

} // namespace

TPostgresServer& TPostgresServer::Instance() {
  static std::unique_ptr<TPostgresServer> Server;
  static QString Failure;
  // A failed start is remembered by its message, so every later call throws that same error at
  // once instead of running initdb again.
  if (!Failure.isEmpty()) throw EKelError(Failure);
  if (!Server) {
    try {
      Server.reset(new TPostgresServer());
    } catch (const EKelError& E) {
      Failure = E.Message();
      throw;
    }
  }
  return *Server;
}

void TPostgresServer::Run(const QString& Program, const QStringList& Arguments) const {
  const QStringList Command = AsServerUser(FBin + u'/' + Program, Arguments);
  QProcess P;
  P.setProcessChannelMode(QProcess::MergedChannels);
  P.start(Command.first(), Command.mid(1));
  // Stdout and stderr are merged so the error carries all of the program's output; a 120-second
  // timeout, a crash or a non-zero exit code each count as failure.
  if (!P.waitForFinished(120000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
    throw EKelError(QStringLiteral("%1 failed: %2 %3")
                        .arg(Program, P.errorString(), QString::fromLocal8Bit(P.readAll())));
}

TPostgresServer::TPostgresServer()
    : FDir(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/kelpg-XXXXXX"))) {
  if (!FDir->isValid()) throw EKelError(QStringLiteral("no temporary folder for PostgreSQL"));
  FBin = ServerBinFolder();
  QFile::setPermissions(
      FDir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
  const QString Data = FDir->filePath(QStringLiteral("data"));
  // Trust authentication lets the fixed user connect without a password; no-sync and no-locale
  // keep the cluster quick to create and in the C locale.
  Run(QStringLiteral("initdb"),
      {QStringLiteral("-D"), Data, QStringLiteral("-A"), QStringLiteral("trust"),
       QStringLiteral("-U"), UserName(), QStringLiteral("-E"), QStringLiteral("UTF8"),
       QStringLiteral("--no-sync"), QStringLiteral("--no-locale")});
  // -w waits until the server accepts connections; the options put the socket in the temporary
  // folder, leave listen_addresses empty so no TCP port opens, turn fsync off with -F and fix the
  // time zone to UTC.
  Run(QStringLiteral("pg_ctl"),
      {QStringLiteral("-D"), Data, QStringLiteral("-w"), QStringLiteral("-l"),
       FDir->filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
       QStringLiteral("-k %1 -c listen_addresses= -F -c TimeZone=UTC").arg(FDir->path()),
       QStringLiteral("start")});
  // Set only after both steps succeed, so the destructor never tries to stop a server that did not
  // come up.
  FStarted = true;
}

TPostgresServer::~TPostgresServer() {
  if (!FStarted) return;
  try {
    // A failure here is swallowed because the destructor must not throw.
    Run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), FDir->filePath(QStringLiteral("data")), QStringLiteral("-m"),
         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
  } catch (const EKelError&) {
    // The folder goes away with the temporary directory all the same.
  }
}

QSqlDatabase TPostgresServer::Writer() {
  const QString Name = QStringLiteral("postgres-writer");
  if (QSqlDatabase::contains(Name)) return QSqlDatabase::database(Name);
  QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Name);
  // A host name that is a folder path makes the PostgreSQL client connect through the Unix socket
  // in that folder.
  Db.setHostName(SocketDir());
  Db.setUserName(UserName());
  Db.setDatabaseName(DatabaseName());
  if (!Db.open()) throw EKelError(QStringLiteral("cannot connect: ") + Db.lastError().text());
  return Db;
}

QString TPostgresServer::Psql(const QString& Statement) const {
  QProcess P;
  // -X skips the user's psql startup file, -A and -t print bare rows without headers, -F puts a
  // tab between fields, and ON_ERROR_STOP makes a failing statement end psql with a non-zero code.
  P.start(QStringLiteral("psql"),
          {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
           QStringLiteral("-F"), QStringLiteral("\t"), QStringLiteral("-h"), SocketDir(),
           QStringLiteral("-U"), UserName(), QStringLiteral("-d"), DatabaseName(),
           QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
           Statement});
  if (!P.waitForFinished(120000) || P.exitCode() != 0)
    throw EKelError(QStringLiteral("psql failed: ") +
                    QString::fromLocal8Bit(P.readAllStandardError()));
  return QString::fromUtf8(P.readAllStandardOutput());
}

} // namespace plotiva::test
