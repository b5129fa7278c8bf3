#include "export/ExportDialogModel.h"

#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Settings.h"
#include "engine/Panel.h"
#include "export/Shell.h"

#include <QFileInfo>
#include <algorithm>

namespace plotiva {

namespace {

constexpr int MaxPictureSide = 3000;

} // namespace

TExportDialogModel::TExportDialogModel(TCustomKelPanel& Panel)
    : FPanel(Panel), FFormats(MakeExportFormats(&Panel)) {
  for (const auto& Format : FFormats)
    FSorted.push_back(Format.get());
  std::stable_sort(FSorted.begin(), FSorted.end(), [](const auto* A, const auto* B) {
    return StripAccelerator(A->Description())
               .compare(StripAccelerator(B->Description()), Qt::CaseInsensitive) < 0;
  });
  FWidth = std::clamp(Panel.Width(), 0, MaxPictureSide);
  FHeight = std::clamp(Panel.Height(), 0, MaxPictureSide);
  FRatio = Panel.Height() > 0 ? double(Panel.Width()) / Panel.Height() : 0;
}

TExportDialogModel::~TExportDialogModel() = default;

bool TExportDialogModel::PageEnabled(TExportPage Page) const {
  return Page == TExportPage::epPicture;
}

QString TExportDialogModel::PageHint(TExportPage Page) const {
  // Hook: enabled once chart files and data exporters exist.
  switch (Page) {
  case TExportPage::epNative:
    return QStringLiteral("Chart files cannot be written yet");
  case TExportPage::epData:
    return QStringLiteral("Series data cannot be exported yet");
  default:
    return {};
  }
}

QStringList TExportDialogModel::FormatNames() const {
  QStringList Names;
  for (const TKelExportFormat* Format : FSorted)
    Names << StripAccelerator(Format->Description());
  return Names;
}

void TExportDialogModel::SelectFormat(int Index) {
  if (Index >= 0 && Index < FormatCount()) FSelected = Index;
}

bool TExportDialogModel::HasOptions() const {
  const TKelExportOptions* Options = Format().Options(true);
  return Options && Options->HasControls();
}

void TExportDialogModel::SetWidth(int Value) {
  FWidth = std::clamp(Value, 0, MaxPictureSide);
  if (KeepAspectRatio && FRatio > 0)
    FHeight = std::clamp(KelRound(FWidth / FRatio), 0, MaxPictureSide);
}

void TExportDialogModel::SetHeight(int Value) {
  FHeight = std::clamp(Value, 0, MaxPictureSide);
  if (KeepAspectRatio && FRatio > 0)
    FWidth = std::clamp(KelRound(FHeight * FRatio), 0, MaxPictureSide);
}

TKelExportFormat& TExportDialogModel::SizedFormat(TKelExportFormat& AFormat) {
  AFormat.Panel = &FPanel;
  AFormat.Width = FWidth;
  AFormat.Height = FHeight;
  return AFormat;
}

QString TExportDialogModel::FileSizeText() {
  try {
    return QStringLiteral("%1 bytes").arg(SizedFormat(Format()).SaveToBytes().size());
  } catch (const std::exception&) {
    return QStringLiteral("?");
  }
}

bool TExportDialogModel::SendEnabled() const {
  return FormatCount() > 0 && MailServiceAvailable();
}

bool TExportDialogModel::PreviewEnabled() const {
  return CopyEnabled() && HasFileAssociation(Format().FileExtension().toLower());
}

void TExportDialogModel::Copy() {
  SizedFormat(Format()).CopyToClipboard();
}

void TExportDialogModel::Save(const QString& FileName) {
  const QString Suffix = QFileInfo(FileName).suffix();
  TKelExportFormat* Chosen = &Format();
  for (TKelExportFormat* Candidate : FSorted)
    if (Candidate->FileExtension().compare(Suffix, Qt::CaseInsensitive) == 0) {
      Chosen = Candidate;
      break;
    }
  SizedFormat(*Chosen).SaveToFile(FileName);
}

QString TExportDialogModel::WriteTempFile() {
  const QString Path = ExportTempFile(Format().FileExtension());
  SizedFormat(Format()).SaveToFile(Path);
  return Path;
}

void TExportDialogModel::Send() {
  SendFileByMail(WriteTempFile(), QStringLiteral("Plotiva"));
}

bool TExportDialogModel::Preview() {
  return OpenWithDefaultApplication(WriteTempFile());
}

QSize TExportDialogModel::StoredDialogSize(ISettingsStore& Settings, QSize Default) {
  return QSize(
      Settings.ReadInteger(EditorSettingsKey, QStringLiteral("ExportWidth"), Default.width()),
      Settings.ReadInteger(EditorSettingsKey, QStringLiteral("ExportHeight"), Default.height()));
}

void TExportDialogModel::StoreDialogSize(ISettingsStore& Settings, QSize Size) {
  Settings.WriteInteger(EditorSettingsKey, QStringLiteral("ExportWidth"), Size.width());
  Settings.WriteInteger(EditorSettingsKey, QStringLiteral("ExportHeight"), Size.height());
}

// ---- saving a chart ------------------------------------------------------------------------

QString SaveChartWithDialog(TCustomKelPanel& Chart, const TStoreChart& StoreChart,
                            const TAskSaveFile& Ask) {
  const auto Formats = MakeExportFormats(&Chart, 1);
  const QString Filter = ChartSaveFilter(Formats);
  const QStringList Filters = QtFileFilters(Filter);
  QString Selected = Filters.value(0);
  QString FileName = Ask(Filters, Selected);
  if (FileName.isEmpty()) return {};
  const int Index = std::max(1, FilterIndexOfQtFilter(Filter, Selected));
  TKelExportFormat* Format = FormatOfFilterIndex(Formats, Index);
  if (QFileInfo(FileName).suffix().isEmpty())
    FileName += u'.' + (Format ? Format->FileExtension().toLower() : QStringLiteral("kel"));
  if (Format)
    Format->SaveToFile(FileName);
  else
    StoreChart(FileName);
  return FileName;
}

// ---- native and data pages -----------------------------------------------------------------

QString NativeExtension(TNativeForm Form) {
  switch (Form) {
  case TNativeForm::nfText:
    return QStringLiteral("txt");
  case TNativeForm::nfXML:
    return QStringLiteral("xml");
  default:
    return QStringLiteral("kel");
  }
}

QString NativeFilter(TNativeForm Form) {
  const QString Extension = NativeExtension(Form);
  return QStringLiteral("Plotiva files (*.") + Extension + QStringLiteral(")|*.") + Extension;
}

QChar DataDelimiter(int Index, const QString& Custom) {
  switch (Index) {
  case 1:
    return u'\t';
  case 2:
    return u',';
  case 3:
    return u';';
  case 4:
    return Custom.isEmpty() ? QChar(u' ') : Custom.front();
  default:
    return u' ';
  }
}

QString DataSaveFilter() {
  return QStringList({"Space delimited text files (*.txt)|*.txt",
                      "Tab delimited text files (*.txt)|*.txt",
                      "Comma delimited text files (*.csv)|*.csv",
                      "Colon delimited text files (*.txt)|*.txt",
                      "Custom delimited text files (*.txt)|*.txt", "XML files (*.xml)|*.xml",
                      "HTML files (*.htm)|*.htm", "Microsoft Excel files (*.xls)|*.xls"})
      .join(u'|');
}

int DataSaveFilterIndex(int FormatIndex, int DelimiterIndex) {
  return FormatIndex == 0 ? std::clamp(DelimiterIndex, 0, 4) + 1 : 5 + FormatIndex;
}

int DataFormatOfFilterIndex(int FilterIndex) {
  return FilterIndex >= 6 ? FilterIndex - 5 : 0;
}

QString NormalizeValueFormat(const QString& Pattern, QChar Thousands, QChar Decimal) {
  QString Result;
  for (QChar C : Pattern) {
    if (C == Thousands)
      Result += u',';
    else if (C == Decimal)
      Result += u'.';
    else
      Result += C;
  }
  return Result;
}

} // namespace plotiva
