// Extra values an element stores in chart files beside its published properties
// (identifiers, bit sets, lists of names or indexes, binary blocks). The chart
// file reader and writer call these hooks by name.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace plotiva {

class TPersistent;

// A list of integers ("PrintMargins").
using TDefinedIntegers = std::vector<std::int64_t>;
using TDefinedValue = std::variant<std::int64_t, QString, QStringList, bool, TDefinedIntegers>;

// The value tags a hand-written collection or list is made of.
inline constexpr std::uint8_t DefinedEndTag = 0;
inline constexpr std::uint8_t DefinedListTag = 1;
inline constexpr std::uint8_t DefinedCollectionTag = 14;

// Where a hook writes the bytes of a binary value, or a hand-written collection.
class IDefinedWriter {
public:
  virtual ~IDefinedWriter() = default;
  virtual void WriteBytes(const void* Data, std::size_t Size) = 0;
  // One value tag (list, end of list, collection).
  virtual void WriteTag(std::uint8_t Tag) = 0;
  // A property record: its name, then the value.
  virtual void WriteStringProperty(const QString& Name, const QString& Value) = 0;
  // The records of Object's published and defined properties (no end marker).
  virtual void WriteProperties(const TPersistent& Object) = 0;
};

// Where a hook reads them back. Every read is bounded by the value's own bytes
// and raises "Stream read error" past them.
class IDefinedReader {
public:
  virtual ~IDefinedReader() = default;
  virtual void ReadBytes(void* Data, std::size_t Size) = 0;
  virtual std::uint64_t BytesLeft() const = 0;
  virtual std::uint8_t ReadTag() = 0;
  virtual std::uint8_t PeekTag() = 0;
  // A property record named Name holding a string.
  virtual QString ReadStringProperty(const QString& Name) = 0;
  // Property records into Object up to and including the end marker.
  virtual void ReadProperties(TPersistent& Object) = 0;
  // Passes over property records up to and including the end marker.
  virtual void SkipProperties() = 0;
};

// A value the hook writes and reads itself: a binary block (Size tells its byte
// count before writing, or 0 when the writer should measure it) or, with
// Collection set, a hand-written collection.
struct TDefinedStream {
  bool Collection = false;
  std::function<std::uint64_t()> Size;
  std::function<void(IDefinedWriter&)> Write;
  std::function<void(IDefinedReader&)> Read;
};

struct TDefinedProperty {
  QString Name;
  // Written only when this holds.
  std::function<bool()> HasData;
  std::function<TDefinedValue()> Write;
  // Values from files are untrusted: a reader ignores a value of the wrong kind.
  std::function<void(const TDefinedValue&)> Read;
  // Set instead of Write and Read for binary blocks and hand-written collections.
  TDefinedStream Stream;
};

// A hook named like a published collection replaces it in files: its items are
// of several classes, which the hook names.
using TDefinedProperties = std::vector<TDefinedProperty>;

// The hook named Name (ignoring case), or null.
inline const TDefinedProperty* FindDefinedProperty(const TDefinedProperties& Props,
                                                   const QString& Name) {
  for (const TDefinedProperty& P : Props)
    if (P.Name.compare(Name, Qt::CaseInsensitive) == 0) return &P;
  return nullptr;
}

} // namespace plotiva
