// The recently opened or saved chart files, newest first, kept in the settings
// store; the window shows them as the items of its "&Reopen" submenu.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace plotiva {

class ISettingsStore;

class TRecentFiles {
public:
  struct TItem {
    // "&" and the number of items there were when it was added, a blank and the
    // name, its own "&" doubled so that the menu shows it.
    QString Caption;
    QString FileName;
  };

  // A new file goes on top; an empty name, one already listed or a missing
  // file change nothing. Beyond nine items the ninth one makes room.
  void Add(const QString& FileName);
  const std::vector<TItem>& Items() const { return FItems; }
  // Calls the reopen event with the item's file name.
  void Choose(int Index) const;

  // "Count", then "File1" (the oldest) to "File<Count>" (the newest).
  void ReadRegistry(const ISettingsStore& Store, const QString& Key);
  void WriteRegistry(ISettingsStore& Store, const QString& Key) const;

  std::function<void(const QString& FileName)> OnReopen;
  // The list changed (the menu follows).
  std::function<void()> OnChanged;

private:
  void Changed();
  std::vector<TItem> FItems;
};

} // namespace plotiva
