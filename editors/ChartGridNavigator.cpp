/*
 * Builds a row of tool buttons, one per TChartGridButton in enum order, and turns each click into
 * a call on the attached view's TCustomChartGrid. Row moves go through MoveTo; the other buttons
 * call Insert, Delete, StartEditing or StopEditing. After every press, and whenever the view
 * reports a state change through the listener SetGrid registers, EnableButtons recomputes which
 * buttons can act. With no grid attached every button is disabled and presses do nothing.
 */
#include "editors/ChartGridNavigator.h"

#include "editors/ChartGridView.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace plotiva {

TChartGridNavigator::TChartGridNavigator(QWidget* Parent) : QWidget(Parent) {
  // Indexed by TChartGridButton, so the caption order must follow the enum's order.
  static constexpr const char* Captions[ChartGridButtonCount] = {
      "|\u25C0", "\u25C0", "\u25B6", "\u25B6|", "+", "\u2212", "\u25B2", "\u2713", "\u2717"};
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  for (int i = 0; i < ChartGridButtonCount; ++i) {
    auto* B = new QToolButton(this);
    B->setText(QString::fromUtf8(Captions[i]));
    B->setAutoRaise(false);
    // Each button captures its own index, which casts back to the enum value it stands for.
    connect(B, &QToolButton::clicked, this, [this, i] { Press(TChartGridButton(i)); });
    Layout->addWidget(B);
    FButtons[std::size_t(i)] = B;
  }
  Layout->addStretch();
  EnableButtons();
}

void TChartGridNavigator::SetGrid(TChartGrid* Value) {
  if (FGrid == Value) return;
  FGrid = Value;
  // The listener is registered under this navigator, so NotifyState drops it once the navigator is
  // destroyed.
  if (FGrid) FGrid->AddStateListener(this, [this] { EnableButtons(); });
  EnableButtons();
}

void TChartGridNavigator::MoveTo(int Row) {
  TCustomChartGrid& G = FGrid->Grid();
  // SetCurrent clamps the row, so the view's index is taken from the grid afterwards rather than
  // from Row.
  G.SetCurrent(G.Col(), Row);
  FGrid->setCurrentIndex(FGrid->Model().CellIndex(G.Col(), G.Row()));
}

void TChartGridNavigator::Press(TChartGridButton Which) {
  if (!FGrid) return;
  TCustomChartGrid& G = FGrid->Grid();
  switch (Which) {
  case TChartGridButton::First:
    if (G.Row() > G.FirstRowNum()) MoveTo(G.FirstRowNum());
    break;
  case TChartGridButton::Prior:
    if (G.Row() > G.FirstRowNum()) MoveTo(G.Row() - 1);
    break;
  case TChartGridButton::Next:
    if (G.Row() < G.RowCount() - 1) MoveTo(G.Row() + 1);
    break;
  case TChartGridButton::Last:
    if (G.Row() < G.RowCount() - 1) MoveTo(G.RowCount() - 1);
    break;
  case TChartGridButton::Insert:
    G.Insert();
    break;
  case TChartGridButton::Delete:
    G.Delete();
    break;
  case TChartGridButton::Edit:
    FGrid->setFocus();
    G.StartEditing();
    break;
  case TChartGridButton::Post:
    G.StopEditing(false);
    break;
  case TChartGridButton::Cancel:
    G.StopEditing(true);
    break;
  }
  EnableButtons();
}

void TChartGridNavigator::EnableButtons() {
  const auto Enable = [this](TChartGridButton Which, bool On) { Button(Which)->setEnabled(On); };
  if (!FGrid) {
    for (QToolButton* B : FButtons)
      B->setEnabled(false);
    return;
  }
  const TCustomChartGrid& G = FGrid->Grid();
  // These are the same guards Press applies: with FirstRowNum 2 and RowCount 5, row 2 disables
  // First and Prior, and row 4 disables Next and Last.
  const bool Up = G.Row() > G.FirstRowNum(), Down = G.Row() < G.RowCount() - 1;
  Enable(TChartGridButton::First, Up);
  Enable(TChartGridButton::Prior, Up);
  Enable(TChartGridButton::Next, Down);
  Enable(TChartGridButton::Last, Down);
  Enable(TChartGridButton::Insert, G.CanInsert());
  Enable(TChartGridButton::Edit, G.CanInsert());
  Enable(TChartGridButton::Delete, G.CanDelete());
  Enable(TChartGridButton::Post, G.Editing());
  Enable(TChartGridButton::Cancel, G.Editing());
}

} // namespace plotiva
