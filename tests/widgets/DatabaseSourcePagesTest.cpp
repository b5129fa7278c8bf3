// The database sources' editor pages as a user works them, in a real X server,
// over a SQLite file: choosing a data set and its fields, a new query typed in,
// grouping per label and per month, the current record's fields, the cross-tab
// source, and the chart editor's data-source page choosing among them. Expected
// points are worked out by hand from the four orders below.
#include "editors/DatabaseSourceEditors.h"
#include "core/Settings.h"
#include "db/CrossTabSource.h"
#include "db/DBChart.h"
#include "db/DBSources.h"
#include "db/Registration.h"
#include "db/SqlDataSet.h"
#include "editors/ChartEditor.h"
#include "editors/ChartEditorPages.h"
#include "engine/Format.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "series/BarSeries.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

using TPoints = std::vector<std::pair<QString, double>>;

// Builds one (label, value) pair per point, with the value taken from the mandatory value list at
// the same index, so a test can compare a whole series with one expected list.
TPoints PointsOf(const TChartSeries& S) {
  TPoints Result;
  for (int i = 0; i < S.Count(); ++i)
    Result.emplace_back(S.XLabel(i), S.MandatoryValueList().Value(i));
  return Result;
}

// The page of type T inside Widget (the pages carry no meta-object of their own).
template <class T> T* PageIn(const QWidget& Widget) {
  // Searches every descendant, not only direct children, and returns the first match in
  // findChildren's order, or nullptr when there is none.
  for (QWidget* Child : Widget.findChildren<QWidget*>())
    if (auto* Page = dynamic_cast<T*>(Child)) return Page;
  return nullptr;
}

class DatabaseSourcePages : public ::testing::Test {
protected:
  // Runs once, before the first test of the suite, so every test below shares these registrations.
  static void SetUpTestSuite() {
    StartChartLibrary(5);
    RegisterTools();
    RegisterDataSourceClasses();
    RegisterDatabaseClasses();
  }
  void SetUp() override {
    // Each test starts from the English format settings, whatever an earlier test set.
    SetKelFormatSettings(TKelFormatSettings::English());
    // The database file lives in the fixture's temporary directory, so each test gets a fresh
    // file, which is deleted along with Dir.
    Path = Dir.filePath(QStringLiteral("orders.db"));
    {
      // The connection named "w" is used only to write the table. The enclosing block ends the
      // QSqlDatabase handle before removeDatabase is called below, because Qt warns when a
      // connection is removed while a handle to it still exists.
      QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("w"));
      Db.setDatabaseName(Path);
      ASSERT_TRUE(Db.open());
      ExecuteSQL(Db, "CREATE TABLE orders (region TEXT, month TEXT, order_date TEXT, "
                     "amount REAL, tax REAL)");
      // Worked totals that the tests rely on: North 10 + 7 = 17, South 5 and East 2. Jan and Feb
      // have two orders each, and "amount > 4" keeps 10, 5 and 7.
      ExecuteSQL(Db, "INSERT INTO orders VALUES ('North', 'Jan', '2024-01-10', 10, 1), "
                     "('South', 'Jan', '2024-01-20', 5, 0.5), "
                     "('North', 'Feb', '2024-02-03', 7, 0.7), "
                     "('East', 'Feb', '2024-02-14', 2, 0.25)");
      Db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("w"));
    Chart.SetView3D(false);
    // The connection and the query take the chart as their parent, and nothing opens them here.
    // The names matter: the dataset box shows "Query1", and the new-query test expects the next
    // components to be "Query2" and "Connection2".
    auto* Connection = new TKelSQLConnection(&Chart);
    Connection->SetName(QStringLiteral("Connection1"));
    Connection->SetDatabaseName(Path);
    Orders = new TKelQuery(&Chart);
    Orders->SetName(QStringLiteral("Query1"));
    Orders->SetConnection(Connection);
    Orders->SetSQL(QStringLiteral("SELECT * FROM orders"));
    // The series, like the query, is owned by the chart, so the raw pointers below are never
    // deleted by the fixture.
    Series = new TBarSeries(&Chart);
    Series->SetName(QStringLiteral("Series1"));
    Chart.AddSeries(Series);
  }
  // Shows the page, keeps a picture of it, and collects its errors.
  void Show(TSourceEditorPage& Page, const QString& Picture) {
    // Installed before the page shows, so every error the page reports lands in Errors, which the
    // tests compare as a whole list.
    Page.ShowError = [this](const QString& Message) { Errors << Message; };
    Page.resize(440, 420);
    Page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
    Page.grab().save(test::TestOutputPath(Picture));
  }

  // Members are destroyed in reverse order, so Chart, with its connection, goes before Dir removes
  // the database file.
  QTemporaryDir Dir;
  QString Path;
  TDBChart Chart;
  TKelQuery* Orders = nullptr;
  TBarSeries* Series = nullptr;
  QStringList Errors;
};

} // namespace

TEST_F(DatabaseSourcePages, DatasetPageBindsFieldsOfTheChosenDataSet) {
  TDBDataSetEditor Page(*Series);
  Show(Page, QStringLiteral("db-dataset-page.png"));
  EXPECT_EQ(Page.DataSetBox()->currentText(), "Query1");
  // The fields come from the data set; the value lists follow the series.
  ASSERT_EQ(Page.ValueBoxes().size(), 2u);
  QStringList Offered;
  for (int i = 0; i < Page.LabelsBox()->count(); ++i)
    Offered << Page.LabelsBox()->itemText(i);
  // The empty first entry means no label field; the five columns then follow in table order.
  EXPECT_EQ(Offered, (QStringList{"", "region", "month", "order_date", "amount", "tax"}));
  // No value field: refused with a message, nothing bound.
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(Errors, QStringList{"Choose the field of the Bar values"});
  EXPECT_EQ(Series->DataSource(), nullptr);
  Page.LabelsBox()->setCurrentText("region");
  Page.ValueBoxes()[1]->setCurrentText("amount");
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(Series->DataSource(), Orders);
  EXPECT_EQ(Series->XLabelsSource(), "region");
  EXPECT_EQ(Series->MandatoryValueList().ValueSource(), "amount");
  // The dataset page does no grouping, so each row becomes one point in table order, and "North"
  // appears twice.
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"North", 10}, {"South", 5}, {"North", 7}, {"East", 2}}));
  // A page opened again shows the binding.
  TDBDataSetEditor Again(*Series);
  EXPECT_EQ(Again.LabelsBox()->currentText(), "region");
  EXPECT_EQ(Again.ValueBoxes()[1]->currentText(), "amount");
}

TEST_F(DatabaseSourcePages, ANewQueryTypedInJoinsTheDocument) {
  TDBDataSetEditor Page(*Series);
  Show(Page, QStringLiteral("db-new-query-page.png"));
  // setCurrentIndex alone never emits activated, which Qt sends only for user choices, so the
  // signal is emitted by hand.
  Page.DataSetBox()->setCurrentIndex(Page.DataSetBox()->findText("(new query)"));
  emit Page.DataSetBox()->activated(Page.DataSetBox()->currentIndex());
  EXPECT_TRUE(Page.SQLEdit()->isEnabled());
  // An address with an unrecognised scheme is refused with one error and creates no "Query2"; the
  // "sqlite:" prefix is accepted next.
  Page.DatabaseEdit()->setText("postgres-or-so:" + Path);
  Page.SQLEdit()->setText("SELECT region, amount FROM orders WHERE amount > 4");
  QTest::mouseClick(Page.OpenButton(), Qt::LeftButton);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].startsWith("Database address 'postgres-or-so:")) << Errors[0].toStdString();
  EXPECT_EQ(Chart.FindComponent("Query2"), nullptr);
  Page.DatabaseEdit()->setText("sqlite:" + Path);
  QTest::mouseClick(Page.OpenButton(), Qt::LeftButton);
  EXPECT_EQ(Errors.size(), 1);
  EXPECT_EQ(Page.DataSetBox()->currentText(), "Query2");
  // The new query selects two columns, so the labels offer the empty entry plus region and amount.
  EXPECT_EQ(Page.LabelsBox()->count(), 3); // none, region, amount
  Page.LabelsBox()->setCurrentText("region");
  Page.ValueBoxes()[1]->setCurrentText("amount");
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(Series->DataSource(), Chart.FindComponent("Query2"));
  EXPECT_NE(Chart.FindComponent("Connection2"), nullptr);
  // "amount > 4" keeps 10, 5 and 7 and drops East's 2.
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"North", 10}, {"South", 5}, {"North", 7}}));
}

TEST_F(DatabaseSourcePages, SummaryPageGroupsPerLabelAndPerMonth) {
  TDBSummaryEditor Page(*Series);
  Show(Page, QStringLiteral("db-summary-page.png"));
  Page.ValueBox()->setCurrentText("amount");
  Page.GroupBox()->setCurrentText("region");
  // The expected strings put the choices into the sources: "#SORTASC#region" and "#SUM#amount".
  // The sums are East 2, North 17 and South 5, in label order.
  Page.PeriodBox()->setCurrentIndex(Page.PeriodBox()->findText("Ascending"));
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Series->XLabelsSource(), "#SORTASC#region");
  EXPECT_EQ(Series->MandatoryValueList().ValueSource(), "#SUM#amount");
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"East", 2}, {"North", 17}, {"South", 5}}));

  // Counting needs no value field, so the value source becomes "#COUNT#". Grouping order_date by
  // month gives Jan (the 10th and the 20th) = 2 and Feb (the 3rd and the 14th) = 2.
  Page.FunctionBox()->setCurrentIndex(Page.FunctionBox()->findText("Count"));
  Page.ValueBox()->setCurrentText(QString());
  Page.GroupBox()->setCurrentText("order_date");
  Page.PeriodBox()->setCurrentIndex(Page.PeriodBox()->findText("Month"));
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(Series->XLabelsSource(), "#MONTH#order_date");
  EXPECT_EQ(Series->MandatoryValueList().ValueSource(), "#COUNT#");
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"01/24", 2}, {"02/24", 2}}));
  // Opened again, the page reads the strings back.
  TDBSummaryEditor Again(*Series);
  EXPECT_EQ(Again.FunctionBox()->currentText(), "Count");
  EXPECT_EQ(Again.GroupBox()->currentText(), "order_date");
  EXPECT_EQ(Again.PeriodBox()->currentText(), "Month");
}

TEST_F(DatabaseSourcePages, SingleRecordPageShowsTheCheckedFieldsOfTheCurrentRecord) {
  TDBSingleRecordEditor Page(*Series);
  Show(Page, QStringLiteral("db-single-record-page.png"));
  // With no field checked, Apply is refused with its message.
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(Errors, QStringList{"Check the fields of the values"});
  // All five columns of orders are offered as values.
  ASSERT_EQ(Page.ValuesList()->count(), 5);
  for (const char* Name : {"amount", "tax"})
    Page.ValuesList()->findItems(QString::fromLatin1(Name), Qt::MatchExactly)[0]->setCheckState(
        Qt::Checked);
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  auto* Link = dynamic_cast<TKelDataSource*>(Series->DataSource());
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(Link->DataSet(), Orders);
  // The checked fields are joined with ";". Each becomes a point labelled by its field name, with
  // the current record's value: first row, amount 10 and tax 1.
  EXPECT_EQ(Series->MandatoryValueList().ValueSource(), "amount;tax");
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"amount", 10}, {"tax", 1}}));
  // The link follows the current record.
  Orders->Next();
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"amount", 5}, {"tax", 0.5}}));
}

TEST_F(DatabaseSourcePages, CrossTabPageMakesASeriesPerGroup) {
  TDBCrossTabEditor Page(*Series);
  Show(Page, QStringLiteral("db-crosstab-page.png"));
  Page.GroupFieldBox()->setCurrentText("region");
  Page.LabelFieldBox()->setCurrentText("month");
  Page.ValueFieldBox()->setCurrentText("amount");
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  // There is one series per region, in the order regions first appear: the existing series takes
  // North and two are added. A region with no order in a month gets 0, so South shows Feb 0 and
  // East shows Jan 0.
  ASSERT_EQ(Chart.SeriesCount(), 3);
  EXPECT_EQ(Series->Title(), "North");
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"Jan", 10}, {"Feb", 7}}));
  EXPECT_EQ(Chart.Series(1)->Title(), "South");
  EXPECT_EQ(PointsOf(*Chart.Series(1)), (TPoints{{"Jan", 5}, {"Feb", 0}}));
  EXPECT_EQ(Chart.Series(2)->Title(), "East");
  EXPECT_EQ(PointsOf(*Chart.Series(2)), (TPoints{{"Jan", 0}, {"Feb", 2}}));
  // Counting instead: the page edits the source it bound.
  TDBCrossTabEditor Again(*Series);
  EXPECT_EQ(&Again.Source(), Series->DataSource());
  EXPECT_EQ(Again.GroupFieldBox()->currentText(), "region");
  // This page was not passed through Show, so its error sink is installed by hand.
  Again.ShowError = [this](const QString& Message) { Errors << Message; };
  // Each region and month pair has exactly one order, so counting gives 1 wherever the sums had a
  // value.
  Again.FormulaBox()->setCurrentIndex(1);
  Again.Apply();
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"Jan", 1}, {"Feb", 1}}));
}

TEST_F(DatabaseSourcePages, ChartEditorChoosesAmongTheDatabaseSources) {
  // The summary binding is set directly on the series, so the editor has to recognise the summary
  // source class on its own.
  Series->SetXLabelsSource("region");
  Series->MandatoryValueList().SetValueSource("#SUM#amount");
  Orders->Open();
  Series->SetDataSource(Orders);
  TMemorySettings Settings;
  TChartEditor Editor(Settings);
  Editor.Chart = &Chart;
  const std::unique_ptr<TChartEditForm> Form = Editor.CreateForm();
  Form->resize(760, 560);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->SelectSeries(Series);
  Form->EditSelectedSeries(QStringLiteral("Data Source"));
  TSeriesEditor* SeriesEditor = Form->SeriesEditor();
  ASSERT_TRUE(SeriesEditor);
  QComboBox* Sources = SeriesEditor->SourceBox();
  // The summary's own page shows the binding.
  EXPECT_EQ(Sources->currentData().toString(), "TDBChartSummarySource");
  auto* Summary = PageIn<TDBSummaryEditor>(*SeriesEditor);
  ASSERT_TRUE(Summary);
  EXPECT_EQ(Summary->GroupBox()->currentText(), "region");
  Form->grab().save(test::TestOutputPath("db-editor-summary.png"));

  // Choosing "Dataset" shows its page; the series changes only when it applies.
  const int Dataset = Sources->findData("TDBChartDataSetSource");
  // findData returns -1 when no entry matches.
  ASSERT_GE(Dataset, 0);
  Sources->setCurrentIndex(Dataset);
  emit Sources->activated(Dataset);
  Sources = SeriesEditor->SourceBox();
  EXPECT_EQ(Sources->currentData().toString(), "TDBChartDataSetSource");
  auto* Page = PageIn<TDBDataSetEditor>(*SeriesEditor);
  ASSERT_TRUE(Page);
  // Switching pages alone leaves the series' summary binding untouched.
  EXPECT_EQ(Series->MandatoryValueList().ValueSource(), "#SUM#amount");
  Page->LabelsBox()->setCurrentText("month");
  Page->ValueBoxes()[1]->setCurrentText("tax");
  Form->grab().save(test::TestOutputPath("db-editor-dataset.png"));
  Page->ShowError = [this](const QString& Message) { Errors << Message; };
  EXPECT_TRUE(Page->ApplyButton()->isEnabled());
  Page->Apply();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  // Without grouping, the four rows give month labels with their tax values: Jan 1, Jan 0.5, Feb
  // 0.7 and Feb 0.25.
  EXPECT_EQ(PointsOf(*Series), (TPoints{{"Jan", 1}, {"Jan", 0.5}, {"Feb", 0.7}, {"Feb", 0.25}}));
  EXPECT_EQ(CurrentSeriesSourceClass(*Series), &TDBChartDataSetSource::StaticClassInfo());
  Form->accept();
}
