// The Data Sources tab's commands: a source added for the current series through
// its editor page, and the page of a listed source.
#include "app/MainForm.h"

#include "core/Messages.h"
#include "editors/ChartGridView.h"
#include "editors/ChartWidget.h"
#include "editors/FormTranslation.h"
#include "editors/SourceEditors.h"
#include "engine/Chart.h"
#include "engine/Series.h"
#include "engine/SeriesSource.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace plotiva {

// Returns the document's own sources first, then each TKelSeriesSource bound to a series, once, in
// series order; CurrentSource reads list rows against this order.
std::vector<TKelSeriesSource*> TMainForm::ListedSources() const {
  std::vector<TKelSeriesSource*> Sources = FDocument->DataSources();
  // A source bound to a series belongs to that series.
  for (TChartSeries* S : FDocument->Chart().SeriesList())
    for (TComponent* C : S->DataSources())
      if (auto* Source = dynamic_cast<TKelSeriesSource*>(C);
          Source && std::find(Sources.begin(), Sources.end(), Source) == Sources.end())
        Sources.push_back(Source);
  return Sources;
}

QDialog* TMainForm::SourceDialog() const { return FSourceDialog; }

void TMainForm::CreateSourceMenu() {
  FSourceAddMenu = new QMenu(this);
  // The kinds of source that have a page here, as the chart allows them.
  connect(FSourceAddMenu, &QMenu::aboutToShow, this, [this] {
    FSourceAddMenu->clear();
    TChart& Chart = FDocument->Chart();
    for (const TSeriesSourceChoice& Choice : AvailableSeriesSources(&Chart)) {
      if (!HasSourceEditor(*Choice.Class)) continue;
      const TClassInfo* Class = Choice.Class;
      FSourceAddMenu->addAction(Choice.Description, this,
                                [this, Class] { EditSource(*Class, nullptr); });
    }
    TranslateForm(FSourceAddMenu);
  });
}

void TMainForm::EditSource(const TClassInfo& Class, TKelSeriesSource* Source) {
  // The series is the source's own, else the current one, else the chart's first; with no series
  // at all an error is shown instead.
  TChartSeries* Series = Source && Source->Series() ? Source->Series() : CurrentSeries();
  TChart& Chart = FDocument->Chart();
  if (!Series && Chart.SeriesCount() > 0) Series = Chart.Series(0);
  if (!Series) {
    FPrompts->ShowError(MsgText(TMsg::ExpressionNoSeries));
    return;
  }
  std::unique_ptr<TSourceEditorPage> Page = CreateSourceEditor(Class, *Series, Source);
  if (!Page) return;
  // Only one source dialog is open at a time; any earlier one is closed first.
  if (FSourceDialog) FSourceDialog->close();
  auto* Dialog = new QDialog(this);
  // The dialog deletes itself on close, and the page goes with it as its child.
  Dialog->setAttribute(Qt::WA_DeleteOnClose);
  Dialog->setWindowTitle(QStringLiteral("Data Source: ") + Page->windowTitle() +
                         QStringLiteral(" of ") + SeriesTitle(*Series));
  Page->ShowError = [this](const QString& Message) { FPrompts->ShowError(Message); };
  auto* Column = new QVBoxLayout(Dialog);
  // Ownership passes from the unique_ptr to the dialog through the Qt parent set on the next line.
  TSourceEditorPage* Shown = Page.release();
  Shown->setParent(Dialog);
  Column->addWidget(Shown, 1);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, Dialog);
  connect(Buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::close);
  Column->addWidget(Buttons);
  // What the page applied shows in the chart and the lists.
  connect(Shown->ApplyButton(), &QPushButton::clicked, this, [this] {
    MarkModified();
    RefreshDataSources();
    FGrid->Grid().RecalcDimensions();
    FChartView->update();
  });
  FSourceDialog = Dialog;
  Dialog->resize(460, 420);
  Dialog->show();
}

void TMainForm::EditCurrentSource() {
  if (TKelSeriesSource* Source = CurrentSource()) EditSource(Source->ClassInfo(), Source);
}

} // namespace plotiva
