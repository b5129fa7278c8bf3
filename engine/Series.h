// The series as the paint pipeline sees them: activity, axes, depth slots,
// visible range, drawing order and the drawing steps of one paint. Value lists,
// points and the series types fill these in.
#pragma once

#include "engine/ChartElement.h"
#include "engine/Marks.h"

#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class TChartAxis;

enum class THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum class TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
extern const TEnumInfo HorizAxisInfo;
extern const TEnumInfo VertAxisInfo;

class TCustomChartSeries : public TCustomChartElement {
  KEL_CLASS_INFO()
public:
  using TCustomChartElement::TCustomChartElement;

  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& Value);
  void SetActive(bool Value) override;

  // Extra pixels the axes keep free for this series at each end.
  virtual void GetHorizMargins(int& Left, int& Right) {
    Left = 0;
    Right = 0;
  }
  virtual void GetVertMargins(int& Top, int& Bottom) {
    Top = 0;
    Bottom = 0;
  }
  // Runs on every active series at the start of each paint.
  virtual void PreparePaint() {}

private:
  QString FTitle;
};

class TChartSeries : public TCustomChartSeries {
  KEL_CLASS_INFO()
public:
  explicit TChartSeries(TComponent* AOwner = nullptr);
  ~TChartSeries() override;

  // ---- points -------------------------------------------------------------------
  virtual int Count() const { return 0; }
  virtual double GetxValue(int ValueIndex) const { return 0; }
  virtual double GetyValue(int ValueIndex) const { return 0; }
  // The Y list carries the values and X the positions (false for horizontal series).
  bool YMandatory = true;
  virtual bool HasZValues() const { return false; }

  TColor SeriesColor() const { return FColor; }
  void SetSeriesColor(TColor Value);

  TSeriesMarks& Marks() const { return *FMarks; }

  // ---- axes ---------------------------------------------------------------------
  THorizAxis HorizAxis() const { return FHorizAxis; }
  void SetHorizAxis(THorizAxis Value);
  TVertAxis VertAxis() const { return FVertAxis; }
  void SetVertAxis(TVertAxis Value);
  TChartAxis* CustomHorizAxis = nullptr;
  TChartAxis* CustomVertAxis = nullptr;
  // The axes the series is drawn against (null without chart).
  TChartAxis* GetHorizAxis() const;
  TChartAxis* GetVertAxis() const;
  virtual bool UseAxis() const { return true; }
  virtual bool AssociatedToAxis(const TChartAxis& Axis) const;

  // ---- depth --------------------------------------------------------------------
  int ZOrder() const { return FZOrder == -1 ? IZOrder : FZOrder; }
  void SetZOrder(int Value);
  int Depth() const { return FDepth; }
  void SetDepth(int Value);
  virtual void AssignZOrder();
  virtual void CalcDepthPositions();
  virtual bool HasSameZOrderSeries() const;
  virtual bool DepthDrawsForward() const;
  int IZOrder = 0;
  int StartZ = 0;
  int MiddleZ = 0;
  int EndZ = 0;

  // ---- drawing ------------------------------------------------------------------
  virtual void CalcFirstLastVisibleIndex();
  int FirstValueIndex() const { return FFirstVisibleIndex; }
  int LastValueIndex() const { return FLastVisibleIndex; }
  virtual bool DrawValuesForward() const;
  virtual bool DrawSeriesForward(int ValueIndex) const;
  // An explicit drawing order of First..Last; none leaves Order empty.
  virtual void DrawOrder(int First, int Last, std::vector<int>& Order) {}
  // True when the series draws nothing of its points this paint.
  virtual bool DrawValuesSuppressed() const { return false; }
  virtual void NotifyBeforeDrawValues();
  virtual void NotifyAfterDrawValues();
  virtual void PaintAllValues();
  virtual void PaintValue(int ValueIndex) {}
  virtual void PaintMarks() {}
  // The name of the series' drawing group.
  QString ElementName() const;
  int SeriesIndex() const;

  std::function<void(TChartSeries& Sender)> BeforeDrawValues;
  std::function<void(TChartSeries& Sender)> AfterDrawValues;

protected:
  void AddToChart(TCustomAxisPanel& Chart) override;
  void RemoveFromChart(TCustomAxisPanel& Chart) override;
  int FFirstVisibleIndex = -1;
  int FLastVisibleIndex = -1;

private:
  TColor FColor = clAutoColor;
  std::unique_ptr<TSeriesMarks> FMarks;
  THorizAxis FHorizAxis = THorizAxis::aBottomAxis;
  TVertAxis FVertAxis = TVertAxis::aLeftAxis;
  int FZOrder = -1;
  int FDepth = -1;
};

// The chart's series, in drawing order; the series belong to their owners.
using TChartSeriesList = TChartElementList<TChartSeries>;

} // namespace plotiva
