// The cross-tab source: records grouped by one field into series and by another
// into points, the value field summed (or the records counted) per cell. The
// first group fills the source's own series; each further group gets a series
// made in its image, and all of them keep the same labels at the same indexes.
#pragma once

#include "db/DBChart.h"
#include "engine/PanelEvents.h"
#include "engine/SeriesSource.h"

#include <memory>
#include <vector>

namespace plotiva {

enum class TGroupFormula { gfSum, gfCount };
extern const TEnumInfo GroupFormulaInfo;

class TDBCrossTabSource : public TKelSeriesSource, private IKelEventListener {
  KEL_CLASS_INFO()
public:
  explicit TDBCrossTabSource(TComponent* AOwner = nullptr);
  ~TDBCrossTabSource() override;

  TKelDataSet* DataSet() const { return FDataSet.Get(); }
  void SetDataSet(TKelDataSet* Value);
  const QString& ValueField() const { return FValueField; }
  void SetValueField(const QString& Value);
  const QString& LabelField() const { return FLabelField; }
  void SetLabelField(const QString& Value);
  const QString& GroupField() const { return FGroupField; }
  void SetGroupField(const QString& Value);
  TGroupFormula Formula() const { return FFormula; }
  void SetFormula(TGroupFormula Value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool HideSeries() const { return FHideSeries; }
  void SetHideSeries(bool Value) { FHideSeries = Value; }
  // Keep the series when the source or its data set closes.
  bool KeepDataOnClose = false;

  QString Description() const override { return QStringLiteral("CrossTab"); }
  QString Editor() const override { return QStringLiteral("TDBChartCrossTabEditor"); }
  bool HasSeries(const TChartSeries& Series) const override;
  void SetActive(bool Value);
  // The series this source made, in the order it made them.
  std::vector<TChartSeries*> GeneratedSeries() const;

protected:
  void Load() override;

private:
  void HandleEvent(TKelEvent& Event) override;
  // Frees the generated series and empties the own one.
  void ClearSeries();
  void Fill();
  void JoinChart(TCustomAxisPanel* Chart);
  template <class T> void SetAndClose(T& Field, const T& Value);

  TComponentRef<TKelDataSet> FDataSet;
  QString FValueField, FLabelField, FGroupField;
  TGroupFormula FFormula = TGroupFormula::gfSum;
  bool FCaseSensitive = true;
  bool FHideSeries = true;
  bool FFilling = false;
  // Clears itself when the chart goes first, so the destructor never reaches into it.
  TComponentRef<TCustomAxisPanel> FJoinedChart;
  std::unique_ptr<TDBChartDataSource> FLink;
  std::vector<std::unique_ptr<TComponentRef<TChartSeries>>> FGenerated;
};

} // namespace plotiva
