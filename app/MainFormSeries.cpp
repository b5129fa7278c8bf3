// The Series tab (the chart's series as a list with buttons and a context menu)
// and the Data Sources tab (the document's sources).
#include "app/MainForm.h"

#include "core/ChangeRecorder.h"
#include "core/Exceptions.h"
#include "editors/ChartGridView.h"
#include "editors/ChartWidget.h"
#include "editors/Gallery.h"
#include "engine/SeriesSource.h"
#include "engine/SeriesTypes.h"
#include "tools/SelectorTool.h"

#include <QCursor>
#include <QGridLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace plotiva {

namespace {

// Names the feature that the context menu's "Change..." item hands to AddHook; that item gets a
// Ctrl+H shortcut but is not passed to Bind, so it is not added to the list's own actions.
const QString SeriesEditor = QStringLiteral("the series editor");

// One button's label and click handler; when Run is empty, ButtonRows disables the button and
// builds its tooltip from Missing through MissingFeatureTip.
struct TTabButton {
  const char* Text;
  std::function<void()> Run; // empty: waits for Missing
  QString Missing = {};
};

// Buttons three to a row, so the side panel stays narrow.
QLayout* ButtonRows(QWidget* Page, const std::vector<TTabButton>& Buttons) {
  constexpr int PerRow = 3;
  auto* Grid = new QGridLayout;
  for (int i = 0; i < int(Buttons.size()); ++i) {
    const TTabButton& B = Buttons[size_t(i)];
    auto* Button = new QToolButton(Page);
    Button->setText(QString::fromLatin1(B.Text));
    Button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (B.Run) {
      // Page is the connection's context object, so the handler is dropped once the page is
      // destroyed.
      QObject::connect(Button, &QToolButton::clicked, Page, B.Run);
    } else {
      Button->setEnabled(false);
      Button->setToolTip(MissingFeatureTip(B.Missing));
    }
    // Button i goes to row i / 3, column i % 3: the fifth button (i = 4) lands in row 1, column 1.
    Grid->addWidget(Button, i / PerRow, i % PerRow);
  }
  return Grid;
}

} // namespace

// The six series buttons fill two rows of three, and each calls the same member as the matching
// context-menu item.
QLayout* TMainForm::CreateSeriesButtons(QWidget* Page) {
  return ButtonRows(Page, {{"Add...", [this] { AddSeries(); }},
                          {"Delete...", [this] { DeleteSeries(); }},
                          {"Move Up", [this] { MoveSeries(-1); }},
                          {"Move Down", [this] { MoveSeries(1); }},
                          {"Edit...", [this] { EditCurrentSeries(); }},
                          {"Title...", [this] { RenameSeries(); }}});
}

QLayout* TMainForm::CreateSourceButtons(QWidget* Page) {
  // FSourceAddMenu must exist before the "Add..." handler below can pop it up at the mouse
  // position.
  CreateSourceMenu();
  return ButtonRows(Page, {{"Add...", [this] { FSourceAddMenu->popup(QCursor::pos()); }},
                          {"Delete...", [this] { DeleteSource(); }},
                          {"Edit...", [this] { EditCurrentSource(); }},
                          {"Title...", [this] { RenameSource(); }}});
}

TKelSeriesSource* TMainForm::CurrentSource() const {
  const std::vector<TKelSeriesSource*> Sources = ListedSources();
  // Rows are read against ListedSources(), so the list must hold its rows in that order; a row of
  // -1 (nothing current) or past the end gives null.
  const int Row = FSourceList->currentRow();
  return Row >= 0 && Row < int(Sources.size()) ? Sources[size_t(Row)] : nullptr;
}

void TMainForm::DeleteSource() {
  TKelSeriesSource* Source = CurrentSource();
  if (!Source || !FPrompts->Confirm(QStringLiteral("Sure to delete Data Source ") + Source->Name()))
    return;
  // The source is destroyed here, and RefreshDataSources then rebuilds the list without it.
  delete Source;
  MarkModified();
  RefreshDataSources();
}

void TMainForm::RenameSource() {
  TKelSeriesSource* Source = CurrentSource();
  if (!Source) return;
  bool Ok = false;
  const QString Name = QInputDialog::getText(this, QStringLiteral("Rename Data Source"),
                                             QStringLiteral("Data Source Name:"), QLineEdit::Normal,
                                             Source->Name(), &Ok);
  // Cancel or an unchanged name returns before anything is marked modified.
  if (!Ok || Name == Source->Name()) return;
  try {
    Source->SetName(Name);
  } catch (const EKelError& Error) {
    FPrompts->ShowError(Error.Message());
    return;
  }
  MarkModified();
  RefreshDataSources();
}

void TMainForm::CreateSeriesMenu() {
  QMenu* Menu = NewContextMenu(FSeriesList);
  // Bind also adds each action to the list widget, so its shortcut works while the list has the
  // focus, even with the menu closed.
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
      Menu, QStringLiteral("Dup&licate"), [this] { DuplicateSeries(); },
      QKeySequence(QStringLiteral("Ctrl+C"))));
  Bind(AddCommand(
      Menu, QStringLiteral("&Title..."), [this] { RenameSeries(); },
      QKeySequence(QStringLiteral("Ctrl+T"))));
  Bind(AddCommand(
      Menu, QStringLiteral("Select &all"), [this] { FSeriesList->selectAll(); },
      QKeySequence(QStringLiteral("Ctrl+A"))));
  Bind(AddCommand(Menu, QStringLiteral("Data&source..."),
                  [this] { EditCurrentSeries(QStringLiteral("Data Source")); }));
  Bind(AddCommand(
      Menu, QStringLiteral("&Edit..."), [this] { EditCurrentSeries(); },
      QKeySequence(QStringLiteral("Ctrl+E"))));
  Bind(AddCommand(Menu, QStringLiteral("Move &Up"), [this] { MoveSeries(-1); }));
  Bind(AddCommand(Menu, QStringLiteral("Move Do&wn"), [this] { MoveSeries(1); }));
  Menu->addSeparator();
  // Not passed to Bind: this item has no shortcut and is reached only through the menu.
  AddCommand(Menu, QStringLiteral("Hide Series l&ist"),
             [this] { FShowSeriesList->setChecked(false); });
}

TChartSeries* TMainForm::CurrentSeries() const {
  const TChart& C = FDocument->Chart();
  const int Row = FSeriesList->currentRow();
  // List rows follow the chart's series order one to one; a row of -1 or at or beyond SeriesCount
  // gives null.
  return Row >= 0 && Row < C.SeriesCount() ? C.SeriesList().Item(Row) : nullptr;
}

// Common tail of every series command: mark modified, rebuild the list, point the selector at
// Selected when both exist, then recalculate the grid's dimensions.
void TMainForm::SeriesListChanged(TChartSeries* Selected) {
  MarkModified();
  RefreshSeriesList();
  if (Selected && FDocument->Selector()) FDocument->Selector()->SetSeries(Selected);
  FGrid->Grid().RecalcDimensions();
}

void TMainForm::AddSeries() {
  TChart& C = FDocument->Chart();
  TKelGallery Gallery(this, FSettings, C.View3D(), C.ColorPaletteIndex());
  // Cancel, or a choice without a series class, adds nothing and opens no change group.
  if (Gallery.exec() != QDialog::Accepted) return;
  const TGalleryChoice Choice = Gallery.Choice();
  if (!Choice.SeriesClass) return;
  // Step lives to the end of the function, so the new series, its sample values and
  // SeriesListChanged all fall inside the one "Add Series" group.
  TChangeGroup Step(QStringLiteral("Add Series"));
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
  // The selection is cleared first so the selector is not left on a series that is about to be
  // deleted.
  if (FDocument->Selector()) FDocument->Selector()->ClearSelection();
  TChangeGroup Step(QStringLiteral("Delete Series"));
  for (TChartSeries* S : Chosen) {
    S->SetParentChart(nullptr); // out of the chart whole, so that undo keeps it
    delete S;
  }
  // Null: after a delete no series is selected.
  SeriesListChanged(nullptr);
}

void TMainForm::MoveSeries(int Step) {
  TChartSeries* Series = CurrentSeries();
  const int Row = FSeriesList->currentRow();
  // With four series, row 3 and Step 1 gives 4 >= 4, so the last series cannot move down; row 0
  // and Step -1 gives -1, so the first cannot move up.
  if (!Series || Row + Step < 0 || Row + Step >= FDocument->Chart().SeriesCount()) return;
  {
    TChangeGroup Move(QStringLiteral("Move Series"));
    FDocument->Chart().ExchangeSeries(Row, Row + Step);
  }
  SeriesListChanged(Series);
  // Set after RefreshSeriesList has rebuilt the rows, so the current row follows the moved series
  // to Row + Step.
  FSeriesList->setCurrentRow(Row + Step);
}

void TMainForm::RenameSeries() {
  TChartSeries* Series = CurrentSeries();
  if (!Series) return;
  bool Ok = false;
  const QString Title =
      QInputDialog::getText(this, QStringLiteral("Title..."), QStringLiteral("Title"),
                            QLineEdit::Normal, Series->Title(), &Ok);
  // Only Cancel stops here; an unchanged title is still written and still marks the document
  // modified.
  if (!Ok) return;
  WritePropertyPath(*Series, QStringLiteral("Title"), Title);
  SeriesListChanged(Series);
}

void TMainForm::DuplicateSeries() {
  TChartSeries* Series = CurrentSeries();
  if (!Series) return;
  // The group covers both the copy and SeriesListChanged, which selects the copy.
  TChangeGroup Step(QStringLiteral("Duplicate Series"));
  SeriesListChanged(plotiva::DuplicateSeries(*Series));
}

} // namespace plotiva
