/*
 * Holds the export dialog's state and commands without any widgets. It keeps the panel, the
 * panel's export formats sorted by description, the picture size and the settings of the native
 * and data pages. The current page decides what Copy, Save, SaveFilter, SaveExtension and
 * FileSizeText act on: the chart's own storage, a series-data exporter built fresh from the data
 * settings, or the selected picture format. Before any save or copy, SizedFormat writes the
 * current panel and size into the chosen format. Send and Preview write a temporary file first.
 * The free functions at the end map native forms, delimiters and data formats onto the extensions
 * and 1-based filter indices of the save dialog.
 */
#include "export/ExportDialogModel.h"

#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Settings.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "engine/Panel.h"
#include "engine/Series.h"
#include "export/Shell.h"
#include "io/ChartFile.h"
#include "io/DataExport.h"
#include "io/SpreadsheetExport.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

namespace plotiva {

namespace {

// The upper limit for both picture sides, applied in the constructor and in both setters.
constexpr int MaxPictureSide = 3000;

} // namespace

// FFormats owns the formats. FSorted only points into it, so FFormats must stay unchanged while
// FSorted is in use.
TExportDialogModel::TExportDialogModel(TCustomKelPanel& Panel)
    : FPanel(Panel), FFormats(MakeExportFormats(&Panel)) {
  for (const auto& Format : FFormats)
    FSorted.push_back(Format.get());
  // Names are compared case-insensitively without accelerator marks. The sort is stable, so equal
  // names keep their creation order. FormatNames lists formats in this order.
  std::stable_sort(FSorted.begin(), FSorted.end(), [](const auto* A, const auto* B) {
    return StripAccelerator(A->Description())
               .compare(StripAccelerator(B->Description()), Qt::CaseInsensitive) < 0;
  });
  FWidth = std::clamp(Panel.Width(), 0, MaxPictureSide);
  FHeight = std::clamp(Panel.Height(), 0, MaxPictureSide);
  // The ratio comes from the panel's unclamped size. A panel height of 0 gives 0, which turns
  // aspect keeping off. An 800x600 panel gives 1.333.
  FRatio = Panel.Height() > 0 ? double(Panel.Width()) / Panel.Height() : 0;
}

TExportDialogModel::~TExportDialogModel() = default;

bool TExportDialogModel::PageEnabled(TExportPage Page) const {
  // The picture page is always available; every other page needs the panel to be a chart.
  return Page == TExportPage::epPicture || Chart();
}

TCustomChart* TExportDialogModel::Chart() const {
  return dynamic_cast<TCustomChart*>(&FPanel);
}

QStringList TExportDialogModel::FormatNames() const {
  QStringList Names;
  for (const TKelExportFormat* Format : FSorted)
    Names << StripAccelerator(Format->Description());
  return Names;
}

void TExportDialogModel::SelectFormat(int Index) {
  // An index out of range is ignored, and the previous selection stays.
  if (Index >= 0 && Index < FormatCount()) FSelected = Index;
}

bool TExportDialogModel::HasOptions() const {
  const TKelExportOptions* Options = Format().Options(true);
  return Options && Options->HasControls();
}

void TExportDialogModel::SetWidth(int Value) {
  FWidth = std::clamp(Value, 0, MaxPictureSide);
  // With a ratio of 1.333, a width of 400 gives a height of 300. The derived side is clamped on
  // its own: with a ratio of 0.5, a width of 3000 asks for 6000 and gets 3000, so the ratio is not
  // kept at the limits.
  if (KeepAspectRatio && FRatio > 0)
    FHeight = std::clamp(KelRound(FWidth / FRatio), 0, MaxPictureSide);
}

void TExportDialogModel::SetHeight(int Value) {
  FHeight = std::clamp(Value, 0, MaxPictureSide);
  // With a ratio of 1.333, a height of 300 gives a width of 400, clamped as in SetWidth.
  if (KeepAspectRatio && FRatio > 0)
    FWidth = std::clamp(KelRound(FHeight * FRatio), 0, MaxPictureSide);
}

TKelExportFormat& TExportDialogModel::SizedFormat(TKelExportFormat& AFormat) {
  // The panel and current size are written into the format object itself, so whatever size was set
  // last stays with that format.
  AFormat.Panel = &FPanel;
  AFormat.Width = FWidth;
  AFormat.Height = FHeight;
  return AFormat;
}

QString TExportDialogModel::FileSizeText() {
  // The whole output is built in memory only to count its bytes. Any std::exception thrown while
  // building it shows as "?".
  try {
    const qsizetype Size = FPage == TExportPage::epNative
                               ? NativeBytes().size()
                               : SizedFormat(Format()).SaveToBytes().size();
    return QStringLiteral("%1 bytes").arg(Size);
  } catch (const std::exception&) {
    return QStringLiteral("?");
  }
}

// ---- native page ---------------------------------------------------------------------------

QByteArray TExportDialogModel::NativeBytes() const {
  TCustomChart* C = Chart();
  // Gives empty bytes when the panel is not a chart.
  if (!C) return {};
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  if (NativeForm == TNativeForm::nfXML)
    StoreChartToXMLStream(*C, Buffer, NativeIncludeData, true);
  else
    StoreChartToStream(*C, Buffer, NativeIncludeData, NativeForm == TNativeForm::nfText);
  return Buffer.data();
}

QString TExportDialogModel::NativeText() const {
  // Binary output is not text, so it gives an empty string; Copy relies on this through
  // CopyEnabled.
  return NativeForm == TNativeForm::nfBinary ? QString() : QString::fromUtf8(NativeBytes());
}

void TExportDialogModel::SaveNative(const QString& FileName) const {
  TCustomChart* C = Chart();
  if (!C) return;
  if (NativeForm == TNativeForm::nfXML)
    StoreChartToXMLFile(*C, FileName, NativeIncludeData, true);
  else
    StoreChartToFile(*C, FileName, NativeIncludeData, NativeForm == TNativeForm::nfText);
}

// ---- data page -----------------------------------------------------------------------------

std::vector<TChartSeries*> TExportDialogModel::EditorSeries() const {
  std::vector<TChartSeries*> List;
  // Only series shown in the editor are listed. DataSeries indexes this list from 1, because entry
  // 0 of DataSeriesNames is "(all)".
  if (const TCustomChart* C = Chart())
    for (TChartSeries* S : C->SeriesList())
      if (S->ShowInEditor()) List.push_back(S);
  return List;
}

QStringList TExportDialogModel::DataSeriesNames() const {
  QStringList Names{QStringLiteral("(all)")};
  for (const TChartSeries* S : EditorSeries())
    Names << SeriesTitle(*S);
  return Names;
}

QStringList TExportDialogModel::DataFormatNames() {
  // DataFormat uses these positions: 0 text, 1 XML, 2 HTML, 3 Excel. DataExporter, CopyEnabled and
  // the filter-index functions depend on this order.
  return {QStringLiteral("Text"), QStringLiteral("XML"), QStringLiteral("HTML Table"),
          QStringLiteral("Excel")};
}

QStringList TExportDialogModel::DataDelimiterNames() {
  // DataDelimiter's switch and the first five entries of DataSaveFilter use the same positions.
  return {QStringLiteral("Space"), QStringLiteral("Tab"), QStringLiteral("Comma"),
          QStringLiteral("Colon"), QStringLiteral("Custom")};
}

QStringList TExportDialogModel::XmlEncodingNames() const {
  QStringList Names{QStringLiteral("windows-1252"), QStringLiteral("ISO-8859-1"),
                    QStringLiteral("UTF-8"), QStringLiteral("UTF-16")};
  const QString Default = TSeriesDataXML::DefaultXmlEncoding();
  // The default encoding is appended only when it is not already listed, compared
  // case-insensitively, so it never appears twice.
  if (!Names.contains(Default, Qt::CaseInsensitive)) Names << Default;
  return Names;
}

std::unique_ptr<TSeriesData> TExportDialogModel::DataExporter() const {
  TCustomChart* C = Chart();
  const std::vector<TChartSeries*> Series = EditorSeries();
  // A DataSeries of 0 ("(all)"), or any index beyond the list, passes no single series.
  TChartSeries* One = DataSeries > 0 && DataSeries <= int(Series.size())
                          ? Series[std::size_t(DataSeries - 1)]
                          : nullptr;
  std::unique_ptr<TSeriesData> Data;
  switch (DataFormat) {
  case 1: {
    auto Xml = std::make_unique<TSeriesDataXML>(C, One);
    // Only a null string falls back to the default. An empty but non-null encoding is passed on
    // unchanged.
    Xml->SetEncoding(XmlEncoding.isNull() ? TSeriesDataXML::DefaultXmlEncoding() : XmlEncoding);
    Data = std::move(Xml);
    break;
  }
  case 2:
    Data = std::make_unique<TSeriesDataHTML>(C, One);
    break;
  case 3:
    Data = std::make_unique<TSeriesDataXLS>(C, One);
    break;
  // Any DataFormat other than 1..3 gets the text exporter. Only the first character of DataQuotes
  // is used, and empty quotes stay empty.
  default: {
    auto Text = std::make_unique<TSeriesDataText>(C, One);
    Text->SetTextDelimiter(DataDelimiter(DataDelimiterIndex, DataCustomDelimiter).unicode());
    Text->SetTextQuotes(DataQuotes.left(1));
    Data = std::move(Text);
  }
  }
  Data->SetIncludeIndex(DataIncludeIndex);
  Data->SetIncludeLabels(DataIncludeLabels);
  Data->SetIncludeHeader(DataIncludeHeader);
  Data->SetIncludeColors(DataIncludeColors);
  Data->SetUseSeriesFormat(DataUseSeriesFormat);
  const TKelFormatSettings& Settings = KelFormatSettings();
  Data->SetValueFormat(
      NormalizeValueFormat(DataValueFormat, Settings.ThousandSeparator, Settings.DecimalSeparator));
  // The encoding is set only for a valid index other than the default; otherwise the exporter
  // keeps its own FileEncoding.
  if (DataEncodingIndex != int(TKelTextEncoding::teDefault) && DataEncodingIndex >= 0 &&
      DataEncodingIndex < TextEncodingNames().size())
    Data->FileEncoding = TKelTextEncoding(DataEncodingIndex);
  return Data;
}

QString TExportDialogModel::DataPreview() const {
  // Builds a new exporter on every call, so the preview always reflects the current settings.
  return DataExporter()->AsString();
}

// ---- commands ------------------------------------------------------------------------------

bool TExportDialogModel::CopyEnabled() const {
  // Binary native output cannot go to the clipboard as text, and Excel data (3) is not copied. The
  // picture page only needs at least one format.
  switch (FPage) {
  case TExportPage::epNative:
    return NativeForm != TNativeForm::nfBinary;
  case TExportPage::epData:
    return DataFormat != 3;
  default:
    return FormatCount() > 0;
  }
}

bool TExportDialogModel::SendEnabled() const {
  return SaveEnabled() && MailServiceAvailable();
}

bool TExportDialogModel::PreviewEnabled() const {
  return SaveEnabled() && HasFileAssociation(SaveExtension().toLower());
}

void TExportDialogModel::Copy() {
  switch (FPage) {
  case TExportPage::epNative:
    // The native and data branches check CopyEnabled again; the picture page copies the sized
    // format directly.
    if (CopyEnabled()) QGuiApplication::clipboard()->setText(NativeText());
    break;
  case TExportPage::epData:
    if (CopyEnabled()) DataExporter()->CopyToClipboard();
    break;
  default:
    SizedFormat(Format()).CopyToClipboard();
  }
}

QString TExportDialogModel::SaveFilter() const {
  switch (FPage) {
  case TExportPage::epNative:
    return NativeFilter(NativeForm);
  case TExportPage::epData:
    return DataSaveFilter();
  default:
    return Format().FileFilter();
  }
}

int TExportDialogModel::SaveFilterIndex() const {
  // The index is 1-based. Comma-delimited text gives 3, XML gives 6, HTML 7 and Excel 8. Pages
  // other than data always get 1.
  return FPage == TExportPage::epData ? DataSaveFilterIndex(DataFormat, DataDelimiterIndex) : 1;
}

QString TExportDialogModel::SaveExtension() const {
  switch (FPage) {
  case TExportPage::epNative:
    return NativeExtension(NativeForm);
  case TExportPage::epData: {
    // The pattern of the preselected filter entry: "*.txt" and the like.
    const QStringList Parts = DataSaveFilter().split(u'|');
    // Parts alternates description and pattern, so entry n has its pattern at 2n-1. Comma (index
    // 3) reads Parts[5], "*.csv", and returns "csv". An index out of range yields an empty
    // extension.
    return Parts.value(SaveFilterIndex() * 2 - 1).section(u'.', 1);
  }
  default:
    return Format().FileExtension();
  }
}

void TExportDialogModel::Save(const QString& FileName, int ChosenFilterIndex) {
  if (FPage == TExportPage::epNative) {
    QString Name = FileName;
    // The extension is appended whenever the suffix differs, so "chart.txt" saved in XML form
    // becomes "chart.txt.xml".
    if (QFileInfo(Name).suffix().compare(NativeExtension(NativeForm), Qt::CaseInsensitive) != 0)
      Name += u'.' + NativeExtension(NativeForm);
    SaveNative(Name);
    return;
  }
  if (FPage == TExportPage::epData) {
    // A chosen filter overrides DataFormat: 1..5 give text (0), 6..8 give 1..3. The delimiter
    // still comes from DataDelimiterIndex, not from the filter.
    if (ChosenFilterIndex > 0) DataFormat = DataFormatOfFilterIndex(ChosenFilterIndex);
    DataExporter()->SaveToFile(FileName);
    return;
  }
  // On the picture page the file's suffix picks the first sorted format with that extension; if
  // none matches, the selected format is used. ChosenFilterIndex is not used here.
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
  // On the picture page the selected format writes directly; the other pages go through Save with
  // the temporary path.
  const QString Path = ExportTempFile(SaveExtension());
  if (FPage == TExportPage::epPicture)
    SizedFormat(Format()).SaveToFile(Path);
  else
    Save(Path);
  return Path;
}

void TExportDialogModel::Send() {
  SendFileByMail(WriteTempFile(), QStringLiteral("Plotiva"));
}

bool TExportDialogModel::Preview() {
  return OpenWithDefaultApplication(WriteTempFile());
}

QSize TExportDialogModel::StoredDialogSize(ISettingsStore& Settings, QSize Default) {
  // Width and height are read under the editor settings key, and the given defaults are used for
  // missing values.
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
  // Converts the "description|pattern" filter into the dialog's filter list, with the first entry
  // preselected.
  const QStringList Filters = QtFileFilters(Filter);
  QString Selected = Filters.value(0);
  QString FileName = Ask(Filters, Selected);
  if (FileName.isEmpty()) return {};
  // The filter Selected holds after Ask is mapped back to a 1-based index, and never below 1.
  const int Index = std::max(1, FilterIndexOfQtFilter(Filter, Selected));
  TKelExportFormat* Format = FormatOfFilterIndex(Formats, Index);
  // An extension is added only when the name has none: the format's extension in lower case, or
  // "kel" when no format matches the index.
  if (QFileInfo(FileName).suffix().isEmpty())
    FileName += u'.' + (Format ? Format->FileExtension().toLower() : QStringLiteral("kel"));
  // Without a matching format, the chart is written through the StoreChart callback.
  if (Format)
    Format->SaveToFile(FileName);
  else
    StoreChart(FileName);
  return FileName;
}

// ---- native and data pages -----------------------------------------------------------------

QString NativeExtension(TNativeForm Form) {
  // Binary, and any other form, uses "kel".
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
  // XML gives "Plotiva files (*.xml)|*.xml": a description and a pattern joined by "|", the form
  // that SaveExtension splits.
  return QStringLiteral("Plotiva files (*.") + Extension + QStringLiteral(")|*.") + Extension;
}

QChar DataDelimiter(int Index, const QString& Custom) {
  // A custom delimiter uses its first character, or a space when it is empty. Any unknown index
  // gives a space.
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
  // There are eight entries, so filter indices run 1..8: five delimited-text entries, then XML,
  // HTML and Excel. DataSaveFilterIndex, DataFormatOfFilterIndex and SaveExtension depend on this
  // order.
  return QStringList({"Space delimited text files (*.txt)|*.txt",
                      "Tab delimited text files (*.txt)|*.txt",
                      "Comma delimited text files (*.csv)|*.csv",
                      "Colon delimited text files (*.txt)|*.txt",
                      "Custom delimited text files (*.txt)|*.txt", "XML files (*.xml)|*.xml",
                      "HTML files (*.htm)|*.htm", "Microsoft Excel files (*.xls)|*.xls"})
      .join(u'|');
}

int DataSaveFilterIndex(int FormatIndex, int DelimiterIndex) {
  // The delimiter is clamped to 0..4, so text always maps to filter 1..5, and formats 1..3 map to
  // 6..8.
  return FormatIndex == 0 ? std::clamp(DelimiterIndex, 0, 4) + 1 : 5 + FormatIndex;
}

int DataFormatOfFilterIndex(int FilterIndex) {
  // This is the inverse of DataSaveFilterIndex for formats: 6, 7 and 8 give 1, 2 and 3, and
  // anything below 6 gives text.
  return FilterIndex >= 6 ? FilterIndex - 5 : 0;
}

QString NormalizeValueFormat(const QString& Pattern, QChar Thousands, QChar Decimal) {
  QString Result;
  for (QChar C : Pattern) {
    // The thousands character is checked first. With "." for thousands and "," for decimals,
    // "#.##0,00" becomes "#,##0.00".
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
