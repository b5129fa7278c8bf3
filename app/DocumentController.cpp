/*
 * Keeps one TDBChart, owned by FOwner together with the data sources, and marks the document
 * modified from the chart's series events. The replacing commands ask CloseQuery first. Then, with
 * FReplacing set so their own changes mark nothing, they clear the chart and sources, read the new
 * contents, recreate the selector, set the modified flag and call OnChartReplaced. Every write,
 * snapshot and text export runs inside WithoutWindowParts, so the window's tools and handlers stay
 * out of the document. A load run through RunLongWork keeps a snapshot first and puts it back if
 * the user cancels.
 */
#include "app/DocumentController.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Progress.h"
#include "core/Properties.h"
#include "core/SaveFile.h"
#include "db/DBChart.h"
#include "engine/SeriesSource.h"
#include "engine/SeriesTypes.h"
#include "io/ChartFile.h"
#include "series/BarSeries.h"
#include "tools/FullScreenTool.h"
#include "tools/SelectorTool.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace plotiva {

namespace {

// Frees what an owner holds and unhooks what belongs elsewhere.
template <class T> void FreeElements(const std::vector<T*>& Elements) {
  // Callers pass a copy of the chart's list, so the loop does not walk a list that deleting or
  // unhooking may change. Elements with an owner are deleted; the rest are only detached.
  for (T* E : Elements) {
    if (E->Owner())
      delete E;
    else
      E->SetParentChart(nullptr);
  }
}

// Handlers of the window that must not reach a file, taken off until the scope ends.
class TDetachedHandlers {
public:
  // std::exchange moves each handler out and leaves the chart's member empty, so nothing fires
  // while the document is written; the destructor restores them even when the write throws.
  explicit TDetachedHandlers(TCustomChart& Chart)
      : FChart(Chart), FDblClick(std::exchange(Chart.OnDblClick, {})),
        FMouseMove(std::exchange(Chart.OnMouseMove, {})),
        FAfterDraw(std::exchange(Chart.OnAfterDraw, {})) {}
  ~TDetachedHandlers() {
    FChart.OnDblClick = std::move(FDblClick);
    FChart.OnMouseMove = std::move(FMouseMove);
    FChart.OnAfterDraw = std::move(FAfterDraw);
  }
  TDetachedHandlers(const TDetachedHandlers&) = delete;
  TDetachedHandlers& operator=(const TDetachedHandlers&) = delete;

private:
  TCustomChart& FChart;
  decltype(TCustomChart::OnDblClick) FDblClick;
  decltype(TCustomChart::OnMouseMove) FMouseMove;
  decltype(TCustomChart::OnAfterDraw) FAfterDraw;
};

} // namespace

TDocumentController::TDocumentController(IDocumentPrompts& Prompts) : FPrompts(Prompts) {
  // Series bound to the document's database queries take their records.
  FChart = new TDBChart(&FOwner);
  FChart->AddListener(this);
  // FReplacing stays true until the constructor ends, so the events of clearing and creating the
  // selector do not mark the new document modified.
  const QScopedValueRollback Replacing(FReplacing, true);
  ClearChart();
  RecreateSelector();
}

TDocumentController::~TDocumentController() {
  // The listener goes first, so resetting the tools below sends no event here.
  FChart->RemoveListener(this);
  // The window's tools leave the chart before the chart goes.
  FSelector.reset();
  FFullScreen.reset();
}

std::vector<TKelSeriesSource*> TDocumentController::DataSources() const {
  std::vector<TKelSeriesSource*> Result;
  // Only components that are TKelSeriesSource count; anything else owned by FOwner is skipped.
  for (int i = 0; i < FOwner.ComponentCount(); ++i)
    if (auto* Source = dynamic_cast<TKelSeriesSource*>(FOwner.Component(i)))
      Result.push_back(Source);
  return Result;
}

QString TDocumentController::Caption() const {
  const QString Name = FCurrentFile.isEmpty() ? QString::fromLatin1(NewChartName)
                                              : QFileInfo(FCurrentFile).fileName();
  return QStringLiteral("Plotiva Office - ") + Name;
}

void TDocumentController::SetModified(bool Value) {
  // OnModifiedChanged fires only when the flag flips, OnModifiedSet on every call, including one
  // that sets the value it already had.
  const bool Changed = FModified != Value;
  FModified = Value;
  if (Changed && OnModifiedChanged) OnModifiedChanged(Value);
  if (OnModifiedSet) OnModifiedSet();
}

void TDocumentController::HandleEvent(TKelEvent& Event) {
  const auto* Notice = dynamic_cast<const TKelSeriesEvent*>(&Event);
  // Only series events count, and none while the document itself is replacing the chart.
  if (!Notice || FReplacing) return;
  // A series computed from a function or a data source follows its source (also when
  // it is computed again before a paint); the change of the source is the edit.
  const TChartSeries* S = Notice->Series;
  if (Notice->Event == TChartSeriesEvent::seDataChanged && S &&
      (S->DataSource() || S->FunctionType()))
    return;
  SetModified(true);
}

void TDocumentController::SetCurrentFile(const QString& FileName) {
  FCurrentFile = FileName;
  if (OnCaptionChanged) OnCaptionChanged(Caption());
}

// Library errors give their own message; others give what() read as local 8-bit text.
QString ErrorMessage(const std::exception& Error) {
  const auto* Kel = dynamic_cast<const EKelError*>(&Error);
  return Kel ? Kel->Message() : QString::fromLocal8Bit(Error.what());
}

void TDocumentController::ShowFailure(const std::exception& Error) {
  FPrompts.ShowError(ErrorMessage(Error));
}

bool TDocumentController::CloseQuery() {
  if (!FModified) return true;
  const QString Name = FCurrentFile.isEmpty() ? QString::fromLatin1(NewChartName) : FCurrentFile;
  switch (FPrompts.AskSave(FormatMsg(TMsg::AskSaveChart, {Name}))) {
  case TSaveAnswer::Cancel:
    return false;
  case TSaveAnswer::No:
    // Clearing the flag means the question is not asked again for the same changes.
    SetModified(false);
    return true;
  case TSaveAnswer::Yes:
    // A cancelled or failed save keeps the chart: whatever asked must not go on.
    Save();
    // Save goes to SaveAs when there is no file; a cancelled dialog or a failed write leaves the
    // flag set, so this returns false.
    return !FModified;
  }
  return false;
}

void TDocumentController::ClearDataSources() {
  for (TComponent* Source : DocumentSources(FOwner))
    delete Source;
}

void TDocumentController::ClearChart() {
  // The selector is emptied and taken out of the chart before the tools are freed; it is owned by
  // FSelector, not through the chart's list.
  if (FSelector) {
    FSelector->ClearSelection();
    FSelector->SetParentChart(nullptr);
  }
  TChart& C = *FChart;
  FreeElements(std::vector<TChartSeries*>(C.SeriesList().begin(), C.SeriesList().end()));
  FreeElements(std::vector<TKelCustomTool*>(C.Tools().begin(), C.Tools().end()));
  // The properties of a fresh chart, then the application's look of a new one.
  const TDBChart Fresh;
  AssignPublishedProperties(C, Fresh);
  C.Title().SetText({QString::fromLatin1(NewChartName)});
  C.SetAllowZoom(false);
  C.SetAllowPanning(TPanningMode::pmNone);
  C.SetColor(clWhite);
  ApplyDefaultLook();
  // The document no longer names a file, so the caption shows Chart1.
  SetCurrentFile(QString());
}

void TDocumentController::ApplyDefaultLook() {
  // DefaultTheme 2 with ApplyTheme set applies theme and palette. With ApplyTheme unset, or theme
  // 0, only a palette of 0 or more is set, and -1 leaves the colours as cleared.
  if (DefaultTheme != 0 && ApplyTheme)
    ApplyTheme(*FChart, DefaultTheme, DefaultPalette);
  else if (DefaultPalette >= 0)
    FChart->SetColorPaletteIndex(DefaultPalette);
}

void TDocumentController::RecreateSelector() {
  FSelector.reset();
  // Selectors that came with a loaded document are freed; other loaded tools stay.
  std::vector<TKelCustomTool*> Loaded;
  for (TKelCustomTool* T : FChart->Tools())
    if (dynamic_cast<TSelectorTool*>(T)) Loaded.push_back(T);
  FreeElements(Loaded);
  // New resets the full-screen tool, so it is made again here; attaching it before the new
  // selector keeps the selector the chart's last tool.
  if (!FFullScreen) FFullScreen = std::make_unique<TFullScreenTool>();
  FFullScreen->SetParentChart(FChart);
  FSelector = std::make_unique<TSelectorTool>();
  FSelector->Brush().SetColor(clWhite);
  FSelector->SetAllowResizeChart(true);
  FSelector->SetParentChart(FChart);
  if (OnSelectorCreated) OnSelectorCreated(*FSelector);
}

void TDocumentController::AddDefaultSeries() {
  // The default series is the content of a new window, not an edit: FReplacing keeps its events
  // from marking the document.
  const QScopedValueRollback Replacing(FReplacing, true);
  auto* Bars = static_cast<TBarSeries*>(
      CreateSeriesOfClass(FChart, FChart, TBarSeries::StaticClassInfo(), nullptr));
  Bars->SetColorEachPoint(true);
  Bars->Marks().SetVisible(true);
  Bars->SetBarStyle(TBarStyle::bsRectGradient);
  Bars->Gradient().SetDirection(TGradientDirection::gdTopBottom);
  Bars->Gradient().SetStartColor(TColor(0xC0C0C0));
  Bars->FillSampleValues(6);
}

bool TDocumentController::New() {
  if (!CloseQuery()) return false;
  const QScopedValueRollback Replacing(FReplacing, true);
  ClearChart();
  ClearDataSources();
  FFullScreen.reset();
  RecreateSelector();
  SetModified(false);
  if (OnChartReplaced) OnChartReplaced();
  return true;
}

bool TDocumentController::Open() {
  if (!CloseQuery()) return false;
  const std::optional<QString> Name = FPrompts.OpenFileName();
  return Name && Load(*Name);
}

bool TDocumentController::Reopen(const QString& FileName) {
  return CloseQuery() && Load(FileName);
}

bool TDocumentController::Drop(const QStringList& FileNames) {
  // Only the first dropped file is loaded; an empty list returns before any question.
  if (FileNames.isEmpty() || !CloseQuery()) return false;
  return Load(FileNames.first());
}

bool TDocumentController::ReadDocument(const TDocumentReader& Read) {
  ClearChart();
  ClearDataSources();
  QStringList Skipped;
  try {
    // Each skipped part's message is collected and reading goes on.
    Read([&](const QString& Message) {
      Skipped << Message;
      return true;
    });
  } catch (const std::exception& Error) {
    // Half a chart is no document: start again from a clean new one.
    ClearChart();
    ClearDataSources();
    ShowFailure(Error);
    return false;
  }
  // All skipped parts are reported together, one per line, after a read that otherwise succeeded.
  if (!Skipped.isEmpty()) FPrompts.ShowError(Skipped.join(u'\n'));
  return true;
}

bool TDocumentController::Load(const QString& FileName) {
  const QScopedValueRollback Replacing(FReplacing, true);
  // Only a load that can be cancelled needs the earlier document kept.
  const QByteArray Before = RunLongWork ? Snapshot() : QByteArray();
  const QString Path = WithChartExtension(FileName);
  bool Cancelled = false;
  const bool Loaded = ReadDocument([&](const TReadErrorHook& Skip) {
    // Opening inside Read means a missing or unreadable file throws into ReadDocument, which shows
    // the error and leaves a clean new chart.
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
      throw EKelError(QStringLiteral("%1: %2").arg(Path, File.errorString()));
    const auto Read = [&] { RestoreChartDocument(*FChart, FOwner, File, Skip); };
    if (!RunLongWork)
      Read();
    else
      Cancelled = !RunLongWork(QStringLiteral("Opening %1").arg(QFileInfo(Path).fileName()), Read);
  });
  // A cancelled load restores the snapshot and skips the file, modified and recent-file steps.
  if (Cancelled) {
    PutBack(Before);
    return false;
  }
  if (Loaded) {
    SetCurrentFile(Path);
    if (OnFileUsed) OnFileUsed(Path);
  }
  // Reached on failure too: the cleared chart still needs its selector, and the flag is cleared.
  RecreateSelector();
  SetModified(false);
  if (OnChartReplaced) OnChartReplaced();
  return Loaded;
}

bool TDocumentController::LoadCopy(QIODevice& Stream, const QString& OriginalFile) {
  const QScopedValueRollback Replacing(FReplacing, true);
  const bool Loaded = ReadDocument(
      [&](const TReadErrorHook& Skip) { RestoreChartDocument(*FChart, FOwner, Stream, Skip); });
  if (Loaded) SetCurrentFile(OriginalFile);
  RecreateSelector();
  // The copy differs from the file it names; a failed read leaves a clean new chart.
  SetModified(Loaded);
  if (OnChartReplaced) OnChartReplaced();
  return Loaded;
}

QByteArray TDocumentController::Snapshot() {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  WithoutWindowParts([&] { StoreChartDocument(*FChart, DocumentSources(FOwner), Buffer); });
  return Bytes;
}

// The chart and its data sources as they were (the file name and the modified
// state never changed); the window binds to the recreated objects again.
void TDocumentController::PutBack(const QByteArray& Document) {
  const TProgressScope Quiet(nullptr); // what was there comes back whole
  ClearChart();
  ClearDataSources();
  QBuffer Buffer;
  Buffer.setData(Document);
  Buffer.open(QIODevice::ReadOnly);
  // A snapshot that cannot be read back is shown as an error; the selector and the window's
  // binding still follow.
  try {
    RestoreChartDocument(*FChart, FOwner, Buffer);
  } catch (const std::exception& Error) {
    ShowFailure(Error);
  }
  RecreateSelector();
  if (OnChartReplaced) OnChartReplaced();
}

bool TDocumentController::LoadFromWeb(const QString& Address) {
  if (!FWebLoader || !CloseQuery()) return false;
  const QScopedValueRollback Replacing(FReplacing, true);
  ClearChart();
  ClearDataSources();
  bool Loaded = false;
  try {
    FWebLoader->LoadChart(*FChart, Address);
    Loaded = true;
  } catch (const std::exception& Error) {
    ShowFailure(Error);
  }
  RecreateSelector();
  SetCurrentFile(QString());
  // Afterwards the document has no file and is marked modified, so closing asks to save it.
  SetModified(true);
  if (OnChartReplaced) OnChartReplaced();
  return Loaded;
}

bool TDocumentController::Save() {
  if (FCurrentFile.isEmpty()) return SaveAs();
  return WriteTo(FCurrentFile);
}

bool TDocumentController::SaveAs() {
  const std::optional<QString> Name = FPrompts.SaveFileName(
      FCurrentFile.isEmpty() ? QString::fromLatin1(NewChartName) : FCurrentFile);
  // A cancelled dialog or an empty name writes nothing and returns false.
  return Name && !Name->isEmpty() && WriteTo(*Name);
}

void TDocumentController::WithoutWindowParts(const std::function<void()>& Write) {
  // The window's own tool and handlers do not belong to the document.
  TDetachedHandlers Handlers(*FChart);
  // Detached in this order and reattached by the guard in the same order, so the selector ends
  // last again; the guard runs even when Write throws.
  FFullScreen->SetParentChart(nullptr);
  FSelector->SetParentChart(nullptr);
  auto PutBack = qScopeGuard([this] {
    FFullScreen->SetParentChart(FChart);
    FSelector->SetParentChart(FChart);
  });
  Write();
}

QString TDocumentController::ChartText() {
  QBuffer Text;
  Text.open(QIODevice::ReadWrite);
  WithoutWindowParts([&] { StoreChartToStream(*FChart, Text, true, true); });
  return QString::fromUtf8(Text.data());
}

void TDocumentController::WriteDocument(QIODevice& Device) {
  WithoutWindowParts([&] { StoreChartDocument(*FChart, DocumentSources(FOwner), Device); });
}

bool TDocumentController::WriteTo(const QString& FileName) {
  const QString Path = WithChartExtension(FileName);
  try {
    // SaveFile hands WriteDocument the device to write; any exception is shown and leaves the file
    // name and the flag unchanged.
    SaveFile(Path, [&](QIODevice& Device) { WriteDocument(Device); });
  } catch (const std::exception& Error) {
    ShowFailure(Error);
    return false;
  }
  // Only after a successful write do the file name, the recent list and the modified flag change.
  SetCurrentFile(Path);
  if (OnFileUsed) OnFileUsed(Path);
  SetModified(false);
  return true;
}

} // namespace plotiva
