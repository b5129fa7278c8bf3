/*
 * Editor pages that attach a data source to a chart series and edit its settings: one for an XML
 * source, one for an expression source, and a factory that picks a page by the editor name a
 * source class reports. Each page is a TSourceEditorPage, which finds or creates the source, holds
 * the page's controls in Body() and enables Apply whenever a control changes. Apply runs the
 * page's ApplyChanges through Run, so any exception is shown as a message. ApplyChanges binds the
 * source to the series with BindSourceToSeries, writes the controls' values and reopens the
 * source. Constructors fill the controls from the source and then put back the Apply state the
 * base constructor chose.
 */
#include "editors/SourceEditors.h"

#include "editors/DatabaseSourceEditors.h"
#include "editors/ExcelSourceEditor.h"

#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "editors/WaitCursor.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "io/ExpressionSource.h"
#include "io/TextSource.h"
#include "io/XMLSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace plotiva {

namespace {

// A list that asks to be filled the first time it drops down empty.
class TFillOnDropBox : public QComboBox {
public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  // The list is filled before the base class opens the popup, so the new items show in this same
  // drop-down; a list that is still empty afterwards asks again the next time.
  void showPopup() override {
    if (count() == 0 && OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};

// The & in Text gives the label a mnemonic that moves the focus to Buddy; the label has no parent
// until a layout takes it.
QLabel* BuddyLabel(const QString& Text, QWidget* Buddy) {
  auto* Label = new QLabel(Text);
  Label->setBuddy(Buddy);
  return Label;
}

} // namespace

// A different previous source is detached, and deleted when the series owns it. The source's own
// series link is set only when it has none, and SetDataSource is skipped when Source is already
// attached, so calling this again on each Apply changes nothing more.
void BindSourceToSeries(TKelSeriesSource& Source, TChartSeries& Series) {
  TComponent* Previous = Series.DataSource();
  if (Previous && Previous != &Source) {
    Series.RemoveDataSource(Previous);
    if (Previous->Owner() == &Series) delete Previous;
  }
  if (!Source.Series()) Source.SetSeries(&Series);
  if (Series.DataSource() != &Source) Series.SetDataSource(&Source);
}

// ---- TSourceEditorPage ------------------------------------------------------------------

TSourceEditorPage::TSourceEditorPage(TChartSeries& Series, const TClassInfo& SourceClass,
                                     TKelSeriesSource* Source, QWidget* Parent)
    : QWidget(Parent), FSeries(&Series), FSource(Source) {
  // With no source given, the series' current source is reused when it is of SourceClass or a
  // descendant; otherwise a new one of that class is created with the series as its owner.
  if (!FSource) {
    auto* Current = dynamic_cast<TKelSeriesSource*>(Series.DataSource());
    if (Current && Current->InheritsFrom(SourceClass)) {
      FSource = Current;
    } else {
      FSource = static_cast<TKelSeriesSource*>(
          TClassRegistry::Instance().CreateComponent(SourceClass.Name, Series));
      // "XMLSource1", "ExpressionSource1".
      const QString& Class = SourceClass.Name;
      // Four characters are cut for a "TKel" prefix, otherwise one: "TKelXMLSource" gives the base
      // "XMLSource", which MakeUniqueName makes unique under the series.
      FSource->SetName(MakeUniqueName(&Series, Class.mid(Class.startsWith(u"TKel") ? 4 : 1)));
      // Marks the source for deletion by the destructor if it never gets bound.
      FMadeSource = true;
    }
  }
  // The default report of errors from Run; it can be replaced.
  ShowError = [this](const QString& Message) {
    QMessageBox::warning(this, windowTitle(), Message);
  };
  auto* Column = new QVBoxLayout(this);
  FBody = new QVBoxLayout;
  Column->addLayout(FBody, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  FApply = new QPushButton(QStringLiteral("&Apply"), this);
  Buttons->addWidget(FApply);
  Column->addLayout(Buttons);
  // A page for a series that does not use the source yet can apply at once.
  FApply->setEnabled(Series.DataSource() != FSource);
  connect(FApply, &QPushButton::clicked, this, [this] { Apply(); });
}

TSourceEditorPage::~TSourceEditorPage() {
  // A source this page made is deleted only while it has no series, that is, when Apply never
  // bound it; once bound, it stays with the series.
  if (FMadeSource && FSource && !FSource->Series()) delete FSource.Get();
}

void TSourceEditorPage::Changed() {
  FApply->setEnabled(true);
}

// TWaitCursor lives inside the try block, so the cursor is restored before the message shows.
// EKelError's own message is preferred over what(); exceptions not derived from std::exception are
// not caught here.
bool TSourceEditorPage::Run(const std::function<void()>& Action) {
  try {
    TWaitCursor Wait;
    Action();
    return true;
  } catch (const std::exception& Error) {
    const auto* Own = dynamic_cast<const EKelError*>(&Error);
    ShowError(Own ? Own->Message() : QString::fromLocal8Bit(Error.what()));
    return false;
  }
}

void TSourceEditorPage::Apply() {
  // After a failed ApplyChanges the button stays enabled, so the user can correct the values and
  // apply again.
  if (FSeries && FSource && Run([this] { ApplyChanges(); })) FApply->setEnabled(false);
}

// ---- TXMLSourceEditor -------------------------------------------------------------------

TXMLSourceEditor::TXMLSourceEditor(TChartSeries& Series, TKelSeriesSource* Source, QWidget* Parent)
    : TSourceEditorPage(Series, TKelXMLSource::StaticClassInfo(), Source, Parent) {
  setWindowTitle(QStringLiteral("XML file"));
  // The state the base constructor chose: true only when the series does not yet use this source.
  const bool Enabled = ApplyButton()->isEnabled();
  FPages = new QTabWidget(this);
  FPages->addTab(MakeDataPage(), QStringLiteral("XML Data"));
  FPages->addTab(MakeOptionsPage(), QStringLiteral("Options"));
  Body()->addWidget(FPages);
  // Starts the file dialog at the current file text; an empty result means it was cancelled.
  AskFileName = [this] {
    return QFileDialog::getOpenFileName(this, QString(), FFileEdit->text(),
                                        QStringLiteral("XML file (*.xml)"));
  };
  // The controls take the source's values.
  TKelXMLSource& X = this->Source();
  FFileEdit->setText(X.FileName());
  FMemo->setPlainText(X.XML().join(u'\n'));
  (X.XML().isEmpty() ? FFileButton : FManualButton)->setChecked(true);
  FValueSource->setText(X.ValueSource().isEmpty() ? QStringLiteral("Y") : X.ValueSource());
  // Index 0 is "Clear" and 1 "Append", the order in which MakeOptionsPage adds the items.
  FLoadMode->setCurrentIndex(X.LoadMode() == TSourceLoadMode::lmClear ? 0 : 1);
  FActive->setChecked(X.Active());
  if (!X.FileName().isEmpty() || !X.XML().isEmpty()) {
    try {
      // The list is read only when there is a file or text to read it from.
      FillSeriesList();
    } catch (const std::exception&) {
      // A document that cannot be read yet leaves the list empty.
    }
  }
  if (!X.SeriesNode().isEmpty()) {
    // A saved series node stays selectable even when the document's titles could not be read or do
    // not include it.
    if (FSeriesBox->findText(X.SeriesNode()) < 0) FSeriesBox->addItem(X.SeriesNode());
    FSeriesBox->setCurrentText(X.SeriesNode());
  }
  // Taking the values is no change of the user's.
  ApplyButton()->setEnabled(Enabled);
  const auto Change = [this] { Changed(); };
  connect(FFileEdit, &QLineEdit::textChanged, this, [this] {
    // A new file name empties the series list, so the next drop-down reads the titles from the new
    // file.
    FSeriesBox->clear();
    Changed();
  });
  connect(FMemo, &QPlainTextEdit::textChanged, this, Change);
  connect(FFileButton, &QRadioButton::toggled, this, Change);
  connect(FSeriesBox, &QComboBox::currentTextChanged, this, Change);
  connect(FValueSource, &QLineEdit::textChanged, this, Change);
  connect(FLoadMode, &QComboBox::currentIndexChanged, this, Change);
  // Active takes effect at once, not on Apply; when SetActive fails the box goes back to the
  // source's real state. clicked fires only for user clicks, so that setChecked does not come back
  // here.
  connect(FActive, &QCheckBox::clicked, this, [this](bool On) {
    if (!Run([&] { this->Source().SetActive(On); })) FActive->setChecked(this->Source().Active());
  });
}

TKelXMLSource& TXMLSourceEditor::Source() const {
  return static_cast<TKelXMLSource&>(EditedSource());
}

QWidget* TXMLSourceEditor::MakeDataPage() {
  auto* Page = new QWidget;
  auto* Grid = new QVBoxLayout(Page);
  auto* Choice = new QHBoxLayout;
  FFileButton = new QRadioButton(QStringLiteral("&File"), Page);
  FManualButton = new QRadioButton(QStringLiteral("&Manual"), Page);
  Choice->addWidget(FFileButton);
  Choice->addWidget(FManualButton);
  Choice->addStretch(1);
  Grid->addLayout(Choice);
  auto* FileRow = new QHBoxLayout;
  FFileEdit = new QLineEdit(Page);
  FileRow->addWidget(BuddyLabel(QStringLiteral("F&ile:"), FFileEdit));
  FileRow->addWidget(FFileEdit, 1);
  auto* Browse = new QToolButton(Page);
  Browse->setText(QStringLiteral("..."));
  FileRow->addWidget(Browse);
  Grid->addLayout(FileRow);
  FMemo = new QPlainTextEdit(Page);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Grid->addWidget(FMemo, 1);
  auto* EditRow = new QHBoxLayout;
  auto* Edit = new QPushButton(QStringLiteral("&Edit..."), Page);
  EditRow->addWidget(Edit);
  EditRow->addStretch(1);
  Grid->addLayout(EditRow);
  // Entering the file edit chooses the file, entering the text the text.
  FFileEdit->installEventFilter(this);
  FMemo->installEventFilter(this);
  connect(Browse, &QToolButton::clicked, this, [this] {
    // An empty name from a cancelled dialog leaves the file edit as it was.
    const QString Name = AskFileName();
    if (Name.isEmpty()) return;
    FFileEdit->setText(Name);
    FFileButton->setChecked(true);
  });
  connect(Edit, &QPushButton::clicked, this, [this] { EditText(); });
  return Page;
}

QWidget* TXMLSourceEditor::MakeOptionsPage() {
  auto* Page = new QWidget;
  auto* Form = new QFormLayout(Page);
  auto* Box = new TFillOnDropBox(Page);
  // Errors while reading the titles are reported through Run and do not escape showPopup.
  Box->OnDropDown = [this] { Run([this] { FillSeriesList(); }); };
  FSeriesBox = Box;
  FValueSource = new QLineEdit(QStringLiteral("Y"), Page);
  FLoadMode = new QComboBox(Page);
  FLoadMode->addItems({QStringLiteral("Clear"), QStringLiteral("Append")});
  FActive = new QCheckBox(QStringLiteral("&Active"), Page);
  Form->addRow(QStringLiteral("&Series:"), FSeriesBox);
  Form->addRow(QStringLiteral("&Value source:"), FValueSource);
  Form->addRow(QStringLiteral("&Load mode:"), FLoadMode);
  Form->addRow(FActive);
  return Page;
}

bool TXMLSourceEditor::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn) {
    if (Watched == FFileEdit) FFileButton->setChecked(true);
    if (Watched == FMemo) FManualButton->setChecked(true);
  }
  // The event is passed on in every case; focusing only switches the radio choice.
  return TSourceEditorPage::eventFilter(Watched, Event);
}

void TXMLSourceEditor::EditText() {
  QDialog Dialog(this);
  Dialog.setWindowTitle(QStringLiteral("XML"));
  auto* Column = new QVBoxLayout(&Dialog);
  auto* Text = new QPlainTextEdit(FMemo->toPlainText(), &Dialog);
  Text->setLineWrapMode(QPlainTextEdit::NoWrap);
  Column->addWidget(Text);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
  connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  Column->addWidget(Buttons);
  Dialog.resize(500, 400);
  // The memo changes only on OK, and then the Manual choice is selected.
  if (Dialog.exec() != QDialog::Accepted) return;
  FMemo->setPlainText(Text->toPlainText());
  FManualButton->setChecked(true);
}

void TXMLSourceEditor::FillSeriesList() {
  // Filled once; only a change of the file name clears the list for a new read.
  if (FSeriesBox->count() > 0) return;
  // A temporary source of the edited name and text, else the source's own text.
  TKelXMLSource Probe;
  Probe.SetFileName(FFileEdit->text());
  Probe.SetXML(FManualButton->isChecked() && !FMemo->toPlainText().isEmpty()
                   ? FMemo->toPlainText().split(u'\n')
                   : QStringList());
  // With neither a file name nor manual text, the titles come from the text the source already
  // holds.
  if (Probe.FileName().isEmpty() && Probe.XML().isEmpty()) Probe.SetXML(Source().XML());
  const QString Current = FSeriesBox->currentText();
  // Adding items changes the current text; blocking the signals keeps that from enabling Apply.
  const QSignalBlocker Quiet(FSeriesBox);
  FSeriesBox->addItems(Probe.SeriesTitles());
  // Keeps the selection the box had before the titles were added.
  if (!Current.isEmpty()) FSeriesBox->setCurrentText(Current);
}

void TXMLSourceEditor::ApplyChanges() {
  TKelXMLSource& X = Source();
  // Binding comes first, so the series uses the source even when opening it later throws.
  BindSourceToSeries(X, EditedSeries());
  X.SetFileName(FFileEdit->text().trimmed());
  // Text held by the source is read before its file: it is kept only when chosen.
  X.SetXML(FManualButton->isChecked() && !FMemo->toPlainText().isEmpty()
               ? FMemo->toPlainText().split(u'\n')
               : QStringList());
  X.SetSeriesNode(FSeriesBox->currentText());
  X.SetValueSource(FValueSource->text());
  X.SetLoadMode(FLoadMode->currentIndex() == 0 ? TSourceLoadMode::lmClear
                                               : TSourceLoadMode::lmAppend);
  // The source is reopened to load with the new settings; with neither a file nor text it stays
  // closed.
  X.Close();
  if (!X.FileName().isEmpty() || !X.XML().isEmpty()) X.Open();
  // Shows whether opening left the source active.
  FActive->setChecked(X.Active());
}

// ---- TExpressionSourceEdit --------------------------------------------------------------

TExpressionSourceEdit::TExpressionSourceEdit(TChartSeries& Series, TKelSeriesSource* Source,
                                             QWidget* Parent)
    : TSourceEditorPage(Series, TKelExpressionSource::StaticClassInfo(), Source, Parent) {
  setWindowTitle(QStringLiteral("Expression"));
  // False here means the series already uses this source, whose values then replace the initial
  // texts.
  const bool Enabled = ApplyButton()->isEnabled();
  auto* Form = new QFormLayout;
  FValue = new QLineEdit(QStringLiteral("sin( x )"), this);
  Form->addRow(QStringLiteral("&Value:"), FValue);
  Body()->addLayout(Form);
  auto* Range = new QGroupBox(QStringLiteral("&Range:"), this);
  auto* RangeForm = new QFormLayout(Range);
  FFrom = new QLineEdit(QStringLiteral("0"), Range);
  FTo = new QLineEdit(QStringLiteral("359"), Range);
  FStep = new QLineEdit(QStringLiteral("5"), Range);
  RangeForm->addRow(QStringLiteral("&From:"), FFrom);
  RangeForm->addRow(QStringLiteral("&To:"), FTo);
  RangeForm->addRow(QStringLiteral("St&ep:"), FStep);
  Body()->addWidget(Range);
  Body()->addStretch(1);
  // A source the series already uses shows its values; a new one the initial texts.
  if (!Enabled) {
    const TKelExpressionSource& E = this->Source();
    FValue->setText(E.Expression());
    FFrom->setText(KelFloatToStr(E.RangeFrom()));
    FTo->setText(KelFloatToStr(E.RangeTo()));
    FStep->setText(KelFloatToStr(E.Step()));
  }
  ApplyButton()->setEnabled(Enabled);
  // All four edits share one handler, so any change enables Apply.
  for (QLineEdit* Edit : {FValue, FFrom, FTo, FStep})
    connect(Edit, &QLineEdit::textChanged, this, [this] { Changed(); });
}

TKelExpressionSource& TExpressionSourceEdit::Source() const {
  return static_cast<TKelExpressionSource&>(EditedSource());
}

void TExpressionSourceEdit::ApplyChanges() {
  TKelExpressionSource& E = Source();
  // Every number is read before anything changes.
  const double From = ReadSourceNumber(FFrom->text());
  const double To = ReadSourceNumber(FTo->text());
  const double Step = ReadSourceNumber(FStep->text());
  E.SetExpression(FValue->text());
  E.SetRangeFrom(From);
  E.SetRangeTo(To);
  E.SetStep(Step);
  // Unlike the XML page, binding comes after the settings, so a number that cannot be read leaves
  // a new source unbound.
  BindSourceToSeries(E, EditedSeries());
  E.Close();
  // Closing and opening again recomputes the points with the new expression and range.
  E.Open();
}

namespace {

// The page a kind of source names as its editor.
QString EditorOf(const TClassInfo& SourceClass, const TKelSeriesSource* Source) {
  // An existing source names its own editor; otherwise a temporary instance of the class, made
  // with no owner, is asked and then freed on return. Abstract classes have no instance and so no
  // editor.
  if (Source) return Source->Editor();
  if (SourceClass.IsAbstract()) return QString();
  const std::unique_ptr<TPersistent> Probe = SourceClass.Factory(nullptr);
  const auto* Kind = dynamic_cast<const TKelSeriesSource*>(Probe.get());
  return Kind ? Kind->Editor() : QString();
}

} // namespace

// Judged by the class alone, through a temporary instance; it accepts the three page names above
// and the database editors' names.
bool HasSourceEditor(const TClassInfo& SourceClass) {
  const QString Editor = EditorOf(SourceClass, nullptr);
  return Editor == u"TXMLSourceEditor" || Editor == u"TExpressionSourceEdit" ||
         Editor == u"TExcelSourceForm" || IsDatabaseSourceEditor(Editor);
}

std::unique_ptr<TSourceEditorPage> CreateSourceEditor(const TClassInfo& SourceClass,
                                                      TChartSeries& Series,
                                                      TKelSeriesSource* Source, QWidget* Parent) {
  // When a source is given its own editor name decides; names that are none of the three pages are
  // handed to the database editors' factory.
  const QString Editor = EditorOf(SourceClass, Source);
  if (Editor == u"TXMLSourceEditor")
    return std::make_unique<TXMLSourceEditor>(Series, Source, Parent);
  if (Editor == u"TExpressionSourceEdit")
    return std::make_unique<TExpressionSourceEdit>(Series, Source, Parent);
  if (Editor == u"TExcelSourceForm")
    return std::make_unique<TExcelSourceForm>(Series, Source, Parent);
  return CreateDatabaseSourceEditor(Editor, Series, Source, Parent);
}

} // namespace plotiva
