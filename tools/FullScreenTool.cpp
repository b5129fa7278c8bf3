#include "tools/FullScreenTool.h"

#include "engine/AxisPanel.h"

namespace plotiva {

const TClassInfo& TFullScreenTool::StaticClassInfo() {
  using T = TFullScreenTool;
  static const TClassInfo Info = TClassBuilder<T>("TFullScreenTool", &TKelCustomTool::StaticClassInfo())
                                     .Creatable()
                                     .Integer("ReleaseKey", &T::ReleaseKey, &T::SetReleaseKey, 27)
                                     .Build();
  return Info;
}

TFullScreenTool::TFullScreenTool(TComponent* AOwner) : TKelCustomTool(AOwner) {}

TFullScreenTool::~TFullScreenTool() {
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
  if (!FShown) return;
  FShown = false;
  if (TCustomAxisPanel* Chart = ParentChart(); Chart && Chart->Host())
    Chart->Host()->SetFullScreen(false);
}

void TFullScreenTool::SetActive(bool Value) {
  const bool WasActive = Active();
  if (!Value) Release();
  TKelCustomTool::SetActive(Value);
  if (Value && !WasActive && !IsLoading()) Execute();
}

void TFullScreenTool::SetParentChart(TCustomAxisPanel* Value) {
  if (Value != ParentChart()) Release();
  TKelCustomTool::SetParentChart(Value);
}

void TFullScreenTool::ChartKey(TToolKeyAction Action, int& Key, TShiftState) {
  if (Action != TToolKeyAction::tkDown || !FShown || FReleaseKey == 0 || Key != FReleaseKey)
    return;
  Release();
  Key = 0;
}

} // namespace plotiva
