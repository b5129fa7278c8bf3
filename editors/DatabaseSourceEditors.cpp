/*
 * Builds the four database source editor pages and turns their choices into a series' binding
 * strings or the cross-tab source's settings. The shared page lists the document's data sets plus
 * a "(new query)" entry; choosing an entry refills every field box with that data set's field
 * names. ChosenDataSet either finds and opens the named data set, or builds, opens and names a
 * connection and query kept by the document. Each page's ApplyChanges checks its required fields,
 * then calls ChosenDataSet, and only then writes the strings and binds. A failing check or query
 * therefore leaves the series as it was.
 */
#include "editors/DatabaseSourceEditors.h"

#include "core/Exceptions.h"
#include "db/CrossTabSource.h"
#include "db/DBChart.h"
#include "db/DBGrouping.h"
#include "db/DBSources.h"
#include "db/SqlDataSet.h"
#include "engine/Series.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace plotiva {

namespace {

// Choices of a list whose item data is the word a binding string carries.
void AddChoices(QComboBox& Box, std::initializer_list<std::pair<const char*, const char*>> Items) {
  // The caption is shown and the word is stored as item data, which ChooseData and currentData
  // read back: "Average" is shown while "AVG" is stored.
  for (const auto& [Caption, Word] : Items)
    Box.addItem(QString::fromUtf8(Caption), QString::fromLatin1(Word));
}

// findData gives -1 for a word not among the choices, so the first item is chosen then; an unknown
// period word shows "(none)".
void ChooseData(QComboBox& Box, const QString& Word) {
  Box.setCurrentIndex(std::max(0, Box.findData(Word)));
}

// The boxes are editable, so a typed name that is not in the list is used as typed; an empty
// result means no field.
QString FieldOf(const QComboBox* Box) {
  return Box->currentText().trimmed();
}

} // namespace

// ---- the data set part --------------------------------------------------------------------

TDBSourceEditorPage::TDBSourceEditorPage(TChartSeries& Series, const TClassInfo& SourceClass,
                                         TKelSeriesSource* Source, QWidget* Parent)
    : TSourceEditorPage(Series, SourceClass, Source, Parent) {
  // The upper rows are fixed; FForm below them takes the field boxes each page adds after this
  // constructor. Those boxes do not exist yet when FillDataSets runs, so each page calls
  // ShowDataSet itself to fill them.
  auto* Top = new QFormLayout;
  FDataSets = new QComboBox(this);
  Top->addRow(QStringLiteral("&Data set:"), FDataSets);
  FDatabase = new QLineEdit(this);
  FDatabase->setPlaceholderText(QStringLiteral("sqlite:FILE or postgresql://host/database"));
  Top->addRow(QStringLiteral("Data&base:"), FDatabase);
  auto* QueryRow = new QHBoxLayout;
  FSQL = new QLineEdit(this);
  FSQL->setPlaceholderText(QStringLiteral("SELECT ..."));
  FOpen = new QPushButton(QStringLiteral("&Open"), this);
  QueryRow->addWidget(FSQL, 1);
  QueryRow->addWidget(FOpen);
  auto* SQLLabel = new QLabel(QStringLiteral("&SQL:"), this);
  SQLLabel->setBuddy(FSQL);
  Top->addRow(SQLLabel, QueryRow);
  Body()->addLayout(Top);
  FForm = new QFormLayout;
  Body()->addLayout(FForm);
  Body()->addStretch(1);
  FillDataSets();

  // activated comes only from the user's choice, not from setCurrentIndex, so programmatic
  // selection does not mark the page changed.
  connect(FDataSets, &QComboBox::activated, this, [this] {
    FillFields();
    Changed();
  });
  // A successful Open has already made the query, added it to the list and chosen it. Changed
  // follows only when Run reports success.
  connect(FOpen, &QPushButton::clicked, this, [this] {
    if (Run([this] { ChosenDataSet(); })) Changed();
  });
  for (QLineEdit* Edit : {FDatabase, FSQL})
    connect(Edit, &QLineEdit::textChanged, this, [this] { Changed(); });
}

// A series without a chart keeps its own data sets; otherwise the chart's owner is used, or the
// chart when it has no owner.
TComponent& TDBSourceEditorPage::DocumentOwner() const {
  // The document keeps its data sets beside the chart.
  TComponent* Chart = EditedSeries().ParentChart();
  if (!Chart) return EditedSeries();
  return Chart->Owner() ? *Chart->Owner() : *Chart;
}

TKelDataSet* TDBSourceEditorPage::BoundDataSet() const {
  return DataSetOfSource(EditedSeries().DataSource());
}

// Each item's data is its name. "(new query)" has none, and that empty data is how FillFields and
// ChosenDataSet recognise the new-query entry.
void TDBSourceEditorPage::FillDataSets() {
  const QSignalBlocker Block(FDataSets);
  FDataSets->clear();
  const TComponent& Owner = DocumentOwner();
  for (int i = 0; i < Owner.ComponentCount(); ++i)
    if (const auto* Data = dynamic_cast<const TKelDataSet*>(Owner.Component(i)))
      FDataSets->addItem(Data->Name(), Data->Name());
  FDataSets->addItem(QStringLiteral("(new query)"));
}

void TDBSourceEditorPage::ShowDataSet(TKelDataSet* Data) {
  // Without one, the document's first data set (or a new query when it has none).
  FDataSets->setCurrentIndex(Data ? std::max(0, FDataSets->findData(Data->Name())) : 0);
  FillFields();
}

QComboBox* TDBSourceEditorPage::AddFieldBox(const QString& Caption, bool Optional) {
  auto* Box = new QComboBox(this);
  // Editable so a field can be typed; NoInsert keeps typed names out of the list so a later refill
  // shows only real fields.
  Box->setEditable(true);
  Box->setInsertPolicy(QComboBox::NoInsert);
  FForm->addRow(Caption, Box);
  // The Optional flag is kept so FillFields can lead the list with an empty entry.
  FFieldBoxes.emplace_back(Box, Optional);
  connect(Box, &QComboBox::currentTextChanged, this, [this] { Changed(); });
  return Box;
}

void TDBSourceEditorPage::FillFields() {
  const QString Name = FDataSets->currentData().toString();
  // The address, statement and Open button are usable only while "(new query)" is chosen.
  FDatabase->setEnabled(Name.isEmpty());
  FSQL->setEnabled(Name.isEmpty());
  FOpen->setEnabled(Name.isEmpty());
  QStringList Names;
  // A named data set is opened to list its fields. On failure Names stays empty and the boxes
  // offer no fields. A new query gets its fields once Open has made it.
  if (!Name.isEmpty()) Run([&] { Names = ChosenDataSet().FieldNames(); });
  for (const auto& [Box, Optional] : FFieldBoxes) {
    const QSignalBlocker Block(Box);
    // The text already chosen or typed survives the refill, even when the new data set lacks that
    // field. Blocking keeps the refill from calling Changed.
    const QString Kept = Box->currentText();
    Box->clear();
    if (Optional) Box->addItem(QString());
    Box->addItems(Names);
    Box->setCurrentText(Kept);
  }
  // Lets a page with other field lists, such as the Single Record checklist, refill them from the
  // same names.
  FieldsChanged(Names);
}

TKelDataSet& TDBSourceEditorPage::ChosenDataSet() {
  TComponent& Owner = DocumentOwner();
  const QString Name = FDataSets->currentData().toString();
  if (!Name.isEmpty()) {
    // Only components of the document are searched. A name that is no longer there raises instead
    // of making a query.
    auto* Data = dynamic_cast<TKelDataSet*>(Owner.FindComponent(Name));
    if (!Data) throw EKelError(QStringLiteral("Data set '%1' not found").arg(Name));
    if (!Data->Active()) Data->Open();
    return *Data;
  }
  // Held by unique_ptr until both are kept, so an exception from a bad address or from Open
  // destroys them unnamed.
  auto Connection = std::make_unique<TKelSQLConnection>(&Owner);
  if (!SetConnectionFromURL(*Connection, FDatabase->text().trimmed()))
    throw EKelError(QStringLiteral("Database address '%1' is neither sqlite:FILE nor postgresql://...")
                        .arg(FDatabase->text().trimmed()));
  auto Query = std::make_unique<TKelQuery>(&Owner);
  Query->SetConnection(Connection.get());
  Query->SetSQL(FSQL->text().trimmed());
  Query->Open();
  // Kept by the document from here on, under names of their own.
  Connection->SetName(MakeUniqueName(&Owner, QStringLiteral("Connection")));
  Query->SetName(MakeUniqueName(&Owner, QStringLiteral("Query")));
  Connection.release();
  TKelQuery& Made = *Query.release();
  // The new query joins the list, and ShowDataSet selects it, which disables the new-query
  // controls and fills the fields. A second call then reuses it by name rather than making
  // another.
  FillDataSets();
  ShowDataSet(&Made);
  return Made;
}

void TDBSourceEditorPage::BindSeries(TComponent& Source) {
  TChartSeries& S = EditedSeries();
  TComponent* Previous = S.DataSource();
  // SetDataSource is not called again for the same source. On a TDBChart the data set is refreshed
  // for this series only, so it reads its new strings.
  if (Previous == &Source) {
    // The same data set with other strings: read again.
    if (auto* Chart = dynamic_cast<TDBChart*>(S.ParentChart()))
      if (TKelDataSet* Data = DataSetOfSource(&Source)) Chart->RefreshDataSet(*Data, &S);
    return;
  }
  S.SetDataSource(&Source);
  // Only a series source owned by this series is deleted; data sets and links belonging to the
  // document stay.
  if (auto* Old = dynamic_cast<TKelSeriesSource*>(Previous); Old && Old->Owner() == &S) delete Old;
}

// ---- "Dataset" ----------------------------------------------------------------------------

TDBDataSetEditor::TDBDataSetEditor(TChartSeries& Series, TKelSeriesSource* Source,
                                   QWidget* Parent)
    : TDBSourceEditorPage(Series, TDBChartDataSetSource::StaticClassInfo(), Source, Parent) {
  setWindowTitle(QStringLiteral("Dataset"));
  FLabels = AddFieldBox(QStringLiteral("&Labels:"), true);
  FColors = AddFieldBox(QStringLiteral("&Colors:"), true);
  // One box per value list, in the series' order; every one but the mandatory list may be left
  // empty.
  for (const auto& List : Series.ValuesList())
    FValues.push_back(AddFieldBox(List->Name() + u':', List.get() != &Series.MandatoryValueList()));
  ShowDataSet(BoundDataSet());
  // Field choices are restored only when the series reads a data set directly; other bindings
  // leave the boxes as ShowDataSet filled them.
  if (dynamic_cast<TKelDataSet*>(Series.DataSource())) {
    FLabels->setCurrentText(Series.XLabelsSource());
    FColors->setCurrentText(Series.ColorSource());
    for (std::size_t i = 0; i < FValues.size(); ++i)
      FValues[i]->setCurrentText(Series.ValuesList()[int(i)].ValueSource());
  }
  // Enabled at once so the page's current choices can be applied without editing.
  ApplyButton()->setEnabled(true);
}

void TDBDataSetEditor::ApplyChanges() {
  TChartSeries& S = EditedSeries();
  // The mandatory list is checked before ChosenDataSet, so a missing field makes no query.
  for (std::size_t i = 0; i < FValues.size(); ++i)
    if (&S.ValuesList()[int(i)] == &S.MandatoryValueList() && FieldOf(FValues[i]).isEmpty())
      throw EKelError(QStringLiteral("Choose the field of the %1 values")
                          .arg(S.MandatoryValueList().Name()));
  TKelDataSet& Data = ChosenDataSet();
  S.SetXLabelsSource(FieldOf(FLabels));
  S.SetColorSource(FieldOf(FColors));
  for (std::size_t i = 0; i < FValues.size(); ++i)
    S.ValuesList()[int(i)].SetValueSource(FieldOf(FValues[i]));
  BindSeries(Data);
}

// ---- "Single Record" ----------------------------------------------------------------------

TDBSingleRecordEditor::TDBSingleRecordEditor(TChartSeries& Series, TKelSeriesSource* Source,
                                             QWidget* Parent)
    : TDBSourceEditorPage(Series, TDBChartSingleRecordSource::StaticClassInfo(), Source, Parent) {
  setWindowTitle(QStringLiteral("Single Record"));
  FLabels = AddFieldBox(QStringLiteral("&Labels:"), true);
  FValues = new QListWidget(this);
  Form()->addRow(QStringLiteral("&Values:"), FValues);
  connect(FValues, &QListWidget::itemChanged, this, [this] { Changed(); });
  ShowDataSet(BoundDataSet());
  // Restored only when the series reads through a TKelDataSource link, the binding this page
  // writes.
  if (dynamic_cast<TKelDataSource*>(Series.DataSource())) {
    FLabels->setCurrentText(Series.XLabelsSource());
    // The mandatory list's source names the checked fields and is matched case-insensitively.
    // ApplyChanges writes it as the names joined by ';': "Q1" and "Q2" give "Q1;Q2".
    const QStringList Checked = SourceFieldNames(Series.MandatoryValueList().ValueSource());
    for (int i = 0; i < FValues->count(); ++i)
      FValues->item(i)->setCheckState(
          Checked.contains(FValues->item(i)->text(), Qt::CaseInsensitive) ? Qt::Checked
                                                                          : Qt::Unchecked);
  }
  ApplyButton()->setEnabled(true);
}

void TDBSingleRecordEditor::FieldsChanged(const QStringList& Names) {
  // Every field becomes an unchecked, checkable item. Blocking keeps the rebuild from firing
  // itemChanged and so Changed.
  const QSignalBlocker Block(FValues);
  FValues->clear();
  for (const QString& Name : Names) {
    auto* Item = new QListWidgetItem(Name, FValues);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(Qt::Unchecked);
  }
}

void TDBSingleRecordEditor::ApplyChanges() {
  QStringList Checked;
  for (int i = 0; i < FValues->count(); ++i)
    if (FValues->item(i)->checkState() == Qt::Checked) Checked << FValues->item(i)->text();
  // At least one checked field is required, checked before any query is made.
  if (Checked.isEmpty()) throw EKelError(QStringLiteral("Check the fields of the values"));
  TKelDataSet& Data = ChosenDataSet();
  // The series reads the current record through a link of the document's.
  TComponent* Owner = Data.Owner() ? Data.Owner() : &Data;
  TKelDataSource* Link = nullptr;
  // The first link in the data set's owner that already reads Data is reused. Otherwise one is
  // made there under a unique name, so applying twice does not add a second link.
  for (int i = 0; i < Owner->ComponentCount() && !Link; ++i)
    if (auto* Candidate = dynamic_cast<TKelDataSource*>(Owner->Component(i));
        Candidate && Candidate->DataSet() == &Data)
      Link = Candidate;
  if (!Link) {
    Link = new TKelDataSource(Owner);
    Link->SetName(MakeUniqueName(Owner, QStringLiteral("DataSource")));
    Link->SetDataSet(&Data);
  }
  TChartSeries& S = EditedSeries();
  S.SetXLabelsSource(FieldOf(FLabels));
  // Colours and every list but the mandatory one are cleared, since the values come from the
  // checked fields alone.
  S.SetColorSource(QString());
  for (const auto& List : S.ValuesList())
    List->SetValueSource(List.get() == &S.MandatoryValueList() ? Checked.join(u';') : QString());
  BindSeries(*Link);
}

// ---- "Summary" ----------------------------------------------------------------------------

TDBSummaryEditor::TDBSummaryEditor(TChartSeries& Series, TKelSeriesSource* Source,
                                   QWidget* Parent)
    : TDBSourceEditorPage(Series, TDBChartSummarySource::StaticClassInfo(), Source, Parent) {
  setWindowTitle(QStringLiteral("Summary"));
  FFunction = new QComboBox(this);
  AddChoices(*FFunction, {{"Sum", "SUM"},
                          {"Count", "COUNT"},
                          {"Average", "AVG"},
                          {"High", "HIGH"},
                          {"Low", "LOW"}});
  Form()->addRow(QStringLiteral("&Function:"), FFunction);
  // The value field may be empty because COUNT needs none. The group field is required, so its
  // list has no empty entry.
  FValue = AddFieldBox(QStringLiteral("&Value:"), true);
  FGroup = AddFieldBox(QStringLiteral("&Group by:"), false);
  FPeriod = new QComboBox(this);
  AddChoices(*FPeriod, {{"(none)", ""},
                        {"Ascending", "SORTASC"},
                        {"Descending", "SORTDES"},
                        {"Hour", "HOUR"},
                        {"Day", "DAY"},
                        {"Week", "WEEK"},
                        {"Weekday", "WEEKDAY"},
                        {"Month", "MONTH"},
                        {"Quarter", "QUARTER"},
                        {"Year", "YEAR"}});
  Form()->addRow(QStringLiteral("&Period:"), FPeriod);
  for (QComboBox* Box : {FFunction, FPeriod})
    connect(Box, &QComboBox::activated, this, [this] { Changed(); });
  ShowDataSet(BoundDataSet());
  // The values source is read as a word and a rest, and the page is filled only when the series
  // reads a data set directly and the word names a group function. A plain Dataset binding does
  // not fill this page.
  const TSourcePrefix Values = SplitSourcePrefix(Series.MandatoryValueList().ValueSource());
  if (dynamic_cast<TKelDataSet*>(Series.DataSource()) &&
      GroupFunctionOf(Values.Word) != TDBGroupFunction::None) {
    const TSourcePrefix Labels = SplitSourcePrefix(Series.XLabelsSource());
    ChooseData(*FFunction, Values.Word);
    FValue->setCurrentText(Values.Rest);
    FGroup->setCurrentText(Labels.Rest);
    // An unknown or missing period word falls back to "(none)" through ChooseData.
    ChooseData(*FPeriod, Labels.Word);
  }
  ApplyButton()->setEnabled(true);
}

void TDBSummaryEditor::ApplyChanges() {
  const QString Function = FFunction->currentData().toString();
  // The group field is always required; the value field is required for every function but COUNT.
  if (FieldOf(FGroup).isEmpty()) throw EKelError(QStringLiteral("Choose the field to group by"));
  if (Function != u"COUNT" && FieldOf(FValue).isEmpty())
    throw EKelError(QStringLiteral("Choose the field of the values"));
  TKelDataSet& Data = ChosenDataSet();
  TChartSeries& S = EditedSeries();
  const QString Period = FPeriod->currentData().toString();
  // With period "MONTH" and group field "OrderDate" the labels read "#MONTH#OrderDate"; with no
  // period they read "OrderDate". The values get the same form, as in "#SUM#Amount".
  S.SetXLabelsSource((Period.isEmpty() ? QString() : u'#' + Period + u'#') + FieldOf(FGroup));
  S.SetColorSource(QString());
  // A grouped series leaves its further lists unbound.
  for (const auto& List : S.ValuesList())
    List->SetValueSource(List.get() == &S.MandatoryValueList()
                             ? u'#' + Function + u'#' + FieldOf(FValue)
                             : QString());
  BindSeries(Data);
}

// ---- the cross-tab source -----------------------------------------------------------------

TDBCrossTabEditor::TDBCrossTabEditor(TChartSeries& Series, TKelSeriesSource* Source,
                                     QWidget* Parent)
    : TDBSourceEditorPage(Series, TDBCrossTabSource::StaticClassInfo(), Source, Parent) {
  setWindowTitle(QStringLiteral("CrossTab"));
  FGroup = AddFieldBox(QStringLiteral("&Group field:"), true);
  FLabel = AddFieldBox(QStringLiteral("&Label field:"), true);
  FValue = AddFieldBox(QStringLiteral("&Value field:"), false);
  FFormula = new QComboBox(this);
  AddChoices(*FFormula, {{"Sum", "gfSum"}, {"Count", "gfCount"}});
  Form()->addRow(QStringLiteral("&Formula:"), FFormula);
  FCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), this);
  FHideSeries = new QCheckBox(QStringLiteral("&Hide series"), this);
  Form()->addRow(FCaseSensitive);
  Form()->addRow(FHideSeries);
  connect(FFormula, &QComboBox::activated, this, [this] { Changed(); });
  for (QCheckBox* Box : {FCaseSensitive, FHideSeries})
    connect(Box, &QCheckBox::toggled, this, [this] { Changed(); });
  // The page's Apply state is saved here and restored after the controls take the source's values.
  const bool Enabled = ApplyButton()->isEnabled();
  const TDBCrossTabSource& C = this->Source();
  // A source with no data set yet shows the first entry of the list.
  ShowDataSet(C.DataSet());
  FGroup->setCurrentText(C.GroupField());
  FLabel->setCurrentText(C.LabelField());
  FValue->setCurrentText(C.ValueField());
  // Index 1 is Count, following the order the choices were added.
  FFormula->setCurrentIndex(C.Formula() == TGroupFormula::gfCount ? 1 : 0);
  FCaseSensitive->setChecked(C.CaseSensitive());
  FHideSeries->setChecked(C.HideSeries());
  ApplyButton()->setEnabled(Enabled);
}

TDBCrossTabSource& TDBCrossTabEditor::Source() const {
  // The page was built for TDBCrossTabSource's class, which this cast takes the edited source to
  // be.
  return static_cast<TDBCrossTabSource&>(EditedSource());
}

void TDBCrossTabEditor::ApplyChanges() {
  // Only the value field is required; the group and label fields may stay empty.
  if (FieldOf(FValue).isEmpty()) throw EKelError(QStringLiteral("Choose the field of the values"));
  TKelDataSet& Data = ChosenDataSet();
  TDBCrossTabSource& C = Source();
  // The source is switched off while its settings change and switched on only after it is bound to
  // the series.
  C.SetActive(false);
  C.SetDataSet(&Data);
  C.SetGroupField(FieldOf(FGroup));
  C.SetLabelField(FieldOf(FLabel));
  C.SetValueField(FieldOf(FValue));
  C.SetFormula(FFormula->currentIndex() == 1 ? TGroupFormula::gfCount : TGroupFormula::gfSum);
  C.SetCaseSensitive(FCaseSensitive->isChecked());
  C.SetHideSeries(FHideSeries->isChecked());
  BindSourceToSeries(C, EditedSeries());
  C.SetActive(true);
}

// ---- by name ------------------------------------------------------------------------------

bool IsDatabaseSourceEditor(const QString& Editor) {
  // Exact, case-sensitive names; these are the same four that CreateDatabaseSourceEditor makes.
  return Editor == u"TDBChartDataSetEditor" || Editor == u"TDBChartSingleRecordEditor" ||
         Editor == u"TDBChartSummaryEditor" || Editor == u"TDBChartCrossTabEditor";
}

std::unique_ptr<TSourceEditorPage> CreateDatabaseSourceEditor(const QString& Editor,
                                                              TChartSeries& Series,
                                                              TKelSeriesSource* Source,
                                                              QWidget* Parent) {
  if (Editor == u"TDBChartDataSetEditor")
    return std::make_unique<TDBDataSetEditor>(Series, Source, Parent);
  if (Editor == u"TDBChartSingleRecordEditor")
    return std::make_unique<TDBSingleRecordEditor>(Series, Source, Parent);
  if (Editor == u"TDBChartSummaryEditor")
    return std::make_unique<TDBSummaryEditor>(Series, Source, Parent);
  if (Editor == u"TDBChartCrossTabEditor")
    return std::make_unique<TDBCrossTabEditor>(Series, Source, Parent);
  // Any other name gives null, matching IsDatabaseSourceEditor.
  return nullptr;
}

} // namespace plotiva
