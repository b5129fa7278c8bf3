// A small chart to export, a canvas recording its drawing into lines, and the
// folder the independent picture check reads.
#pragma once

#include "engine/Chart.h"
#include "export/ExportFormat.h"
#include "series/LineSeries.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>
#include <utility>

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

// A canvas writing into Lines, after InitWindow on a white Area, with the lines
// written before the drawing dropped. Args after the line list go to the
// canvas's constructor.
template <class TCanvas> struct TCanvasLines {
  template <class... TArgs>
  explicit TCanvasLines(const TRect& Area = MakeRect(0, 0, 400, 300), TArgs&&... Args)
      : Canvas(Lines, std::forward<TArgs>(Args)...) {
    Canvas.InitWindow(nullptr, nullptr, clWhite, false, Area);
    Lines.clear();
  }
  // The lines the drawing in Body wrote.
  template <class F> QStringList Drawn(F Body) {
    Lines.clear();
    Body(Canvas);
    return Lines;
  }
  QStringList Lines;
  TCanvas Canvas;
};

template <class TCanvas> void SetPen(TCanvas& C, TColor Color, TPenStyle Style, int Width) {
  C.Pen().SetColor(Color);
  C.Pen().SetStyle(Style);
  C.Pen().SetWidth(Width);
}

template <class TCanvas> void SetBrush(TCanvas& C, TColor Color, TBrushStyle Style) {
  C.Brush().SetColor(Color);
  C.Brush().SetStyle(Style);
}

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
