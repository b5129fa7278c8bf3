// Chart documents: the chart and everything it owns as an object stream, in the
// binary form, the text form or the written-only XML form.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace plotiva {

class TComponent;
class TCustomAxisPanel;
class TCustomChart;
class TPersistent;
class TStreamReader;
struct TPropInfo;
struct TClassInfo;

inline constexpr const char* ChartFileExtension = "kel";

// Takes the message of a recoverable reading error; true ignores it, false stops
// the load with it. Without a hook every such error is ignored.
using TReadErrorHook = std::function<bool(const QString& Message)>;

// Reads object records into an owner: classes by name from the registry,
// properties through the tables and the defined-property hooks, children into
// the chart's lists. Recoverable errors go to the hook.
class TChartReader {
public:
  TChartReader(TStreamReader& Reader, TComponent& Owner, TReadErrorHook Hook);
  ~TChartReader();
  TChartReader(const TChartReader&) = delete;
  TChartReader& operator=(const TChartReader&) = delete;

  // The next record into an existing object; its stored class and name are not used.
  void ReadRootInto(TComponent& Root);
  // The next record as a new object of a registered component class that Accepts
  // takes (any without Accepts); null when it was skipped.
  TComponent* ReadObject(TComponent* Parent,
                         const std::function<bool(const struct TClassInfo&)>& Accepts = {});
  // Tells every object read that loading ended, in reading order, then resolves
  // references stored as names.
  void Finish();

  void Error(const QString& Message);
  void ReadProperties(TPersistent& Object, int Depth);

private:
  struct TState;
  std::unique_ptr<TState> S;
};

// Writes the chart at the device's position (binary or text form). Series store
// their points when IncludeData; the chart's name and the series' save flags are
// restored however writing ends.
void StoreChartToStream(TCustomChart& Chart, QIODevice& Stream, bool IncludeData, bool TextForm);
// Through an atomic save: a failed save keeps the previous file.
void StoreChartToFile(TCustomChart& Chart, const QString& FileName, bool IncludeData,
                      bool TextForm);
void StoreChartToXMLStream(TCustomChart& Chart, QIODevice& Stream, bool IncludeData,
                           bool WithHeader);
void StoreChartToXMLFile(TCustomChart& Chart, const QString& FileName, bool IncludeData,
                         bool WithHeader);

// One element of a chart (a series with its function and points, or a tool) as
// an object record in memory, and a new element read back from one into Chart,
// owned by Owner: what undo keeps of an element that left the chart. Restoring
// gives null when the record names no known class or a name Owner already holds.
QByteArray StoreChartElement(TCustomChart& Chart, TComponent& Element);
TComponent* RestoreChartElement(TCustomChart& Chart, TComponent& Owner, const QByteArray& Bytes);

// Replaces the chart's contents with the stream's. Before anything is touched, an
// empty stream, one of another format or one whose object stream is unreadable
// raises; afterwards a failed read leaves what was read so far, with automatic
// repainting back on. ReadTrailing reads series data blocks after the chart.
void RestoreChartFromStream(TCustomChart& Chart, QIODevice& Stream, bool ReadTrailing = false,
                            const TReadErrorHook& Hook = {});
void RestoreChartFromFile(TCustomChart& Chart, const QString& FileName,
                          const TReadErrorHook& Hook = {});

// Classes an application document may carry after the chart besides series
// sources: the database layer adds its connections, data sets and links.
void AddDocumentSourceClass(const TClassInfo& Base);

// An application document: the chart with its data, then one object stream per
// data source, read into SourceOwner; references are resolved after the last.
// The text form writes the objects one after the other.
void StoreChartDocument(TCustomChart& Chart, const std::vector<TComponent*>& DataSources,
                        QIODevice& Stream, bool TextForm = false, bool IncludeData = true);
void RestoreChartDocument(TCustomChart& Chart, TComponent& SourceOwner, QIODevice& Stream,
                          const TReadErrorHook& Hook = {});

// The components of Owner that documents carry after the chart, in order.
std::vector<TComponent*> DocumentSources(const TComponent& Owner);

// Position unchanged.
bool IsChartStream(QIODevice& Stream);
// The class the stream's chart names (empty when it names none readable).
QString StoredChartClass(QIODevice& Stream);
bool IsBinaryChartStream(QIODevice& Stream);
// From the current positions to the end of the input.
void ChartStreamToBinary(QIODevice& Input, QIODevice& Output);
void ChartStreamToText(QIODevice& Input, QIODevice& Output);
// Replaces the text form in Stream by the XML form.
void ChartTextToXML(QIODevice& Stream, bool WithHeader);
QByteArray ChartTextToXML(const QByteArray& Text, bool WithHeader);

// Frees the chart's series (one without an owner is only taken out of the chart).
void FreeChartSeries(TCustomAxisPanel& Chart);

QString WithChartExtension(const QString& FileName);

} // namespace plotiva
