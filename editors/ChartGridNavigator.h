// The bar that moves between the grid's rows and inserts, deletes, edits, posts
// or cancels, with each button enabled only when its action can act.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

class QToolButton;

namespace plotiva {

class TChartGrid;

enum class TChartGridButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };
inline constexpr int ChartGridButtonCount = 9;

class TChartGridNavigator : public QWidget {
public:
  explicit TChartGridNavigator(QWidget* Parent = nullptr);

  TChartGrid* Grid() const { return FGrid; }
  // Not owned: the navigator forgets a grid that goes.
  void SetGrid(TChartGrid* Value);
  QToolButton* Button(TChartGridButton Which) const { return FButtons[std::size_t(Which)]; }
  void Press(TChartGridButton Which);
  // Recomputes which buttons are enabled.
  void EnableButtons();

private:
  void MoveTo(int Row);
  QPointer<TChartGrid> FGrid;
  std::array<QToolButton*, ChartGridButtonCount> FButtons{};
};

} // namespace plotiva
