#include "app/RecentFiles.h"

#include "core/Settings.h"

#include <QFileInfo>
#include <algorithm>

namespace plotiva {

namespace {
// Beyond this the item in this position gives way to a new one.
constexpr int RemovalPosition = 9;
// A stored count is not trusted further than this.
constexpr int MaxStoredItems = 1000;
} // namespace

void TRecentFiles::Add(const QString& FileName) {
  if (FileName.isEmpty()) return;
  const QFileInfo Info(FileName);
  if (!Info.isFile()) return;
  // Names on this platform differ by letter case: the same file is the same path.
  const QString Path = Info.canonicalFilePath();
  if (std::any_of(FItems.begin(), FItems.end(), [&](const TItem& I) { return I.FileName == Path; }))
    return;
  while (int(FItems.size()) > RemovalPosition)
    FItems.erase(FItems.begin() + (RemovalPosition - 1));
  QString Shown = Path;
  Shown.replace(u'&', QStringLiteral("&&"));
  const QString Caption = u'&' + QString::number(FItems.size()) + u' ' + Shown;
  FItems.insert(FItems.begin(), TItem{Caption, Path});
  Changed();
}

void TRecentFiles::Choose(int Index) const {
  if (Index < 0 || Index >= int(FItems.size()) || !OnReopen) return;
  OnReopen(FItems[size_t(Index)].FileName);
}

void TRecentFiles::ReadRegistry(const ISettingsStore& Store, const QString& Key) {
  if (!Store.ValueExists(Key, QStringLiteral("Count"))) return;
  FItems.clear();
  const int Count = std::min(Store.ReadInteger(Key, QStringLiteral("Count"), 0), MaxStoredItems);
  for (int i = 1; i <= Count; ++i)
    Add(Store.ReadString(Key, QStringLiteral("File%1").arg(i), QString()));
  Changed();
}

void TRecentFiles::WriteRegistry(ISettingsStore& Store, const QString& Key) const {
  Store.WriteInteger(Key, QStringLiteral("Count"), int(FItems.size()));
  int Number = 1;
  for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
    Store.WriteString(Key, QStringLiteral("File%1").arg(Number++), It->FileName);
}

void TRecentFiles::Changed() {
  if (OnChanged) OnChanged();
}

} // namespace plotiva
