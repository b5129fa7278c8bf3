// Export formats: the base every picture, vector and text export derives from, the
// registry of format classes in menu order, and the combined file-dialog filter.
#pragma once

#include "core/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace plotiva {

class TCustomKelPanel;
class TKelExportFormat;

// The picture object a format's files decode into.
enum class TKelGraphicClass { gcNone, gcBitmap, gcMetafile, gcJPEG, gcGIF, gcPNG };

// Settings of one format, shown by the export dialog through a widget the editors
// make for each options class. HasControls false: nothing to show.
class TKelExportOptions {
public:
  virtual ~TKelExportOptions() = default;
  virtual bool HasControls() const { return true; }
};

// A registered format class: its name and how to make an instance.
struct TKelExportFormatClass {
  QString Name;
  std::unique_ptr<TKelExportFormat> (*Create)();
};

template <class T> const TKelExportFormatClass& ExportFormatClassOf() {
  static const TKelExportFormatClass Class{T::ClassName(),
                                           [] { return std::unique_ptr<TKelExportFormat>(new T); }};
  return Class;
}

class TKelExportFormat {
public:
  TKelExportFormat() = default;
  TKelExportFormat(const TKelExportFormat&) = delete;
  TKelExportFormat& operator=(const TKelExportFormat&) = delete;
  virtual ~TKelExportFormat();

  // The chart to export; required before saving or copying (not owned).
  TCustomKelPanel* Panel = nullptr;
  // Picture size in pixels; 0 takes the panel's width or height.
  int Width = 0;
  int Height = 0;

  // Puts the export on the clipboard (the panel's bitmap unless a format says otherwise).
  virtual void DoCopyToClipboard();
  // 1-based position of this format's entry in a combined filter.
  virtual int FilterIndex() const { return FFilterIndex; }
  // Takes the next index of the running Counter.
  virtual void AssignFilterIndex(int& Counter) { FFilterIndex = ++Counter; }
  virtual bool MatchesFilterIndex(int Index) { return Index == FilterIndex(); }
  // Shown in lists and menus; "&" marks the accelerator.
  virtual QString Description() const = 0;
  virtual QString FileExtension() const = 0;
  // "Description (*.ext)|*.ext"
  virtual QString FileFilter() const { return {}; }
  virtual TKelGraphicClass GraphicClass() const { return TKelGraphicClass::gcNone; }
  virtual void SaveToStream(QIODevice& Stream) = 0;
  virtual void SaveToStream(QIODevice& Stream, TKelExportOptions& Options) {}
  // The options, made on first use when Check is true; null for a format without any.
  virtual TKelExportOptions* Options(bool Check = true) { return nullptr; }
  // Told the file SaveToFile is about to write, before anything is saved (a format
  // that writes files beside it puts them there).
  virtual void TargetFile(const QString&) {}

  // Raises "Panel property is not set in Export format" without a panel.
  void CopyToClipboard();
  // The file's bytes (the size rule and checks of SaveToFile apply).
  QByteArray SaveToBytes();
  // Encodes in memory and replaces FileName only when everything was written.
  void SaveToFile(const QString& FileName);
  void SaveToFile(const QString& FileName, TKelExportOptions& Options);
  // A temporary format of Class for APanel.
  static void SaveToFile(const TKelExportFormatClass& Class, TCustomKelPanel& APanel,
                         const QString& FileName);
  static void SaveToFile(const TKelExportFormatClass& Class, TCustomKelPanel& APanel,
                         const QString& FileName, TKelExportOptions& Options, int AWidth,
                         int AHeight);

protected:
  // Checks the panel and fills in a zero size from it.
  void Prepare();
  // The picture rectangle (0, 0, Width, Height).
  TRect PictureRect() const;

private:
  int FFilterIndex = 0;
};

// The registered format classes in the order menus and filters list them.
class TKelExportFormats {
public:
  static TKelExportFormats& Instance();
  const std::vector<const TKelExportFormatClass*>& Classes() const { return FClasses; }
  int Count() const { return int(FClasses.size()); }
  // Appends a class unless listed already.
  void Add(const TKelExportFormatClass& Class);
  void Remove(const TKelExportFormatClass& Class);

private:
  std::vector<const TKelExportFormatClass*> FClasses;
};

void AddExportFormatClass(const TKelExportFormatClass& Class);
void RemoveExportFormatClass(const TKelExportFormatClass& Class);
// Registers every export format of the library in menu order (called at start-up).
void RegisterExportFormats();

// One instance of every registered format, with Panel set and filter indexes
// assigned from FirstIndex on, as the export dialog and the save dialog list them.
std::vector<std::unique_ptr<TKelExportFormat>> MakeExportFormats(TCustomKelPanel* Panel,
                                                                 int FirstIndex = 0);
// Their filters joined with "|".
QString CombinedFilter(const std::vector<std::unique_ptr<TKelExportFormat>>& Formats);
// The save dialog's filter: the chart file first (index 1), then every format.
QString ChartSaveFilter(const std::vector<std::unique_ptr<TKelExportFormat>>& Formats);
// The format whose MatchesFilterIndex accepts Index, or null.
TKelExportFormat* FormatOfFilterIndex(const std::vector<std::unique_ptr<TKelExportFormat>>& Formats,
                                      int Index);

// "Desc (*.x)|*.x|..." as one entry per pair for a Qt file dialog, and back: the
// 1-based index of the chosen entry (0 when it is not one of them).
QStringList QtFileFilters(const QString& Filter);
int FilterIndexOfQtFilter(const QString& Filter, const QString& Chosen);

// The picture class of the first registered format with this extension (".png",
// any case), gcNone when no format writes it.
TKelGraphicClass GraphicClassForExtension(const QString& Extension);

// Description without its accelerator ("as &Bitmap" -> "as Bitmap").
QString StripAccelerator(const QString& Description);

} // namespace plotiva
