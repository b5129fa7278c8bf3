/*
 * Maps each command name to its icon name, shortcuts and status tip, and gives QActions that look.
 * FindActionLook builds the table with MakeLooks on its first call and keeps it. ApplyActionLook
 * turns an action's text into a key with CommandName, looks it up, and fills in the icon (through
 * CommandIcon), the keys and the tips. ApplyActionLooks walks a list of actions and goes down into
 * submenus. An icon or status tip the action already has is kept, and the tool tip is rewritten
 * only while it is still the plain command name.
 */
#include "app/ActionLook.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QMenu>

// Our icons are compiled into the application's static library, whose resources
// are registered only when asked for (at global scope, as Qt's macro needs).
static void RegisterCommandIcons() {
  Q_INIT_RESOURCE(icons);
}

namespace plotiva {

namespace {

using K = QKeySequence;

// Called only to initialise FindActionLook's table. Keys must match CommandName's output exactly;
// a second Add under a name already present would replace the first, since QHash::insert
// overwrites.
QHash<QString, TActionLook> MakeLooks() {
  // The platform's keys for a standard command, or the usual ones where it has none.
  const auto Seq = [](QKeySequence::StandardKey Key, const char* Usual = nullptr) {
    // keyBindings may give several keys or none, depending on the platform.
    const QList<K> Keys = K::keyBindings(Key);
    // The fallback is used only when the platform has no binding and Usual is given. Options
    // passes none, so on a platform without a Preferences key it gets no shortcut at all.
    return Keys.isEmpty() && Usual ? QList<K>{K(QString::fromLatin1(Usual))} : Keys;
  };
  const auto Keys = [](const char* Text) { return QList<K>{K(QString::fromLatin1(Text))}; };
  // Keys arrives as a copy, and the extra key goes after the ones menus show first: Exit gets the
  // platform's Quit keys (or Ctrl+Q) and then Alt+F4.
  const auto With = [](QList<K> Keys, const char* More) {
    Keys.append(K(QString::fromLatin1(More)));
    return Keys;
  };
  QHash<QString, TActionLook> L;
  const auto Add = [&L](const char* Name, const char* Icon, QList<K> Shortcuts, const char* Tip) {
    L.insert(QString::fromLatin1(Name),
             {QString::fromLatin1(Icon), std::move(Shortcuts), QString::fromLatin1(Tip)});
  };
  // File
  Add("New", "document-new", Seq(K::New, "Ctrl+N"), "Starts a new chart");
  Add("New using Wizard", "tools-wizard", {}, "Starts a new chart step by step");
  Add("Open", "document-open", Seq(K::Open, "Ctrl+O"), "Opens a chart file");
  Add("Save", "document-save", Seq(K::Save, "Ctrl+S"), "Saves the chart");
  Add("Save as", "document-save-as", Seq(K::SaveAs, "Ctrl+Shift+S"),
      "Saves the chart under another name");
  Add("Import Data", "document-import", {}, "Makes a chart of the table in a data file");
  Add("Reopen", "document-open-recent", {}, "Opens a chart used recently");
  Add("Send by e-mail", "mail-send", Keys("Ctrl+M"), "Sends the chart as a picture by e-mail");
  Add("e-mail", "mail-send", {}, "Sends the chart as a picture by e-mail");
  Add("Export", "document-export", Keys("Ctrl+E"),
      "Saves the chart as a picture, a vector document or data");
  Add("Print Preview", "document-print-preview", {}, "Shows the chart as it will print");
  Add("Print", "document-print", Seq(K::Print, "Ctrl+P"), "Prints the chart");
  Add("Exit", "application-exit", With(Seq(K::Quit, "Ctrl+Q"), "Alt+F4"), "Closes Plotiva Office");
  // Edit
  Add("Undo", "edit-undo", Seq(K::Undo, "Ctrl+Z"), "Undoes the last change");
  Add("Redo", "edit-redo", Seq(K::Redo, "Ctrl+Shift+Z"), "Makes the undone change again");
  Add("Copy", "edit-copy", Seq(K::Copy, "Ctrl+C"),
      "Copies the chart, or the data, to the clipboard");
  Add("Find", "edit-find", Seq(K::Find, "Ctrl+F"), "Finds a value in the data");
  Add("Properties", "document-properties", {}, "Edits the chart and its parts");
  Add("Chart Tools", "preferences-other", {}, "Edits the chart's tools");
  Add("Chart Themes", "preferences-desktop-theme", {}, "Gives the chart the look of a theme");
  // View
  Add("Open GL", "video-display", {}, "Draws the chart with OpenGL");
  Add("Inspector", "document-properties", {}, "Shows every property of the selection");
  Add("Full Screen", "view-fullscreen", Seq(K::FullScreen, "F11"),
      "Shows the chart on the whole screen");
  // Tools
  Add("Options", "preferences-system", Seq(K::Preferences), "Sets the program's options");
  Add("Language", "preferences-desktop-locale", {}, "Chooses the language of the program");
  Add("Web Charts Gallery", "web-browser", {}, "Opens a chart published on the web");
  Add("Update version", "system-software-update", {}, "Looks for a newer version");
  // Help
  Add("Help Index", "help-contents", Seq(K::HelpContents, "F1"), "Shows the help contents");
  // The key keeps the space before the question mark, since CommandName trims only the ends.
  Add("What's this ?", "help-faq", Seq(K::WhatsThis, "Shift+F1"), "Explains whatever is clicked next");
  Add("Plotiva Web", "web-browser", {}, "Opens the program's web page");
  Add("Online Support", "help-browser", {}, "Opens the support web page");
  Add("About", "help-about", {}, "Shows the program's version");
  // Tool bars
  Add("Commander", "plotiva-commander", {}, "Turns, moves and zooms the chart by mouse");
  Add("Color Each Point", "plotiva-color-each", {},
      "Gives each point of the series its own colour");
  Add("Show at Legend", "plotiva-legend", {}, "Lists the series in the legend");
  Add("Show Series Marks", "plotiva-marks", {}, "Shows the values of the series at its points");
  Add("Add Annotation", "insert-text", {}, "Adds a text box to the chart");
  Add("Enable Zoom", "zoom-in", {}, "Drag to zoom: to the right and down in, back out");
  Add("Enable Scroll", "plotiva-scroll", {}, "Drag to scroll the chart's contents");
  Add("Draw Lines", "plotiva-draw-line", {}, "Drag to draw, select and move lines");
  Add("Show Hints", "plotiva-hints", {}, "Shows tips over the window's parts");
  Add("Bold", "format-text-bold", {}, "Bold text in the selected part");
  Add("Italic", "format-text-italic", {}, "Italic text in the selected part");
  Add("Underline", "format-text-underline", {}, "Underlined text in the selected part");
  Add("Strike Out", "format-text-strikethrough", {}, "Struck-out text in the selected part");
  Add("Left", "format-justify-left", {}, "Aligns the selected text to the left");
  Add("Center", "format-justify-center", {}, "Centres the selected text");
  Add("Right", "format-justify-right", {}, "Aligns the selected text to the right");
  Add("Font Color", "plotiva-font-color", {}, "Colour of the selected text");
  Add("Outline", "plotiva-outline", {}, "Outline of the selected text");
  Add("Border Color", "plotiva-border-color", {}, "Colour of the selected part's border");
  // The page buttons
  Add("First Page", "go-first", {}, "Shows the chart's first page");
  Add("Previous Page", "go-previous", {}, "Shows the chart's page before");
  Add("Next Page", "go-next", {}, "Shows the chart's page after");
  Add("Last Page", "go-last", {}, "Shows the chart's last page");
  return L;
}

} // namespace

// Every '&' is removed, then one trailing "...", then the ends are trimmed: "&Print Preview..."
// gives "Print Preview", and "Open ..." gives "Open".
QString CommandName(const QString& Text) {
  QString Name = Text;
  Name.remove(u'&');
  if (Name.endsWith(QLatin1String("..."))) Name.chop(3);
  return Name.trimmed();
}

const TActionLook* FindActionLook(const QString& Name) {
  // Built once, on the first call, and never changed afterwards, so a returned pointer stays valid
  // for the rest of the program.
  static const QHash<QString, TActionLook> Looks = MakeLooks();
  const auto Found = Looks.constFind(Name);
  return Found == Looks.constEnd() ? nullptr : &*Found;
}

QIcon CommandIcon(const QString& IconName) {
  // The comma expression makes the static's one-time initialisation run the registration.
  static const bool Registered = (RegisterCommandIcons(), true);
  Q_UNUSED(Registered);
  if (IconName.isEmpty()) return {};
  const QString Own = QStringLiteral(":/icons/%1.svg").arg(IconName);
  // fromTheme returns the fallback when the theme lacks the name; with no bundled file that
  // fallback is itself a null icon.
  return QIcon::fromTheme(IconName, QFile::exists(Own) ? QIcon(Own) : QIcon());
}

void ApplyActionLook(QAction& Action, bool Shortcuts) {
  ApplyActionLook(Action, CommandName(Action.text()), Shortcuts);
}

void ApplyActionLook(QAction& Action, const QString& Name, bool Shortcuts) {
  const TActionLook* Look = FindActionLook(Name);
  if (!Look) {
    // An unknown command only gets its name as status tip, and only when it has none; its icon,
    // keys and tool tip stay.
    if (Action.statusTip().isEmpty()) Action.setStatusTip(Name);
    return;
  }
  if (Action.icon().isNull()) Action.setIcon(CommandIcon(Look->IconName));
  // With Shortcuts false, or no keys in the table, the action's own shortcuts are left as they
  // are.
  if (Shortcuts && !Look->Shortcuts.isEmpty()) Action.setShortcuts(Look->Shortcuts);
  // A disabled command keeps the tip that says what it waits for.
  if (Action.statusTip().isEmpty()) Action.setStatusTip(Look->Tip);
  // The tip Qt makes of the text, with the key added.
  const QString Shown = CommandName(Action.text());
  // Only a tool tip still equal to the cleaned text is replaced, so a tip set elsewhere stays. A
  // second call finds "Save (Ctrl+S)" no longer equal to "Save" and changes nothing. The key shown
  // comes from the table even when Shortcuts is false.
  if (Action.toolTip() == Shown) {
    const QString Key = Look->Shortcuts.isEmpty()
                            ? QString()
                            : Look->Shortcuts.first().toString(QKeySequence::NativeText);
    // With the first key in native text, "Save" becomes for example "Save (Ctrl+S)"; a command
    // without keys keeps its bare name.
    Action.setToolTip(Key.isEmpty() ? Shown : QStringLiteral("%1 (%2)").arg(Shown, Key));
  }
}

void ApplyActionLooks(const QList<QAction*>& Actions, bool Shortcuts) {
  for (QAction* A : Actions) {
    if (A->isSeparator()) continue;
    // An action that opens a submenu gets no look itself; the actions of its submenu do, and the
    // submenu shows their tool tips.
    if (QMenu* Sub = A->menu()) {
      Sub->setToolTipsVisible(true);
      ApplyActionLooks(Sub->actions(), Shortcuts);
    } else {
      ApplyActionLook(*A, Shortcuts);
    }
  }
}

} // namespace plotiva
