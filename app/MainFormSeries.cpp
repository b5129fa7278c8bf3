// The Series tab: the chart's series as a list with buttons and a context menu.
#include "app/MainForm.h"

#include "editors/ChartGridView.h"
#include "editors/ChartWidget.h"
#include "editors/Gallery.h"
#include "engine/SeriesTypes.h"
#include "tools/SelectorTool.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace plotiva {

namespace {
const QString SeriesEditor = QStringLiteral("the series editor");
} // namespace

QLayout* TMainForm::CreateSeriesButtons(QWidget* Page) {
  auto* Row = new QHBoxLayout;
  auto AddButton = [&](const QString& Text, std::function<void()> Run) {
    auto* Button = new QToolButton(Page);
    Button->setText(Text);
    if (Run)
      connect(Button, &QToolButton::clicked, this, std::move(Run));
    else {
      Button->setEnabled(false);
      Button->setToolTip(MissingFeatureTip(SeriesEditor));
    }
    Row->addWidget(Button);
  };
  AddButton(QStringLiteral("Add..."), [this] { AddSeries(); });
  AddButton(QStringLiteral("Delete..."), [this] { DeleteSeries(); });
  AddButton(QStringLiteral("Move Up"), [this] { MoveSeries(-1); });
  AddButton(QStringLiteral("Move Down"), [this] { MoveSeries(1); });
  AddButton(QStringLiteral("Edit..."), {});
  AddButton(QStringLiteral("Title..."), [this] { RenameSeries(); });
  Row->addStretch(1);
  return Row;
}

void TMainForm::CreateSeriesMenu() {
  auto* Menu = new QMenu(FSeriesList);
  FSeriesList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FSeriesList, &QWidget::customContextMenuRequested, Menu,
          [this, Menu](const QPoint& At) { Menu->popup(FSeriesList->mapToGlobal(At)); });
  auto Bind = [&](QAction* A) {
    // The list's own keys: the shortcuts act while it has the focus.
    A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FSeriesList->addAction(A);
  };
  Bind(AddCommand(
      Menu, QStringLiteral("&New..."), [this] { AddSeries(); }, QKeySequence(Qt::Key_Insert)));
  AddHook(Menu, QStringLiteral("C&hange..."), SeriesEditor)
      ->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
  Bind(AddCommand(
      Menu, QStringLiteral("&Delete"), [this] { DeleteSeries(); }, QKeySequence(Qt::Key_Delete)));
  Bind(AddCommand(
      Menu, QStringLiteral("D&uplicate"), [this] { DuplicateSeries(); },
      QKeySequence(QStringLiteral("Ctrl+C"))));
  Bind(AddCommand(
      Menu, QStringLiteral("&Title..."), [this] { RenameSeries(); },
      QKeySequence(QStringLiteral("Ctrl+T"))));
  Bind(AddCommand(
      Menu, QStringLiteral("Select &all"), [this] { FSeriesList->selectAll(); },
      QKeySequence(QStringLiteral("Ctrl+A"))));
  AddHook(Menu, QStringLiteral("Data&source..."), SeriesEditor);
  AddHook(Menu, QStringLiteral("&Edit..."), SeriesEditor)
      ->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  Bind(AddCommand(Menu, QStringLiteral("Move &Up"), [this] { MoveSeries(-1); }));
  Bind(AddCommand(Menu, QStringLiteral("Move &Down"), [this] { MoveSeries(1); }));
  Menu->addSeparator();
  AddCommand(Menu, QStringLiteral("&Hide Series list"),
             [this] { FShowSeriesList->setChecked(false); });
}

TChartSeries* TMainForm::CurrentSeries() const {
  const TChart& C = FDocument->Chart();
  const int Row = FSeriesList->currentRow();
  return Row >= 0 && Row < C.SeriesCount() ? C.SeriesList().Item(Row) : nullptr;
}

void TMainForm::SeriesListChanged(TChartSeries* Selected) {
  MarkModified();
  RefreshSeriesList();
  if (Selected && FDocument->Selector()) FDocument->Selector()->SetSeries(Selected);
  FGrid->Grid().RecalcDimensions();
}

void TMainForm::AddSeries() {
  TChart& C = FDocument->Chart();
  TKelGallery Gallery(this, FSettings, C.View3D(), C.ColorPaletteIndex());
  if (Gallery.exec() != QDialog::Accepted) return;
  const TGalleryChoice Choice = Gallery.Choice();
  if (!Choice.SeriesClass) return;
  TChartSeries* Series = CreateSeriesOfClass(&C, &C, *Choice.SeriesClass, Choice.FunctionClass);
  Series->FillSampleValues(Series->NumSampleValues());
  SeriesListChanged(Series);
}

void TMainForm::DeleteSeries() {
  std::vector<TChartSeries*> Chosen;
  const TChart& C = FDocument->Chart();
  for (const QListWidgetItem* Item : FSeriesList->selectedItems())
    if (const int Row = FSeriesList->row(Item); Row < C.SeriesCount())
      Chosen.push_back(C.SeriesList().Item(Row));
  if (Chosen.empty() ||
      !FPrompts->Confirm(QStringLiteral("Delete %1?")
                             .arg(Chosen.size() == 1 ? Chosen.front()->Name()
                                                     : QStringLiteral("the selected series"))))
    return;
  if (FDocument->Selector()) FDocument->Selector()->ClearSelection();
  for (TChartSeries* S : Chosen)
    delete S;
  SeriesListChanged(nullptr);
}

void TMainForm::MoveSeries(int Step) {
  TChartSeries* Series = CurrentSeries();
  const int Row = FSeriesList->currentRow();
  if (!Series || Row + Step < 0 || Row + Step >= FDocument->Chart().SeriesCount()) return;
  FDocument->Chart().ExchangeSeries(Row, Row + Step);
  SeriesListChanged(Series);
  FSeriesList->setCurrentRow(Row + Step);
}

void TMainForm::RenameSeries() {
  TChartSeries* Series = CurrentSeries();
  if (!Series) return;
  bool Ok = false;
  const QString Title =
      QInputDialog::getText(this, QStringLiteral("Title..."), QStringLiteral("Title"),
                            QLineEdit::Normal, Series->Title(), &Ok);
  if (!Ok) return;
  Series->SetTitle(Title);
  SeriesListChanged(Series);
}

void TMainForm::DuplicateSeries() {
  TChartSeries* Series = CurrentSeries();
  if (!Series) return;
  SeriesListChanged(plotiva::DuplicateSeries(*Series));
}

} // namespace plotiva
