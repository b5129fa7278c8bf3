// What the commander bar does with mouse drags on its chart panel, without the bar's
// widgets: the mode its buttons choose, the pie slice a press picks, and the 3D
// view changes (rotate, move, zoom, depth) and slice explosions a drag makes, with
// the texts the bar's label shows. Each drag is one step to undo.
#pragma once

#include "core/Component.h"
#include "core/Types.h"
#include "engine/EngineTypes.h"
#include "engine/PanelEvents.h"

#include <QString>
#include <functional>

namespace plotiva {

class IChangeRecorder;
class TCustomKelPanel;
class TPieSeries;

// The mode buttons, by the numbers `DefaultButton` gives them (1 is the separator).
enum class TCommanderMode { cmNormal = 0, cmRotate = 2, cmMove = 3, cmZoom = 4, cmDepth = 5 };

// What one mouse move did.
enum class TCommanderAction { caNone, caRotate, caMove, caZoom, caDepth, caExplode };

class TCommanderModel : private IKelEventListener {
public:
  TCommanderModel();
  ~TCommanderModel() override;
  TCommanderModel(const TCommanderModel&) = delete;
  TCommanderModel& operator=(const TCommanderModel&) = delete;

  // The panel it drives (not owned); it hears the panel's mouse and 3D notices.
  TCustomKelPanel* Panel() const { return FPanel.Get(); }
  void SetPanel(TCustomKelPanel* Value);

  TCommanderMode Mode = TCommanderMode::cmNormal;
  bool EnablePieExploding = true;
  // Values are shown while dragging (the bar shows them only when horizontal).
  bool LabelValues = true;
  bool Vertical = false;
  int RotateInertia = 3;
  bool AllowRotateHorizontally = true;
  bool AllowRotateVertically = true;

  // The panel went away (the reference is already clear).
  std::function<void()> OnPanelGone;
  // The panel's View3D changed.
  std::function<void(bool View3D)> OnView3DChanged;
  // The values a drag changed, as the label should show them.
  std::function<void(const QString& Text)> OnValues;

  // A panel with axes (a chart) rather than a plain panel.
  bool HasAxes() const;
  // The pie a drag explodes: with EnablePieExploding on a chart, the pie under At
  // (when given), else the chart's first active pie; null for none.
  TPieSeries* ExplodablePie(const TPoint* At = nullptr) const;
  // What choosing Mode says: "Drag Chart to Rotate", "Drag a Pie Slice to Explode it".
  QString ModeText(TCommanderMode Mode) const;
  // The values the current mode changes: "Rotation: 45° Elevation: 345°"; empty
  // when there is nothing to show.
  QString ValuesText() const;

  // The mouse, as the panel reports it.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  TCommanderAction MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp();

  bool Dragging() const { return FDragging; }
  bool Rotating() const { return FRotating; }
  TPieSeries* Pie() const { return FPie.Get(); }
  int Slice() const { return FSlice; }
  TPoint Old() const { return FOld; }

  // The changes a move makes, from the old point to (X, Y).
  void Rotate(int X, int Y, TShiftState Shift);
  void Move(int X, int Y);
  void Zoom(int Y);
  void Depth(int X, int Y);
  void Explode(int X, int Y);

private:
  void HandleEvent(TKelEvent& Event) override;
  TCommanderAction ActionFor(TShiftState Shift) const;
  void SwitchView3DOn();
  // Opens the drag's undo step at its first change, named after what it does.
  void BeginStep(TCommanderAction Action);
  void EndStep();
  void Capture(bool On);

  TComponentRef<TCustomKelPanel> FPanel;
  TComponentRef<TPieSeries> FPie;
  int FSlice = -1;
  bool FDragging = false;
  bool FRotating = false;
  TPoint FOld{};
  TMouseButton FButton = TMouseButton::mbLeft;
  // The recorder the open step was begun with; null while no step is open.
  IChangeRecorder* FStep = nullptr;
};

} // namespace plotiva
