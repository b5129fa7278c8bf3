// The chart editor in a real window: a scripted edit of a three-series bar chart
// through the editor's own controls, each change found in the saved chart text;
// pages opened by default tab and hidden tabs; the series list commands; deleting
// the series whose editor is open; tree mode. Pictures of every page are saved to
// look at.
#include "editors/ChartEditor.h"
#include "editors/ChartEditorPages.h"
#include "editors/ChartWidget.h"
#include "engine/Chart.h"
#include "engine/SeriesGroups.h"
#include "engine/SeriesTypes.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "series/BarSeries.h"
#include "support/TestSupport.h"
#include "tools/AnnotationTool.h"
#include "tools/Registration.h"

#include "core/Settings.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Answers the dialog's questions from a script.
class TScriptedEditorPrompts : public IChartEditorPrompts {
public:
  // Every question asked, in order: a confirmation as its text, and a text prompt as
  // "Title|Prompt". Tests read the last entry or count them.
  QStringList Asked;
  // Answers for AskText, one taken from the front per call. A nullopt entry, or an empty list,
  // makes AskText return std::nullopt.
  std::vector<std::optional<QString>> Texts;
  bool ConfirmAnswer = true;
  // The class the gallery picks. Null makes Gallery return null, as if nothing was picked.
  const TClassInfo* GalleryClass = nullptr;

  bool Confirm(QWidget*, const QString& Question) override {
    Asked << Question;
    return ConfirmAnswer;
  }
  std::optional<QString> AskText(QWidget*, const QString& Title, const QString& Prompt,
                                 const QString&) override {
    Asked << Title + u'|' + Prompt;
    if (Texts.empty()) return std::nullopt;
    auto T = Texts.front();
    Texts.erase(Texts.begin());
    return T;
  }
  // With an existing series, its class is changed in place and the same pointer comes back.
  // Otherwise a new series of GalleryClass is made, owned by the chart's owner.
  TChartSeries* Gallery(QWidget*, TCustomChart& Chart, TChartSeries* Existing) override {
    if (!GalleryClass) return nullptr;
    if (Existing) {
      ChangeSeriesClass(Existing, *GalleryClass);
      return Existing;
    }
    return CreateSeriesOfClass(Chart.Owner(), &Chart, *GalleryClass, nullptr);
  }
};

class ChartEditorWindow : public ::testing::Test {
protected:
  void SetUp() override {
    StartChartLibrary(1);
    RegisterTools();
    Chart = new TChart(&Owner);
    Chart->SetName(QStringLiteral("Chart1"));
    // Three bar series with five points each, value 10*(p+1)+5*i; series 2, for example, holds 25,
    // 35, 45, 55, 65.
    for (int i = 0; i < 3; ++i) {
      TChartSeries* S = CreateSeriesOfClass(&Owner, Chart, TBarSeries::StaticClassInfo(), nullptr);
      for (int p = 0; p < 5; ++p)
        S->Add(10 * (p + 1) + 5 * i, QString());
    }
    // An annotation with text "Note" gives the Tools page a tool to select and edit.
    Annotation =
        static_cast<TAnnotationTool*>(Chart->Tools().Add(TAnnotationTool::StaticClassInfo()));
    Annotation->SetText(QStringLiteral("Note"));
    Window = std::make_unique<TChartWidget>(*Chart);
    Window->resize(500, 350);
    Window->show();
    // The wait makes sure the chart window exists on screen before editors open over it and before
    // its picture is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }

  // The chart and the scripted prompts are set before CreateForm. EXPECT is used rather than
  // ASSERT because gtest's ASSERT can't be used in a function that returns a value.
  std::unique_ptr<TChartEditForm> Open(TChartEditor& Editor) {
    Editor.Chart = Chart;
    Editor.Prompts = &Prompts;
    auto Form = Editor.CreateForm();
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    return Form;
  }

  // Saves the chart as text into memory. The expected fragments in the tests are searched for in
  // this text.
  QString ChartText() {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    StoreChartToStream(*Chart, Buffer, true, true);
    return QString::fromLatin1(Buffer.data());
  }

  // Makes the tab with this caption current and returns its first property page. If no tab has
  // that caption it returns null, so callers check it before use.
  static TPropertyPage* PageOf(QTabWidget* Tabs, const QString& Caption) {
    for (int i = 0; i < Tabs->count(); ++i)
      if (Tabs->tabText(i) == Caption) {
        Tabs->setCurrentIndex(i);
        return FirstPropertyPage(*Tabs->widget(i));
      }
    return nullptr;
  }

  // Pending events are handled first so the picture shows the latest changes. It is saved as
  // "editor-<Name>.png" under the test output path.
  static void Shoot(QWidget& W, const QString& Name) {
    QApplication::processEvents();
    W.grab().save(test::TestOutputPath(QStringLiteral("editor-%1.png").arg(Name)));
  }

  TComponent Owner;
  TChart* Chart = nullptr;
  TAnnotationTool* Annotation = nullptr;
  std::unique_ptr<TChartWidget> Window;
  TMemorySettings Settings;
  TScriptedEditorPrompts Prompts;
};

} // namespace

TEST_F(ChartEditorWindow, ScriptedEditShowsInTheSavedChart) {
  TChartEditor Editor(Settings);
  auto Form = Open(Editor);
  EXPECT_EQ(Form->windowTitle(), "Editing Chart1");
  Shoot(*Form, "series-list");
  // Taken before any edit, so each expected fragment can be shown absent before and present after.
  const QString Before = ChartText();

  // Left axis maximum.
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::Axis});
  TElementPage* Axis = Form->ElementPage(TChartSubPage::Axis);
  ASSERT_TRUE(Axis);
  Axis->Choose(0);
  TPropertyPage* Scales = PageOf(Axis->Tabs(), "Scales");
  ASSERT_TRUE(Scales);
  // Turned off, which the saved text then shows as "LeftAxis.AutomaticMaximum = False".
  qobject_cast<QCheckBox*>(Scales->Control("AutomaticMaximum"))->setChecked(false);
  auto* Max = qobject_cast<QLineEdit*>(Scales->Control("Maximum"));
  Max->setText("250");
  // QLineEdit::setText does not emit editingFinished, so it is emitted by hand to make the page
  // take the value.
  emit Max->editingFinished();
  EXPECT_EQ(Chart->LeftAxis()->Maximum(), 250.0);
  Shoot(*Form, "axis");

  // The title's text.
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::Titles});
  TElementPage* Titles = Form->ElementPage(TChartSubPage::Titles);
  Titles->Choose(0);
  auto* Lines = dynamic_cast<TLinesEdit*>(PageOf(Titles->Tabs(), "Text")->Control("Text"));
  ASSERT_TRUE(Lines);
  Lines->setPlainText("Quarterly sales");
  // Commit hands the edited lines to the title, which gives "'Quarterly sales'" in the saved text.
  Lines->Commit();
  Shoot(*Form, "titles");

  // The legend's position.
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::Legend});
  auto* Align = qobject_cast<QComboBox*>(
      PageOf(Form->ElementPage(TChartSubPage::Legend)->Tabs(), "Style")->Control("Alignment"));
  // The combo lists enumeration names, so the value is found by its name.
  Align->setCurrentIndex(Align->findText("laBottom"));
  Shoot(*Form, "legend");

  // The back wall's colour.
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::Walls});
  TElementPage* Walls = Form->ElementPage(TChartSubPage::Walls);
  // Element 3 is the wall the saved text shows as "Walls.Back".
  Walls->Choose(3);
  // 0x00C0FFFF is 12648447 in decimal, the number expected in the saved text.
  dynamic_cast<TColorButton*>(PageOf(Walls->Tabs(), "Format")->Control("Color"))
      ->ChooseColor(0x00C0FFFF);
  Shoot(*Form, "walls");

  // The second series' marks style.
  Form->SelectSeries(Chart->Series(1));
  // Opens the series editor on its Marks tab, so currentWidget below is the marks page.
  Form->EditSelectedSeries(QStringLiteral("Marks"));
  TSeriesEditor* SeriesEditor = Form->SeriesEditor();
  ASSERT_TRUE(SeriesEditor);
  EXPECT_EQ(SeriesEditor->Series(), Chart->Series(1));
  auto* Marks = FirstPropertyPage(*SeriesEditor->Tabs()->currentWidget());
  ASSERT_TRUE(Marks);
  auto* Style = qobject_cast<QComboBox*>(Marks->Control("Style"));
  Style->setCurrentIndex(Style->findText("smsPercent"));
  Shoot(*Form, "series-marks");
  SeriesEditor->OpenPage(QStringLiteral("General"));
  Shoot(*Form, "series-general");
  SeriesEditor->OpenPage(QStringLiteral("Data Source"));
  Shoot(*Form, "series-datasource");

  // The annotation's text.
  Form->ShowPage({TChartMainPage::Tools, std::nullopt});
  // Selecting the tool fills ToolPage with that tool's controls.
  Form->ToolsPage()->Select(Annotation);
  auto* ToolText = qobject_cast<QLineEdit*>(Form->ToolsPage()->ToolPage()->Control("Text"));
  ASSERT_TRUE(ToolText);
  ToolText->setText("Peak quarter");
  emit ToolText->editingFinished();
  Shoot(*Form, "tools");

  // The other pages, to look at.
  for (TChartSubPage P : {TChartSubPage::General, TChartSubPage::Panel, TChartSubPage::Paging,
                          TChartSubPage::View3D}) {
    Form->ShowPage({TChartMainPage::Chart, P});
    Shoot(*Form, SubPageCaption(P).toLower());
  }
  for (TChartMainPage P : {TChartMainPage::Data, TChartMainPage::Export, TChartMainPage::Print}) {
    Form->ShowPage({P, std::nullopt});
    Shoot(*Form, MainPageCaption(P).toLower());
  }
  Window->repaint();
  Window->grab().save(test::TestOutputPath("editor-edited-chart.png"));
  // The form is accepted and destroyed before the chart is saved again.
  Form->accept();
  Form.reset();

  const QString After = ChartText();
  for (const char* Expected :
       {"LeftAxis.AutomaticMaximum = False", "LeftAxis.Maximum = 250", "'Quarterly sales'",
        "Legend.Alignment = laBottom", "Walls.Back.Color = 12648447", "Marks.Style = smsPercent",
        "Text = 'Peak quarter'"}) {
    EXPECT_TRUE(After.contains(QString::fromLatin1(Expected))) << Expected;
    EXPECT_FALSE(Before.contains(QString::fromLatin1(Expected))) << Expected;
  }
}

// The default tab, Axis, is also hidden, so the form opens on the first visible sub-page, Titles.
// Only visited pages are built.
TEST_F(ChartEditorWindow, DefaultTabAndHiddenTabsChooseTheFirstPage) {
  {
    TChartEditor Editor(Settings);
    Editor.DefaultTab = TChartEditorTab::cetAxis;
    Editor.HideTabs = {TChartEditorTab::cetAxis};
    auto Form = Open(Editor);
    EXPECT_EQ(Form->MainPages()->currentIndex(), int(TChartMainPage::Chart));
    EXPECT_EQ(Form->ChartPages()->currentIndex(), int(TChartSubPage::Titles));
    EXPECT_FALSE(Form->ChartPages()->isTabVisible(int(TChartSubPage::Axis)));
    // Only the visited page was built.
    EXPECT_TRUE(Form->Built(TChartSubPage::Titles));
    EXPECT_FALSE(Form->Built(TChartSubPage::Legend));
  }
  {
    TChartEditor Editor(Settings);
    // Hides the first ChartSubPageCount tab values. That hides the Chart main page too, and the
    // form opens on Data.
    for (int i = 0; i < ChartSubPageCount; ++i)
      Editor.HideTabs.Include(TChartEditorTab(i));
    auto Form = Open(Editor);
    EXPECT_FALSE(Form->MainPages()->isTabVisible(int(TChartMainPage::Chart)));
    EXPECT_EQ(Form->MainPages()->currentIndex(), int(TChartMainPage::Data));
  }
  {
    TChartEditor Editor(Settings);
    // An editor given a series opens on the Series page with that series.
    Editor.Series = Chart->Series(2);
    auto Form = Open(Editor);
    EXPECT_EQ(Form->MainPages()->currentIndex(), int(TChartMainPage::Series));
    EXPECT_EQ(Form->SeriesEditor()->Series(), Chart->Series(2));
  }
  {
    TChartEditor Editor(Settings);
    Editor.DefaultTab = TChartEditorTab::cetSeriesMarks;
    auto Form = Open(Editor);
    EXPECT_EQ(Form->MainPages()->currentIndex(), int(TChartMainPage::Series));
    EXPECT_EQ(Form->SeriesEditor()->Tabs()->tabText(Form->SeriesEditor()->Tabs()->currentIndex()),
              "Marks");
  }
}

TEST_F(ChartEditorWindow, ExtensionsAddPagesAndHearOfThem) {
  // Only this test's hook: others (the themes page) may be registered already.
  const std::vector<TChartEditorExtension> Registered = std::exchange(ChartEditorExtensions(), {});
  QStringList Heard;
  ChartEditorExtensions().push_back(
      [&Heard](TChartEditForm&, TCustomChart& C, QWidget* Page, QTabWidget& Main) {
        // A null page means the form was just shown; the hook then adds a tab. Otherwise it is
        // told which main page is shown, giving the order "shown", "Extra", "Tools".
        if (!Page) {
          Heard << QStringLiteral("shown ") + C.Name();
          Main.addTab(new QLabel(QStringLiteral("Extra page")), QStringLiteral("Extra"));
        } else {
          Heard << QStringLiteral("page ") + Main.tabText(Main.indexOf(Page));
        }
      });
  {
    TChartEditor Editor(Settings);
    auto Form = Open(Editor);
    ASSERT_EQ(Form->MainPages()->count(), ChartMainPageCount + 1);
    Form->MainPages()->setCurrentIndex(ChartMainPageCount);
    Form->ShowPage({TChartMainPage::Tools, std::nullopt});
  }
  // Restored only after the form is gone, so the hook that holds Heard by reference can no longer
  // be called.
  ChartEditorExtensions() = Registered;
  EXPECT_EQ(Heard, (QStringList{"shown Chart1", "page Extra", "page Tools"}));
}

TEST_F(ChartEditorWindow, SeriesListCommands) {
  TChartEditor Editor(Settings);
  auto Form = Open(Editor);
  // tssDenyDelete disables Delete, and being first in the list disables Up.
  Chart->Series(0)->SetStyle(tssDenyDelete);
  Form->SelectSeries(Chart->Series(0));
  EXPECT_FALSE(Form->SeriesButton(TChartEditForm::sbDelete)->isEnabled());
  EXPECT_TRUE(Form->SeriesButton(TChartEditForm::sbClone)->isEnabled());
  EXPECT_TRUE(Form->SeriesButton(TChartEditForm::sbTitle)->isEnabled());
  EXPECT_FALSE(Form->SeriesButton(TChartEditForm::sbUp)->isEnabled());
  EXPECT_TRUE(Form->SeriesButton(TChartEditForm::sbDown)->isEnabled());

  Prompts.Texts = {QStringLiteral("Revenue")};
  Form->RenameSeries();
  EXPECT_EQ(Chart->Series(0)->Title(), "Revenue");
  EXPECT_EQ(Form->SeriesList()->item(0)->text(), "Revenue");

  // The copy is added at the end, index 3, and becomes the selection.
  Form->CloneSeries();
  ASSERT_EQ(Chart->SeriesCount(), 4);
  EXPECT_EQ(Form->SelectedSeries(), std::vector<TChartSeries*>{Chart->Series(3)});

  TChartSeries* Third = Chart->Series(2);
  Form->SelectSeries(Third);
  int Orders = 0;
  Form->OnChangeSeriesOrder = [&Orders] { ++Orders; };
  // Moves the selection up one place: Series(2) becomes Series(1), and the order callback fires
  // once.
  Form->MoveSeries(-1);
  EXPECT_EQ(Chart->Series(1), Third);
  EXPECT_EQ(Orders, 1);

  Prompts.GalleryClass = &TBarSeries::StaticClassInfo();
  // The gallery adds a bar series, taking the count from 4 to 5.
  Form->AddSeries();
  EXPECT_EQ(Chart->SeriesCount(), 5);

  // Deleting asks first; "No" keeps the series.
  Form->SelectSeries(Third);
  Prompts.ConfirmAnswer = false;
  Form->DeleteSeries();
  EXPECT_EQ(Chart->SeriesCount(), 5);
  EXPECT_EQ(Prompts.Asked.last(), QStringLiteral("Delete %1 ?").arg(SeriesTitle(*Third)));
  Prompts.ConfirmAnswer = true;
  Form->DeleteSeries();
  EXPECT_EQ(Chart->SeriesCount(), 4);
  EXPECT_EQ(Chart->SeriesList().IndexOf(Third), -1);
}

TEST_F(ChartEditorWindow, DeletingTheEditedOrLastSeriesLeavesNoPageOnIt) {
  TChartEditor Editor(Settings);
  auto Form = Open(Editor);
  // Its editor open, then the series deleted from the list.
  Form->SelectSeries(Chart->Series(1));
  Form->EditSelectedSeries(QStringLiteral("Marks"));
  TChartSeries* Doomed = Chart->Series(1);
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::Series});
  Form->SelectSeries(Doomed);
  // Deleting the series the editor shows leaves the editor with no series rather than the freed
  // one.
  Form->DeleteSeries();
  EXPECT_EQ(Form->SeriesEditor()->Series(), nullptr);
  // Freed elsewhere while its editor shows.
  Form->SelectSeries(Chart->Series(0));
  Form->EditSelectedSeries();
  // Deleted outside the form; the editor still drops it. FillSeriesList then rebuilds the list
  // without it.
  delete Chart->Series(0);
  EXPECT_EQ(Form->SeriesEditor()->Series(), nullptr);
  Form->FillSeriesList();
  // The last one.
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::Series});
  Form->SelectSeries(Chart->Series(0));
  Form->DeleteSeries();
  EXPECT_EQ(Chart->SeriesCount(), 0);
  EXPECT_EQ(Form->SeriesList()->count(), 0);
  Form->ShowPage({TChartMainPage::Series, std::nullopt});
  EXPECT_EQ(Form->SeriesEditor()->Series(), nullptr);
  EXPECT_EQ(Form->SeriesEditor()->SeriesChooser()->count(), 0);
  Form->ShowPage({TChartMainPage::Data, std::nullopt});
  Shoot(*Form, "no-series");
}

TEST_F(ChartEditorWindow, GroupsFilterAndCheck) {
  // Turning this setting on shows the group panel. It is still on after the form closes.
  Settings.WriteBool(EditorSettingsKey, QStringLiteral("SeriesGroups"), true);
  TChartEditor Editor(Settings);
  auto Form = Open(Editor);
  EXPECT_TRUE(Form->GroupPanel()->isVisible());
  // The first, empty answer makes AddGroup ask again; the second gives the group its name.
  Prompts.Texts = {QString(), QStringLiteral("Actuals")};
  Form->AddGroup();
  EXPECT_EQ(Prompts.Asked.size(), 2) << "an empty name asks again";
  ASSERT_EQ(Chart->SeriesGroups().Count(), 1);
  ASSERT_EQ(Form->GroupList()->count(), 2);
  EXPECT_EQ(Form->GroupList()->item(0)->text(), "(all)");
  // Series 0 dragged from "(all)" onto the group.
  Form->GroupList()->setCurrentRow(0);
  Form->SelectSeries(Chart->Series(0));
  // Puts the selected series in the group at row 1. With that group current, the list shows only
  // its one series.
  Form->DropOnGroup(1);
  Form->GroupList()->setCurrentRow(1);
  EXPECT_EQ(Form->SeriesList()->count(), 1);
  // Unchecking the group turns its series off. "(all)" becomes partly checked because the other
  // series stay on.
  Form->GroupList()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Chart->Series(0)->Active());
  EXPECT_TRUE(Chart->Series(1)->Active());
  EXPECT_EQ(Form->GroupList()->item(0)->checkState(), Qt::PartiallyChecked);
  Shoot(*Form, "groups");
  Form->DeleteGroup();
  EXPECT_EQ(Chart->SeriesGroups().Count(), 0);
  Form.reset();
  EXPECT_TRUE(Settings.ReadBool(EditorSettingsKey, QStringLiteral("SeriesGroups"), false));
}

TEST_F(ChartEditorWindow, TreeModeNodesOpenTheirPages) {
  TChartEditor Editor(Settings);
  Editor.TreeView = true;
  auto Form = Open(Editor);
  QTreeWidget* Tree = Form->Tree();
  ASSERT_TRUE(Tree->isVisible());
  ASSERT_GE(Tree->topLevelItemCount(), 2);
  EXPECT_EQ(Tree->topLevelItem(0)->text(0), "Series");
  // The Series node has one child per series, three here.
  EXPECT_EQ(Tree->topLevelItem(0)->childCount(), 3);
  QTreeWidgetItem* ChartNode = Tree->topLevelItem(1);
  EXPECT_EQ(ChartNode->text(0), "Chart");
  QTreeWidgetItem* Axis = ChartNode->child(1);
  EXPECT_EQ(Axis->text(0), "Axis");
  // Choosing the node switches to the Axis sub-page and chooses element 3 there.
  Tree->setCurrentItem(Axis->child(3)); // Bottom Axis
  EXPECT_EQ(Form->ChartPages()->currentIndex(), int(TChartSubPage::Axis));
  EXPECT_EQ(Form->ElementPage(TChartSubPage::Axis)->Chosen(), 3);
  Shoot(*Form, "tree-axis");
  // Renaming a series node renames the series.
  Tree->topLevelItem(0)->child(2)->setText(0, QStringLiteral("Forecast"));
  EXPECT_EQ(Chart->Series(2)->Title(), "Forecast");
  Tree->setCurrentItem(Tree->topLevelItem(0)->child(2));
  EXPECT_EQ(Form->SeriesEditor()->Series(), Chart->Series(2));
}
