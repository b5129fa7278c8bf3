#include "editors/ExportDialog.h"

#include "core/Exceptions.h"
#include "core/Settings.h"
#include "editors/ExportOptionsWidgets.h"
#include "editors/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plotiva {

TExportDialog::TExportDialog(TCustomKelPanel& Panel, QWidget* Parent)
    : QDialog(Parent), FModel(Panel) {
  setWindowTitle(QStringLiteral("Export"));
  AskSaveFileName = [this](const QStringList& Filters, const QString& Selected) {
    QString Chosen = Selected;
    return QFileDialog::getSaveFileName(this, QString(), QString(),
                                        Filters.join(QStringLiteral(";;")), &Chosen);
  };
  ShowError = [this](const QString& Message) {
    QMessageBox::critical(this, windowTitle(), Message);
  };

  FPages = new QTabWidget(this);
  FPages->addTab(MakePicturePage(), QStringLiteral("Picture"));
  for (TExportPage Page : {TExportPage::epNative, TExportPage::epData}) {
    const int Index =
        FPages->addTab(new QWidget(FPages), Page == TExportPage::epNative ? QStringLiteral("Native")
                                                                          : QStringLiteral("Data"));
    FPages->setTabEnabled(Index, FModel.PageEnabled(Page));
    FPages->setTabToolTip(Index, FModel.PageHint(Page));
  }

  FCopy = new QPushButton(QStringLiteral("&Copy"), this);
  FSave = new QPushButton(QStringLiteral("&Save..."), this);
  FSend = new QPushButton(QStringLiteral("S&end..."), this);
  FPreview = new QPushButton(QStringLiteral("&Preview..."), this);
  auto* Close = new QPushButton(QStringLiteral("Close"), this);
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

  resize(TExportDialogModel::StoredDialogSize(SettingsStore(), QSize(520, 360)));
  FCopy->setEnabled(FModel.CopyEnabled());
  FSave->setEnabled(FModel.SaveEnabled());
  FSend->setEnabled(FModel.SendEnabled());
  FFormats->setCurrentRow(0);
}

TExportDialog::~TExportDialog() = default;

QWidget* TExportDialog::MakePicturePage() {
  auto* Page = new QWidget(this);
  FFormats = new QListWidget(Page);
  FFormats->addItems(FModel.FormatNames());
  FOptionPages = new QStackedWidget(Page);
  FFormatTabs = new QTabWidget(Page);
  FFormatTabs->addTab(FOptionPages, QStringLiteral("Options"));
  FFormatTabs->addTab(MakeSizePage(), QStringLiteral("Size"));
  for (int i = 0; i < FModel.FormatCount(); ++i) {
    FModel.SelectFormat(i);
    QWidget* Options = nullptr;
    if (TKelExportOptions* O = FModel.Format().Options(true))
      Options = CreateExportOptionsWidget(*O, FOptionPages);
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
    if (FUpdating) return;
    FModel.SetWidth(V);
    RefreshSize();
  });
  connect(FHeight, &QSpinBox::valueChanged, this, [this](int V) {
    if (FUpdating) return;
    FModel.SetHeight(V);
    RefreshSize();
  });
  connect(FKeepAspect, &QCheckBox::toggled, this, [this](bool B) { FModel.KeepAspectRatio = B; });
  return Page;
}

void TExportDialog::FormatSelected(int Row) {
  if (Row < 0) return;
  FModel.SelectFormat(Row);
  FOptionPages->setCurrentIndex(Row);
  const bool HasOptions = FModel.HasOptions();
  FFormatTabs->setTabVisible(0, HasOptions);
  if (!HasOptions) FFormatTabs->setCurrentIndex(1);
  FPreview->setEnabled(FModel.PreviewEnabled());
  RefreshSize();
}

void TExportDialog::RefreshSize() {
  FUpdating = true;
  FWidth->setValue(FModel.Width());
  FHeight->setValue(FModel.Height());
  FUpdating = false;
  FFileSize->setText(FModel.FileSizeText());
}

void TExportDialog::Command(const std::function<void()>& Run) {
  try {
    TWaitCursor Wait;
    Run();
  } catch (const EKelError& E) {
    ShowError(E.Message());
  } catch (const std::exception& E) {
    ShowError(QString::fromLocal8Bit(E.what()));
  }
}

void TExportDialog::SaveFile() {
  const QStringList Filters = QtFileFilters(FModel.SaveFilter());
  const QString FileName = AskSaveFileName(Filters, Filters.value(0));
  if (FileName.isEmpty()) return;
  Command([&] { FModel.Save(FileName); });
}

void TExportDialog::done(int Result) {
  TExportDialogModel::StoreDialogSize(SettingsStore(), size());
  QDialog::done(Result);
}

} // namespace plotiva
