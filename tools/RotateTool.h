// Rotates and tilts a 3D chart by dragging the mouse, with optional inertia.
#pragma once

#include "engine/ChartElement.h"

#include <functional>

namespace plotiva {

enum class TRotateToolStyles { rsAll, rsRotation, rsElevation };
extern const TEnumInfo RotateToolStylesInfo;

// The rules a drag turns the view by: the rotation wrapped into one turn; the
// elevation wrapped too on canvases that turn fully, else kept within 270..360.
double TurnedRotation(double Rotation, double Change);
double TurnedElevation(double Elevation, double Change, bool FullRotation);

class TRotateTool : public TKelCustomTool {
  KEL_CLASS_INFO()
public:
  explicit TRotateTool(TComponent* AOwner = nullptr);
  ~TRotateTool() override;

  TMouseButton Button() const { return FButton; }
  void SetButton(TMouseButton Value) { FButton = Value; }
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }
  // 0..99: at 100 the turning would never slow down.
  int Inertia() const { return FInertia; }
  void SetInertia(int Value);
  bool Inverted() const { return FInverted; }
  void SetInverted(bool Value) { FInverted = Value; }
  int Speed() const { return FSpeed; }
  void SetSpeed(int Value) { FSpeed = Value; }
  TRotateToolStyles Style() const { return FStyle; }
  void SetStyle(TRotateToolStyles Value) { FStyle = Value; }

  bool Dragging() const { return FDragging; }
  // The changes the last move applied (and inertia keeps applying).
  double RotationChange() const { return FDeltaRotation; }
  double ElevationChange() const { return FDeltaElevation; }

  // Ending the drag whatever way: restores repainting and the cursor.
  void SetActive(bool Value) override;
  void SetParentChart(TCustomAxisPanel* Value) override;

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  std::function<void(TRotateTool& Sender)> OnRotate;

private:
  void ApplyChanges(double Rotation, double Elevation);
  void DrawOutline(TCanvas3D& C);
  void EndDrag();
  void StopTimer();

  TMouseButton FButton = TMouseButton::mbLeft;
  int FCursor = crKelHand;
  int FInertia = 0;
  bool FInverted = false;
  int FSpeed = 50;
  TRotateToolStyles FStyle = TRotateToolStyles::rsAll;

  bool FDragging = false;
  TPoint FOld{};
  double FDeltaRotation = 0;
  double FDeltaElevation = 0;
  int FTimer = 0;
  // Repainting suspended for the outline drag, and the setting to give back.
  TCustomAxisPanel* FSuspended = nullptr;
  bool FSavedAutoRepaint = true;
  bool FOutlineShown = false;
};

} // namespace plotiva
