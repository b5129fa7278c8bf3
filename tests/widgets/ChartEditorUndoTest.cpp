// The chart editor's changes that do not go through a property control, made with
// the editor's own controls on a document with undo: each is one step with the
// editor's name for it, undo gives back exactly the saved text before it and redo
// exactly the text after it. Also the Themes page, the Data page's popup and the
// series-view button. Pictures of the pages are saved to look at.
#include "app/DocumentController.h"
#include "app/UndoRecorder.h"
#include "editors/ChartEditor.h"
#include "editors/ChartEditorPages.h"
#include "editors/ChartGridView.h"
#include "editors/ThemeSelector.h"
#include "engine/BackImage.h"
#include "engine/Chart.h"
#include "engine/SeriesGroups.h"
#include "engine/SeriesTypes.h"
#include "functions/LowerPane.h"
#include "functions/Registration.h"
#include "series/BarSeries.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "themes/ChartTheme.h"
#include "tools/AnnotationTool.h"
#include "tools/Registration.h"

#include "core/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// Answers the editor's questions without a dialog. Confirm always says yes. AskText hands out the
// queued Texts front first, one per call. A test fills Texts just before the step that asks, as
// AddGroup and RenameSeries do.
class TEditorAnswers : public IChartEditorPrompts {
public:
  std::vector<QString> Texts;
  bool Confirm(QWidget*, const QString&) override { return true; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&,
                                 const QString&) override {
    // An empty queue gives nullopt, so a question the test did not expect gets no answer instead
    // of reusing an older one.
    if (Texts.empty()) return std::nullopt;
    const QString T = Texts.front();
    Texts.erase(Texts.begin());
    return T;
  }
};

// Each test starts from the same document, which is built in SetUp before undo is attached.
// SetUpTestSuite registers tools, themes and the Themes editor page once for the whole suite,
// before any test runs.
class ChartEditorUndo : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(1);
    RegisterTools();
    RegisterThemes();
    AddThemesEditorPage();
  }

  void SetUp() override {
    TChart& C = Doc.Chart();
    // Series i gets the values 10*(p+1)+5*i. For example, series 0 holds 10,20,30,40,50 and series
    // 2 holds 20,30,40,50,60.
    for (int i = 0; i < 3; ++i) {
      TChartSeries* S = CreateSeriesOfClass(&C, &C, TBarSeries::StaticClassInfo(), nullptr);
      for (int p = 0; p < 5; ++p)
        S->Add(10 * (p + 1) + 5 * i, QString());
    }
    // The order is First then Second. The Tools test depends on it when it moves the second note
    // above the first.
    for (const char* Text : {"First note", "Second note"})
      static_cast<TAnnotationTool*>(C.Tools().Add(TAnnotationTool::StaticClassInfo()))
          ->SetText(QString::fromLatin1(Text));
    // A red picture with one blue pixel at (1,2). The lone pixel means the restored picture must
    // match in position, not only in colour.
    QImage Dots(4, 4, QImage::Format_RGB32);
    Dots.fill(Qt::red);
    Dots.setPixel(1, 2, qRgb(0, 0, 255));
    C.BackImage()->SetGraphic(Dots);
    // Attached last: the fixture itself is no step.
    Undo = std::make_unique<TDocumentUndo>(Doc);
  }

  // Sets the chart and the prompts on the editor before CreateForm, so the form is built with
  // them. It then waits for the window to be exposed, so visibility checks and grabs see real
  // widgets. EXPECT is used here because gtest's ASSERT cannot appear in a function that returns a
  // value.
  std::unique_ptr<TChartEditForm> Open() {
    Editor.Chart = &Doc.Chart();
    Editor.Prompts = &Answers;
    auto Form = Editor.CreateForm();
    Form->resize(760, 560);
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    return Form;
  }

  // Carriage returns are stripped, so text comparisons do not depend on line-ending style.
  std::string Text() { return Doc.ChartText().remove(u'\r').toStdString(); }

  // Action is one step named Step: undo gives back the text before it, redo the text
  // after it, twice over.
  void ExpectOneStep(const QString& Step, const std::function<void()>& Action) {
    // Every failure inside this step is labelled with the step's name.
    SCOPED_TRACE(Step.toStdString());
    // Events still pending from earlier actions are run, and any open step is closed. This makes
    // Before the state after a finished step, and the action starts a step of its own.
    QApplication::processEvents();
    Undo->Recorder().CloseStep();
    const std::string Before = Text();
    // The action must add exactly one entry, at index Steps, with the editor's name for it.
    const int Steps = Undo->Stack().count();
    Action();
    QApplication::processEvents(); // a step left open closes when the loop turns
    Undo->Recorder().CloseStep();
    const std::string After = Text();
    // An action that changed nothing would make the undo and redo checks pass without testing
    // anything.
    ASSERT_NE(Before, After) << "the action changed nothing";
    ASSERT_EQ(Undo->Stack().count(), Steps + 1);
    EXPECT_EQ(Undo->Stack().text(Steps), Step);
    // Two rounds show that undo and redo can be repeated and each time land on exactly the same
    // text. The loop ends redone, in the After state.
    for (int Round = 0; Round < 2; ++Round) {
      Undo->Undo();
      EXPECT_EQ(Text(), Before) << "undo, round " << Round;
      Undo->Redo();
      EXPECT_EQ(Text(), After) << "redo, round " << Round;
    }
  }

  // Makes the tab with this caption current as well as returning its page. Returns nullptr when no
  // caption matches.
  static QWidget* Tab(QTabWidget* Tabs, const QString& Caption) {
    for (int i = 0; i < Tabs->count(); ++i)
      if (Tabs->tabText(i) == Caption) {
        Tabs->setCurrentIndex(i);
        return Tabs->widget(i);
      }
    return nullptr;
  }

  // Returns the first descendant button whose text matches exactly, including the '&' mnemonic
  // marker. Returns nullptr if none matches.
  static QPushButton* Button(const QWidget& Root, const QString& Text) {
    for (QPushButton* B : Root.findChildren<QPushButton*>())
      if (B->text() == Text) return B;
    return nullptr;
  }

  // Events are processed first so that pending repaints appear in the saved picture.
  static void Shoot(QWidget& W, const QString& Name) {
    QApplication::processEvents();
    W.grab().save(test::TestOutputPath(QStringLiteral("editor-%1.png").arg(Name)));
  }

  // Opens the sub-editor window a property's button shows, runs Inside while it is
  // open and closes it.
  static void InPropertyDialog(QPushButton& Opener, const std::function<void(QWidget&)>& Inside) {
    // click() blocks until the modal dialog closes. The zero-delay timer therefore fires inside
    // the dialog's own event loop, acts on the dialog there and accepts it. If no modal widget is
    // active, Ran stays false and the check below fails.
    bool Ran = false;
    QTimer::singleShot(0, [&] {
      QWidget* Dialog = QApplication::activeModalWidget();
      if (!Dialog) return;
      Inside(*Dialog);
      Ran = true;
      static_cast<QDialog*>(Dialog)->accept();
    });
    Opener.click();
    EXPECT_TRUE(Ran);
  }

  // Members are built in declaration order: Prompts before Doc, which takes it, and Settings
  // before Editor. They are destroyed in reverse, so Undo goes before the document it records.
  test::TScriptedPrompts Prompts;
  TDocumentController Doc{Prompts};
  std::unique_ptr<TDocumentUndo> Undo;
  TMemorySettings Settings;
  TChartEditor Editor{Settings};
  TEditorAnswers Answers;
};

} // namespace

TEST_F(ChartEditorUndo, SeriesEditorSubStyleSourceAndPane) {
  auto Form = Open();
  TChart& C = Doc.Chart();
  // Refills the list and reopens the third series' editor on the given page for every step. Each
  // step then finds its controls again after undo and redo have changed the document.
  const auto EditThird = [&](const QString& Page) {
    Form->FillSeriesList();
    Form->SelectSeries(C.Series(2));
    Form->EditSelectedSeries(Page);
    return Form->SeriesEditor();
  };

  ExpectOneStep("Change Series Style", [&] {
    QComboBox* SubStyles = EditThird(QStringLiteral("General"))->SubStyleBox();
    ASSERT_TRUE(SubStyles);
    ASSERT_GT(SubStyles->count(), 2);
    // activated is emitted directly because Qt sends it only for user choices, and setCurrentIndex
    // would not send it.
    emit SubStyles->activated(2);
  });
  Shoot(*Form, "undo-series-general");

  ExpectOneStep("Change Data Source", [&] {
    QComboBox* Sources = EditThird(QStringLiteral("Data Source"))->SourceBox();
    ASSERT_TRUE(Sources);
    // Looked up by item data. Index 0 is "(none)", so a function must come later in the list.
    const int Average = Sources->findData(QStringLiteral("TAverageKelFunction"));
    ASSERT_GT(Average, 0);
    emit Sources->activated(Average);
  });
  // Choosing a function sets the series' function type. Index 0 below clears it again in a step
  // with the same name.
  EXPECT_TRUE(C.Series(2)->FunctionType());

  ExpectOneStep("Change Pane", [&] {
    auto* Pane = EditThird(QStringLiteral("Data Source"))->findChild<QCheckBox*>("LowerPane");
    ASSERT_TRUE(Pane);
    Pane->setChecked(true);
  });
  EXPECT_TRUE(InLowerPane(*C.Series(2)));
  Shoot(*Form, "undo-series-source");

  ExpectOneStep("Change Data Source", [&] {
    emit EditThird(QStringLiteral("Data Source"))->SourceBox()->activated(0); // "(none)"
  });
  EXPECT_FALSE(C.Series(2)->FunctionType());
}

// The Tools page's add menu, move and delete each form one named step. The annotations are tracked
// in the chart's tool order.
TEST_F(ChartEditorUndo, ToolsPageAddMoveAndDelete) {
  auto Form = Open();
  TChart& C = Doc.Chart();
  Form->ShowPage({TChartMainPage::Tools, std::nullopt});
  TToolsPage* Tools = Form->ToolsPage();
  ASSERT_TRUE(Tools);
  const auto Annotations = [&] {
    std::vector<TAnnotationTool*> Found;
    for (TKelCustomTool* T : C.Tools())
      if (auto* A = dynamic_cast<TAnnotationTool*>(T)) Found.push_back(A);
    return Found;
  };

  ExpectOneStep("Add Tool", [&] {
    QMenu* Kinds = Tools->AddButton()->menu();
    ASSERT_TRUE(Kinds);
    const QString Annotation = ToolDescription(TAnnotationTool::StaticClassInfo());
    // Triggers every menu action whose text is the annotation tool's description.
    for (QAction* A : Kinds->actions())
      if (A->text() == Annotation) A->trigger();
  });
  // Three annotations: the fixture's two plus the one just added.
  ASSERT_EQ(Annotations().size(), 3u);

  // Fill refreshes the list after the previous step. Moving index 1 (Second note) by -1 gives the
  // order Second, First, added.
  ExpectOneStep("Move Tool", [&] {
    Tools->Fill();
    Tools->Select(Annotations()[1]);
    Tools->MoveSelected(-1);
  });
  EXPECT_EQ(Annotations()[0]->Text(), "Second note");

  // Deleting index 0 (Second note) leaves First note first, then the added annotation.
  ExpectOneStep("Delete Tool", [&] {
    Tools->Fill();
    Tools->Select(Annotations()[0]);
    Tools->DeleteSelected();
  });
  ASSERT_EQ(Annotations().size(), 2u);
  EXPECT_EQ(Annotations()[0]->Text(), "First note");
  Tools->Fill();
  Shoot(*Form, "undo-tools");
}

TEST_F(ChartEditorUndo, CollectionItemsAndPictures) {
  auto Form = Open();
  TChart& C = Doc.Chart();
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::General});
  TElementPage* General = Form->ElementPage(TChartSubPage::General);
  ASSERT_TRUE(General);
  // Refreshes the General page, selects its "All" tab and returns the CustomAxes property's
  // button. Returns nullptr if there is no property page.
  const auto CustomAxesButton = [&] {
    General->Refresh();
    TPropertyPage* All = FirstPropertyPage(*Tab(General->Tabs(), "All"));
    return All ? qobject_cast<QPushButton*>(All->Control("CustomAxes")) : nullptr;
  };

  ExpectOneStep("Add Item", [&] {
    QPushButton* Items = CustomAxesButton();
    ASSERT_TRUE(Items);
    InPropertyDialog(*Items, [](QWidget& Dialog) { Button(Dialog, "&Add")->click(); });
  });
  // The dialog's &Add created one custom axis.
  ASSERT_EQ(C.Axes().CustomAxes().Count(), 1);

  ExpectOneStep("Delete Item", [&] {
    QPushButton* Items = CustomAxesButton();
    ASSERT_TRUE(Items);
    // A row must be current before &Delete has something to remove.
    InPropertyDialog(*Items, [](QWidget& Dialog) {
      Dialog.findChild<QListWidget*>("Items")->setCurrentRow(0);
      Button(Dialog, "&Delete")->click();
    });
  });
  EXPECT_EQ(C.Axes().CustomAxes().Count(), 0);

  // The panel's picture: cleared, and brought back with its very bytes by undo.
  Form->ShowPage({TChartMainPage::Chart, TChartSubPage::Panel});
  QWidget* Image = Tab(Form->ElementPage(TChartSubPage::Panel)->Tabs(), "Image");
  ASSERT_TRUE(Image);
  // Copied before the clear, so undo can be compared with it.
  const QImage Before = C.BackImage()->Graphic();
  ExpectOneStep("Clear Picture", [&] { Button(*Image, "&Clear")->click(); });
  EXPECT_TRUE(C.BackImage()->Empty());
  // ExpectOneStep ends in the redone state, with the picture cleared, so one more undo restores
  // it. Both images are converted to RGB32, so pixels are compared regardless of how each image is
  // stored.
  Undo->Undo();
  EXPECT_EQ(C.BackImage()->Graphic().convertToFormat(QImage::Format_RGB32),
            Before.convertToFormat(QImage::Format_RGB32));
}

TEST_F(ChartEditorUndo, SeriesListGroupsAndSeriesView) {
  // Written before Open, so the form reads the setting when it is created.
  Settings.WriteBool(EditorSettingsKey, QStringLiteral("SeriesGroups"), true);
  auto Form = Open();
  TChart& C = Doc.Chart();
  ASSERT_TRUE(Form->SeriesViewButton()->isVisible()) << "groups show the series-view button";

  // The name AddGroup will ask for.
  Answers.Texts = {QStringLiteral("Actuals")};
  ExpectOneStep("Add Group", [&] { Form->AddGroup(); });
  ASSERT_EQ(C.SeriesGroups().Count(), 1);

  ExpectOneStep("Change Group", [&] {
    Form->FillGroups();
    // Row 0 is "(all)" and row 1 is the new group, which is Group(0) in the chart's collection.
    // DropOnGroup(1) moves the selected series 0 into it.
    Form->GroupList()->setCurrentRow(0); // "(all)"
    Form->FillSeriesList();
    Form->SelectSeries(C.Series(0));
    Form->DropOnGroup(1);
  });
  EXPECT_EQ(C.SeriesGroups().Group(0)->Series().Items(), std::vector<TChartSeries*>{C.Series(0)});

  ExpectOneStep("Hide Group", [&] {
    Form->FillGroups();
    // Unchecking the group's row deactivates its members only: series 0 is hidden, while series 1,
    // outside the group, stays active.
    Form->GroupList()->item(1)->setCheckState(Qt::Unchecked);
  });
  EXPECT_FALSE(C.Series(0)->Active());
  EXPECT_TRUE(C.Series(1)->Active());

  // Names in the list; "&Title..." renames the name then.
  Form->FillGroups();
  // The series-view button switches the list to series names. The title button then reads
  // "&Name..." and the group panel is hidden.
  Form->GroupList()->setCurrentRow(0);
  Form->SeriesViewButton()->click();
  ASSERT_TRUE(Form->ShowsNames());
  EXPECT_EQ(Form->SeriesButton(TChartEditForm::sbTitle)->text(), "&Name...");
  EXPECT_FALSE(Form->GroupPanel()->isVisible());
  ASSERT_EQ(Form->SeriesList()->count(), 3);
  EXPECT_EQ(Form->SeriesList()->item(2)->text(), C.Series(2)->Name());
  Shoot(*Form, "undo-series-names");
  // The name RenameSeries will ask for. The list's row 2 must follow the new name.
  Answers.Texts = {QStringLiteral("Revenue")};
  ExpectOneStep("Change Name", [&] {
    Form->FillSeriesList();
    Form->SelectSeries(C.Series(2));
    Form->RenameSeries();
  });
  EXPECT_EQ(C.Series(2)->Name(), "Revenue");
  EXPECT_EQ(Form->SeriesList()->item(2)->text(), "Revenue");

  // Duplicating series 1 brings the count from 3 to 4.
  ExpectOneStep("Duplicate Series", [&] {
    Form->FillSeriesList();
    Form->SelectSeries(C.Series(1));
    Form->CloneSeries();
  });
  ASSERT_EQ(C.SeriesCount(), 4);

  // The grouped series leaves its group with it.
  ExpectOneStep("Delete Series", [&] {
    Form->FillSeriesList();
    Form->SelectSeries(C.Series(0));
    Form->DeleteSeries();
  });
  EXPECT_EQ(C.SeriesGroups().Group(0)->Series().Count(), 0);

  // A second click switches back to titles and shows the group panel again.
  Form->SeriesViewButton()->click();
  EXPECT_FALSE(Form->ShowsNames());
  EXPECT_EQ(Form->SeriesButton(TChartEditForm::sbTitle)->text(), "&Title...");
  EXPECT_TRUE(Form->GroupPanel()->isVisible());
  ExpectOneStep("Delete Group", [&] {
    Form->FillGroups();
    // Row 1 is the only group, because row 0 is "(all)".
    Form->GroupList()->setCurrentRow(1);
    Form->DeleteGroup();
  });
  EXPECT_EQ(C.SeriesGroups().Count(), 0);
}

TEST_F(ChartEditorUndo, ThemesPageAppliesOneStep) {
  // Set before Open so the form is built with its page tree.
  Editor.TreeView = true;
  auto Form = Open();
  QTreeWidget* Tree = Form->Tree();
  ASSERT_TRUE(Tree->isVisible());
  // The Themes node is the last top-level item. Making it current switches the main pages to the
  // Themes tab.
  QTreeWidgetItem* Node = Tree->topLevelItem(Tree->topLevelItemCount() - 1);
  ASSERT_EQ(Node->text(0), "Themes");
  Tree->setCurrentItem(Node);
  QWidget* Page = Form->MainPages()->currentWidget();
  ASSERT_EQ(Form->MainPages()->tabText(Form->MainPages()->currentIndex()), "Themes");
  QApplication::processEvents();
  TChartThemeSelector* Selector = nullptr;
  // Only the page's direct children are searched. The last match is kept.
  for (QObject* Child : Page->children())
    if (auto* S = dynamic_cast<TChartThemeSelector*>(Child)) Selector = S;
  ASSERT_TRUE(Selector);
  EXPECT_TRUE(Selector->isVisible());
  EXPECT_EQ(Selector->ConfirmButton()->text(), "&Apply");
  // Apply stays disabled until a theme is chosen, and the page has no Cancel button.
  EXPECT_FALSE(Selector->ConfirmButton()->isEnabled()) << "nothing chosen yet";
  for (QPushButton* B : Selector->findChildren<QPushButton*>())
    EXPECT_NE(B->text(), "Cancel");

  // Blues must follow the first entry in the list.
  const int Blues = Selector->Selection().ThemeItems().indexOf(QStringLiteral("Blues"));
  ASSERT_GT(Blues, 0);
  Selector->ThemeList()->setCurrentRow(Blues);
  EXPECT_TRUE(Selector->ConfirmButton()->isEnabled());
  Shoot(*Form, "themes");
  ExpectOneStep("Apply Theme", [&] { Selector->ConfirmButton()->click(); });
  // Applying clears the pending choice, so Apply is disabled again and the form stays open.
  EXPECT_FALSE(Selector->ConfirmButton()->isEnabled()) << "applied: nothing pending";
  EXPECT_TRUE(Form->isVisible()) << "Apply closes nothing";
}

// The Data page's popup lists six commands, all enabled on a real point. Two of them, each as one
// named step, act on the grid's current cell.
TEST_F(ChartEditorUndo, DataPagePopupActsOnTheCurrentPoint) {
  auto Form = Open();
  TChart& C = Doc.Chart();
  Form->ShowPage({TChartMainPage::Data, std::nullopt});
  TChartGrid* Grid = Form->DataGrid();
  ASSERT_TRUE(Grid);
  auto* Menu = Grid->findChild<QMenu*>();
  ASSERT_TRUE(Menu);
  QStringList Texts;
  for (const QAction* A : Menu->actions())
    if (!A->isSeparator()) Texts << A->text();
  EXPECT_EQ(Texts, (QStringList{"&Edit Color...", "Default &Color", "Make &null point",
                                "&Append row", "&Delete row", "&Text font..."}));
  TCustomChartGrid& G = Grid->Grid();
  // Finds the grid column that edits series 0's Y values. The search starts at column 1, and -1
  // means no column was found.
  int Values = -1;
  for (int Col = 1; Col < G.ColCount(); ++Col)
    if (G.ColumnTarget(Col).List == &C.Series(0)->YValues()) Values = Col;
  ASSERT_GT(Values, 0);
  // FirstRowNum()+1 is the second data row, which is point 1. That is the point checked with
  // IsNull(1) below.
  G.SetCurrent(Values, G.FirstRowNum() + 1);
  // The popup is opened by emitting the grid's context-menu signal, as a right-click would.
  emit Grid->customContextMenuRequested(QPoint(40, 40));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
  Menu->grab().save(test::TestOutputPath(QStringLiteral("editor-data-popup.png")));
  Shoot(*Form, "data-popup-page");
  for (QAction* A : Menu->actions())
    if (!A->isSeparator()) EXPECT_TRUE(A->isEnabled()) << A->text().toStdString();
  // Hidden before its actions are triggered directly. They act on the current point set above.
  Menu->hide();
  const auto Act = [&](const char* Item) {
    for (QAction* A : Menu->actions())
      if (A->text() == QLatin1String(Item)) A->trigger();
  };
  ExpectOneStep("Edit Cell", [&] { Act("Make &null point"); });
  EXPECT_TRUE(C.Series(0)->IsNull(1));
  // Appending a row grows series 0 from 5 to 6 points.
  ExpectOneStep("Append Row", [&] { Act("&Append row"); });
  EXPECT_EQ(C.Series(0)->Count(), 6);
}
