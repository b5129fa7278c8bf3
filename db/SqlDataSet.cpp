/*
 * Connects the data-set layer to Qt SQL. TKelSQLConnection holds one named QSqlDatabase that
 * Database() opens read-only on first use; any setter that changes a value drops it.
 * TKelSQLDataSet runs the statement from SelectText() on a forward-only query. InternalOpen
 * executes it and records the field names and driver types, and InternalFirst reuses that fresh
 * result. After InternalRest finishes the query, InternalNext runs the statement again and skips
 * to the rested record. TKelQuery and TKelTable supply the statement and reopen when it changes.
 */
#include "db/SqlDataSet.h"

#include "core/Messages.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>

namespace plotiva {

namespace {

// Prefers the database's own message, then Qt's text, and falls back to the generic unknown-error
// message when both are empty.
QString ErrorText(const QSqlError& Error) {
  QString Text = Error.databaseText().trimmed();
  if (Text.isEmpty()) Text = Error.text().trimmed();
  return Text.isEmpty() ? MsgText(TMsg::DBUnknownError) : Text;
}

QString DriverName(TKelSQLDriver Driver) {
  return Driver == TKelSQLDriver::sdSQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

} // namespace

// Strips whitespace and every trailing semicolon, with spaces between them, so " SELECT 1 ; ; "
// becomes "SELECT 1"; the result can then sit inside parentheses as a subquery.
QString StatementText(QString Text) {
  Text = Text.trimmed();
  while (Text.endsWith(u';'))
    Text = Text.chopped(1).trimmed();
  return Text;
}

const TEnumInfo SQLDriverInfo{QStringLiteral("TKelSQLDriver"), {"sdSQLite", "sdPostgreSQL"}};

// ---- TKelSQLConnection --------------------------------------------------------------------

const TClassInfo& TKelSQLConnection::StaticClassInfo() {
  using X = TKelSQLConnection;
  // A Port of 0 is stored as is; Database() only passes ports above 0 to the driver.
  static const TClassInfo Info =
      TClassBuilder<X>("TKelSQLConnection", &TComponent::StaticClassInfo())
          .Enumeration("Driver", &X::Driver, &X::SetDriver, SQLDriverInfo, TKelSQLDriver::sdSQLite)
          .String("DatabaseName", &X::DatabaseName, &X::SetDatabaseName)
          .String("HostName", &X::HostName, &X::SetHostName)
          .Integer("Port", &X::Port, &X::SetPort, 0)
          .String("UserName", &X::UserName, &X::SetUserName)
          .Creatable()
          .Build();
  return Info;
}

TKelSQLConnection::TKelSQLConnection(TComponent* AOwner) : TComponent(AOwner) {
  // The process-wide atomic counter gives each connection its own Qt connection name,
  // plotiva-db-1, plotiva-db-2 and so on, so two instances don't collide in Qt's list of
  // connections.
  static std::atomic<int> Counter{0};
  FConnectionName = QStringLiteral("plotiva-db-%1").arg(++Counter);
}

TKelSQLConnection::~TKelSQLConnection() {
  Disconnect();
}

// The handle is closed and replaced before removeDatabase so no QSqlDatabase still refers to the
// name being removed; a second call returns at once because the handle is then invalid.
void TKelSQLConnection::Disconnect() {
  if (!FDatabase.isValid()) return;
  FDatabase.close();
  FDatabase = QSqlDatabase();
  QSqlDatabase::removeDatabase(FConnectionName);
}

// Each setter drops a live connection only when the value really changes; the next Database() call
// connects with the new settings.
void TKelSQLConnection::SetDriver(TKelSQLDriver Value) {
  if (Value == FDriver) return;
  Disconnect();
  FDriver = Value;
}

void TKelSQLConnection::SetDatabaseName(const QString& Value) {
  if (Value == FDatabaseName) return;
  Disconnect();
  FDatabaseName = Value;
}

void TKelSQLConnection::SetHostName(const QString& Value) {
  if (Value == FHostName) return;
  Disconnect();
  FHostName = Value;
}

void TKelSQLConnection::SetPort(int Value) {
  if (Value == FPort) return;
  Disconnect();
  FPort = Value;
}

void TKelSQLConnection::SetUserName(const QString& Value) {
  if (Value == FUserName) return;
  Disconnect();
  FUserName = Value;
}

bool TKelSQLConnection::Connected() const {
  return FDatabase.isValid() && FDatabase.isOpen();
}

// Connects lazily and hands out the same open handle afterwards; the name and driver checks run
// before addDatabase, so those failures register no connection.
QSqlDatabase& TKelSQLConnection::Database() {
  if (Connected()) return FDatabase;
  if (FDatabaseName.isEmpty()) throw EDatabaseError(MsgText(TMsg::DBNoDatabaseName));
  if (!QSqlDatabase::isDriverAvailable(DriverName(FDriver)))
    throw EDatabaseError(FormatMsg(TMsg::DBDriverNotLoaded, {DriverName(FDriver)}));
  FDatabase = QSqlDatabase::addDatabase(DriverName(FDriver), FConnectionName);
  FDatabase.setDatabaseName(FDatabaseName);
  if (FDriver == TKelSQLDriver::sdSQLite) {
    // A missing file would otherwise be created empty.
    FDatabase.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
  } else {
    FDatabase.setHostName(FHostName);
    if (FPort > 0) FDatabase.setPort(FPort);
    FDatabase.setUserName(FUserName);
    // Every transaction of the session defaults to read-only, matching SQLite's read-only open.
    FDatabase.setConnectOptions(QStringLiteral("options='-c default_transaction_read_only=on'"));
  }
  // The message is read before Disconnect, which discards the handle together with its last error.
  if (!FDatabase.open()) {
    const QString Text = ErrorText(FDatabase.lastError());
    Disconnect();
    throw EDatabaseError(Text);
  }
  return FDatabase;
}

// Example: my"col becomes "my""col".
QString QuoteSQLIdentifier(const QString& Name) {
  // Doubling the quote characters makes any text one identifier.
  QString Inner = Name;
  Inner.replace(u'"', QStringLiteral("\"\""));
  return u'"' + Inner + u'"';
}

bool SetConnectionFromURL(TKelSQLConnection& Connection, const QString& URL) {
  if (URL.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) {
    Connection.SetDriver(TKelSQLDriver::sdSQLite);
    Connection.SetDatabaseName(URL.mid(7));
    return true;
  }
  if (!URL.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) &&
      !URL.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive))
    return false;
  const QUrl Url(URL);
  if (!Url.isValid()) return false;
  Connection.SetDriver(TKelSQLDriver::sdPostgreSQL);
  Connection.SetDatabaseName(Url.path().mid(1));
  QString Host = Url.host();
  const QUrlQuery Query(Url);
  if (Query.hasQueryItem(QStringLiteral("host")))
    Host = Query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
  Connection.SetHostName(Host);
  Connection.SetPort(Url.port(0));
  Connection.SetUserName(Url.userName());
  return true;
}

// Runs the statement directly, unprepared, and raises its error as EDatabaseError.
void ExecuteSQL(QSqlDatabase& Database, const QString& Statement) {
  QSqlQuery Query(Database);
  if (!Query.exec(Statement)) throw EDatabaseError(ErrorText(Query.lastError()));
}

// ---- TKelSQLDataSet -----------------------------------------------------------------------

const TClassInfo& TKelSQLDataSet::StaticClassInfo() {
  using X = TKelSQLDataSet;
  static const TClassInfo Info =
      TClassBuilder<X>("TKelSQLDataSet", &TKelDataSet::StaticClassInfo())
          .Reference<TKelSQLConnection>("Connection", &X::Connection, &X::SetConnection)
          .Build();
  return Info;
}

TKelSQLDataSet::TKelSQLDataSet(TComponent* AOwner) : TKelDataSet(AOwner) {}

TKelSQLDataSet::~TKelSQLDataSet() {
  FQuery.reset();
}

// Reopen reruns an open data set on the new connection; OpenWhenReady opens one that a document
// asked to open once this reference arrives.
void TKelSQLDataSet::SetConnection(TKelSQLConnection* Value) {
  if (Value == FConnection.Get()) return;
  FConnection = Value;
  Reopen();
  OpenWhenReady();
}

void TKelSQLDataSet::Execute() {
  if (!FConnection) throw EDatabaseError(MsgText(TMsg::DBNoConnection));
  TKelSQLConnection& Connection = *FConnection;
  QSqlDatabase& Database = Connection.Database();
  const QString Text = StatementText(SelectText());
  if (Text.isEmpty()) throw EDatabaseError(MsgText(TMsg::DBNoStatement));
  FQuery = std::make_unique<QSqlQuery>(Database);
  // Forward-only lets the driver drop rows already read, which is why moving back means running
  // the statement again.
  FQuery->setForwardOnly(true);
  // Decimal and numeric columns arrive as doubles.
  FQuery->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  // On the server the user's text runs as a subquery: one statement, and only one
  // that reads.
  const QString Statement =
      Connection.Driver() == TKelSQLDriver::sdPostgreSQL
          ? QStringLiteral("SELECT * FROM (") + Text + QStringLiteral(") AS kel_rows")
          : Text;
  // Prepared: a text that holds more than one statement is refused.
  if (!FQuery->prepare(Statement) || !FQuery->exec()) {
    // The error is read before reset destroys the query that holds it.
    const QString Error = ErrorText(FQuery->lastError());
    FQuery.reset();
    throw EDatabaseError(Error);
  }
  // A statement that ran but yields no result set is refused.
  if (!FQuery->isSelect()) {
    FQuery.reset();
    throw EDatabaseError(MsgText(TMsg::DBNoRecords));
  }
  // Marks the result as not yet stepped, so the InternalFirst that follows opening uses it instead
  // of running the statement a second time.
  FFresh = true;
}

// The driver's column types are kept by name so FieldType can answer after opening.
QStringList TKelSQLDataSet::InternalOpen() {
  Execute();
  QStringList Names;
  const QSqlRecord Record = FQuery->record();
  FTypes.clear();
  for (int i = 0; i < Record.count(); ++i) {
    Names << Record.fieldName(i);
    FTypes.emplace_back(Record.fieldName(i), Record.field(i).metaType());
  }
  return Names;
}

// Matches names regardless of case; an unknown name gives an invalid QMetaType.
QMetaType TKelSQLDataSet::FieldType(const QString& Name) const {
  for (const auto& [Field, Type] : FTypes)
    if (Field.compare(Name, Qt::CaseInsensitive) == 0) return Type;
  return QMetaType();
}

void TKelSQLDataSet::InternalClose() {
  FQuery.reset();
}

// Tells the end of the rows apart from a failure while stepping, which raises instead of ending
// the walk early; it copies as many columns as Record holds.
bool TKelSQLDataSet::Fetch(std::vector<QVariant>& Record) {
  if (!FQuery->next()) {
    if (FQuery->lastError().isValid()) throw EDatabaseError(ErrorText(FQuery->lastError()));
    return false;
  }
  for (std::size_t i = 0; i < Record.size(); ++i)
    Record[i] = FQuery->value(int(i));
  return true;
}

// exchange reads and clears the fresh mark, so only the first move after Execute reuses its
// result; a later First runs the statement again. FRunning records that the query stands on the
// current record.
bool TKelSQLDataSet::InternalFirst(std::vector<QVariant>& Record) {
  if (!FQuery || !std::exchange(FFresh, false)) Execute();
  FFresh = false;
  FRunning = true;
  return Fetch(Record);
}

bool TKelSQLDataSet::InternalNext(std::vector<QVariant>& Record) {
  // Example: resting on RecNo 2, the rerun skips rows 0, 1 and 2 and then fetches row 3; fewer
  // rows than that now returns false.
  if (!FRunning) {
    // Run again and skip the records up to where the cursor rested.
    Execute();
    FFresh = false;
    FRunning = true;
    std::vector<QVariant> Skipped(Record.size());
    for (qint64 i = 0; i <= RecNo(); ++i)
      if (!Fetch(Skipped)) return false;
  }
  return Fetch(Record);
}

// finish releases the result set while the current record stays in the base. Clearing both flags
// makes the next First or Next run the statement again.
void TKelSQLDataSet::InternalRest() {
  if (FQuery && FQuery->isActive()) FQuery->finish();
  FFresh = false;
  FRunning = false;
}

// ---- TKelQuery and TKelTable --------------------------------------------------------------

const TClassInfo& TKelQuery::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelQuery>("TKelQuery", &TKelSQLDataSet::StaticClassInfo())
          .String("SQL", &TKelQuery::SQL, &TKelQuery::SetSQL)
          .Creatable()
          .Build();
  return Info;
}

// An equal text does nothing; a new one reruns an open query.
void TKelQuery::SetSQL(const QString& Value) {
  if (Value == FSQL) return;
  FSQL = Value;
  Reopen();
}

const TClassInfo& TKelTable::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelTable>("TKelTable", &TKelSQLDataSet::StaticClassInfo())
          .String("TableName", &TKelTable::TableName, &TKelTable::SetTableName)
          .Creatable()
          .Build();
  return Info;
}

void TKelTable::SetTableName(const QString& Value) {
  if (Value == FTableName) return;
  FTableName = Value;
  Reopen();
}

// Quoting keeps any table name one identifier; an empty name raises when the statement is built at
// open.
QString TKelTable::SelectText() {
  if (FTableName.isEmpty()) throw EDatabaseError(MsgText(TMsg::DBNoTableName));
  return QStringLiteral("SELECT * FROM %1").arg(QuoteSQLIdentifier(FTableName));
}

} // namespace plotiva
