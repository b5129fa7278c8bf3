// The open chart document of the application: the chart with its data sources,
// the file it came from, the modified flag, and the commands that replace or
// write it (new, load, save, save as, reopen, dropped files, charts from the
// web) behind the close question. Questions and dialogs go through IDocumentPrompts,
// so the window, the first argument and the tests drive the same code.
#pragma once

#include "engine/Chart.h"
#include "engine/PanelEvents.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace plotiva {

class TFullScreenTool;
class TKelSeriesSource;
class TSelectorTool;

enum class TSaveAnswer { Yes, No, Cancel };

// What the document asks the user; the window shows dialogs, tests answer directly.
class IDocumentPrompts {
public:
  virtual ~IDocumentPrompts() = default;
  // "Do you want to save %s?" with Yes, No and Cancel.
  virtual TSaveAnswer AskSave(const QString& Question) = 0;
  // The open dialog; nothing when cancelled.
  virtual std::optional<QString> OpenFileName() = 0;
  // The save dialog starting with Initial; nothing when cancelled.
  virtual std::optional<QString> SaveFileName(const QString& Initial) = 0;
  virtual void ShowError(const QString& Message) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(const QString& Question) = 0;
};

// Loads a chart published at a web address into a chart (raises on failure).
class IChartWebLoader {
public:
  virtual ~IChartWebLoader() = default;
  virtual void LoadChart(TCustomChart& Chart, const QString& Address) = 0;
};

// The text of an error for the user: its message, also from outside the library.
QString ErrorMessage(const std::exception& Error);

// The name of a new chart, in the caption and the save question.
inline constexpr const char* NewChartName = "Chart1";

// The document listens to its chart: every change the chart reports for a series
// (points, titles, colours, series added or removed), whoever made it, marks the
// document modified.
class TDocumentController : private IKelEventListener {
public:
  explicit TDocumentController(IDocumentPrompts& Prompts);
  ~TDocumentController() override;
  TDocumentController(const TDocumentController&) = delete;
  TDocumentController& operator=(const TDocumentController&) = delete;

  TChart& Chart() const { return *FChart; }
  // The document's data sources, in file order.
  std::vector<TKelSeriesSource*> DataSources() const;
  // Owner of the chart and of the data sources.
  TComponent& DocumentOwner() { return FOwner; }
  // The window's selector; always the chart's last tool outside of saving.
  TSelectorTool* Selector() const { return FSelector.get(); }
  // The window's full-screen tool; in the chart (before the selector) outside of saving.
  TFullScreenTool* FullScreen() const { return FFullScreen.get(); }

  const QString& CurrentFile() const { return FCurrentFile; }
  // "Plotiva Office - " and the file's name without folder, or "Chart1".
  QString Caption() const;
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  // The look of a new chart, applied after clearing and at first show: the default
  // theme with the default palette when a theme is chosen (not 0) and ApplyTheme
  // is there, else the default palette alone (-1: none).
  int DefaultTheme = 0;
  int DefaultPalette = -1;
  // Waits for the themes ("Plotiva default", "Microsoft® Excel", "Classic",
  // "Business", "Web", "Windows XP", "Blues", "Facts", "Random", "Opera",
  // "BlackIsBack", "Gray scale", "Speed"); unset until they are built, and a chosen
  // theme then leaves only its palette choice.
  std::function<void(TCustomChart& Chart, int Theme, int Palette)> ApplyTheme;
  void ApplyDefaultLook();
  void SetWebLoader(IChartWebLoader* Loader) { FWebLoader = Loader; }
  IChartWebLoader* WebLoader() const { return FWebLoader; }

  // Each returns false when it did nothing (cancelled, or the save it asked for
  // failed) or failed (the error was shown).
  bool CloseQuery();
  bool New();
  bool Open();
  bool Reopen(const QString& FileName);
  bool Drop(const QStringList& FileNames);
  bool LoadFromWeb(const QString& Address);
  bool Save();
  bool SaveAs();
  // Without the close question: what the first argument and Open use.
  bool Load(const QString& FileName);
  // The chart as component text, without the window's tool and handlers.
  QString ChartText();
  // The document as Save writes it (chart, data and data sources), into Device.
  void WriteDocument(QIODevice& Device);
  // Replaces the chart by the document in Stream, a copy of OriginalFile that was
  // never saved there: the document takes that file's name and stays modified.
  bool LoadCopy(QIODevice& Stream, const QString& OriginalFile);

  // The first content of a new window: a bar series with six sample values.
  void AddDefaultSeries();
  // Frees every selector in the chart and adds a fresh one last, with the
  // full-screen tool back in the chart before it.
  void RecreateSelector();

  std::function<void(bool Modified)> OnModifiedChanged;
  // Each time the modified state is set, also to what it already was: every change
  // marks the document again, and a save, load or new clears the mark.
  std::function<void()> OnModifiedSet;
  std::function<void(const QString& Caption)> OnCaptionChanged;
  // A file was loaded or saved: it belongs at the top of the recent files.
  std::function<void(const QString& FileName)> OnFileUsed;
  // The selector was replaced; the window binds its events again.
  std::function<void(TSelectorTool& Selector)> OnSelectorCreated;
  // The chart's contents were replaced (new, load, web).
  std::function<void()> OnChartReplaced;
  // Runs long work (loading) with the window's progress; false when the user
  // cancelled it. Unset: the work simply runs.
  std::function<bool(const QString& Caption, const std::function<void()>& Work)> RunLongWork;

private:
  // IKelEventListener
  void HandleEvent(TKelEvent& Event) override;
  void ClearChart();
  void ClearDataSources();
  // Reads a document into the chart, passing what it skips to Skip.
  using TDocumentReader = std::function<void(const std::function<bool(const QString&)>& Skip)>;
  // Replaces the chart by what Read puts into it (unknown parts reported, a failure
  // shown and a clean new chart instead); true when Read succeeded.
  bool ReadDocument(const TDocumentReader& Read);
  bool WriteTo(const QString& FileName);
  // Runs Write with the selector and the window's chart handlers taken out, and
  // puts them back however it ends.
  void WithoutWindowParts(const std::function<void()>& Write);
  void SetCurrentFile(const QString& FileName);
  void ShowFailure(const std::exception& Error);
  // The document in memory, and back from there: what a cancelled load returns to.
  QByteArray Snapshot();
  void PutBack(const QByteArray& Document);

  IDocumentPrompts& FPrompts;
  IChartWebLoader* FWebLoader = nullptr;
  TComponent FOwner;
  TChart* FChart = nullptr; // owned by FOwner
  std::unique_ptr<TFullScreenTool> FFullScreen;
  std::unique_ptr<TSelectorTool> FSelector;
  QString FCurrentFile;
  bool FModified = false;
  // Set while the document itself replaces the chart: that marks nothing.
  bool FReplacing = false;
};

} // namespace plotiva
