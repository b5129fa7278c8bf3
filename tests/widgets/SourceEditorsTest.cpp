// The XML and expression sources' editor pages as a user works them, in a real X
// server, and the Data Sources tab of the main window that offers them.
#include "editors/SourceEditors.h"
#include "app/MainForm.h"
#include "core/Settings.h"
#include "db/Registration.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/ExpressionSource.h"
#include "io/Registration.h"
#include "io/TextSource.h"
#include "io/XMLSource.h"
#include "series/LineSeries.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "tools/Registration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

const QString Sales =
    QStringLiteral("<chart>\n<series title=\"Costs\"><points><point Y=\"1\"/></points></series>\n"
                   "<series title=\"Sales\"><points>\n<point text=\"Jan\" Y=\"10\"/>\n"
                   "<point text=\"Feb\" Y=\"12\"/>\n</points></series>\n</chart>");

class SourceEditors : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(5);
    RegisterTools();
    RegisterDataSourceClasses();
    RegisterDatabaseClasses();
  }
  SourceEditors() {
    Chart.SetView3D(false);
    Series = new TLineSeries(&Chart);
    Series->SetName(QStringLiteral("Series1"));
    Chart.AddSeries(Series);
  }
  // Shows the page and keeps a picture of it to look at.
  void Show(QWidget& Page, const QString& Picture) {
    Page.resize(420, 380);
    Page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
    // Clicks give the focus only in the active window.
    Page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Page));
    Page.grab().save(test::TestOutputPath(Picture));
  }
  TChart Chart;
  TLineSeries* Series;
};

} // namespace

TEST_F(SourceEditors, XMLPageLoadsTypedTextAndFiles) {
  TXMLSourceEditor Page(*Series);
  QStringList Errors;
  Page.ShowError = [&](const QString& Message) { Errors << Message; };
  Show(Page, QStringLiteral("xml-source-page.png"));
  EXPECT_EQ(Page.Pages()->tabText(0), "XML Data");
  EXPECT_EQ(Page.Pages()->tabText(1), "Options");
  EXPECT_TRUE(Page.FileButton()->isChecked());
  EXPECT_EQ(Page.ValueSourceEdit()->text(), "Y");
  // The series does not use the source yet.
  EXPECT_TRUE(Page.ApplyButton()->isEnabled());

  // Typing into the memo chooses "Manual".
  QTest::mouseClick(Page.TextMemo()->viewport(), Qt::LeftButton);
  EXPECT_TRUE(Page.ManualButton()->isChecked());
  Page.TextMemo()->setPlainText(Sales);
  // The series list fills from the typed text when it drops down.
  Page.Pages()->setCurrentIndex(1);
  Page.SeriesBox()->showPopup();
  Page.SeriesBox()->hidePopup();
  ASSERT_EQ(Page.SeriesBox()->count(), 2);
  Page.SeriesBox()->setCurrentIndex(1);
  Page.grab().save(test::TestOutputPath(QStringLiteral("xml-source-options.png")));
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Series->DataSource(), &Page.Source());
  EXPECT_EQ(Page.Source().SeriesNode(), "Sales");
  ASSERT_EQ(Series->Count(), 2);
  EXPECT_EQ(Series->YValue(1), 12);
  EXPECT_EQ(Series->XLabel(0), "Jan");
  EXPECT_FALSE(Page.ApplyButton()->isEnabled());
  EXPECT_TRUE(Page.ActiveBox()->isChecked());

  // A file: entering the file edit chooses "File"; the typed text is not kept.
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("one.xml"));
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("<series title=\"Sales\"><points><point Y=\"7\"/></points></series>");
  }
  Page.Pages()->setCurrentIndex(0);
  QTest::mouseClick(Page.FileEdit(), Qt::LeftButton);
  EXPECT_TRUE(Page.FileButton()->isChecked());
  Page.AskFileName = [&] { return Path; };
  Page.FileEdit()->setText(Path);
  // A changed file name empties the series list.
  EXPECT_EQ(Page.SeriesBox()->count(), 0);
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(Page.Source().XML().isEmpty());
  EXPECT_EQ(Page.Source().FileName(), Path);
  ASSERT_EQ(Series->Count(), 1);
  EXPECT_EQ(Series->YValue(0), 7);

  // A failing load is shown, and "&Apply" stays enabled.
  Page.FileEdit()->setText(Dir.filePath(QStringLiteral("missing.xml")));
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Errors[0], "Plotiva XML: Cannot load " + Dir.filePath(QStringLiteral("missing.xml")));
  EXPECT_TRUE(Page.ApplyButton()->isEnabled());
}

TEST_F(SourceEditors, ExpressionPageAppliesAndShowsItsSource) {
  QStringList Errors;
  {
    TExpressionSourceEdit Page(*Series);
    Page.ShowError = [&](const QString& Message) { Errors << Message; };
    Show(Page, QStringLiteral("expression-source-page.png"));
    EXPECT_EQ(Page.ValueEdit()->text(), "sin( x )");
    EXPECT_EQ(Page.FromEdit()->text(), "0");
    EXPECT_EQ(Page.ToEdit()->text(), "359");
    EXPECT_EQ(Page.StepEdit()->text(), "5");
    EXPECT_TRUE(Page.ApplyButton()->isEnabled());
    QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
    EXPECT_TRUE(Errors.isEmpty());
    ASSERT_EQ(Series->Count(), 72);
    EXPECT_EQ(Series->YValue(6), 0.5);
    EXPECT_FALSE(Page.ApplyButton()->isEnabled());
  }
  // The page of a series that has the source shows its values.
  TExpressionSourceEdit Page(*Series);
  Page.ShowError = [&](const QString& Message) { Errors << Message; };
  Show(Page, QStringLiteral("expression-source-page-again.png"));
  EXPECT_EQ(&Page.Source(), Series->DataSource());
  EXPECT_FALSE(Page.ApplyButton()->isEnabled());
  EXPECT_EQ(Page.ValueEdit()->text(), "sin( x )");
  EXPECT_EQ(Page.ToEdit()->text(), "359");
  QTest::keyClicks(Page.ValueEdit(), QStringLiteral("*2"));
  EXPECT_TRUE(Page.ApplyButton()->isEnabled());
  Page.ToEdit()->setText(QStringLiteral("90"));
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  ASSERT_EQ(Series->Count(), 18);
  EXPECT_EQ(Series->YValue(6), 1); // 2 sin 30
  // Errors are shown and change nothing.
  Page.ValueEdit()->setText(QStringLiteral("foo(x)"));
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  Page.ValueEdit()->setText(QStringLiteral("x"));
  Page.StepEdit()->setText(QStringLiteral("abc"));
  QTest::mouseClick(Page.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(Errors,
            QStringList({"Wrong expression.", "'abc' is not a valid floating point value"}));
  EXPECT_EQ(Page.Source().Expression(), "sin( x )*2");
  EXPECT_EQ(Series->Count(), 18);
}

TEST_F(SourceEditors, BindingReleasesThePreviousSource) {
  auto* Text = new TSeriesTextSource(Series);
  Text->SetName(QStringLiteral("Text1"));
  Text->SetSeries(Series);
  ASSERT_EQ(Series->DataSource(), Text);
  // Bound, the new source belongs to the series.
  auto* Formula = new TKelExpressionSource;
  Formula->SetName(QStringLiteral("Formula1"));
  BindSourceToSeries(*Formula, *Series);
  EXPECT_EQ(Series->DataSource(), Formula);
  EXPECT_EQ(Formula->Series(), Series);
  EXPECT_EQ(Formula->Owner(), Series);
  // The series owned the text source: it is gone.
  EXPECT_EQ(Series->FindComponent(QStringLiteral("Text1")), nullptr);
  // A page that made a source and never applied frees it.
  auto* Other = new TLineSeries(&Chart);
  Chart.AddSeries(Other);
  {
    TXMLSourceEditor Page(*Other);
    EXPECT_EQ(Page.Source().Owner(), Other);
  }
  EXPECT_EQ(Other->ComponentCount(), 0);
}

TEST_F(SourceEditors, DataSourcesTabOffersThePages) {
  TMemorySettings Settings;
  test::TScriptedPrompts Prompts;
  TMainForm Form(Settings, &Prompts);
  Form.resize(1000, 700);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QMenu* Add = Form.SourceAddMenu();
  ASSERT_TRUE(Add);
  emit Add->aboutToShow();
  QStringList Offered;
  for (QAction* Action : Add->actions())
    Offered << Action->text();
  // The window's chart reads databases too, as the program registers their sources.
  EXPECT_EQ(Offered, QStringList({"XML file", "Expression", "Excel", "Dataset", "Single Record",
                                  "Summary", "CrossTab"}));
  Add->actions().at(1)->trigger();
  QDialog* Dialog = Form.SourceDialog();
  ASSERT_TRUE(Dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog));
  auto* Page = Dialog->findChild<TExpressionSourceEdit*>();
  ASSERT_TRUE(Page);
  Page->ValueEdit()->setText(QStringLiteral("x*x/100"));
  Page->StepEdit()->setText(QStringLiteral("10"));
  Dialog->grab().save(test::TestOutputPath(QStringLiteral("data-sources-dialog.png")));
  QTest::mouseClick(Page->ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join(u'\n').toStdString();
  TChartSeries& First = *Form.Document().Chart().Series(0);
  ASSERT_EQ(First.Count(), 36);
  EXPECT_EQ(First.YValue(35), 1225); // 350 * 350 / 100
  ASSERT_EQ(Form.DataSourceList()->count(), 1);
  EXPECT_EQ(Form.DataSourceList()->item(0)->text(), "ExpressionSource1");
  QTest::qWait(50);
  Form.grab().save(test::TestOutputPath(QStringLiteral("data-sources-applied.png")));
  // "Edit..." opens the page of the listed source.
  Dialog->close();
  Form.DataSourceList()->setCurrentRow(0);
  QToolButton* Edit = nullptr;
  for (auto* Button : Form.DataSourceList()->parentWidget()->findChildren<QToolButton*>())
    if (Button->text() == u"Edit...") Edit = Button;
  ASSERT_TRUE(Edit);
  QTest::mouseClick(Edit, Qt::LeftButton);
  ASSERT_TRUE(Form.SourceDialog());
  auto* Again = Form.SourceDialog()->findChild<TExpressionSourceEdit*>();
  ASSERT_TRUE(Again);
  EXPECT_EQ(Again->ValueEdit()->text(), "x*x/100");
  EXPECT_EQ(Again->StepEdit()->text(), "10");
  EXPECT_FALSE(Again->ApplyButton()->isEnabled());
}
