/*
 * Lets the user check how a text or workbook file will be read as a table before it is imported.
 * The constructor reads a sample of the file, and the sample's head decides whether workbook
 * choices (sheet and corner cells) or text choices (separator and header line) are built. Changing
 * those choices reruns Propose, which gets a new layout from the table reader and redraws the
 * preview through ShowLayout. A role chosen above a preview column goes through SetRole, which
 * edits the layout and redraws only the choosers and summary through ShowRoles. Once the dialog is
 * accepted, ReadData and FillChart read the whole file with the layout shown.
 */
#include "app/ImportDialog.h"

#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "engine/SeriesTypes.h"
#include "io/TableChart.h"
#include "series/LineSeries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace plotiva {

namespace {

struct TSeparatorChoice {
  const char* Caption;
  // The value handed to the reader: the Spaces entry passes TableBlankRuns rather than a
  // character, and the last entry passes 0.
  char16_t Separator;
};
constexpr TSeparatorChoice SeparatorChoices[] = {
    {"Comma", u','}, {"Semicolon", u';'},        {"Tab", u'\t'},
    {"Pipe", u'|'},  {"Spaces", TableBlankRuns}, {"None (one column)", 0},
};

// Roles and RoleCaptions run in parallel. A chooser's item data is an index into both, so they
// must keep the same order and length.
constexpr TTableColumnRole Roles[] = {
    TTableColumnRole::tcrX,      TTableColumnRole::tcrLabel, TTableColumnRole::tcrSeries,
    TTableColumnRole::tcrIgnore, TTableColumnRole::tcrOpen,  TTableColumnRole::tcrHigh,
    TTableColumnRole::tcrLow,    TTableColumnRole::tcrClose, TTableColumnRole::tcrVolume};
constexpr const char* RoleCaptions[] = {"X",    "Label", "Series", "Ignore", "Open",
                                        "High", "Low",   "Close",  "Volume"};

// The roles a column of that kind can take: X for numbers and dates, series for
// numbers, labels for texts; every column may be ignored.
bool RoleFits(TTableColumnRole Role, TTableColumnKind Kind) {
  switch (Role) {
  case TTableColumnRole::tcrX:
    return Kind == TTableColumnKind::tckNumber || Kind == TTableColumnKind::tckDateTime;
  case TTableColumnRole::tcrSeries:
  case TTableColumnRole::tcrOpen:
  case TTableColumnRole::tcrHigh:
  case TTableColumnRole::tcrLow:
  case TTableColumnRole::tcrClose:
  case TTableColumnRole::tcrVolume:
    return Kind == TTableColumnKind::tckNumber;
  case TTableColumnRole::tcrLabel:
    return Kind != TTableColumnKind::tckEmpty;
  case TTableColumnRole::tcrIgnore:
    return true;
  }
  // Reached only for a value outside the listed roles.
  return false;
}

QString SeparatorCaption(char16_t Separator) {
  for (const TSeparatorChoice& C : SeparatorChoices)
    if (C.Separator == Separator) return QString::fromLatin1(C.Caption).toLower();
  return QString(QChar(Separator));
}

} // namespace

TImportDialog::TImportDialog(const QString& FileName, QWidget* Parent)
    : QDialog(Parent), FFileName(FileName) {
  setWindowTitle(QStringLiteral("Import Data - %1").arg(QFileInfo(FileName).fileName()));
  QFile File(FileName);
  // A file that cannot be opened throws before any widget is built, so the caller must expect
  // EKelError from construction.
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("%1: %2").arg(FileName, File.errorString()));
  FSample = ReadTableSample(File);

  auto* Form = new QFormLayout;
  // The sample's head, not the file name, decides between workbook and text.
  if (HasWorkbookSignature(FSample.Head))
    BuildWorkbookChoices(*Form);
  else
    BuildTextChoices(*Form);
  FSummary = new QLabel(this);
  FSummary->setWordWrap(true);
  FPreview = new QTableWidget(this);
  FPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FPreview->verticalHeader()->setVisible(false);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Form);
  Layout->addWidget(FSummary);
  Layout->addWidget(FPreview, 1);
  Layout->addWidget(Buttons);
  resize(720, 480);
  // A workbook starts from the current sheet's used range; a text shows the layout proposed in
  // BuildTextChoices.
  if (FBook)
    ShowSheet();
  else
    ShowLayout();
}

TImportDialog::~TImportDialog() = default;

void TImportDialog::BuildTextChoices(QFormLayout& Form) {
  // The first proposal uses no hints, so the separator and header line are guessed from the file.
  // KeepProposedOrder records the X column and row order that SetRole compares against.
  FLayout = ProposeTableLayout(FSample, FFileName);
  KeepProposedOrder();
  FSeparator = new QComboBox(this);
  for (const TSeparatorChoice& C : SeparatorChoices)
    FSeparator->addItem(QString::fromLatin1(C.Caption), int(C.Separator));
  Form.addRow(QStringLiteral("&Separator:"), FSeparator);
  FHeader = new QCheckBox(QStringLiteral("First line of the table holds the column &names"), this);
  Form.addRow(FHeader);
  connect(FSeparator, &QComboBox::currentIndexChanged, this, [this] {
    // ShowLayout sets both controls to the proposal's values, and FShowing keeps those changes
    // from proposing again.
    if (!FShowing) Propose();
  });
  connect(FHeader, &QCheckBox::toggled, this, [this] {
    if (!FShowing) Propose();
  });
}

// The captions are those of the workbook source's editor page.
void TImportDialog::BuildWorkbookChoices(QFormLayout& Form) {
  FBook = OpenWorkbook(FFileName);
  FSheet = new QComboBox(this);
  FSheet->addItems(FBook->SheetNames());
  Form.addRow(QStringLiteral("&Worksheet:"), FSheet);
  FFrom = new QLineEdit(this);
  FTo = new QLineEdit(this);
  Form.addRow(QStringLiteral("&From:"), FFrom);
  Form.addRow(QStringLiteral("&To:"), FTo);
  // A new sheet refills the corners from its used range and then proposes.
  connect(FSheet, &QComboBox::currentIndexChanged, this, [this] { ShowSheet(); });
  for (QLineEdit* Corner : {FFrom, FTo})
    connect(Corner, &QLineEdit::editingFinished, this, [this] { Propose(); });
}

const TWorksheetCells& TImportDialog::Sheet() const {
  // Called only while FBook is set.
  return FBook->Sheet(FSheet->currentText());
}

void TImportDialog::ShowSheet() {
  try {
    // An unusable sheet empties the corners and the preview and shows the error in place of the
    // summary.
    const TWorksheetRange Used = WorkbookUsedRange(Sheet(), FFileName);
    FFrom->setText(CellName(Used.First));
    FTo->setText(CellName(Used.Last));
  } catch (const EKelError& Error) {
    FFrom->clear();
    FTo->clear();
    ShowNothing(Error.Message());
    return;
  }
  Propose();
}

void TImportDialog::ShowNothing(const QString& Reason) {
  // An empty layout has no series, so ShowRoles disables Ok.
  FLayout = TTableLayout();
  FError = Reason;
  ShowLayout();
}

QComboBox* TImportDialog::RoleChoice(int Index) const {
  // Role choosers sit in row 0 of the preview; a column without one gives null.
  return qobject_cast<QComboBox*>(FPreview->cellWidget(0, Index));
}

void TImportDialog::Propose() {
  // Cleared so that the summary shows again after a successful proposal.
  FError.clear();
  try {
    if (FBook)
      ProposeRange();
    else
      ProposeText();
  } catch (const EKelError& Error) {
    // A text keeps its last proposal; a range that cannot be read offers nothing.
    if (FBook)
      ShowNothing(Error.Message());
    else
      FSummary->setText(Error.Message());
    return;
  }
  // Each new proposal resets the X column and row order that SetRole compares against.
  KeepProposedOrder();
  ShowLayout();
}

void TImportDialog::ProposeText() {
  TTableLayoutHints Hints;
  // The item data holds the separator character as an int.
  Hints.Separator = char16_t(FSeparator->currentData().toInt());
  Hints.Header = FHeader->isChecked();
  FLayout = ProposeTableLayout(FSample, FFileName, Hints);
}

void TImportDialog::ProposeRange() {
  // The corners are trimmed before parsing. Any EKelError thrown here reaches the handler in
  // Propose.
  FRange = ParseCellRange(FFrom->text().trimmed(), FTo->text().trimmed());
  FLayout = WorkbookTableLayout(Sheet(), FRange, FFileName);
}

void TImportDialog::KeepProposedOrder() {
  FProposedX = FLayout.XColumn();
  FProposedDescending = FLayout.Descending;
}

void TImportDialog::ShowLayout() {
  // FShowing makes the signals fired by setCurrentIndex and setChecked below change nothing.
  FShowing = true;
  if (FSeparator) {
    for (int i = 0; i < FSeparator->count(); ++i)
      if (char16_t(FSeparator->itemData(i).toInt()) == FLayout.Separator)
        FSeparator->setCurrentIndex(i);
    // A HeaderLine below 0 means the table has no header line.
    FHeader->setChecked(FLayout.HeaderLine >= 0);
  }

  // A text previews rows from the sample. A workbook with no columns shows no rows without reading
  // the sheet; otherwise its rows come from the range.
  const std::vector<QStringList> Rows =
      !FBook                    ? TableSampleRows(FSample, FLayout, PreviewRows)
      : FLayout.Columns.empty() ? std::vector<QStringList>()
                                : WorkbookTableRows(Sheet(), FRange, FLayout, PreviewRows);
  const auto Columns = int(FLayout.Columns.size());
  FPreview->clear();
  FPreview->setColumnCount(Columns);
  // Row 0 holds the role choosers, and data starts at row 1.
  FPreview->setRowCount(1 + int(Rows.size()));
  for (int c = 0; c < Columns; ++c) {
    const TTableColumn& Column = FLayout.Columns[std::size_t(c)];
    FPreview->setHorizontalHeaderItem(
        c, new QTableWidgetItem(QStringLiteral("%1\n%2").arg(FLayout.ColumnTitle(c),
                                                             TableColumnKindName(Column.Kind))));
    auto* Choice = new QComboBox(FPreview);
    for (std::size_t r = 0; r < std::size(Roles); ++r)
      if (RoleFits(Roles[r], Column.Kind) || Roles[r] == Column.Role) {
        Choice->addItem(QString::fromLatin1(RoleCaptions[r]), int(r));
        if (Roles[r] == Column.Role) Choice->setCurrentIndex(Choice->count() - 1);
      }
    connect(Choice, &QComboBox::currentIndexChanged, this,
            [this, c, Choice] { SetRole(c, Choice->currentData().toInt()); });
    FPreview->setCellWidget(0, c, Choice);
  }
  for (int r = 0; r < int(Rows.size()); ++r)
    for (int c = 0; c < Columns && c < int(Rows[std::size_t(r)].size()); ++c)
      FPreview->setItem(r + 1, c, new QTableWidgetItem(Rows[std::size_t(r)][c]));
  FPreview->resizeColumnsToContents();
  FShowing = false;
  ShowRoles();
}

void TImportDialog::ShowRoles() {
  FShowing = true;
  for (int c = 0; c < int(FLayout.Columns.size()); ++c)
    if (QComboBox* Choice = RoleChoice(c)) {
      const auto Role =
          std::find(std::begin(Roles), std::end(Roles), FLayout.Columns[std::size_t(c)].Role) -
          std::begin(Roles);
      // The role's position in Roles is the item data, so findData selects the matching item.
      Choice->setCurrentIndex(Choice->findData(int(Role)));
    }
  const int X = FLayout.XColumn();
  const auto Series = FLayout.SeriesColumns().size();
  QStringList Summary;
  if (!FBook) {
    QString Fields =
        QStringLiteral("Fields split by %1, decimal mark '%2'")
            .arg(SeparatorCaption(FLayout.Separator), QString(QChar(FLayout.DecimalMark)));
    if (!FLayout.SkippedLines.empty())
      Fields += QStringLiteral(", %1 line%2 skipped above the table")
                    .arg(FLayout.SkippedLines.size())
                    .arg(FLayout.SkippedLines.size() == 1 ? "" : "s");
    Summary << Fields;
  }
  QString XText = X >= 0 ? QStringLiteral("X: %1").arg(FLayout.ColumnTitle(X))
                         : QStringLiteral("X: the row number");
  if (FLayout.Descending) XText += QStringLiteral(" (newest rows first, read oldest first)");
  Summary << XText << QStringLiteral("%1 series.").arg(Series);
  if (Series == 0) Summary.last() += QStringLiteral(" Choose a column of numbers as a series.");
  // An error from the last proposal replaces the whole summary.
  FSummary->setText(FError.isEmpty() ? Summary.join(QStringLiteral("; ")) : FError);
  if (auto* Buttons = findChild<QDialogButtonBox*>())
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(Series > 0);
  FShowing = false;
}

void TImportDialog::SetRole(int Column, int RoleIndex) {
  if (FShowing) return;
  const TTableColumnRole Role = Roles[RoleIndex];
  // One column of each role but series and ignore: the one chosen takes the
  // role from the other.
  if (Role != TTableColumnRole::tcrSeries && Role != TTableColumnRole::tcrIgnore)
    for (TTableColumn& C : FLayout.Columns)
      if (C.Role == Role)
        C.Role = C.Kind == TTableColumnKind::tckNumber ? TTableColumnRole::tcrSeries
                                                       : TTableColumnRole::tcrIgnore;
  FLayout.Columns[std::size_t(Column)].Role = Role;
  // Newest-first order belongs to the X column it was seen in.
  FLayout.Descending = FProposedDescending && FLayout.XColumn() == FProposedX;
  // The choosers stay: this runs inside one of their signals.
  ShowRoles();
}

TTableData TImportDialog::ReadData() const {
  if (FBook) return WorkbookTableData(Sheet(), FRange, FLayout, FFileName);
  QFile File(FFileName);
  // The file is opened again for the full read, and a failed open throws the same kind of message
  // as the constructor.
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("%1: %2").arg(FFileName, File.errorString()));
  return ReadTable(File, FLayout, FFileName);
}

void TImportDialog::FillChart(TChart& Chart, const TTableData& Data) const {
  // FillChartFromTable calls this factory when it needs a series. Each series it returns is a line
  // series created on Chart.
  FillChartFromTable(Chart, FLayout, Data, [&]() -> TChartSeries& {
    return *CreateSeriesOfClass(&Chart, &Chart, TLineSeries::StaticClassInfo(), nullptr);
  });
}

} // namespace plotiva
