// Data sets over SQL databases: a connection (SQLite file or PostgreSQL server),
// a query of the user's SQL and a table by name. Connections are read-only, so a
// document's query cannot change the data it shows; rows are fetched one at a
// time, forward only.
#pragma once

#include "db/DataSet.h"

#include <QSqlDatabase>
#include <memory>

class QSqlQuery;

namespace plotiva {

enum class TKelSQLDriver { sdSQLite, sdPostgreSQL };
extern const TEnumInfo SQLDriverInfo;

// One database. No password is ever kept: PostgreSQL reads it from the user's
// password file (~/.pgpass) or takes a socket's peer authentication.
class TKelSQLConnection : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TKelSQLConnection(TComponent* AOwner = nullptr);
  ~TKelSQLConnection() override;

  TKelSQLDriver Driver() const { return FDriver; }
  void SetDriver(TKelSQLDriver Value);
  // The SQLite file, or the PostgreSQL database name.
  const QString& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString& Value);
  // A PostgreSQL host name or socket folder (empty: the default socket).
  const QString& HostName() const { return FHostName; }
  void SetHostName(const QString& Value);
  int Port() const { return FPort; }
  void SetPort(int Value);
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& Value);

  // Opens on first use; errors raise EDatabaseError with the driver's message.
  QSqlDatabase& Database();
  bool Connected() const;
  void Disconnect();

private:
  TKelSQLDriver FDriver = TKelSQLDriver::sdSQLite;
  QString FDatabaseName, FHostName, FUserName;
  int FPort = 0;
  QString FConnectionName;
  QSqlDatabase FDatabase;
};

// A statement without the blanks and semicolons a user may end it with.
QString StatementText(QString Text);

// Name as one identifier of SQLite and PostgreSQL, whatever it holds.
QString QuoteSQLIdentifier(const QString& Name);

// Reads "sqlite:FILE" and "postgresql://[user@][host][:port]/database[?host=socketdir]"
// into Connection; false for any other text.
bool SetConnectionFromURL(TKelSQLConnection& Connection, const QString& URL);

// The rows of a SELECT of the user's: run as written on SQLite, and on PostgreSQL
// as the inner query of a SELECT inside a read-only transaction.
class TKelSQLDataSet : public TKelDataSet {
  KEL_CLASS_INFO()
public:
  explicit TKelSQLDataSet(TComponent* AOwner = nullptr);
  ~TKelSQLDataSet() override;

  TKelSQLConnection* Connection() const { return FConnection.Get(); }
  void SetConnection(TKelSQLConnection* Value);
  // The statement the rows come from.
  virtual QString SelectText() = 0;
  // The driver's type of a column of the open data set (invalid when unknown).
  QMetaType FieldType(const QString& Name) const;

protected:
  QStringList InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst(std::vector<QVariant>& Record) override;
  bool InternalNext(std::vector<QVariant>& Record) override;
  bool CanOpen() const override { return FConnection; }
  // Ends the running statement, so that the database's readers' lock does not
  // keep other connections from writing; the next move runs it again.
  void InternalRest() override;

private:
  void Execute();
  bool Fetch(std::vector<QVariant>& Record);
  TComponentRef<TKelSQLConnection> FConnection;
  std::unique_ptr<QSqlQuery> FQuery;
  std::vector<std::pair<QString, QMetaType>> FTypes;
  bool FFresh = false;   // executed and not yet moved
  bool FRunning = false; // the statement runs and stands on the current record
};

class TKelQuery : public TKelSQLDataSet {
  KEL_CLASS_INFO()
public:
  using TKelSQLDataSet::TKelSQLDataSet;
  const QString& SQL() const { return FSQL; }
  // A different text reopens an open query.
  void SetSQL(const QString& Value);
  QString SelectText() override { return FSQL; }

private:
  QString FSQL;
};

class TKelTable : public TKelSQLDataSet {
  KEL_CLASS_INFO()
public:
  using TKelSQLDataSet::TKelSQLDataSet;
  const QString& TableName() const { return FTableName; }
  void SetTableName(const QString& Value);
  // All rows of the table, its name quoted.
  QString SelectText() override;

private:
  QString FTableName;
};

// Runs one statement on a writable connection (tests and benchmarks fill their
// tables with it); errors raise EDatabaseError with the driver's message.
void ExecuteSQL(QSqlDatabase& Database, const QString& Statement);

} // namespace plotiva
