/*
 * Runs the visible texts of a widget tree (window titles, tips, labels, buttons, group titles,
 * list, combo and tab items, dock and tool bar titles, actions) through an ICaptionSink. For every
 * text slot it keeps the English original and the text it showed as dynamic properties. A later
 * walk in another language therefore starts again from the English, and a text the program set
 * meanwhile becomes the new original. TWalk handles a window's own texts, then its kind-specific
 * texts, then its child widgets recursively. Menus, menu bars and tool bars bracket their actions
 * with BeginContainer and EndContainer. An application-wide event filter translates each window
 * when it is first shown and stamps the window and its children with the language.
 * RetranslateOpenForms walks the open top-level windows again after a language change.
 */
#include "editors/FormTranslation.h"

#include "translations/Languages.h"
#include "translations/TranslationTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

namespace plotiva {

namespace {

const char* const KeepProperty = "plotivaKeepText";
const char* const KeepTitleProperty = "plotivaKeepTitle";
const char* const LanguageStamp = "plotivaLanguage";

QByteArray OriginalName(const char* Slot) {
  return QByteArray("plotivaEnglish_") + Slot;
}
QByteArray ShownName(const char* Slot) {
  return QByteArray("plotivaShown_") + Slot;
}

// The English text behind what a slot shows: what the last walk found there, unless
// the program has put a new text there since.
template <typename T> T Original(const QObject* O, const char* Slot, const T& Current) {
  // For example, if a walk stored the English "Save" and showed "S'", a later walk that still
  // finds "S'" translates from "Save" again. A slot now showing "Save as" is treated as new
  // English.
  const QVariant Shown = O->property(ShownName(Slot));
  if (Shown.isValid() && Shown.value<T>() == Current)
    return O->property(OriginalName(Slot)).value<T>();
  return Current;
}

template <typename T>
void Remember(QObject* O, const char* Slot, const T& English, const T& Shown) {
  O->setProperty(OriginalName(Slot), QVariant::fromValue(English));
  O->setProperty(ShownName(Slot), QVariant::fromValue(Shown));
}

// The text Qt shows as an action's tip when none was set.
QString AutomaticTip(const QAction* A) {
  // For example, "&Save..." becomes "Save". A tip equal to this text counts as Qt's automatic one.
  QString Text = A->text();
  Text.remove(QStringLiteral("..."));
  for (qsizetype i = 0; i < Text.size(); ++i)
    if (Text[i] == u'&') Text.remove(i, 1);
  return Text.trimmed();
}

class TWalk {
public:
  TWalk(ICaptionSink& Sink, const QList<QObject*>& Excluded)
      : FSink(Sink), FExcluded(Excluded.begin(), Excluded.end()) {}

  // FVisited is filled before any recursion, so a widget reached twice is walked once. A menu's
  // window title is not translated.
  void Form(QWidget* Container) {
    FSink.BeginContainer();
    FVisited.insert(Container);
    if (Container->isWindow() && !qobject_cast<QMenu*>(Container) &&
        !Container->property(KeepTitleProperty).toBool())
      Text(Container, "windowTitle", Container->windowTitle(),
           [Container](const QString& T) { Container->setWindowTitle(T); });
    Hint(Container);
    if (auto* M = qobject_cast<QMenu*>(Container))
      MenuItems(M);
    else
      Kind(Container);
    Children(Container);
    FSink.EndContainer();
  }

private:
  bool Skipped(QObject* O) const {
    // Widgets marked with KeepProperty are skipped, along with their whole subtree; only their
    // direct context menus are picked up in Children.
    return FExcluded.contains(O) || O->property(KeepProperty).toBool() || FVisited.contains(O);
  }

  // One text slot: translated from its English original and put back when it differs.
  template <typename Set>
  void Text(QObject* O, const char* Slot, const QString& Current, Set&& Apply) {
    // An empty slot is left alone, and nothing is remembered for it.
    if (Current.isEmpty()) return;
    const QString English = Original(O, Slot, Current);
    QString Shown = English;
    FSink.Caption(Shown);
    Remember(O, Slot, English, Shown);
    // The setter is called only when the text actually changes. For a label, the setter also
    // resizes it.
    if (Shown != Current) Apply(Shown);
  }

  // Items of a list: each from its own English original (the program may have
  // replaced some since), the list's selection kept by its owner.
  QStringList Items(QObject* O, const QStringList& Current) {
    const QStringList LastEnglish = O->property(OriginalName("items")).toStringList();
    const QStringList LastShown = O->property(ShownName("items")).toStringList();
    QStringList English = Current;
    // Items are matched by position. With LastShown ["A'","B'"], LastEnglish ["A","B"] and Current
    // ["A'","C"], the English becomes ["A","C"]. Items past the shorter list count as English.
    for (qsizetype i = 0; i < English.size() && i < LastShown.size() && i < LastEnglish.size(); ++i)
      if (Current[i] == LastShown[i]) English[i] = LastEnglish[i];
    QStringList Shown = English;
    for (QString& Item : Shown)
      FSink.Caption(Item);
    Remember(O, "items", English, Shown);
    return Shown;
  }

  void Hint(QWidget* W) {
    Text(W, "toolTip", W->toolTip(), [W](const QString& T) { W->setToolTip(T); });
  }

  void Action(QAction* A) {
    if (A->isSeparator() || Skipped(A)) return;
    FVisited.insert(A);
    // This is decided before the text is translated. A tip that only follows the text is left to
    // Qt, which derives it again from the translated text.
    const bool OwnTip = A->toolTip() != AutomaticTip(A);
    Text(A, "text", A->text(), [A](const QString& T) { A->setText(T); });
    if (OwnTip) Text(A, "toolTip", A->toolTip(), [A](const QString& T) { A->setToolTip(T); });
    Text(A, "statusTip", A->statusTip(), [A](const QString& T) { A->setStatusTip(T); });
  }

  // A menu's items share the menu's hotkeys; its sub-menus follow, each on its own.
  void MenuItems(QMenu* M) {
    const QList<QAction*> Actions = M->actions();
    for (QAction* A : Actions)
      Action(A);
    // The submenus run after all of this menu's items, so the items go to the sink in one
    // container and each submenu opens its own.
    for (QAction* A : Actions)
      if (QMenu* Sub = A->menu(); Sub && !Skipped(A) && !Skipped(Sub)) Form(Sub);
  }

  void Control(QWidget* W) {
    FVisited.insert(W);
    Hint(W);
    Kind(W);
    Children(W);
  }

  void Kind(QWidget* W) {
    if (auto* Label = qobject_cast<QLabel*>(W)) {
      Text(Label, "text", Label->text(), [Label](const QString& T) {
        Label->setText(T);
        Label->adjustSize();
      });
    } else if (auto* Tool = qobject_cast<QToolButton*>(W); Tool && Tool->defaultAction()) {
      Action(Tool->defaultAction());
    } else if (auto* Button = qobject_cast<QAbstractButton*>(W)) {
      Text(Button, "text", Button->text(), [Button](const QString& T) { Button->setText(T); });
    } else if (auto* Group = qobject_cast<QGroupBox*>(W)) {
      Text(Group, "title", Group->title(), [Group](const QString& T) { Group->setTitle(T); });
    } else if (auto* Combo = qobject_cast<QComboBox*>(W)) {
      ComboItems(Combo);
    } else if (auto* List = qobject_cast<QListWidget*>(W)) {
      ListItems(List);
    } else if (auto* Tabs = qobject_cast<QTabWidget*>(W)) {
      TabCaptions(Tabs->tabBar());
    } else if (auto* Bar = qobject_cast<QTabBar*>(W);
               Bar && !qobject_cast<QTabWidget*>(W->parent())) {
      TabCaptions(Bar);
    } else if (auto* Dock = qobject_cast<QDockWidget*>(W)) {
      Text(Dock, "windowTitle", Dock->windowTitle(),
           [Dock](const QString& T) { Dock->setWindowTitle(T); });
    } else if (auto* MenuBar = qobject_cast<QMenuBar*>(W)) {
      // The menu bar's titles go in one container; each menu is then walked as its own form.
      FSink.BeginContainer();
      for (QAction* A : MenuBar->actions())
        Action(A);
      FSink.EndContainer();
      for (QAction* A : MenuBar->actions())
        if (QMenu* M = A->menu(); M && !Skipped(A) && !Skipped(M)) Form(M);
    } else if (auto* Bar = qobject_cast<QToolBar*>(W)) {
      Text(Bar, "windowTitle", Bar->windowTitle(),
           [Bar](const QString& T) { Bar->setWindowTitle(T); });
      FSink.BeginContainer();
      for (QAction* A : Bar->actions())
        Action(A);
      FSink.EndContainer();
    }
  }

  void Children(QObject* Parent) {
    for (QObject* Child : Parent->children()) {
      auto* W = qobject_cast<QWidget*>(Child);
      // Non-widget children are skipped. A kept widget is not walked, but its direct context menus
      // are still translated.
      if (!W || Skipped(W)) {
        if (W && W->property(KeepProperty).toBool() && !FExcluded.contains(W) &&
            !FVisited.contains(W))
          ContextMenus(W);
        continue;
      }
      // Other child windows, such as owned dialogs, are left to the show filter.
      if (auto* M = qobject_cast<QMenu*>(W))
        Form(M); // a context menu of the form
      else if (!W->isWindow())
        Control(W); // other windows translate when shown
    }
  }

  // The commands of a control that holds the user's data are the program's.
  void ContextMenus(QWidget* Kept) {
    FVisited.insert(Kept);
    for (QMenu* M : Kept->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
      if (!Skipped(M)) Form(M);
  }

  void ComboItems(QComboBox* Combo) {
    QStringList Current;
    for (int i = 0; i < Combo->count(); ++i)
      Current << Combo->itemText(i);
    const QStringList Shown = Items(Combo, Current);
    if (Shown == Current) return;
    const int Selected = Combo->currentIndex();
    const QString Typed = Combo->currentText();
    // Signals are blocked so that renaming items does not fire the program's index or text
    // handlers (for example, the export dialog's DataChanged).
    const QSignalBlocker Quiet(Combo);
    for (int i = 0; i < Combo->count(); ++i)
      Combo->setItemText(i, Shown[i]);
    if (Combo->isEditable()) {
      // An editable box's typed text is looked up among the old item texts. If it matches one,
      // that item is reselected under its new text; otherwise the typed text is put back.
      const qsizetype Found = Current.indexOf(Typed);
      Combo->setCurrentIndex(int(Found));
      if (Found < 0) Combo->setEditText(Typed);
    } else {
      Combo->setCurrentIndex(Selected);
    }
  }

  void ListItems(QListWidget* List) {
    QStringList Current;
    for (int i = 0; i < List->count(); ++i)
      Current << List->item(i)->text();
    const QStringList Shown = Items(List, Current);
    if (Shown == Current) return;
    const int Selected = List->currentRow();
    // Signals are blocked while the items are renamed, and the previous current row is restored
    // afterwards.
    const QSignalBlocker Quiet(List);
    for (int i = 0; i < List->count(); ++i)
      List->item(i)->setText(Shown[i]);
    List->setCurrentRow(Selected);
  }

  void TabCaptions(QTabBar* Bar) {
    QStringList Current;
    for (int i = 0; i < Bar->count(); ++i)
      Current << Bar->tabText(i);
    const QStringList Shown = Items(Bar, Current);
    for (int i = 0; i < Bar->count(); ++i)
      if (Shown[i] != Current[i]) Bar->setTabText(i, Shown[i]);
  }

  ICaptionSink& FSink;
  QSet<QObject*> FExcluded;
  QSet<QObject*> FVisited;
};

// The current language's table as a sink.
class TTableSink : public ICaptionSink {
public:
  // Each walk builds a fresh translator from the current table, so container state does not carry
  // over between walks.
  TTableSink() : FTranslator(CurrentTable(), HotkeyInParentheses()) {}
  void BeginContainer() override { FTranslator.BeginContainer(); }
  void EndContainer() override { FTranslator.EndContainer(); }
  bool Caption(QString& Text) override { return FTranslator.Translate(Text); }

private:
  TCaptionTranslator FTranslator;
};

// Every descendant existing at this point gets the stamp. Widgets built later lack it and are
// translated when they show.
void Stamp(QWidget* Form) {
  Form->setProperty(LanguageStamp, CurrentLanguage());
  for (QWidget* W : Form->findChildren<QWidget*>())
    W->setProperty(LanguageStamp, CurrentLanguage());
}

bool Stamped(const QWidget* W) {
  const QVariant Code = W->property(LanguageStamp);
  return Code.isValid() && Code.toInt() == CurrentLanguage();
}

// Translates each window when it first shows in the current language, and parts of
// a translated window that were built after it.
class TShowTranslator : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The filter always returns false, so the show event reaches the widget as usual.
    if (Event->type() != QEvent::Show || !Watched->isWidgetType()) return false;
    auto* W = static_cast<QWidget*>(Watched);
    if (Stamped(W) || W->property(KeepProperty).toBool()) return false;
    // A non-window widget is translated only when its window has already been stamped, which means
    // it was added after that window was translated.
    if (W->isWindow() || Stamped(W->window())) TranslateForm(W);
    return false;
  }
};

// Qt's own texts (standard buttons, file dialogs) in the language, where installed.
void LoadQtTexts() {
  // The previous Qt translator is removed and deleted on every call, so at most one is installed.
  // For language 0, none is installed.
  static QTranslator* Installed = nullptr;
  if (Installed) {
    QCoreApplication::removeTranslator(Installed);
    delete Installed;
    Installed = nullptr;
  }
  if (CurrentLanguage() == 0) return;
  auto Translator = std::make_unique<QTranslator>();
  // If loading or installing fails, the unique_ptr deletes the translator and Installed stays
  // null.
  if (Translator->load(QStringLiteral("qtbase_") +
                           QLatin1String(FindLanguage(CurrentLanguage())->Locale),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(Translator.get()))
    Installed = Translator.release();
}

void ApplyLayoutDirection() {
  QApplication::setLayoutDirection(LanguageIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

void WalkCaptions(QWidget* Container, ICaptionSink& Sink, const QList<QObject*>& Excluded) {
  if (Container) TWalk(Sink, Excluded).Form(Container);
}

void TranslateForm(QWidget* Form, const QList<QObject*>& Excluded) {
  if (!Form) return;
  TTableSink Sink;
  WalkCaptions(Form, Sink, Excluded);
  // Stamping comes after the walk, so the show filter skips this form from now on until the
  // language changes.
  Stamp(Form);
}

void KeepUntranslated(QObject* Control) {
  if (Control) Control->setProperty(KeepProperty, true);
}

void KeepTitleUntranslated(QWidget* Window) {
  if (Window) Window->setProperty(KeepTitleProperty, true);
}

void InstallFormTranslation() {
  static TShowTranslator* Filter = nullptr;
  // The filter is created and installed only once; later calls only refresh the direction and Qt's
  // texts.
  if (!Filter) {
    Filter = new TShowTranslator(qApp);
    qApp->installEventFilter(Filter);
  }
  ApplyLayoutDirection();
  LoadQtTexts();
}

void RetranslateOpenForms() {
  ApplyLayoutDirection();
  LoadQtTexts();
  // Popup menus are top-level widgets too; they are skipped here, and so is any window marked with
  // KeepProperty.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (!qobject_cast<QMenu*>(W) && !W->property(KeepProperty).toBool()) TranslateForm(W);
}

} // namespace plotiva
