// Loading a whole chart document into an existing chart from a file, a stream
// or a web address, keeping the chart's place and size on request.
#pragma once

#include "core/Component.h"
#include "engine/Chart.h"

#include <functional>

class QIODevice;

namespace plotiva {

// A component that works on a chart it does not own.
class TCustomChartLink : public TComponent {
  KEL_CLASS_INFO()
public:
  using TComponent::TComponent;
  TCustomChart* Chart() const { return FChart.Get(); }
  void SetChart(TCustomChart* Value) { FChart = Value; }

private:
  TComponentRef<TCustomChart> FChart;
};

class TImportChart : public TCustomChartLink {
  KEL_CLASS_INFO()
public:
  using TCustomChartLink::TCustomChartLink;

  // Put the chart's place (left, top) and size back after a load; either one also
  // ends the chart's alignment in its parent.
  bool KeepPosition() const { return FKeepPosition; }
  void SetKeepPosition(bool Value) { FKeepPosition = Value; }
  bool KeepSize() const { return FKeepSize; }
  void SetKeepSize(bool Value) { FKeepSize = Value; }

  void LoadFromFile(const QString& FileName);
  // "Chart not assigned. Cannot import." without a chart; the place and size come
  // back also when the document cannot be read.
  void LoadFromStream(QIODevice& Stream);
  // A download failure raises "Error code: %d downloading Chart from URL: %s".
  void LoadFromURL(const QString& URL);

  std::function<void(TImportChart& Sender)> OnLoading;
  std::function<void(TImportChart& Sender)> OnLoaded;

private:
  bool FKeepPosition = true;
  bool FKeepSize = true;
};

// Loads the chart published at URL.
class TChartWebSource : public TImportChart {
  KEL_CLASS_INFO()
public:
  using TImportChart::TImportChart;
  const QString& URL() const { return FURL; }
  void SetURL(const QString& Value) { FURL = Value; }
  // LoadFromURL(URL) when there is one.
  void Execute();

private:
  QString FURL;
};

} // namespace plotiva
