// Charts published on the web: the loader behind the document's web command and
// the gallery's list of addresses used before.
#pragma once

#include "app/DocumentController.h"

#include <QStringList>

namespace plotiva {

class ISettingsStore;

// The key of the gallery's addresses ("Count", "URL0"...).
QString WebGalleryKey();

// Downloads the chart document at an address into the chart.
class TWebChartLoader : public IChartWebLoader {
public:
  void LoadChart(TCustomChart& Chart, const QString& Address) override;
};

// The addresses stored under the gallery's key, in order, without empty ones.
QStringList ReadWebGallery(const ISettingsStore& Settings);
// Puts Address first in the stored list (once), keeping at most MaxWebGallery entries.
void AddToWebGallery(ISettingsStore& Settings, const QString& Address);
inline constexpr int MaxWebGallery = 20;

} // namespace plotiva
