// How each command of the window looks wherever it shows (menu, tool bar, button):
// its icon from the desktop's icon theme, with our own drawing when the theme has
// none, its standard shortcut and its status-bar tip. One table, keyed by the
// command's name: its text without "&" and a trailing "...".
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;

namespace plotiva {

struct TActionLook {
  QString IconName;              // freedesktop name, or one of our own bundled icons
  QList<QKeySequence> Shortcuts; // the first is the one menus show
  QString Tip;                   // the status bar's text
};

// "Save &as..." gives "Save as".
QString CommandName(const QString& Text);
// The look of a command; null when the table has none.
const TActionLook* FindActionLook(const QString& Name);
// The theme's icon of that name, else our own, else a null icon.
QIcon CommandIcon(const QString& IconName);
// Gives Action the icon, shortcuts and tips of its command (by its text): the tool
// tip names the shortcut. A command the table lacks keeps its text as its tip.
// Without Shortcuts the keys stay with the menu's command of the same name (a tool
// bar's copy of it would make the key ambiguous); its tip still names them.
void ApplyActionLook(QAction& Action, bool Shortcuts = true);
// The same by the command's name, for actions whose text changes ("Undo Change
// Bar Width" is the command "Undo").
void ApplyActionLook(QAction& Action, const QString& Name, bool Shortcuts = true);
// The same for each of Actions and, through submenus, the commands below them.
void ApplyActionLooks(const QList<QAction*>& Actions, bool Shortcuts = true);

} // namespace plotiva
