// The Data tab: the chart's points in the grid with its navigator, the boxes that
// choose the grid's columns, and the grid's context menu.
#include "app/MainForm.h"

#include "editors/ChartGridNavigator.h"
#include "editors/ChartGridView.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace plotiva {

QWidget* TMainForm::CreateDataPage() {
  auto* Page = new QWidget;
  auto* Column = new QVBoxLayout(Page);
  auto* Bar = new QHBoxLayout;
  FNavigator = new TChartGridNavigator(Page);
  Bar->addWidget(FNavigator);
  FGrid = new TChartGrid(Page);
  FGrid->Grid().SetChart(&FDocument->Chart());
  FNavigator->SetGrid(FGrid);
  auto AddBox = [&](const QString& Text, bool On, std::function<void(bool)> Set) {
    auto* Box = new QCheckBox(Text, Page);
    Box->setChecked(On);
    connect(Box, &QCheckBox::toggled, this, std::move(Set));
    Bar->addWidget(Box);
  };
  TCustomChartGrid& G = FGrid->Grid();
  AddBox(QStringLiteral("&Text labels"), G.ShowLabels(), [&G](bool On) { G.SetShowLabels(On); });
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
  FDataMenu = NewContextMenu(FGrid);
  TCustomChartGrid& G = FGrid->Grid();
  QAction* EditColor =
      AddCommand(FDataMenu, QStringLiteral("&Edit Color..."), [&G] { G.EditCellColor(); });
  QAction* DefaultColor =
      AddCommand(FDataMenu, QStringLiteral("Default &Color"), [&G] { G.ChangeColor(clAutoColor); });
  // An empty value cell is a null point: the grid's own rule for cleared cells.
  QAction* MakeNull = AddCommand(FDataMenu, QStringLiteral("Make &null point"),
                                 [&G] { G.SetEditText(G.Col(), G.Row(), QString()); });
  FDataMenu->addSeparator();
  QAction* Append = AddCommand(FDataMenu, QStringLiteral("&Append row"), [&G] { G.AppendRow(); });
  QAction* Delete = AddCommand(FDataMenu, QStringLiteral("&Delete row"), [&G] { G.Delete(); });
  FDataMenu->addSeparator();
  AddCommand(FDataMenu, QStringLiteral("&Text font..."), [this] {
    bool Ok = false;
    const QFont Font = QFontDialog::getFont(&Ok, FGrid->font(), this);
    if (Ok) FGrid->setFont(Font);
  });
  connect(FDataMenu, &QMenu::aboutToShow, this,
          [&G, EditColor, DefaultColor, MakeNull, Append, Delete] {
            // Colours go to the current row's point, also from the colours and labels columns.
            EditColor->setEnabled(G.CanInsert());
            DefaultColor->setEnabled(G.CanInsert());
            MakeNull->setEnabled(G.ColumnTarget(G.Col()).List &&
                                 G.PointIndex(G.Col(), G.Row()) >= 0 &&
                                 G.CellWritable(G.Col(), G.Row()));
            Append->setEnabled(G.CanInsert());
            Delete->setEnabled(G.CanDelete());
          });
}

} // namespace plotiva
