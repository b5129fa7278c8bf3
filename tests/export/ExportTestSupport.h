// A small chart to export, and the folder the independent picture check reads.
#pragma once

#include "engine/Chart.h"
#include "export/ExportFormat.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace plotiva::test {

class TExportChart {
public:
  explicit TExportChart(int Width = 161, int Height = 101) {
    RegisterExportFormats();
    Chart.SetView3D(false);
    Chart.SetBounds(Width, Height);
    Chart.Title().SetCaption(QStringLiteral("Exported"));
    auto* Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    const double Values[] = {3, 7, 2, 9, 4, 6};
    Series->AddArray(std::span<const double>(Values));
  }
  TChart Chart;
};

// Files the Python reader checks, in test-output/export.
inline QString ExportOutput(const QString& FileName) {
  const QString Dir = TestOutputPath(QStringLiteral("export"));
  QDir().mkpath(Dir);
  return Dir + u'/' + FileName;
}

inline QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace plotiva::test
