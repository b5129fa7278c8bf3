// Objects that draw on a chart: the base of series and tools, and the tools and
// animations the paint pipeline calls at fixed stages.
#pragma once

#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "core/Component.h"
#include "core/DefinedProperties.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/EngineTypes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace plotiva {

class TCustomAxisPanel;

// The paint stages at which tools and animations are called (fixed ordinals).
enum class TChartToolEvent {
  tsAfterDraw,
  tsBeforeDrawSeries,
  tsBeforeDraw,
  tsBeforeDrawAxes,
  tsAfterDrawSeries,
  tsMouseLeave
};
using TChartDrawStage = TChartToolEvent;

class TCustomChartElement : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TCustomChartElement(TComponent* AOwner = nullptr);
  ~TCustomChartElement() override;

  bool Active() const { return FActive; }
  virtual void SetActive(bool Value);
  bool Visible() const { return FActive; }
  void SetVisible(bool Value) { SetActive(Value); }
  TChartBrush& Brush() const { return *FBrush; }
  void SetBrush(TChartBrush* Value) { FBrush->Assign(*Value); }
  TChartPen& Pen() const { return *FPen; }
  void SetPen(TChartPen* Value) { FPen->Assign(*Value); }
  TCustomAxisPanel* ParentChart() const { return FParent; }
  // Leaves the old chart's list and joins the new one's.
  virtual void SetParentChart(TCustomAxisPanel* Value);
  bool ShowInEditor() const { return FShowInEditor; }
  void SetShowInEditor(bool Value) { FShowInEditor = Value; }
  // Invalidates the parent chart.
  void Repaint();

  // Not written to chart files / internal to another element.
  bool DontSerialize = false;
  bool IInternalUse = false;

protected:
  // Joining and leaving the chart's own list of this kind of element.
  virtual void AddToChart(TCustomAxisPanel& Chart) = 0;
  virtual void RemoveFromChart(TCustomAxisPanel& Chart) = 0;

private:
  friend class TCustomAxisPanel;
  bool FActive = true;
  std::unique_ptr<TChartBrush> FBrush;
  std::unique_ptr<TChartPen> FPen;
  TCustomAxisPanel* FParent = nullptr;
  bool FShowInEditor = true;
};

// A tool: draws at paint stages and may react to input.
class TKelCustomTool : public TCustomChartElement {
  KEL_CLASS_INFO()
public:
  using TCustomChartElement::TCustomChartElement;
  ~TKelCustomTool() override;
  virtual void ChartStageEvent(TChartToolEvent Stage) {}
  // Input on the chart; a tool that uses a mouse or wheel event sets the chart's
  // CancelMouse. The base ignores everything.
  virtual void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                          int Y) {}
  virtual void ChartDrag(TToolDragAction Action, TComponent* Target, int X, int Y) {}
  virtual void ChartKey(TToolKeyAction Action, int& Key, TShiftState Shift) {}
  virtual void ChartWheel(TToolWheelAction Action, int WheelDelta, int X, int Y) {}
  // The tool gallery's texts; they belong to the class (see ToolDescription).
  virtual QString Description() const { return QString(); }
  virtual QString LongDescription() const { return QString(); }
  // The class name of the editor form of the tool; empty for none.
  virtual QString EditorClassName() const { return QString(); }
  // Values stored in chart files beside the published properties.
  virtual void DefineProperties(TDefinedProperties& Props) {}

protected:
  void AddToChart(TCustomAxisPanel& Chart) override;
  void RemoveFromChart(TCustomAxisPanel& Chart) override;
};

// An animation: called after the tools, at the same stages.
class TKelCustomAnimation : public TCustomChartElement {
  KEL_CLASS_INFO()
public:
  using TCustomChartElement::TCustomChartElement;
  ~TKelCustomAnimation() override;
  virtual void ChartStageEvent(TChartToolEvent Stage) {}
  // Mouse input, after the tools; the base ignores it.
  virtual void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                          int Y) {}
  // The animation gallery's texts; they belong to the class.
  virtual QString Description() const { return QString(); }
  virtual QString LongDescription() const { return QString(); }

protected:
  void AddToChart(TCustomAxisPanel& Chart) override;
  void RemoveFromChart(TCustomAxisPanel& Chart) override;
};

// An ordered list of elements the chart calls; the elements belong to their owners.
template <class T> class TChartElementList {
public:
  int Count() const { return int(FItems.size()); }
  // A bad index raises "List index out of bounds (%d)".
  T* Item(int Index) const {
    if (Index < 0 || Index >= Count())
      throw EChartException(FormatMsg(TMsg::ListIndexOutOfBounds, {Index}));
    return FItems[size_t(Index)];
  }
  void Add(T* Element) {
    if (std::find(FItems.begin(), FItems.end(), Element) == FItems.end()) FItems.push_back(Element);
  }
  void Remove(T* Element) { std::erase(FItems, Element); }
  // Swaps two elements; bad indexes raise as Item does.
  void Exchange(int A, int B) {
    Item(A);
    Item(B);
    std::swap(FItems[size_t(A)], FItems[size_t(B)]);
  }
  void Clear() { FItems.clear(); }
  int IndexOf(const T* Element) const {
    const auto It = std::find(FItems.begin(), FItems.end(), Element);
    return It == FItems.end() ? -1 : int(It - FItems.begin());
  }
  // Sets Active on every element.
  void SetActive(bool Value) {
    for (T* Element : FItems)
      Element->SetActive(Value);
  }
  const std::vector<T*>& Items() const { return FItems; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<T*> FItems;
};

// The chart's tools, in the order the chart calls them.
class TChartTools : public TChartElementList<TKelCustomTool> {
public:
  explicit TChartTools(TCustomAxisPanel* AChart) : FChart(AChart) {}
  // Makes Tool one of the chart's tools through its parent chart; without a
  // chart it is only appended.
  TKelCustomTool* Add(TKelCustomTool* Tool);
  // A new tool of ToolClass owned by the chart.
  TKelCustomTool* Add(const TClassInfo& ToolClass);
  // Frees every tool.
  void Clear();

private:
  TCustomAxisPanel* FChart;
};

using TChartAnimations = TChartElementList<TKelCustomAnimation>;

} // namespace plotiva
