// The editor pages of the database sources: a series bound to every record of a
// data set ("Dataset"), to the current record ("Single Record"), to its records
// grouped per label or date period ("Summary"), and the cross-tab source. Each
// page chooses a data set of the document, or makes a query of its own from a
// database address and a statement, and offers the data set's fields by name.
#pragma once

#include "editors/SourceEditors.h"

#include <vector>

class QFormLayout;
class QListWidget;

namespace plotiva {

class TDBCrossTabSource;
class TKelDataSet;

// "&Data set:" (the document's data sets and "(new query)"), "Data&base:" and
// "&SQL:" with "&Open" for a new query, and the lists of fields below.
class TDBSourceEditorPage : public TSourceEditorPage {
public:
  TDBSourceEditorPage(TChartSeries& Series, const TClassInfo& SourceClass,
                      TKelSeriesSource* Source, QWidget* Parent);

  QComboBox* DataSetBox() const { return FDataSets; }
  QLineEdit* DatabaseEdit() const { return FDatabase; }
  QLineEdit* SQLEdit() const { return FSQL; }
  QPushButton* OpenButton() const { return FOpen; }
  // The chosen data set, open; a new query is made (with its connection) and
  // opened first. Failures raise with the database's message.
  TKelDataSet& ChosenDataSet();

protected:
  QFormLayout* Form() const { return FForm; }
  // A field list in the form; Optional offers no field first.
  QComboBox* AddFieldBox(const QString& Caption, bool Optional);
  // The data set the series reads now (through a link too), or null.
  TKelDataSet* BoundDataSet() const;
  // Chooses Data in the list and fills the field lists with its fields.
  void ShowDataSet(TKelDataSet* Data);
  // Fills what lists fields besides the field boxes.
  virtual void FieldsChanged(const QStringList& Names) { (void)Names; }
  // The series reads Source: the previous series source is released and the
  // series filled again.
  void BindSeries(TComponent& Source);

private:
  void FillDataSets();
  void FillFields();
  TComponent& DocumentOwner() const;

  QComboBox* FDataSets = nullptr;
  QLineEdit* FDatabase = nullptr;
  QLineEdit* FSQL = nullptr;
  QPushButton* FOpen = nullptr;
  QFormLayout* FForm = nullptr;
  std::vector<std::pair<QComboBox*, bool>> FFieldBoxes;
};

// Labels, colours and a field for each value list of the series.
class TDBDataSetEditor : public TDBSourceEditorPage {
public:
  TDBDataSetEditor(TChartSeries& Series, TKelSeriesSource* Source = nullptr,
                   QWidget* Parent = nullptr);
  QComboBox* LabelsBox() const { return FLabels; }
  QComboBox* ColorsBox() const { return FColors; }
  // In the order of the series' value lists.
  const std::vector<QComboBox*>& ValueBoxes() const { return FValues; }

protected:
  void ApplyChanges() override;

private:
  QComboBox* FLabels = nullptr;
  QComboBox* FColors = nullptr;
  std::vector<QComboBox*> FValues;
};

// The current record's fields as points: the checked fields in "&Values:".
class TDBSingleRecordEditor : public TDBSourceEditorPage {
public:
  TDBSingleRecordEditor(TChartSeries& Series, TKelSeriesSource* Source = nullptr,
                        QWidget* Parent = nullptr);
  QListWidget* ValuesList() const { return FValues; }
  QComboBox* LabelsBox() const { return FLabels; }

protected:
  void ApplyChanges() override;
  void FieldsChanged(const QStringList& Names) override;

private:
  QListWidget* FValues = nullptr;
  QComboBox* FLabels = nullptr;
};

// Records grouped per label or date period: "&Function:" of "&Value:" per
// "&Group by:" with "&Period:" (or the labels' sort order).
class TDBSummaryEditor : public TDBSourceEditorPage {
public:
  TDBSummaryEditor(TChartSeries& Series, TKelSeriesSource* Source = nullptr,
                   QWidget* Parent = nullptr);
  QComboBox* FunctionBox() const { return FFunction; }
  QComboBox* ValueBox() const { return FValue; }
  QComboBox* GroupBox() const { return FGroup; }
  QComboBox* PeriodBox() const { return FPeriod; }

protected:
  void ApplyChanges() override;

private:
  QComboBox* FFunction = nullptr;
  QComboBox* FValue = nullptr;
  QComboBox* FGroup = nullptr;
  QComboBox* FPeriod = nullptr;
};

// The cross-tab source's fields, formula and switches.
class TDBCrossTabEditor : public TDBSourceEditorPage {
public:
  TDBCrossTabEditor(TChartSeries& Series, TKelSeriesSource* Source = nullptr,
                    QWidget* Parent = nullptr);
  TDBCrossTabSource& Source() const;
  QComboBox* GroupFieldBox() const { return FGroup; }
  QComboBox* LabelFieldBox() const { return FLabel; }
  QComboBox* ValueFieldBox() const { return FValue; }
  QComboBox* FormulaBox() const { return FFormula; }
  QCheckBox* CaseSensitiveBox() const { return FCaseSensitive; }
  QCheckBox* HideSeriesBox() const { return FHideSeries; }

protected:
  void ApplyChanges() override;

private:
  QComboBox* FGroup = nullptr;
  QComboBox* FLabel = nullptr;
  QComboBox* FValue = nullptr;
  QComboBox* FFormula = nullptr;
  QCheckBox* FCaseSensitive = nullptr;
  QCheckBox* FHideSeries = nullptr;
};

// Whether Editor names one of the database pages.
bool IsDatabaseSourceEditor(const QString& Editor);
// The database page named Editor, or null when Editor names none of them.
std::unique_ptr<TSourceEditorPage> CreateDatabaseSourceEditor(const QString& Editor,
                                                              TChartSeries& Series,
                                                              TKelSeriesSource* Source,
                                                              QWidget* Parent);

} // namespace plotiva
