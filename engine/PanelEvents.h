// Notifications the chart panel broadcasts to its listeners (tools, grids,
// editors): mouse actions, 3D changes, page changes and series changes.
#pragma once

#include "engine/EngineTypes.h"

#include <vector>

namespace plotiva {

class TCustomKelPanel;
class TChartSeries;

class TKelEvent {
public:
  virtual ~TKelEvent() = default;
  TCustomKelPanel* Sender = nullptr;
};

enum class TKelMouseEventKind { meDown, meUp, meMove };

class TKelMouseEvent : public TKelEvent {
public:
  TKelMouseEventKind Event = TKelMouseEventKind::meDown;
  TMouseButton Button = TMouseButton::mbLeft;
  TShiftState Shift = 0;
  int X = 0;
  int Y = 0;
};

// View3D changed.
class TKelView3DEvent : public TKelEvent {};
class TMouseLeaveEvent : public TKelEvent {};
class TChartChangePage : public TKelEvent {};

enum class TChartSeriesEvent {
  seAdd,
  seRemove,
  seChangeTitle,
  seChangeColor,
  seSwap,
  seChangeActive,
  seDataChanged,
  seAfterRemove
};

class TKelSeriesEvent : public TKelEvent {
public:
  TChartSeriesEvent Event = TChartSeriesEvent::seDataChanged;
  TChartSeries* Series = nullptr;
};

class IKelEventListener {
public:
  virtual ~IKelEventListener() = default;
  virtual void HandleEvent(TKelEvent& Event) = 0;
};

// The panel's listeners, in registration order. Not owned.
class TKelEventListeners {
public:
  // Adding a listener twice keeps one entry.
  void Add(IKelEventListener* Listener);
  void Remove(IKelEventListener* Listener);
  bool Contains(const IKelEventListener* Listener) const;
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  // A copy, so that a listener may add or remove listeners while it is notified.
  std::vector<IKelEventListener*> Snapshot() const { return FItems; }

private:
  std::vector<IKelEventListener*> FItems;
};

} // namespace plotiva
