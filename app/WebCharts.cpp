/*
 * Loads a chart from a web address. Keeps the gallery's recent addresses, newest first, in the
 * settings store as a Count value plus URL0, URL1... entries.
 */
#include "app/WebCharts.h"

#include "core/Settings.h"
#include "io/ChartImport.h"

namespace plotiva {

QString WebGalleryKey() {
  return ApplicationSettingsKey + QStringLiteral("\\WebGallery\\Download");
}

void TWebChartLoader::LoadChart(TCustomChart& Chart, const QString& Address) {
  TChartWebSource Source;
  Source.SetChart(&Chart);
  Source.SetURL(Address.trimmed());
  Source.Execute();
}

QStringList ReadWebGallery(const ISettingsStore& Settings) {
  const QString Key = WebGalleryKey();
  // The count comes from the file: read no more than the list may hold.
  const int Count = qBound(0, Settings.ReadInteger(Key, QStringLiteral("Count"), 0), MaxWebGallery);
  QStringList Addresses;
  for (int i = 0; i < Count; ++i) {
    const QString Address =
        Settings.ReadString(Key, QStringLiteral("URL%1").arg(i), QString()).trimmed();
    // Blank and repeated entries are skipped, so the list can be shorter than Count.
    if (!Address.isEmpty() && !Addresses.contains(Address)) Addresses << Address;
  }
  return Addresses;
}

void AddToWebGallery(ISettingsStore& Settings, const QString& Address) {
  QStringList Addresses = ReadWebGallery(Settings);
  const QString Added = Address.trimmed();
  // An empty address returns before anything is written.
  if (Added.isEmpty()) return;
  // Removing before prepending keeps each address once; an address already stored moves to the
  // front.
  Addresses.removeAll(Added);
  Addresses.prepend(Added);
  while (Addresses.size() > MaxWebGallery) Addresses.removeLast();
  const QString Key = WebGalleryKey();
  const int OldCount = Settings.ReadInteger(Key, QStringLiteral("Count"), 0);
  // Stale entries past the new end are deleted: an old Count of 5 with 3 addresses left removes
  // URL3 and URL4.
  for (int i = int(Addresses.size()); i < qBound(0, OldCount, MaxWebGallery); ++i)
    Settings.DeleteValue(Key, QStringLiteral("URL%1").arg(i));
  Settings.WriteInteger(Key, QStringLiteral("Count"), int(Addresses.size()));
  for (int i = 0; i < Addresses.size(); ++i)
    Settings.WriteString(Key, QStringLiteral("URL%1").arg(i), Addresses[i]);
}

} // namespace plotiva
