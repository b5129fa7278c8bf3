// Shows the chart alone over the whole screen until the release key is pressed.
//
// Choices: the chart goes full screen when Execute is called or when the tool is
// switched on after being off; ReleaseKey (Escape, 27, by default) brings it back
// and is used up; it is a platform key code, and the window's own code of that
// key matches it as well. Switching the tool off, moving it to another chart and
// freeing it also bring the chart back. A ReleaseKey of 0 leaves only those ways
// back.
#pragma once

#include "engine/ChartElement.h"

namespace plotiva {

class TFullScreenTool : public TKelCustomTool {
  KEL_CLASS_INFO()
public:
  explicit TFullScreenTool(TComponent* AOwner = nullptr);
  ~TFullScreenTool() override;

  int ReleaseKey() const { return FReleaseKey; }
  void SetReleaseKey(int Value) { FReleaseKey = Value; }

  // Shows the chart full screen (through its window); nothing without one.
  void Execute();
  // Back in its place; nothing when not full screen.
  void Release();
  bool Shown() const { return FShown; }

  void SetActive(bool Value) override;
  void SetParentChart(TCustomAxisPanel* Value) override;
  void ChartKey(TToolKeyAction Action, int& Key, TShiftState Shift) override;
  QString Description() const override;
  QString LongDescription() const override;

private:
  int FReleaseKey = 27;
  bool FShown = false;
};

} // namespace plotiva
