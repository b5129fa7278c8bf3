// What the export dialog shows and does, without widgets: the pages, the sorted
// format list, the picture size with its aspect rule, the file size, the buttons'
// states and the commands; plus the rules of the native and data pages.
#pragma once

#include "export/ExportFormat.h"

#include <QSize>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class ISettingsStore;

enum class TExportPage { epPicture, epNative, epData };

class TExportDialogModel {
public:
  explicit TExportDialogModel(TCustomKelPanel& Panel);
  ~TExportDialogModel();

  // ---- pages ---------------------------------------------------------------------------
  // The native page waits for the chart file format, the data page for the data
  // exporters: both are shown disabled until then.
  bool PageEnabled(TExportPage Page) const;
  QString PageHint(TExportPage Page) const;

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

  // ---- buttons ---------------------------------------------------------------------------
  bool CopyEnabled() const { return FormatCount() > 0; }
  bool SaveEnabled() const { return FormatCount() > 0; }
  bool SendEnabled() const;
  // The desktop has a program to show the selected format's files.
  bool PreviewEnabled() const;

  // ---- commands --------------------------------------------------------------------------
  void Copy();
  // The save dialog's filter and preselected entry for the selected format.
  QString SaveFilter() const { return Format().FileFilter(); }
  QString SaveExtension() const { return Format().FileExtension(); }
  // Saved by the format whose extension is the file's (ignoring case), else by the
  // selected one.
  void Save(const QString& FileName);
  // Written to the private temporary folder and handed to the mail program.
  void Send();
  // Written to the private temporary folder and opened with its default program.
  bool Preview();

  // ---- dialog size -----------------------------------------------------------------------
  static QSize StoredDialogSize(ISettingsStore& Settings, QSize Default);
  static void StoreDialogSize(ISettingsStore& Settings, QSize Size);

private:
  // The selected format at the chosen size (0: the panel's).
  TKelExportFormat& SizedFormat(TKelExportFormat& Format);
  QString WriteTempFile();

  TCustomKelPanel& FPanel;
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

enum class TNativeForm { nfBinary, nfText, nfXML };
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
