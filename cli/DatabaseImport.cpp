// plotiva import for databases: a SQLite file or a PostgreSQL server, a query or
// a table, one series bound by its label and value fields (with the grouping
// prefixes), or a cross-tab of series per group.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "core/Exceptions.h"
#include "db/CrossTabSource.h"
#include "db/DBChart.h"
#include "db/Registration.h"
#include "db/SqlDataSet.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "tools/Registration.h"

#include <QFileInfo>

namespace plotiva::cli {

namespace {

// The address counts as a database only when it starts with one of the three schemes, compared
// ignoring case. For example "SQLite:sales.db" qualifies, but "sales.db" does not and is left to
// the other import kinds.
bool IsDatabaseAddress(const QString& Text) {
  for (const char* Scheme : {"sqlite:", "postgresql://", "postgres://"})
    if (Text.startsWith(QString::fromLatin1(Scheme), Qt::CaseInsensitive)) return true;
  return false;
}

// "GROUP,LABEL,VALUE": the fields of a cross-tab; LABEL and GROUP may be empty.
QStringList ParseCrossTab(const QString& Text) {
  // Every comma splits, so "region,,amount" gives group "region", an empty label and value
  // "amount". A field name holding a comma yields more than three parts and is rejected.
  const QStringList Parts = Text.split(u',');
  if (Parts.size() != 3 || Parts[2].trimmed().isEmpty())
    throw EUsageError(
        QStringLiteral("bad --cross-tab '%1', expected GROUP,LABEL,VALUE").arg(Quoted(Text)));
  return {Parts[0].trimmed(), Parts[1].trimmed(), Parts[2].trimmed()};
}

// These are the usage rules of a database import, checked before anything is opened or registered,
// so bad options fail before any connection is made.
void CheckOptions(const TArguments& Parsed) {
  const bool Query = Parsed.Has(QStringLiteral("--query"));
  // Equal flags mean both options were given or neither was. Either way exactly one of them is
  // required.
  if (Query == Parsed.Has(QStringLiteral("--table")))
    throw EUsageError(QStringLiteral("a database needs either --query SQL or --table NAME"));
  const bool CrossTab = Parsed.Has(QStringLiteral("--cross-tab"));
  if (CrossTab && (Parsed.Has(QStringLiteral("--label")) || Parsed.Has(QStringLiteral("--value"))))
    throw EUsageError(QStringLiteral("--cross-tab takes neither --label nor --value"));
  // Without a cross-tab the series needs a value field. The label field stays optional.
  if (!CrossTab && !Parsed.Has(QStringLiteral("--value")))
    throw EUsageError(QStringLiteral("a database needs --value FIELD or --cross-tab"));
  if (Parsed.Has(QStringLiteral("--count")) && !CrossTab)
    throw EUsageError(QStringLiteral("--count needs --cross-tab"));
}

} // namespace

std::vector<TOptionDef> DatabaseImportOptionDefs() {
  return {{QStringLiteral("--query"), QString(), QStringLiteral("SQL")},
          {QStringLiteral("--table"), QString(), QStringLiteral("NAME")},
          {QStringLiteral("--label"), QString(), QStringLiteral("[#PERIOD#]FIELD")},
          {QStringLiteral("--value"), QString(), QStringLiteral("[#FUNCTION#]FIELD[;FIELD...]")},
          {QStringLiteral("--cross-tab"), QString(), QStringLiteral("GROUP,LABEL,VALUE")},
          {QStringLiteral("--count")}};
}

std::optional<int> RunDatabaseImport(const TArguments& Parsed, TCommandContext& Context) {
  // Anything but a single database address means this is not a database import. Any option of this
  // module is then a usage error; otherwise nullopt lets the caller try another kind of source.
  if (Parsed.Positional().size() != 1 || !IsDatabaseAddress(Parsed.Positional().first())) {
    for (const TOptionDef& Option : DatabaseImportOptionDefs())
      if (Parsed.Has(Option.Long))
        throw EUsageError(QStringLiteral("%1 needs a database (sqlite:FILE or postgresql://...)")
                              .arg(Option.Long));
    return std::nullopt;
  }
  CheckOptions(Parsed);
  // The output is resolved before the library is started, so a bad output option also fails early.
  const TImportOutput Output = ImportOutput(Parsed);
  // These registrations come before the chart and its components are made, so the database and
  // data source classes are known to them and to a saved document.
  StartChartLibrary();
  RegisterTools();
  RegisterDataSourceClasses();
  RegisterDatabaseClasses();
  // The connection, data set and cross-tab below are each created with the chart as their owner
  // argument.
  TDBChart Chart;
  Chart.SetName(QStringLiteral("DBChart1"));
  Chart.SetBounds(Output.Size.Width, Output.Size.Height);
  auto* Connection = new TKelSQLConnection(&Chart);
  Connection->SetName(QStringLiteral("Connection1"));
  if (!SetConnectionFromURL(*Connection, Parsed.Positional().first()))
    throw EUsageError(
        QStringLiteral("bad database address '%1'").arg(Quoted(Parsed.Positional().first())));
  // A linked document finds its file from any folder.
  if (Connection->Driver() == TKelSQLDriver::sdSQLite && QFileInfo::exists(Connection->DatabaseName()))
    Connection->SetDatabaseName(QFileInfo(Connection->DatabaseName()).absoluteFilePath());
  TKelSQLDataSet* Data = nullptr;
  // --query takes the query path. Otherwise CheckOptions has ensured --table was given, so its
  // value is always set here.
  if (const auto SQL = Parsed.Value(QStringLiteral("--query"))) {
    auto* Query = new TKelQuery(&Chart);
    Query->SetSQL(*SQL);
    Data = Query;
  } else {
    auto* Table = new TKelTable(&Chart);
    Table->SetTableName(*Parsed.Value(QStringLiteral("--table")));
    Data = Table;
  }
  Data->SetName(QStringLiteral("DataSet1"));
  Data->SetConnection(Connection);
  // The series class comes from --series, or is TBarSeries by default. With -1 samples the series
  // starts with no points, and its values come from the data set.
  TChartSeries& Series = AddSeriesOfClass(
      Chart, Parsed.Value(QStringLiteral("--series")).value_or(QStringLiteral("TBarSeries")), -1);
  // These are the components WriteImported receives as Sources; a cross-tab is added to them
  // below.
  std::vector<TComponent*> Sources{Connection, Data};
  if (const auto Fields = Parsed.Value(QStringLiteral("--cross-tab"))) {
    const QStringList Parts = ParseCrossTab(*Fields);
    auto* CrossTab = new TDBCrossTabSource(&Chart);
    CrossTab->SetName(QStringLiteral("CrossTab1"));
    CrossTab->SetGroupField(Parts[0]);
    CrossTab->SetLabelField(Parts[1]);
    CrossTab->SetValueField(Parts[2]);
    // --count makes the group formula a count in place of the default.
    if (Parsed.Has(QStringLiteral("--count"))) CrossTab->SetFormula(TGroupFormula::gfCount);
    CrossTab->SetDataSet(Data);
    CrossTab->SetSeries(&Series);
    // The data set is opened only after the cross-tab knows its fields, data set and series, and
    // before the cross-tab is activated.
    Data->Open();
    CrossTab->SetActive(true);
    Sources.push_back(CrossTab);
  } else {
    // With no --label the labels source is empty. The value source may carry the "#FUNCTION#"
    // prefix and several ';'-separated fields, as the option's usage shows.
    Series.SetXLabelsSource(Parsed.Value(QStringLiteral("--label")).value_or(QString()));
    Series.MandatoryValueList().SetValueSource(*Parsed.Value(QStringLiteral("--value")));
    // The data set is opened before it becomes the series' data source.
    Data->Open();
    Series.SetDataSource(Data);
  }
  return WriteImported(Chart, Sources, Output, Parsed, Context);
}

} // namespace plotiva::cli
