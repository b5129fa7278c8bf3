// The editor pages of data sources: the common page with its "&Apply" button and
// the step that binds a source to the edited series, the XML source's page and
// the expression source's page, created by the name a source gives its editor.
#pragma once

#include "core/Component.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

namespace plotiva {

struct TClassInfo;
class TChartSeries;
class TKelExpressionSource;
class TKelSeriesSource;
class TKelXMLSource;

// The data-source editors' common step: the series' previous source is released
// (and freed when the series owns it), the source gets the series when it has
// none, and the series' data source becomes the source.
void BindSourceToSeries(TKelSeriesSource& Source, TChartSeries& Series);

// A page that edits one source of one series. Without a source given, it edits
// the series' source of the page's class, or makes one owned by the series, which
// is freed with the page unless it was bound.
class TSourceEditorPage : public QWidget {
public:
  TSourceEditorPage(TChartSeries& Series, const TClassInfo& SourceClass, TKelSeriesSource* Source,
                    QWidget* Parent);
  ~TSourceEditorPage() override;

  TChartSeries& EditedSeries() const { return *FSeries; }
  TKelSeriesSource& EditedSource() const { return *FSource; }
  QPushButton* ApplyButton() const { return FApply; }
  // Runs the page's Apply (nothing once the series or the source is gone); a
  // failure is shown through ShowError.
  void Apply();
  // Shows the error of a command (a message box unless replaced).
  std::function<void(const QString& Message)> ShowError;

protected:
  // Any change enables "&Apply".
  void Changed();
  // Takes the controls into the source (and binds it).
  virtual void ApplyChanges() = 0;
  // Runs Action, showing its error; false when it failed.
  bool Run(const std::function<void()>& Action);
  QVBoxLayout* Body() const { return FBody; }

private:
  // The page may outlive both (a window closing after its document).
  TComponentRef<TChartSeries> FSeries;
  TComponentRef<TKelSeriesSource> FSource;
  bool FMadeSource = false;
  QVBoxLayout* FBody = nullptr;
  QPushButton* FApply = nullptr;
};

// "XML Data" (a file or text typed in) and "Options" (the series element, the
// value attribute, the load mode, activity).
class TXMLSourceEditor : public TSourceEditorPage {
public:
  TXMLSourceEditor(TChartSeries& Series, TKelSeriesSource* Source = nullptr,
                   QWidget* Parent = nullptr);

  TKelXMLSource& Source() const;
  QTabWidget* Pages() const { return FPages; }
  QRadioButton* FileButton() const { return FFileButton; }
  QRadioButton* ManualButton() const { return FManualButton; }
  QLineEdit* FileEdit() const { return FFileEdit; }
  QPlainTextEdit* TextMemo() const { return FMemo; }
  QComboBox* SeriesBox() const { return FSeriesBox; }
  QLineEdit* ValueSourceEdit() const { return FValueSource; }
  QComboBox* LoadModeBox() const { return FLoadMode; }
  QCheckBox* ActiveBox() const { return FActive; }
  // Fills the series list with the titles of the edited document, when empty.
  void FillSeriesList();
  // Asks for the file to read (empty: cancel); a file dialog unless replaced.
  std::function<QString()> AskFileName;

protected:
  void ApplyChanges() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QWidget* MakeDataPage();
  QWidget* MakeOptionsPage();
  void EditText();

  QTabWidget* FPages = nullptr;
  QRadioButton* FFileButton = nullptr;
  QRadioButton* FManualButton = nullptr;
  QLineEdit* FFileEdit = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  QComboBox* FSeriesBox = nullptr;
  QLineEdit* FValueSource = nullptr;
  QComboBox* FLoadMode = nullptr;
  QCheckBox* FActive = nullptr;
};

// "&Value:" (the formula) and the "&Range:" of X: "&From:", "&To:" and "St&ep:".
class TExpressionSourceEdit : public TSourceEditorPage {
public:
  TExpressionSourceEdit(TChartSeries& Series, TKelSeriesSource* Source = nullptr,
                        QWidget* Parent = nullptr);

  TKelExpressionSource& Source() const;
  QLineEdit* ValueEdit() const { return FValue; }
  QLineEdit* FromEdit() const { return FFrom; }
  QLineEdit* ToEdit() const { return FTo; }
  QLineEdit* StepEdit() const { return FStep; }

protected:
  void ApplyChanges() override;

private:
  QLineEdit* FValue = nullptr;
  QLineEdit* FFrom = nullptr;
  QLineEdit* FTo = nullptr;
  QLineEdit* FStep = nullptr;
};

// Whether the kind of source names an editor page built here.
bool HasSourceEditor(const TClassInfo& SourceClass);
// The page named by Source's Editor for Series, or null when there is none here.
std::unique_ptr<TSourceEditorPage> CreateSourceEditor(const TClassInfo& SourceClass,
                                                      TChartSeries& Series,
                                                      TKelSeriesSource* Source = nullptr,
                                                      QWidget* Parent = nullptr);

} // namespace plotiva
