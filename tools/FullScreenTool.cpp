/*
 * Puts the parent chart's host window into full screen and brings it back, keeping in FShown
 * whether this tool did so. Execute acts only when the tool is active and the chart has a host.
 * Release undoes it at most once, and the destructor, SetActive, SetParentChart and ChartKey all
 * go through Release.
 */
#include "tools/FullScreenTool.h"

#include "engine/AxisPanel.h"

#include <Qt>

namespace plotiva {

const TClassInfo& TFullScreenTool::StaticClassInfo() {
  using T = TFullScreenTool;
  // ReleaseKey is registered with the same default as the field's initializer.
  static const TClassInfo Info =
      TClassBuilder<T>("TFullScreenTool", &TKelCustomTool::StaticClassInfo())
          .Creatable()
          .Integer("ReleaseKey", &T::ReleaseKey, &T::SetReleaseKey, 27)
          .Build();
  return Info;
}

TFullScreenTool::TFullScreenTool(TComponent* AOwner) : TKelCustomTool(AOwner) {}

TFullScreenTool::~TFullScreenTool() {
  // A freed tool leaves no window in full screen that it put there.
  Release();
}

QString TFullScreenTool::Description() const {
  return MsgText(TMsg::ToolFullScreen);
}
QString TFullScreenTool::LongDescription() const {
  return MsgText(TMsg::ToolFullScreenLong);
}

void TFullScreenTool::Execute() {
  TCustomAxisPanel* Chart = ParentChart();
  if (!Chart || !Chart->Host() || !Active()) return;
  Chart->Host()->SetFullScreen(true);
  FShown = true;
}

void TFullScreenTool::Release() {
  // Only a full screen this tool set is undone; FShown is cleared even when the chart or its host
  // is gone by now.
  if (!FShown) return;
  FShown = false;
  if (TCustomAxisPanel* Chart = ParentChart(); Chart && Chart->Host())
    Chart->Host()->SetFullScreen(false);
}

void TFullScreenTool::SetActive(bool Value) {
  // Read before the base setter changes it, so Execute runs only on an off-to-on switch, and not
  // while loading.
  const bool WasActive = Active();
  if (!Value) Release();
  TKelCustomTool::SetActive(Value);
  if (Value && !WasActive && !IsLoading()) Execute();
}

void TFullScreenTool::SetParentChart(TCustomAxisPanel* Value) {
  // Release works through ParentChart, so it must run before the base moves the tool to the new
  // chart.
  if (Value != ParentChart()) Release();
  TKelCustomTool::SetParentChart(Value);
}

namespace {
// Chart files keep the platform's virtual key codes (Escape 27); windows hand the
// chart Qt's key codes. Letters and digits are the same in both.
int VirtualKeyOf(int Key) {
  switch (Key) {
  case Qt::Key_Escape:
    return 27;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return 13;
  case Qt::Key_Tab:
    return 9;
  case Qt::Key_Backspace:
    return 8;
  default:
    // F1 to F24 map onto consecutive codes, e.g. F3 gives 112 + 2 = 114.
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return 112 + (Key - Qt::Key_F1);
    return Key;
  }
}
} // namespace

void TFullScreenTool::ChartKey(TToolKeyAction Action, int& Key, TShiftState) {
  // Both the raw code and its mapped form are tried, so Escape matches 27 whichever kind arrives.
  if (Action != TToolKeyAction::tkDown || !FShown || FReleaseKey == 0 ||
      (Key != FReleaseKey && VirtualKeyOf(Key) != FReleaseKey))
    return;
  Release();
  // Zeroing Key uses the keystroke up.
  Key = 0;
}

} // namespace plotiva
