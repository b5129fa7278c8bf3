// What the export dialog shows and does, without widgets: the pages, the sorted
// format list, the picture size with its aspect rule, the file size, the buttons'
// states and the commands; plus the rules of the native and data pages.
#pragma once

#include "export/ExportFormat.h"
#include "io/TextEncoding.h"

#include <QSize>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class ISettingsStore;
class TChartSeries;
class TCustomChart;
class TSeriesData;

enum class TExportPage { epPicture, epNative, epData };
enum class TNativeForm { nfBinary, nfText, nfXML };

class TExportDialogModel {
public:
  explicit TExportDialogModel(TCustomKelPanel& Panel);
  ~TExportDialogModel();

  // ---- pages ---------------------------------------------------------------------------
  // The native and data pages are for charts only.
  bool PageEnabled(TExportPage Page) const;
  // The page the commands act on.
  TExportPage Page() const { return FPage; }
  void SetPage(TExportPage Value) { FPage = Value; }

  // ---- picture formats -------------------------------------------------------------------
  // Sorted by description, accelerators removed.
  QStringList FormatNames() const;
  int FormatCount() const { return int(FSorted.size()); }
  int SelectedFormat() const { return FSelected; }
  void SelectFormat(int Index);
  TKelExportFormat& Format() const { return *FSorted[FSelected]; }
  // The format has settings to show (else the size tab is shown).
  bool HasOptions() const;

  // ---- size ------------------------------------------------------------------------------
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // 0..3000; with KeepAspectRatio the other side follows the panel's proportions.
  void SetWidth(int Value);
  void SetHeight(int Value);
  bool KeepAspectRatio = true;
  // "%d bytes" of the picture as it would be saved, "?" when it cannot be made.
  QString FileSizeText();

  // ---- native page -----------------------------------------------------------------------
  bool NativeIncludeData = true;
  TNativeForm NativeForm = TNativeForm::nfBinary;
  // The chart file as the page's options write it.
  QByteArray NativeBytes() const;
  // The text or XML form ("&View..."); empty for the binary form.
  QString NativeText() const;

  // ---- data page -------------------------------------------------------------------------
  // "(all)" followed by the titles of the series shown in editors.
  QStringList DataSeriesNames() const;
  int DataSeries = 0;
  // "Text", "XML", "HTML Table", "Excel".
  static QStringList DataFormatNames();
  int DataFormat = 0;
  bool DataIncludeIndex = false;
  bool DataIncludeLabels = true;
  bool DataIncludeHeader = true;
  bool DataIncludeColors = false;
  // "Space", "Tab", "Comma", "Colon", "Custom" and the custom box's text.
  static QStringList DataDelimiterNames();
  int DataDelimiterIndex = 1;
  QString DataCustomDelimiter;
  QString DataQuotes;
  // The file encoding list; "Default" leaves the exporter's own choice.
  int DataEncodingIndex = int(TKelTextEncoding::teDefault);
  bool DataEncodingEnabled() const { return DataFormat != 3; }
  // "windows-1252", "ISO-8859-1", "UTF-8", "UTF-16", and the default one added.
  QStringList XmlEncodingNames() const;
  QString XmlEncoding;
  bool XmlEncodingEnabled() const { return DataFormat == 1; }
  // Typed with the user's separators.
  QString DataValueFormat;
  bool DataUseSeriesFormat = false;
  // The exporter with the page's options.
  std::unique_ptr<TSeriesData> DataExporter() const;
  // The exporter's text ("&Preview"); empty for Excel.
  QString DataPreview() const;

  // ---- buttons ---------------------------------------------------------------------------
  bool CopyEnabled() const;
  bool SaveEnabled() const { return FPage != TExportPage::epPicture || FormatCount() > 0; }
  bool SendEnabled() const;
  // The desktop has a program to show the selected format's files.
  bool PreviewEnabled() const;

  // ---- commands --------------------------------------------------------------------------
  void Copy();
  // The save dialog's filter and preselected entry (1-based) on the current page.
  QString SaveFilter() const;
  int SaveFilterIndex() const;
  QString SaveExtension() const;
  // Picture page: saved by the format whose extension is the file's (ignoring case),
  // else by the selected one. Native page: the name gets the form's extension. Data
  // page: the chosen filter entry (1-based; 0 none) picks the data format first.
  void Save(const QString& FileName, int ChosenFilterIndex = 0);
  // Written to the private temporary folder and handed to the mail program.
  void Send();
  // Written to the private temporary folder and opened with its default program.
  bool Preview();

  // ---- dialog size -----------------------------------------------------------------------
  static QSize StoredDialogSize(ISettingsStore& Settings, QSize Default);
  static void StoreDialogSize(ISettingsStore& Settings, QSize Size);

private:
  TCustomChart* Chart() const;
  std::vector<TChartSeries*> EditorSeries() const;
  void SaveNative(const QString& FileName) const;
  // The selected format at the chosen size (0: the panel's).
  TKelExportFormat& SizedFormat(TKelExportFormat& Format);
  QString WriteTempFile();

  TCustomKelPanel& FPanel;
  TExportPage FPage = TExportPage::epPicture;
  std::vector<std::unique_ptr<TKelExportFormat>> FFormats;
  std::vector<TKelExportFormat*> FSorted;
  int FSelected = 0;
  int FWidth = 0;
  int FHeight = 0;
  double FRatio = 0;
};

// ---- saving a chart ------------------------------------------------------------------------

// Asks for a file among Filters (Qt dialog entries); Selected comes back as the
// chosen entry. Empty: cancelled.
using TAskSaveFile = std::function<QString(const QStringList& Filters, QString& Selected)>;
// Writes the chart file itself.
using TStoreChart = std::function<void(const QString& FileName)>;
// The save dialog of a chart: the chart file first (written by StoreChart), then
// every export format, which saves the file itself. A name without extension gets
// the chosen entry's ("kel" for the chart file). Returns the file name, empty when
// cancelled.
QString SaveChartWithDialog(TCustomKelPanel& Chart, const TStoreChart& StoreChart,
                            const TAskSaveFile& Ask);

// ---- native page -------------------------------------------------------------------------

QString NativeExtension(TNativeForm Form);
// "Plotiva files (*.kel)|*.kel" and the like.
QString NativeFilter(TNativeForm Form);

// ---- data page ---------------------------------------------------------------------------

// Delimiter choices "Space", "Tab", "Comma", "Colon", "Custom" (0..4): a space, TAB,
// ",", ";" and the first character of Custom (a space when it is empty).
QChar DataDelimiter(int Index, const QString& Custom);
// The save dialog's filter of the data page (eight entries).
QString DataSaveFilter();
// Data formats "Text", "XML", "HTML Table", "Excel" (0..3): text preselects the
// delimiter's entry (1..5), the others 5 + the format index.
int DataSaveFilterIndex(int FormatIndex, int DelimiterIndex);
// The data format an entry chosen in the save dialog switches to: text for 1..5,
// index - 5 from 6 on.
int DataFormatOfFilterIndex(int FilterIndex);
// A number pattern typed with the user's separators, in the "," thousands and "."
// decimals form the exporters read.
QString NormalizeValueFormat(const QString& Pattern, QChar Thousands, QChar Decimal);

} // namespace plotiva
