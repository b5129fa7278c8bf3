// Binding strings of database-bound series over records in memory. The input is
// split at NUL bytes: the label source, the value source, the colour source, the
// positions' source, then one record per part with the fields label, value,
// date and color separated by commas (a number where one reads, empty for null).
// Each series is filled walking every record and from the current record through
// a link, and the GROUP BY statement the strings would send to each database is
// built.
#include "FuzzSupport.h"
#include "db/DBChart.h"
#include "db/ServerGrouping.h"
#include "series/BarSeries.h"

namespace {

using namespace plotiva;

QVariant FieldValue(const QString& Text) {
  if (Text.isEmpty()) return QVariant();
  bool Number = false;
  const double Value = Text.toDouble(&Number);
  return Number ? QVariant(Value) : QVariant(Text);
}

void Bind(TChartSeries& Series, const QStringList& Strings, TComponent& Source) {
  Series.SetXLabelsSource(Strings.value(0));
  Series.MandatoryValueList().SetValueSource(Strings.value(1));
  Series.SetColorSource(Strings.value(2));
  Series.NotMandatoryValueList().SetValueSource(Strings.value(3));
  Series.SetDataSource(&Source);
}

void BuildStatements(const QStringList& Strings) {
  const TSourcePrefix Label = SplitSourcePrefix(Strings.value(0));
  for (const TKelSQLDriver Driver : {TKelSQLDriver::sdSQLite, TKelSQLDriver::sdPostgreSQL})
    for (const QMetaType Type : {QMetaType(QMetaType::QString), QMetaType(QMetaType::Double),
                                 QMetaType(QMetaType::QDateTime), QMetaType()}) {
      TServerGroupRequest Request;
      Request.Driver = Driver;
      Request.Select = Strings.value(4);
      Request.LabelField = Label.Rest;
      Request.LabelType = Type;
      Request.DateGroup = DateGroupOf(Label.Word);
      Request.ValueField = SourceFieldNames(Strings.value(1)).value(0);
      Request.ValueType = Type;
      (void)ServerGroupStatement(Request);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool Started = [] {
    fuzz::EnsureGuiApplication();
    SetKelFormatSettings(TKelFormatSettings::English());
    return true;
  }();
  (void)Started;
  const QStringList Parts = fuzz::PartsOf(Data, Size);
  const QStringList Strings = Parts.mid(0, 4);
  BuildStatements(Parts);
  TDBChart Chart;
  auto* Records = new TKelMemoryDataSet(&Chart);
  Records->SetFieldNames({QStringLiteral("label"), QStringLiteral("value"), QStringLiteral("date"),
                          QStringLiteral("color")});
  for (const QString& Line : Parts.mid(4).mid(0, 64)) {
    const QStringList Fields = Line.split(u',');
    std::vector<QVariant> Record;
    for (int i = 0; i < 4; ++i)
      Record.push_back(FieldValue(Fields.value(i)));
    Records->AppendRecord(std::move(Record));
  }
  Records->Open();
  auto* Link = new TKelDataSource(&Chart);
  Link->SetDataSet(Records);
  // Y and X mandatory series, each over every record and the current one.
  for (const bool Horizontal : {false, true})
    for (TComponent* Source : {static_cast<TComponent*>(Records), static_cast<TComponent*>(Link)}) {
      TChartSeries* Series = Horizontal ? static_cast<TChartSeries*>(new THorizBarSeries(&Chart))
                                        : new TBarSeries(&Chart);
      Chart.AddSeries(Series);
      try {
        Bind(*Series, Strings, *Source);
      } catch (const EKelError&) {
        // Missing fields are refused with their message.
      }
    }
  try {
    Records->Next();
    Chart.RefreshData();
  } catch (const EKelError&) {
  }
  return 0;
}
