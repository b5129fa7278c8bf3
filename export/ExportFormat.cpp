/*
 * Implements the shared export path and the registry of format classes. Every save or copy goes
 * through Prepare, which requires a panel and fills a zero Width or Height from it; a derived
 * format's SaveToStream or DoCopyToClipboard then does the encoding. Saving encodes into a memory
 * buffer and hands the bytes to SaveFile, with TargetFile called first and progress reported
 * around the steps. MakeExportFormats turns the process-wide class list into instances with
 * consecutive filter indexes, and the filter helpers convert between the "description|pattern"
 * form and Qt dialog entries.
 */
#include "export/ExportFormat.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Progress.h"
#include "core/SaveFile.h"
#include "engine/Panel.h"
#include "export/PanelPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

namespace plotiva {

// ---- TKelExportFormat ---------------------------------------------------------------

TKelExportFormat::~TKelExportFormat() = default;

void TKelExportFormat::Prepare() {
  if (!Panel) throw EKelError(MsgText(TMsg::ExportPanelNotSet));
  // The filled sizes are written back, so a format keeps the panel's size from its first save even
  // if the panel is resized later.
  if (Width == 0) Width = Panel->Width();
  if (Height == 0) Height = Panel->Height();
}

TRect TKelExportFormat::PictureRect() const {
  return MakeRect(0, 0, Width, Height);
}

// DoCopyToClipboard skips Prepare itself, so callers go through CopyToClipboard to get the panel
// check and the size filled in.
void TKelExportFormat::DoCopyToClipboard() {
  QGuiApplication::clipboard()->setImage(
      KelCreateBitmap(*Panel, Panel->Color(), PictureRect(), TKelPixelFormat::pfDevice, 0));
}

void TKelExportFormat::CopyToClipboard() {
  Prepare();
  DoCopyToClipboard();
}

QByteArray TKelExportFormat::SaveToBytes() {
  Prepare();
  // Options(true) creates the options on first use before encoding starts.
  Options(true);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  SaveToStream(Buffer);
  return Bytes;
}

// Pictures are encoded in memory first, so a failing disk is reported as such
// (never as an encoder failure) and the previous file stays whole.
// Progress in two steps, drawing and writing; a cancel before the writing leaves
// the file as it was.
void TKelExportFormat::SaveToFile(const QString& FileName) {
  // TargetFile runs before anything is encoded or written, so any files a format puts beside
  // FileName already exist when the main file is replaced.
  TargetFile(FileName);
  ReportProgress(0, 2);
  const QByteArray Bytes = SaveToBytes();
  ReportProgress(1, 2);
  SaveFile(FileName, Bytes);
  ReportProgress(2, 2);
}

void TKelExportFormat::SaveToFile(const QString& FileName, TKelExportOptions& AOptions) {
  TargetFile(FileName);
  ReportProgress(0, 2);
  // The SaveToBytes steps are repeated here because this stream call takes the given options
  // instead of the format's own.
  Prepare();
  Options(true);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  SaveToStream(Buffer, AOptions);
  ReportProgress(1, 2);
  SaveFile(FileName, Bytes);
  ReportProgress(2, 2);
}

void TKelExportFormat::SaveToFile(const TKelExportFormatClass& Class, TCustomKelPanel& APanel,
                                  const QString& FileName) {
  // The temporary instance is destroyed on return; its Width and Height stay 0, so the panel's
  // size is used.
  const auto Format = Class.Create();
  Format->Panel = &APanel;
  Format->SaveToFile(FileName);
}

void TKelExportFormat::SaveToFile(const TKelExportFormatClass& Class, TCustomKelPanel& APanel,
                                  const QString& FileName, TKelExportOptions& AOptions, int AWidth,
                                  int AHeight) {
  const auto Format = Class.Create();
  Format->Panel = &APanel;
  Format->Width = AWidth;
  Format->Height = AHeight;
  Format->SaveToFile(FileName, AOptions);
}

// ---- registry -----------------------------------------------------------------------

TKelExportFormats& TKelExportFormats::Instance() {
  static TKelExportFormats Formats;
  return Formats;
}

void TKelExportFormats::Add(const TKelExportFormatClass& Class) {
  // A class is identified by the descriptor's address, and ExportFormatClassOf keeps one static
  // descriptor per type, so registering a type twice adds it only once.
  if (std::find(FClasses.begin(), FClasses.end(), &Class) == FClasses.end())
    FClasses.push_back(&Class);
}

void TKelExportFormats::Remove(const TKelExportFormatClass& Class) {
  // This removes every occurrence of the class; a class that was never added is ignored.
  std::erase(FClasses, &Class);
}

void AddExportFormatClass(const TKelExportFormatClass& Class) {
  TKelExportFormats::Instance().Add(Class);
}

void RemoveExportFormatClass(const TKelExportFormatClass& Class) {
  TKelExportFormats::Instance().Remove(Class);
}

std::vector<std::unique_ptr<TKelExportFormat>> MakeExportFormats(TCustomKelPanel* Panel,
                                                                 int FirstIndex) {
  std::vector<std::unique_ptr<TKelExportFormat>> Result;
  // Counter is passed by reference, so each format advances it. With the base rule, FirstIndex 0
  // gives 1, 2, 3, and FirstIndex 1 gives 2, 3, 4, which leaves 1 for the chart file of
  // ChartSaveFilter.
  int Counter = FirstIndex;
  for (const TKelExportFormatClass* Class : TKelExportFormats::Instance().Classes()) {
    auto Format = Class->Create();
    Format->Panel = Panel;
    Format->AssignFilterIndex(Counter);
    Result.push_back(std::move(Format));
  }
  return Result;
}

QString CombinedFilter(const std::vector<std::unique_ptr<TKelExportFormat>>& Formats) {
  QStringList Filters;
  for (const auto& Format : Formats)
    if (!Format->FileFilter().isEmpty()) Filters << Format->FileFilter();
  return Filters.join(u'|');
}

QString ChartSaveFilter(const std::vector<std::unique_ptr<TKelExportFormat>>& Formats) {
  const QString Native = QStringLiteral("Plotiva Pro files (*.kel)|*.kel");
  const QString Others = CombinedFilter(Formats);
  return Others.isEmpty() ? Native : Native + u'|' + Others;
}

TKelExportFormat* FormatOfFilterIndex(const std::vector<std::unique_ptr<TKelExportFormat>>& Formats,
                                      int Index) {
  for (const auto& Format : Formats)
    if (Format->MatchesFilterIndex(Index)) return Format.get();
  return nullptr;
}

QStringList QtFileFilters(const QString& Filter) {
  const QStringList Parts = Filter.split(u'|');
  QStringList Result;
  // Parts alternate between description and patterns, and a trailing unpaired part is ignored. For
  // example, "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)", while "PNG (*.png)|*.png" is kept
  // unchanged because it already ends with its patterns.
  for (int i = 0; i + 1 < Parts.size(); i += 2) {
    const QString& Description = Parts[i];
    const QString Patterns = QString(Parts[i + 1]).replace(u';', u' ');
    // Qt reads the patterns from the parentheses at the end of each entry.
    Result << (Description.endsWith(u'(' + Patterns + u')')
                   ? Description
                   : Description + QStringLiteral(" (") + Patterns + u')');
  }
  return Result;
}

int FilterIndexOfQtFilter(const QString& Filter, const QString& Chosen) {
  // indexOf gives -1 for an entry not in the list, and the + 1 turns that into 0.
  return int(QtFileFilters(Filter).indexOf(Chosen)) + 1;
}

TKelGraphicClass GraphicClassForExtension(const QString& Extension) {
  const QString Wanted = Extension.toUpper();
  for (const TKelExportFormatClass* Class : TKelExportFormats::Instance().Classes()) {
    // A throwaway instance is made for each class only to read its extension; the comparison adds
    // the dot, so Extension must include it.
    const auto Format = Class->Create();
    if (Wanted == u'.' + Format->FileExtension().toUpper()) return Format->GraphicClass();
  }
  return TKelGraphicClass::gcNone;
}

QString StripAccelerator(const QString& Description) {
  QString Result = Description;
  return Result.remove(u'&');
}

} // namespace plotiva
