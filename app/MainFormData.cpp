// The Data tab: the chart's points in the grid with its navigator, the boxes that
// choose the grid's columns, and the grid's context menu.
#include "app/MainForm.h"

#include "editors/ChartGridNavigator.h"
#include "editors/ChartGridView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace plotiva {

// Builds the page as a bar of navigator and column boxes above the grid, and the grid takes all
// spare height. The grid is bound to the document's chart before the navigator is given it. The
// point menu is made last, because it comes from FGrid.
QWidget* TMainForm::CreateDataPage() {
  auto* Page = new QWidget;
  auto* Column = new QVBoxLayout(Page);
  auto* Bar = new QHBoxLayout;
  FNavigator = new TChartGridNavigator(Page);
  Bar->addWidget(FNavigator);
  FGrid = new TChartGrid(Page);
  FGrid->Grid().SetChart(&FDocument->Chart());
  FNavigator->SetGrid(FGrid);
  // Each box starts from the grid's current setting and passes every toggle to Set. G is held by
  // reference, which stays valid because it belongs to FGrid on this page.
  auto AddBox = [&](const QString& Text, bool On, std::function<void(bool)> Set) {
    auto* Box = new QCheckBox(Text, Page);
    Box->setChecked(On);
    connect(Box, &QCheckBox::toggled, this, std::move(Set));
    Bar->addWidget(Box);
  };
  TCustomChartGrid& G = FGrid->Grid();
  AddBox(QStringLiteral("&Text labels"), G.ShowLabels(), [&G](bool On) { G.SetShowLabels(On); });
  // The box shows checked for any setting other than cgsNo, but writes back only cgsYes or cgsNo.
  AddBox(QStringLiteral("&X values"), G.ShowXValues() != TChartGridShow::cgsNo,
         [&G](bool On) { G.SetShowXValues(On ? TChartGridShow::cgsYes : TChartGridShow::cgsNo); });
  AddBox(QStringLiteral("&Colors"), G.ShowColors(), [&G](bool On) { G.SetShowColors(On); });
  Bar->addStretch(1);
  Column->addLayout(Bar);
  Column->addWidget(FGrid, 1);
  CreateDataMenu();
  return Page;
}

void TMainForm::CreateDataMenu() {
  FDataMenu = FGrid->CreatePointMenu();
}

} // namespace plotiva
