/*
 * Builds the export dialog's widgets on top of a TExportDialogModel, which holds every setting and
 * does the actual work. The dialog has three tab pages: Picture (a format list, a stacked options
 * page per format and a size page), Native and Data. Each control's signal copies the user's
 * choice into FModel and then calls RefreshButtons, RefreshSize or DataChanged, so the four
 * command buttons and the size and preview texts follow the model. Commands run through Command,
 * which shows a wait cursor and reports errors through ShowError. The file dialog and the error
 * box are replaceable std::function members. The dialog size comes from the settings store at
 * construction and is written back in done.
 */
#include "editors/ExportDialog.h"

#include "core/Exceptions.h"
#include "core/Progress.h"
#include "core/Settings.h"
#include "editors/ExportOptionsWidgets.h"
#include "editors/WaitCursor.h"
#include "io/DataExport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plotiva {

// The pages are built before the buttons, so any RefreshButtons call made while a page is being
// built returns early at its FCopy guard.
TExportDialog::TExportDialog(TCustomKelPanel& Panel, QWidget* Parent)
    : QDialog(Parent), FModel(Panel) {
  setWindowTitle(QStringLiteral("Export"));
  // Qt expects the filters as one string separated by ";;". Selected is passed by pointer, so the
  // filter the user ends on is written back into it.
  AskSaveFileName = [this](const QStringList& Filters, QString& Selected) {
    return QFileDialog::getSaveFileName(this, QString(), QString(),
                                        Filters.join(QStringLiteral(";;")), &Selected);
  };
  ShowError = [this](const QString& Message) {
    QMessageBox::critical(this, windowTitle(), Message);
  };

  FPages = new QTabWidget(this);
  FPages->addTab(MakePicturePage(), QStringLiteral("Picture"));
  FPages->addTab(MakeNativePage(), QStringLiteral("Native"));
  FPages->addTab(MakeDataPage(), QStringLiteral("Data"));
  // A panel that is not a chart has no chart file or series data to offer.
  FPages->setTabVisible(int(TExportPage::epNative), FModel.PageEnabled(TExportPage::epNative));
  FPages->setTabVisible(int(TExportPage::epData), FModel.PageEnabled(TExportPage::epData));
  connect(FPages, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

  FCopy = new QPushButton(QStringLiteral("&Copy"), this);
  FSave = new QPushButton(QStringLiteral("&Save..."), this);
  FSend = new QPushButton(QStringLiteral("S&end..."), this);
  FPreview = new QPushButton(QStringLiteral("&Preview..."), this);
  auto* Close = new QPushButton(QStringLiteral("Close"), this);
  // Copy, Send and Preview go straight through Command. Save needs a file name first, so it goes
  // through SaveFile.
  connect(FCopy, &QPushButton::clicked, this, [this] { Command([this] { FModel.Copy(); }); });
  connect(FSave, &QPushButton::clicked, this, [this] { SaveFile(); });
  connect(FSend, &QPushButton::clicked, this, [this] { Command([this] { FModel.Send(); }); });
  connect(FPreview, &QPushButton::clicked, this, [this] { Command([this] { FModel.Preview(); }); });
  connect(Close, &QPushButton::clicked, this, &QDialog::reject);

  auto* Buttons = new QVBoxLayout;
  for (QPushButton* B : {FCopy, FSave, FSend, FPreview, Close})
    Buttons->addWidget(B);
  Buttons->addStretch();
  auto* Main = new QHBoxLayout(this);
  Main->addWidget(FPages, 1);
  Main->addLayout(Buttons);

  // Restores the size that done() stored; the 520×360 size is passed to the model along with the
  // store.
  resize(TExportDialogModel::StoredDialogSize(SettingsStore(), QSize(520, 360)));
  // Through currentRowChanged this reaches FormatSelected(0), which puts the model back on the
  // first format. The loop in MakePicturePage left the model on the last format.
  FFormats->setCurrentRow(0);
  // This is the first call that can act, because all four buttons exist now.
  RefreshButtons();
}

TExportDialog::~TExportDialog() = default;

// The option stack gets exactly one page per format, in list order, so FormatSelected can use the
// list row directly as the stack index.
QWidget* TExportDialog::MakePicturePage() {
  auto* Page = new QWidget(this);
  FFormats = new QListWidget(Page);
  FFormats->addItems(FModel.FormatNames());
  FOptionPages = new QStackedWidget(Page);
  FFormatTabs = new QTabWidget(Page);
  FFormatTabs->addTab(FOptionPages, QStringLiteral("Options"));
  FFormatTabs->addTab(MakeSizePage(), QStringLiteral("Size"));
  for (int i = 0; i < FModel.FormatCount(); ++i) {
    // Each format is selected in the model in turn, only to reach its options object.
    FModel.SelectFormat(i);
    QWidget* Options = nullptr;
    if (TKelExportOptions* O = FModel.Format().Options(true))
      Options = CreateExportOptionsWidget(*O, FOptionPages);
    // A format without an options widget still gets an empty placeholder; otherwise every later
    // stack index would be off by one.
    FOptionPages->addWidget(Options ? Options : new QWidget(FOptionPages));
  }
  connect(FFormats, &QListWidget::currentRowChanged, this,
          [this](int Row) { FormatSelected(Row); });
  auto* Layout = new QHBoxLayout(Page);
  Layout->addWidget(FFormats);
  Layout->addWidget(FFormatTabs, 1);
  return Page;
}

QWidget* TExportDialog::MakeSizePage() {
  auto* Page = new QWidget(this);
  auto* Form = new QFormLayout(Page);
  FWidth = new QSpinBox(Page);
  FHeight = new QSpinBox(Page);
  // Both boxes are limited to 0..3000, and setValue clamps the model's values into that range.
  for (QSpinBox* Box : {FWidth, FHeight})
    Box->setRange(0, 3000);
  FWidth->setValue(FModel.Width());
  FHeight->setValue(FModel.Height());
  FKeepAspect = new QCheckBox(QStringLiteral("&Keep aspect ratio"), Page);
  FKeepAspect->setChecked(FModel.KeepAspectRatio);
  FFileSize = new QLabel(Page);
  Form->addRow(QStringLiteral("&Width:"), FWidth);
  Form->addRow(QStringLiteral("&Height:"), FHeight);
  Form->addRow(FKeepAspect);
  Form->addRow(QStringLiteral("&File size:"), FFileSize);
  connect(FWidth, &QSpinBox::valueChanged, this, [this](int V) {
    // RefreshSize writes the model's width and height back into these boxes. Without the FUpdating
    // flag, each of those writes would call SetWidth or SetHeight again.
    if (FUpdating) return;
    FModel.SetWidth(V);
    RefreshSize();
  });
  connect(FHeight, &QSpinBox::valueChanged, this, [this](int V) {
    if (FUpdating) return;
    FModel.SetHeight(V);
    RefreshSize();
  });
  // Only the flag is stored here; nothing is recomputed until the width or height changes.
  connect(FKeepAspect, &QCheckBox::toggled, this, [this](bool B) { FModel.KeepAspectRatio = B; });
  return Page;
}

void TExportDialog::FormatSelected(int Row) {
  // A row of -1 arrives when the list has no current item, and there is no format to select then.
  if (Row < 0) return;
  FModel.SelectFormat(Row);
  FOptionPages->setCurrentIndex(Row);
  const bool HasOptions = FModel.HasOptions();
  // Tab 0 is Options. When it is hidden, Size is made current so that a hidden tab is not left
  // current.
  FFormatTabs->setTabVisible(0, HasOptions);
  if (!HasOptions) FFormatTabs->setCurrentIndex(1);
  RefreshButtons();
  RefreshSize();
}

QWidget* TExportDialog::MakeNativePage() {
  auto* Page = new QWidget(this);
  auto* IncludeData = new QCheckBox(QStringLiteral("&Include Series data"), Page);
  IncludeData->setChecked(FModel.NativeIncludeData);
  auto* Forms = new QButtonGroup(Page);
  auto* FormBox = new QGroupBox(QStringLiteral("Format"), Page);
  auto* FormLayout = new QVBoxLayout(FormBox);
  // Button ids 0..2 are cast to TNativeForm in the idClicked handler, so these names must follow
  // the enum's order.
  const char* Names[] = {"&Binary", "&Text", "&XML"};
  for (int i = 0; i < 3; ++i) {
    auto* Button = new QRadioButton(QString::fromLatin1(Names[i]), FormBox);
    Button->setChecked(i == int(FModel.NativeForm));
    Forms->addButton(Button, i);
    FormLayout->addWidget(Button);
  }
  auto* View = new QPushButton(QStringLiteral("&View..."), Page);
  FNativeSize = new QLabel(Page);
  const auto Refresh = [this, View] {
    // The binary form has no text for the viewer, so View is disabled for it.
    View->setEnabled(FModel.NativeForm != TNativeForm::nfBinary);
    FNativeSize->setText(FModel.FileSizeText());
    RefreshButtons();
  };
  connect(IncludeData, &QCheckBox::toggled, this, [this, Refresh](bool On) {
    FModel.NativeIncludeData = On;
    Refresh();
  });
  connect(Forms, &QButtonGroup::idClicked, this, [this, Refresh](int Id) {
    FModel.NativeForm = TNativeForm(Id);
    Refresh();
  });
  connect(View, &QPushButton::clicked, this, [this] {
    // The viewer lives on the stack and runs modally; it and its text edit are destroyed when the
    // lambda returns.
    QDialog Viewer(this);
    Viewer.setWindowTitle(QStringLiteral("Native"));
    auto* Text = new QPlainTextEdit(FModel.NativeText(), &Viewer);
    Text->setReadOnly(true);
    (new QVBoxLayout(&Viewer))->addWidget(Text);
    Viewer.resize(480, 360);
    Viewer.exec();
  });
  View->setEnabled(FModel.NativeForm != TNativeForm::nfBinary);
  auto* Layout = new QFormLayout(Page);
  Layout->addRow(IncludeData);
  Layout->addRow(FormBox);
  Layout->addRow(QStringLiteral("&File size:"), FNativeSize);
  Layout->addRow(View);
  return Page;
}

QWidget* TExportDialog::MakeDataPage() {
  auto* Page = new QWidget(this);
  FDataSeries = new QComboBox(Page);
  FDataSeries->addItems(FModel.DataSeriesNames());
  FDataFormat = new QComboBox(Page);
  FDataFormat->addItems(TExportDialogModel::DataFormatNames());
  FDataIndex = new QCheckBox(QStringLiteral("Point &Index"), Page);
  FDataLabels = new QCheckBox(QStringLiteral("Point &Labels"), Page);
  FDataHeader = new QCheckBox(QStringLiteral("&Header"), Page);
  FDataColors = new QCheckBox(QStringLiteral("Point &Colors"), Page);
  FDataIndex->setChecked(FModel.DataIncludeIndex);
  FDataLabels->setChecked(FModel.DataIncludeLabels);
  FDataHeader->setChecked(FModel.DataIncludeHeader);
  FDataColors->setChecked(FModel.DataIncludeColors);
  FDelimiter = new QComboBox(Page);
  FDelimiter->addItems(TExportDialogModel::DataDelimiterNames());
  FDelimiter->setCurrentIndex(FModel.DataDelimiterIndex);
  FCustomDelimiter = new QLineEdit(Page);
  // The custom delimiter and the quote character are each limited to one character.
  FCustomDelimiter->setMaxLength(1);
  FQuotes = new QLineEdit(Page);
  FQuotes->setMaxLength(1);
  FEncoding = new QComboBox(Page);
  FEncoding->addItems(TextEncodingNames());
  FEncoding->setCurrentIndex(FModel.DataEncodingIndex);
  FXmlEncoding = new QComboBox(Page);
  // The XML encoding is editable, so a name that is not in the list can be typed in.
  FXmlEncoding->setEditable(true);
  FXmlEncoding->addItems(FModel.XmlEncodingNames());
  FXmlEncoding->setCurrentText(TSeriesDataXML::DefaultXmlEncoding());
  FValueFormat = new QLineEdit(Page);
  FUseSeriesFormat = new QCheckBox(QStringLiteral("Use Series Format"), Page);
  FDataPreview = new QPlainTextEdit(Page);
  FDataPreview->setReadOnly(true);
  FDataPreview->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* Includes = new QGroupBox(QStringLiteral("Include"), Page);
  auto* IncludeLayout = new QVBoxLayout(Includes);
  for (QCheckBox* Box : {FDataIndex, FDataLabels, FDataHeader, FDataColors})
    IncludeLayout->addWidget(Box);
  auto* Delimiters = new QHBoxLayout;
  Delimiters->addWidget(FDelimiter);
  Delimiters->addWidget(FCustomDelimiter);
  auto* Formats = new QHBoxLayout;
  Formats->addWidget(FValueFormat);
  Formats->addWidget(FUseSeriesFormat);
  auto* Options = new QFormLayout;
  Options->addRow(QStringLiteral("Se&ries:"), FDataSeries);
  Options->addRow(QStringLiteral("&Format:"), FDataFormat);
  Options->addRow(Includes);
  // A row whose field is a layout gets its accelerator through the label's buddy.
  const auto Label = [Page](const char* Text, QWidget* Buddy) {
    auto* L = new QLabel(QString::fromLatin1(Text), Page);
    L->setBuddy(Buddy);
    return L;
  };
  Options->addRow(Label("&Delimiter:", FDelimiter), Delimiters);
  Options->addRow(QStringLiteral("Text &Quotes:"), FQuotes);
  Options->addRow(QStringLiteral("&Encoding:"), FEncoding);
  Options->addRow(QStringLiteral("&XML Encoding:"), FXmlEncoding);
  Options->addRow(Label("&Value Format:", FValueFormat), Formats);
  auto* Layout = new QHBoxLayout(Page);
  Layout->addLayout(Options);
  Layout->addWidget(FDataPreview, 1);

  // Every control feeds into DataChanged, which rereads all of them. No handler has to know which
  // control changed.
  for (QComboBox* Box : {FDataSeries, FDataFormat, FDelimiter, FEncoding})
    connect(Box, &QComboBox::currentIndexChanged, this, [this] { DataChanged(); });
  connect(FXmlEncoding, &QComboBox::currentTextChanged, this, [this] { DataChanged(); });
  for (QCheckBox* Box : {FDataIndex, FDataLabels, FDataHeader, FDataColors, FUseSeriesFormat})
    connect(Box, &QCheckBox::toggled, this, [this] { DataChanged(); });
  for (QLineEdit* Edit : {FCustomDelimiter, FQuotes, FValueFormat})
    connect(Edit, &QLineEdit::textChanged, this, [this] { DataChanged(); });
  // Pushes the initial control state into the model. The series and format boxes start on their
  // first entries, and those override what the model held.
  DataChanged();
  return Page;
}

void TExportDialog::DataChanged() {
  // The data page's settings are all copied on every change, so the model never holds a mix of old
  // and new values.
  FModel.DataSeries = FDataSeries->currentIndex();
  FModel.DataFormat = FDataFormat->currentIndex();
  FModel.DataIncludeIndex = FDataIndex->isChecked();
  FModel.DataIncludeLabels = FDataLabels->isChecked();
  FModel.DataIncludeHeader = FDataHeader->isChecked();
  FModel.DataIncludeColors = FDataColors->isChecked();
  FModel.DataDelimiterIndex = FDelimiter->currentIndex();
  FModel.DataCustomDelimiter = FCustomDelimiter->text();
  FModel.DataQuotes = FQuotes->text();
  FModel.DataEncodingIndex = FEncoding->currentIndex();
  FModel.XmlEncoding = FXmlEncoding->currentText();
  FModel.DataValueFormat = FValueFormat->text();
  FModel.DataUseSeriesFormat = FUseSeriesFormat->isChecked();
  FEncoding->setEnabled(FModel.DataEncodingEnabled());
  FXmlEncoding->setEnabled(FModel.XmlEncodingEnabled());
  // Format index 0 is the only one that uses the delimiter and quote controls. Delimiter index 4
  // additionally enables the custom character.
  const bool Text = FModel.DataFormat == 0;
  FDelimiter->setEnabled(Text);
  FQuotes->setEnabled(Text);
  FCustomDelimiter->setEnabled(Text && FModel.DataDelimiterIndex == 4);
  // Format index 3 gets an empty preview instead of the model's.
  FDataPreview->setPlainText(FModel.DataFormat == 3 ? QString() : FModel.DataPreview());
  RefreshButtons();
}

void TExportDialog::PageChanged() {
  // Casts the tab index to TExportPage, which relies on the tab order set in the constructor. The
  // native file size is recomputed each time that page is entered.
  FModel.SetPage(TExportPage(FPages->currentIndex()));
  if (FModel.Page() == TExportPage::epNative) FNativeSize->setText(FModel.FileSizeText());
  RefreshButtons();
}

void TExportDialog::RefreshButtons() {
  // DataChanged runs during MakeDataPage, before the buttons exist.
  if (!FCopy) return; // still building the pages
  FCopy->setEnabled(FModel.CopyEnabled());
  FSave->setEnabled(FModel.SaveEnabled());
  FSend->setEnabled(FModel.SendEnabled());
  FPreview->setEnabled(FModel.PreviewEnabled());
}

void TExportDialog::RefreshSize() {
  // Guards the valueChanged handlers of both spin boxes while the model's values are written back.
  FUpdating = true;
  FWidth->setValue(FModel.Width());
  FHeight->setValue(FModel.Height());
  FUpdating = false;
  FFileSize->setText(FModel.FileSizeText());
}

void TExportDialog::Command(const std::function<void()>& Run) {
  try {
    // The wait cursor lives inside the try block, so it is restored before any handler shows an
    // error box.
    TWaitCursor Wait;
    Run();
  } catch (const EProgressCancelled&) {
    // Stopped by the user: nothing was written, nothing to say.
  } catch (const EKelError& E) {
    ShowError(E.Message());
  } catch (const std::exception& E) {
    // The text of what() is taken as local 8-bit encoding.
    ShowError(QString::fromLocal8Bit(E.what()));
  }
}

void TExportDialog::SaveFile() {
  const QStringList Filters = QtFileFilters(FModel.SaveFilter());
  // The model's filter index is 1-based. For example, with filters ["PNG", "JPEG"], index 2
  // preselects "JPEG". Index 0 gives value(-1), which is an empty string, so no filter is
  // preselected.
  QString Selected = Filters.value(FModel.SaveFilterIndex() - 1);
  const QString FileName = AskSaveFileName(Filters, Selected);
  if (FileName.isEmpty()) return;
  // If the chosen filter is not found in the list, indexOf returns -1, and the model receives 0.
  Command([&] { FModel.Save(FileName, int(Filters.indexOf(Selected)) + 1); });
  // Puts the format box in step with the model's DataFormat after saving. If the index changed,
  // this also runs DataChanged.
  if (FModel.Page() == TExportPage::epData) FDataFormat->setCurrentIndex(FModel.DataFormat);
}

void TExportDialog::done(int Result) {
  // The Close button and every accept or reject pass through done, so the size is stored however
  // the dialog ends.
  TExportDialogModel::StoreDialogSize(SettingsStore(), size());
  QDialog::done(Result);
}

} // namespace plotiva
