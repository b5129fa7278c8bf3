// Forms in another language: the walk over a form's controls with a table written
// here (selections kept, hotkeys unique, excluded controls left alone, English back
// exactly), the main window in German, Japanese and Arabic, every menu's hotkeys in
// every language, the texts the window sets after its translation, the language
// dialog, and forms translated when they first show.
#include "editors/FormTranslation.h"
#include "app/LanguageDialog.h"
#include "app/MainForm.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "functions/Registration.h"
#include "support/ScriptedPrompts.h"
#include "tools/Registration.h"
#include "translations/Languages.h"
#include "translations/TranslationTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

// A sink over a table of this test.
class TFixtureSink : public ICaptionSink {
public:
  explicit TFixtureSink(const QStringList& Lines)
      : FTable(TTranslationTable::FromLines(Lines)), FTranslator(FTable, false) {}
  void BeginContainer() override { FTranslator.BeginContainer(); }
  void EndContainer() override { FTranslator.EndContainer(); }
  bool Caption(QString& Text) override { return FTranslator.Translate(Text); }

private:
  TTranslationTable FTable;
  TCaptionTranslator FTranslator;
};

const QStringList German = {
    "NAME=Name",      "EXPORT=Exportieren", "OPTIONS=Optionen",  "OPEN=Offen", "LINE=Linie",
    "BAR=Balken",     "PIE=Kreis",          "GENERAL=Allgemein", "AXIS=Achse", "FILE=Datei",
    "LEGEND=Legende", "DIALOG=Dialog",      "SHOWS IT=Zeigt es"};

// Every control kind the walk knows, with a selection in each list.
struct TForm {
  QDialog Dialog;
  QLabel* Label = new QLabel(QStringLiteral("&Name:"), &Dialog);
  QPushButton* Button = new QPushButton(QStringLiteral("E&xport..."), &Dialog);
  QGroupBox* Group = new QGroupBox(QStringLiteral("Options"), &Dialog);
  QRadioButton* Open = new QRadioButton(QStringLiteral("&Open"), Group);
  QRadioButton* Options = new QRadioButton(QStringLiteral("&Options"), Group);
  QComboBox* Fixed = new QComboBox(&Dialog);
  QComboBox* Typed = new QComboBox(&Dialog);
  QListWidget* List = new QListWidget(&Dialog);
  QListWidget* Excluded = new QListWidget(&Dialog);
  QLabel* Kept = new QLabel(QStringLiteral("Line"), &Dialog);
  QMenu* KeptMenu = new QMenu(Kept);
  QAction* KeptItem = KeptMenu->addAction(QStringLiteral("&Open..."));
  QTabWidget* Tabs = new QTabWidget(&Dialog);
  QMenuBar* Bar = new QMenuBar(&Dialog);
  QMenu* File = Bar->addMenu(QStringLiteral("&File"));
  QAction* OpenItem = File->addAction(QStringLiteral("&Open..."));
  QAction* OptionsItem = File->addAction(QStringLiteral("&Options"));

  TForm() {
    Dialog.setWindowTitle(QStringLiteral("Dialog"));
    Fixed->addItems({"Line", "Bar", "Pie"});
    Fixed->setCurrentIndex(1);
    Typed->setEditable(true);
    Typed->addItems({"Line", "Bar"});
    Typed->setCurrentIndex(1);
    List->addItems({"Line", "Bar", "Pie"});
    List->setCurrentRow(2);
    Excluded->addItems({"Line"});
    KeepUntranslated(Kept);
    Tabs->addTab(new QWidget, QStringLiteral("General"));
    Tabs->addTab(new QWidget, QStringLiteral("Axis"));
    Button->setToolTip(QStringLiteral("Shows it"));
  }
};

QStringList ActionTexts(const QList<QAction*>& Actions) {
  QStringList Texts;
  for (const QAction* A : Actions)
    Texts << A->text();
  return Texts;
}

// Chooses an entry of the window's list of chart parts, as the user does.
void ChoosePart(TMainForm& Form, int Index) {
  Form.PartList()->setCurrentIndex(Index);
  emit Form.PartList()->activated(Index);
}

QStringList ComboItems(const QComboBox* C) {
  QStringList Items;
  for (int i = 0; i < C->count(); ++i)
    Items << C->itemText(i);
  return Items;
}

QStringList ListItems(const QListWidget* L) {
  QStringList Items;
  for (int i = 0; i < L->count(); ++i)
    Items << L->item(i)->text();
  return Items;
}

// The hotkey letters of a menu's items, in upper case.
QString Hotkeys(const QList<QAction*>& Actions) {
  QString Keys;
  for (const QAction* A : Actions) {
    const QString T = A->text();
    for (qsizetype i = 0; i + 1 < T.size(); ++i)
      if (T[i] == u'&') {
        if (T[i + 1] != u'&' && !T[i + 1].isSpace()) Keys += T[i + 1].toUpper();
        ++i; // "&&" is an ampersand, "& " none
      }
  }
  return Keys;
}

class FormTranslationTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(3);
    RegisterTools();
  }
  void TearDown() override {
    ApplyLanguage(0);
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }
  TMemorySettings FSettings;
  test::TScriptedPrompts FPrompts;
};

} // namespace

TEST_F(FormTranslationTest, EveryControlKindWithSelectionsKept) {
  TForm F;
  TFixtureSink Sink(German);
  WalkCaptions(&F.Dialog, Sink, {F.Excluded});

  EXPECT_EQ(F.Dialog.windowTitle(), QStringLiteral("Dialog"));
  // One set of hotkeys for the form's controls, in the order they were made.
  EXPECT_EQ(F.Label->text(), QStringLiteral("&Name:"));
  EXPECT_EQ(F.Button->text(), QStringLiteral("&Exportieren..."));
  EXPECT_EQ(F.Group->title(), QStringLiteral("Optionen"));
  EXPECT_EQ(F.Open->text(), QStringLiteral("&Offen"));
  EXPECT_EQ(F.Options->text(), QStringLiteral("O&ptionen"));
  EXPECT_EQ(F.Button->toolTip(), QStringLiteral("Zeigt es"));
  EXPECT_EQ(ComboItems(F.Fixed), QStringList({"Linie", "Balken", "Kreis"}));
  EXPECT_EQ(F.Fixed->currentIndex(), 1);
  EXPECT_EQ(ComboItems(F.Typed), QStringList({"Linie", "Balken"}));
  EXPECT_EQ(F.Typed->currentText(), QStringLiteral("Balken"));
  EXPECT_EQ(ListItems(F.List), QStringList({"Linie", "Balken", "Kreis"}));
  EXPECT_EQ(F.List->currentRow(), 2);
  EXPECT_EQ(ListItems(F.Excluded), QStringList({"Line"}));
  EXPECT_EQ(F.Kept->text(), QStringLiteral("Line"));
  EXPECT_EQ(F.KeptItem->text(), QStringLiteral("&Offen...")); // its commands are the program's
  EXPECT_EQ(F.Tabs->tabText(0), QStringLiteral("Allgemein"));
  EXPECT_EQ(F.Tabs->tabText(1), QStringLiteral("Achse"));
  // A menu has hotkeys of its own: "O" is free again there.
  EXPECT_EQ(F.File->menuAction()->text(), QStringLiteral("&Datei"));
  EXPECT_EQ(F.OpenItem->text(), QStringLiteral("&Offen..."));
  EXPECT_EQ(F.OptionsItem->text(), QStringLiteral("O&ptionen"));
}

TEST_F(FormTranslationTest, WalkingInEnglishRestoresTheTextsAndKeepsNewOnes) {
  TForm F;
  {
    TFixtureSink Sink(German);
    WalkCaptions(&F.Dialog, Sink);
  }
  // The program sets a new text after the translation: that one is now the original.
  F.Kept->setText(QStringLiteral("Pie"));
  F.Fixed->setItemText(0, QStringLiteral("Bar"));
  {
    TFixtureSink Sink(German);
    WalkCaptions(&F.Dialog, Sink);
  }
  EXPECT_EQ(F.Kept->text(), QStringLiteral("Pie")); // marked: never translated
  EXPECT_EQ(ComboItems(F.Fixed), QStringList({"Balken", "Balken", "Kreis"}));
  TFixtureSink English({});
  WalkCaptions(&F.Dialog, English);
  EXPECT_EQ(F.Button->text(), QStringLiteral("E&xport..."));
  EXPECT_EQ(F.Options->text(), QStringLiteral("&Options"));
  EXPECT_EQ(F.Button->toolTip(), QStringLiteral("Shows it"));
  EXPECT_EQ(ComboItems(F.Fixed), QStringList({"Bar", "Bar", "Pie"}));
  EXPECT_EQ(ListItems(F.List), QStringList({"Line", "Bar", "Pie"}));
  EXPECT_EQ(F.Tabs->tabText(1), QStringLiteral("Axis"));
  EXPECT_EQ(F.OptionsItem->text(), QStringLiteral("&Options"));
}

TEST_F(FormTranslationTest, MainWindowInGermanJapaneseAndArabic) {
  TMainForm Form(FSettings, &FPrompts);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QString Series = Form.SeriesList()->item(0)->text();
  const struct {
    int Code;
    QStringList Menus;
    Qt::LayoutDirection Direction;
  } Cases[] = {
      {8, {"&Datei", "&Bearbeiten", "&Ansicht", "&Extras", "&Hilfe"}, Qt::LeftToRight},
      {15, {"ファイル(&F)", "編集(&E)", "表示(&V)", "ツール(&T)", "ヘルプ(&H)"}, Qt::LeftToRight},
      // No ASCII letter to put a hotkey on: none.
      {21, {"ملف", "تحرير", "عرض", "أدوات", "تعليمات"}, Qt::RightToLeft},
      {0, {"&File", "&Edit", "&View", "&Tools", "&Help"}, Qt::LeftToRight},
  };
  for (const auto& C : Cases) {
    ApplyLanguage(C.Code);
    RetranslateOpenForms();
    QStringList Menus;
    for (const QAction* A : Form.menuBar()->actions())
      Menus << A->text();
    EXPECT_EQ(Menus, C.Menus) << C.Code;
    EXPECT_EQ(Form.layoutDirection(), C.Direction) << C.Code;
    EXPECT_EQ(Form.SeriesList()->item(0)->text(), Series) << C.Code; // the user's data
    // Hotkeys unique within each menu (the parentheses keep the English letters).
    for (const QAction* A : Form.menuBar()->actions()) {
      const QString Keys = Hotkeys(A->menu()->actions());
      QStringList Texts;
      for (const QAction* Item : A->menu()->actions())
        Texts << Item->text();
      EXPECT_EQ(QSet<QChar>(Keys.begin(), Keys.end()).size(), Keys.size())
          << C.Code << " " << A->text().toStdString() << ": " << Texts.join(u'|').toStdString();
    }
  }
}

// Every menu of the window (the menu bar's, their submenus, the context menus, the
// element menu as each part of the chart makes it, the source menu as it pops up)
// has each hotkey once, in English and in every language.
TEST_F(FormTranslationTest, EveryMenuHasUniqueHotkeysInEveryLanguage) {
  TMainForm Form(FSettings, &FPrompts);
  Form.TranslateTexts();
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ASSERT_GT(Form.PartList()->count(), 4);
  for (int Code = 0; Code <= 34; ++Code) {
    ApplyLanguage(Code);
    Form.LanguageChanged();
    emit Form.SourceAddMenu()->aboutToShow();
    for (int Part = 0; Part < Form.PartList()->count(); ++Part) {
      ChoosePart(Form, Part);
      for (const QMenu* M : Form.findChildren<QMenu*>()) {
        const QString Keys = Hotkeys(M->actions());
        EXPECT_EQ(QSet<QChar>(Keys.begin(), Keys.end()).size(), Keys.size())
            << "language " << Code << ", part " << Part << ", menu "
            << M->menuAction()->text().toStdString() << ": "
            << ActionTexts(M->actions()).join(u'|').toStdString();
      }
    }
  }
}

// What the window sets after it was translated speaks the language of the moment: the
// element menu rebuilt for each selection, the status panels and the theme list.
TEST_F(FormTranslationTest, TextsSetAfterTheTranslationAreInGerman) {
  ApplyLanguage(8);
  TMainForm Form(FSettings, &FPrompts);
  Form.TranslateTexts();
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  EXPECT_EQ(Form.StatusPanel(0)->text(), QStringLiteral("Diagramm"));
  const int Legend = Form.PartList()->findText(QStringLiteral("Legend"));
  ASSERT_GE(Legend, 0);
  ChoosePart(Form, Legend);
  EXPECT_EQ(Form.StatusPanel(0)->text(), QStringLiteral("Legende"));
  const QStringList Items = ActionTexts(Form.PartMenu()->actions());
  EXPECT_TRUE(Items.contains(QStringLiteral("&Sichtbar"))) << Items.join(u'|').toStdString();
  EXPECT_FALSE(Items.contains(QStringLiteral("&Visible")));
  Form.Document().SetModified(true);
  EXPECT_EQ(Form.StatusPanel(3)->text(), QStringLiteral("Ge\u00E4ndert"));
  EXPECT_EQ(Form.ThemeList()->itemText(3), QStringLiteral("Gesch\u00E4ftlich"));
  // The series list holds the user's names, but its commands are the program's.
  const QMenu* SeriesMenu = Form.SeriesList()->findChild<QMenu*>();
  ASSERT_NE(SeriesMenu, nullptr);
  EXPECT_TRUE(ActionTexts(SeriesMenu->actions())
                  .join(u'|')
                  .remove(u'&')
                  .contains(QStringLiteral("|Duplizieren|")));
  Form.LanguageChanged();
  EXPECT_EQ(Form.StatusPanel(2)->text(), // the commander's hint
            QStringLiteral("Linke Taste ziehen zum Zoomen, rechte Taste zum Verschieben"));

  ApplyLanguage(0);
  Form.LanguageChanged();
  EXPECT_EQ(Form.StatusPanel(2)->text(),
            QStringLiteral("Drag Left button to Zoom, Right button to Scroll"));
  EXPECT_EQ(Form.StatusPanel(0)->text(), QStringLiteral("Legend"));
  EXPECT_EQ(Form.StatusPanel(3)->text(), QStringLiteral("Modified"));
  EXPECT_EQ(Form.ThemeList()->itemText(3), QStringLiteral("Business"));
  ChoosePart(Form, Legend);
  EXPECT_TRUE(ActionTexts(Form.PartMenu()->actions()).contains(QStringLiteral("&Visible")));
}

TEST_F(FormTranslationTest, LanguageDialogSelectsTheStoredCodeAndStoresTheChoice) {
  WriteLanguageSetting(FSettings, 15);
  TLanguageDialog Dialog(FSettings);
  ASSERT_EQ(Dialog.List()->count(), 38);
  EXPECT_EQ(Dialog.List()->item(0)->text(), QStringLiteral("English"));
  EXPECT_EQ(Dialog.List()->currentItem()->text(), QStringLiteral("Japanese"));
  Dialog.List()->setCurrentRow(1); // Arabic
  Dialog.reject();
  EXPECT_EQ(ReadLanguageSetting(FSettings), 15);
  // A double click chooses and closes with OK.
  Dialog.resize(320, 1000); // every item in sight
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  QListWidgetItem* German =
      Dialog.List()->findItems(QStringLiteral("German"), Qt::MatchExactly).first();
  const QPoint At = Dialog.List()->visualItemRect(German).center();
  QTest::mouseClick(Dialog.List()->viewport(), Qt::LeftButton, {}, At);
  QTest::mouseDClick(Dialog.List()->viewport(), Qt::LeftButton, {}, At);
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ReadLanguageSetting(FSettings), 8);

  TMemorySettings Fresh; // never chosen: the first item
  TLanguageDialog First(Fresh);
  EXPECT_EQ(First.List()->currentRow(), 0);
}

TEST_F(FormTranslationTest, FormsAndLaterPagesTranslateWhenTheyShow) {
  ApplyLanguage(8);
  InstallFormTranslation();
  QDialog Dialog;
  auto* Column = new QVBoxLayout(&Dialog);
  auto* Label = new QLabel(QStringLiteral("Legend"), &Dialog);
  Column->addWidget(Label);
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  EXPECT_EQ(Label->text(), QStringLiteral("Legende"));
  // A page built after the form was shown, as the editor builds its pages.
  auto* Page = new QWidget(&Dialog);
  auto* Later = new QLabel(QStringLiteral("&Axes"), Page);
  Column->addWidget(Page);
  Page->show();
  EXPECT_EQ(Later->text(), QStringLiteral("&Achsen"));
  EXPECT_EQ(MsgText(TMsg::PieOtherText), QStringLiteral("Sonstige"));
}
