// The commander bar: a row (or column) of buttons bound to one chart panel that
// choose what mouse drags on the chart do (turn, move, zoom or deepen the 3D view,
// explode pie slices), switch 3D on and off, open the chart editor and the print
// preview, copy and save the chart, and a label showing the values being changed.
#pragma once

#include "canvas/Gradient.h"
#include "editors/CommanderModel.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QFrame;
class QLabel;
class QToolButton;

namespace plotiva {

class TChartEditor;
class TChartPreviewer;
class TCustomChart;

// The controls in their order; separators included.
enum class TCommanderButton {
  cbNormal,
  cbSeparator1,
  cbRotate,
  cbMove,
  cbZoom,
  cbDepth,
  cb3D,
  cbSeparator2,
  cbEdit,
  cbPrint,
  cbCopy,
  cbSave
};
inline constexpr int CommanderControlCount = 12;

// Where the controls go: each button 25 by 25 at 4 from the bar's edge, from 4
// along the bar, advancing 29; a separator is a 2-pixel line advancing 6; the label
// follows. Left edges of a horizontal bar (tops of a vertical one).
struct TCommanderLayout {
  std::array<int, CommanderControlCount> Positions{};
  int LabelPosition = 0;
};
TCommanderLayout CommanderLayout();

class TCustomKelCommander : public QWidget {
public:
  explicit TCustomKelCommander(QWidget* Parent = nullptr);
  ~TCustomKelCommander() override;

  TCustomKelPanel* Panel() const { return FModel.Panel(); }
  void SetPanel(TCustomKelPanel* Value);
  bool Vertical() const { return FModel.Vertical; }
  void SetVertical(bool Value);
  // Made on first use; painted inside the bevels when visible.
  TKelGradient& Gradient();
  bool HasGradient() const { return FGradient != nullptr; }

  TCommanderModel& Model() { return FModel; }
  // The control at Which (a separator is a frame); the label.
  QWidget* Control(TCommanderButton Which) const { return FControls[size_t(Which)]; }
  QToolButton* Button(TCommanderButton Which) const;
  QLabel* Label() const { return FLabel; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  // Binds to the chart panel among its parent's children when none is set.
  void showEvent(QShowEvent* Event) override;
  // The label's text, after OnSetLabel had its say.
  virtual void ShowText(const QString& Text) = 0;
  // The enabling and states the bound panel gives the buttons.
  void EnableControls();
  void LayOut();

  TCommanderModel FModel;

private:
  void CreateControls();

  std::array<QWidget*, CommanderControlCount> FControls{};
  QLabel* FLabel = nullptr;
  QButtonGroup* FModes = nullptr;
  std::unique_ptr<TKelGradient> FGradient;
};

class TKelCommander : public TCustomKelCommander {
public:
  explicit TKelCommander(QWidget* Parent = nullptr);

  // Run for "Edit" and "Print" when set (not owned); else the default dialogs.
  TChartEditor* ChartEditor = nullptr;
  TChartPreviewer* Previewer = nullptr;

  bool EnablePieExploding() const { return FModel.EnablePieExploding; }
  void SetEnablePieExploding(bool Value) { FModel.EnablePieExploding = Value; }
  bool LabelValues() const { return FModel.LabelValues; }
  void SetLabelValues(bool Value);
  int RotateInertia() const { return FModel.RotateInertia; }
  void SetRotateInertia(int Value) { FModel.RotateInertia = Value; }

  // 0 "Normal", 2 "Rotate", 3 "Move", 4 "Zoom", 5 "Depth"; other numbers are ignored.
  int DefaultButton() const { return int(FModel.Mode); }
  void SetDefaultButton(int Value);

  std::function<void(TKelCommander& Sender, TCustomChart& Chart)> OnEditedChart;
  std::function<void(TKelCommander& Sender, QString& Text)> OnSetLabel;

  // The buttons' actions.
  void ChooseMode(TCommanderMode Mode);
  void Toggle3D(bool On);
  void Edit();
  void Print();
  void Copy();
  void Save();

protected:
  void ShowText(const QString& Text) override;
};

} // namespace plotiva
