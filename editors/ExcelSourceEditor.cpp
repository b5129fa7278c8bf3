/*
 * Edits an Excel source: a file, one of its worksheets, and the cell ranges of its values and
 * labels. The worksheet list is read from the file whenever the name is browsed or edited. The
 * range edits stay disabled until a worksheet is chosen or the saved one is found in the file.
 * ApplyChanges checks the file, worksheet and values range, then closes the source, writes the
 * settings, binds it to the series and opens it again.
 */
#include "editors/ExcelSourceEditor.h"

#include "core/Exceptions.h"
#include "io/ExcelSource.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plotiva {

namespace {

// A group of "From" and "To" edits under Caption.
QGroupBox* RangeGroup(const QString& Caption, const QString& FromText, const QString& ToText,
                      QLineEdit*& From, QLineEdit*& To, QWidget* Parent) {
  auto* Group = new QGroupBox(Caption, Parent);
  auto* Form = new QFormLayout(Group);
  // From and To are set through the reference parameters to new edits that the group owns.
  From = new QLineEdit(Group);
  To = new QLineEdit(Group);
  Form->addRow(FromText, From);
  Form->addRow(ToText, To);
  return Group;
}

} // namespace

TExcelSourceForm::TExcelSourceForm(TChartSeries& Series, TKelSeriesSource* Source, QWidget* Parent)
    : TSourceEditorPage(Series, TKelExcelSource::StaticClassInfo(), Source, Parent) {
  setWindowTitle(QStringLiteral("Excel"));
  const bool Enabled = ApplyButton()->isEnabled();
  auto* Form = new QFormLayout;
  auto* FileRow = new QHBoxLayout;
  FFileEdit = new QLineEdit(this);
  FBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
  FileRow->addWidget(FFileEdit, 1);
  FileRow->addWidget(FBrowse);
  auto* FileLabel = new QLabel(QStringLiteral("&Excel file:"), this);
  FileLabel->setBuddy(FFileEdit);
  Form->addRow(FileLabel, FileRow);
  FSheetBox = new QComboBox(this);
  Form->addRow(QStringLiteral("&Worksheet:"), FSheetBox);
  Body()->addLayout(Form);
  auto* Ranges = new QHBoxLayout;
  Ranges->addWidget(RangeGroup(QStringLiteral("&Values Range:"), QStringLiteral("&From:"),
                               QStringLiteral("&To:"), FValuesFrom, FValuesTo, this));
  Ranges->addWidget(RangeGroup(QStringLiteral("&Labels Range:"), QStringLiteral("F&rom:"),
                               QStringLiteral("T&o:"), FLabelsFrom, FLabelsTo, this));
  Body()->addLayout(Ranges);
  Body()->addStretch(1);
  // A replaceable function member; the dialog opens at the current file text, and an empty result
  // means cancelled.
  AskFileName = [this] {
    return QFileDialog::getOpenFileName(
        this, QString(), FFileEdit->text(),
        QStringLiteral("Microsoft Excel files (*.xls *.xlsx);;OpenDocument spreadsheets (*.ods)"));
  };
  // Both stay disabled until the file yields a worksheet list and a worksheet is chosen.
  FSheetBox->setEnabled(false);
  EnableRanges(false);

  // The controls take the source's values.
  const TKelExcelSource& E = this->Source();
  FFileEdit->setText(E.FileName());
  FValuesFrom->setText(E.RangeFrom());
  FValuesTo->setText(E.RangeTo());
  FLabelsFrom->setText(E.LabelsFrom());
  FLabelsTo->setText(E.LabelsTo());
  if (!E.FileName().isEmpty()) {
    FillSheetList();
    // The saved worksheet is matched case-insensitively. The ranges are enabled only when it is
    // among the file's worksheets.
    const int Index = FSheetBox->findText(E.WorkSheet(), Qt::MatchFixedString);
    if (Index >= 0) {
      FSheetBox->setCurrentIndex(Index);
      EnableRanges(true);
    }
  }
  ApplyButton()->setEnabled(Enabled);

  connect(FBrowse, &QPushButton::clicked, this, [this] {
    const QString Name = AskFileName();
    if (Name.isEmpty()) return;
    FFileEdit->setText(Name);
    FillSheetList();
  });
  // editingFinished also fires on focus loss, so the file is reread only when the text was edited
  // since the last time.
  connect(FFileEdit, &QLineEdit::editingFinished, this, [this] {
    if (FFileEdit->isModified()) FillSheetList();
    FFileEdit->setModified(false);
  });
  connect(FFileEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
  connect(FSheetBox, &QComboBox::activated, this, [this] {
    EnableRanges(true);
    Changed();
  });
  for (QLineEdit* Edit : {FValuesFrom, FValuesTo, FLabelsFrom, FLabelsTo})
    connect(Edit, &QLineEdit::textChanged, this, [this] { Changed(); });
}

// The file edit loses its focus while the child widgets go, after this form's own
// members: it must not reach the form then.
TExcelSourceForm::~TExcelSourceForm() { FFileEdit->disconnect(this); }

TKelExcelSource& TExcelSourceForm::Source() const {
  return static_cast<TKelExcelSource&>(EditedSource());
}

void TExcelSourceForm::EnableRanges(bool Enabled) {
  for (QLineEdit* Edit : {FValuesFrom, FValuesTo, FLabelsFrom, FLabelsTo})
    Edit->setEnabled(Enabled);
}

// The previous worksheet stays chosen when the new file has one of the same name, matched
// case-insensitively.
void TExcelSourceForm::FillSheetList() {
  const QString Current = FSheetBox->currentText();
  FSheetBox->clear();
  const QString Name = FFileEdit->text().trimmed();
  if (Name.isEmpty()) return;
  QStringList Sheets;
  // A file that cannot be read gives an empty list rather than an error.
  if (!Run([&] { Sheets = TKelExcelSource::SheetNames(Name); })) Sheets.clear();
  FSheetBox->addItems(Sheets);
  if (const int Index = FSheetBox->findText(Current, Qt::MatchFixedString); Index >= 0)
    FSheetBox->setCurrentIndex(Index);
  // The box is usable only when worksheets were found and the file exists.
  FSheetBox->setEnabled(!Sheets.isEmpty() && QFileInfo::exists(Name));
}

void TExcelSourceForm::ApplyChanges() {
  // The labels range is optional; the file, a chosen worksheet and both ends of the values range
  // are required.
  if (FFileEdit->text().trimmed().isEmpty()) {
    FFileEdit->setFocus();
    throw EKelError(ExcelFileEmptyText());
  }
  if (FSheetBox->currentIndex() < 0) throw EKelError(ExcelSheetMissingText());
  if (FValuesFrom->text().trimmed().isEmpty() || FValuesTo->text().trimmed().isEmpty())
    throw EKelError(ExcelRangeMissingText());
  TKelExcelSource& E = Source();
  // The source is closed before its settings change and opened only after it is bound to the
  // series.
  E.Close();
  E.SetFileName(FFileEdit->text().trimmed());
  E.SetWorkSheet(FSheetBox->currentText());
  E.SetRangeFrom(FValuesFrom->text().trimmed());
  E.SetRangeTo(FValuesTo->text().trimmed());
  E.SetLabelsFrom(FLabelsFrom->text().trimmed());
  E.SetLabelsTo(FLabelsTo->text().trimmed());
  BindSourceToSeries(E, EditedSeries());
  E.Open();
}

} // namespace plotiva
