// Sources that fill a series from a file or a web address: the file/address base
// and the delimited text source with its automatic column detection.
#pragma once

#include "core/CodePage.h"
#include "core/Component.h"
#include "core/Progress.h"
#include "engine/SeriesSource.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;

namespace plotiva {

// Reads its series' points from FileName, a file path or an address (IsURL).
class TKelSeriesSourceFile : public TKelSeriesSource {
  KEL_CLASS_INFO()
public:
  using TKelSeriesSource::TKelSeriesSource;

  const QString& FileName() const { return FFileName; }
  // A different name closes the source first.
  void SetFileName(const QString& Value);

  // Opens the file (a failure raises the file's error) and reads it.
  void LoadFromFile(const QString& AFileName);
  // Downloads the address into memory and reads it; a failure raises "Error code:
  // %d downloading Series data from URL: %s" with the address and the reason.
  void LoadFromURL(const QString& AURL);
  virtual void LoadFromStream(QIODevice& AStream) {}

protected:
  void Load() override;

private:
  QString FFileName;
};

// A number of a data source's text: in the user's locale, else with "." as the
// decimal mark (documents written elsewhere); EConvertError "'%s' is not a valid
// floating point value" otherwise.
double ReadSourceNumber(const QString& Text);

enum class TKelFieldType { tftNumber, tftDateTime, tftText, tftNone };

// One column of a text source: where it is and which value list it fills.
class TSeriesTextField : public TCollectionItem {
  KEL_CLASS_INFO()
public:
  explicit TSeriesTextField(TCollection* Collection) : TCollectionItem(Collection) {}

  int FieldIndex() const { return FFieldIndex; }
  // 1-based; 0 or less raises "SeriesText: Field index should be greater than zero.".
  void SetFieldIndex(int Value);
  const QString& FieldName() const { return FFieldName; }
  void SetFieldName(const QString& Value) { FFieldName = Value; }

  // Turns the column's text into the value (which starts at 0).
  std::function<void(TSeriesTextField& Sender, const QString& Text, double& Value)> OnGetValue;
  // What the last load took the column for.
  TKelFieldType FieldType = TKelFieldType::tftNumber;

private:
  int FFieldIndex = 1;
  QString FFieldName;
};

// Lines of text as one buffer, read in order: a file of millions of lines is
// split without a string, or even an entry, per line. A file's bytes in UTF-8 or
// the code page are kept as they are and read in place (lines and fields are
// found at ASCII breaks and separators, which both encodings write as bytes);
// only the pieces that are needed as text are decoded.
class TTextLines {
public:
  // Lines end at LF or CR LF; a text without any LF splits at CR. A last line
  // break ends the last line and starts none.
  void SetText(QString Text);
  // The contents of a file of unknown make (see FileBytesMake), the first
  // KnownAscii bytes known to be ASCII.
  void SetFileBytes(QByteArray Bytes, qsizetype KnownAscii = 0);
  void SetLines(const QStringList& Lines);
  QStringList Lines() const;
  QString WholeText() const;
  bool IsEmpty() const { return IsBytes() ? FBytes.isEmpty() : FText.isEmpty(); }
  // Line Index, found from the start (for the first few lines); none past the end.
  std::optional<QString> Line(int Index) const;
  bool IsSingleLine() const { return !IsEmpty() && !Line(1); }
  // Held as 8-bit bytes: lines come as QLatin1StringView over them, else as
  // QStringView.
  bool IsBytes() const { return FInBytes; }
  // Held as bytes that are all ASCII.
  bool IsAscii() const { return FInBytes && FAscii; }
  // A stretch of the held text: positions of whole lines, End excluded.
  struct TRange {
    qsizetype Start = 0, End = 0;
  };
  // The text from line First on, cut at line starts into at most Count ranges of
  // about equal size, in order.
  std::vector<TRange> LineRanges(int First, int Count) const;
  // Calls Visit with each line of Range, in order.
  template <class F> void ForEach(TRange Range, F&& Visit) const {
    if (IsBytes())
      ForEachIn(QLatin1StringView(FBytes), Range, Visit);
    else
      ForEachIn(QStringView(FText), Range, Visit);
  }
  // ForEach for text held as bytes, offering each line first to Take, which gets
  // the bytes from the line's start to the range's end, reads the line itself
  // and returns where the next line starts, or -1 to leave the line to Visit.
  template <class T, class F> void ForEachTaking(TRange Range, T&& Take, F&& Visit) const {
    const QLatin1StringView Text(FBytes);
    TProgressTicker Ticker(Range.End - Range.Start);
    for (qsizetype Start = Range.Start; Start < Range.End;) {
      Ticker.Step(Start - Range.Start);
      const qsizetype Next = Take(Text.sliced(Start, Range.End - Start));
      if (Next > 0) {
        Start += Next;
        continue;
      }
      const qsizetype End = LineEnd(Text, Start);
      Visit(Slice(Text, Start, End));
      Start = End + 1;
    }
  }
  // The character lines end with (before any LF the CR of a CR LF).
  char16_t Break() const { return FBreak; }
  // The length of the line break at Text[At]: 0 at the end of Text, -1 when no
  // break starts there.
  qsizetype BreakLength(QLatin1StringView Text, qsizetype At) const {
    if (At == Text.size()) return 0;
    const char16_t C = Text[At].unicode();
    if (C == FBreak) return 1;
    const bool CrLf = FBreak == u'\n' && C == u'\r' && At + 1 < Text.size() && Text[At + 1] == u'\n';
    return CrLf ? 2 : -1;
  }
  // The text of a piece of a line ForEach gave.
  static QString String(QStringView Piece) { return Piece.toString(); }
  QString String(QLatin1StringView Piece) const;
  qsizetype Size() const { return IsBytes() ? FBytes.size() : FText.size(); }
  // A guess of the line count of Range, for reserving room.
  static qsizetype SizeHint(TRange Range) { return (Range.End - Range.Start) / 16 + 1; }

private:
  template <class View, class F> void ForEachIn(View Text, TRange Range, F& Visit) const {
    TProgressTicker Ticker(Range.End - Range.Start);
    for (qsizetype Start = Range.Start; Start < Range.End;) {
      Ticker.Step(Start - Range.Start);
      const qsizetype End = LineEnd(Text, Start);
      Visit(Slice(Text, Start, End));
      Start = End + 1;
    }
  }
  // Where line Index starts (the text's size past the last line).
  template <class View> qsizetype LineStart(View Text, int Index) const {
    qsizetype Start = 0;
    for (int i = 0; i < Index && Start < Text.size(); ++i) Start = LineEnd(Text, Start) + 1;
    return std::min(Start, Text.size());
  }
  // The position of the break that ends the line starting at Start (the text's
  // size for a last line without one).
  qsizetype LineEnd(QStringView Text, qsizetype Start) const;
  qsizetype LineEnd(QLatin1StringView Text, qsizetype Start) const;
  // The line from Start to its break at End, without the CR of a CR LF.
  template <class View> View Slice(View Text, qsizetype Start, qsizetype End) const {
    const bool Cr = FBreak == u'\n' && End > Start && Text[End - 1].unicode() == u'\r';
    return Text.sliced(Start, End - Start - (Cr ? 1 : 0));
  }
  void FindBreak();
  QString FText;
  QByteArray FBytes;
  bool FInBytes = false;
  bool FAscii = false;
  TFileEncoding FEncoding = TFileEncoding::Utf8; // of FBytes
  char16_t FBreak = u'\n';
};

// Fills its series from delimited text: a file or address, the string list of
// another component (DataSource) or its own Text. Automatic finds the separator,
// the header and the columns itself; otherwise Fields and FieldSeparator say.
class TSeriesTextSource : public TKelSeriesSourceFile {
  KEL_CLASS_INFO()
public:
  explicit TSeriesTextSource(TComponent* AOwner = nullptr);
  ~TSeriesTextSource() override;

  bool Automatic() const { return FAutomatic; }
  // A change reloads an active source.
  void SetAutomatic(bool Value);
  TComponent* DataSource() const { return FDataSource.Get(); }
  // A component without any string-list property raises "No valid DataSource: %s";
  // a valid change reloads an active source.
  void SetDataSource(TComponent* Value);
  TCollection& Fields() const { return *FFields; }
  const QString& FieldSeparator() const { return FFieldSeparator; }
  void SetFieldSeparator(const QString& Value) { FFieldSeparator = Value; }
  int HeaderLines() const { return FHeaderLines; }
  void SetHeaderLines(int Value) { FHeaderLines = std::max(0, Value); }
  QStringList Text() const { return FText.Lines(); }
  void SetText(const QStringList& Value) { FText.SetLines(Value); }

  // Adds a field for column AIndex and turns automatic detection off.
  TSeriesTextField& AddField(const QString& AName, int AIndex);
  // Turns what automatic detection finds in Text into Fields (only the columns it
  // would load), with the separator and the header lines fixed where given, and
  // reloads an active source with them.
  void FixFields(const std::optional<QString>& Separator, std::optional<int> HeaderLines);
  // Reads the whole stream from its start into Text and loads it.
  void LoadFromStream(QIODevice& AStream) override;
  void LoadFromStrings(const QStringList& AStrings);

  QString Description() const override;

protected:
  void Load() override;
  void Loaded() override;

private:
  struct TFieldColumn;
  struct TBinding;
  class TRowBuffer;
  void LoadLines(const TTextLines& Lines);
  // Reads the ranges of the text into Rows, the later ones on further threads.
  void ReadRanges(const TTextLines& Lines, const std::vector<TTextLines::TRange>& Ranges,
                  const std::vector<TBinding>& Bindings, const QString& Separator,
                  TRowBuffer& Rows) const;
  void ReadRows(const TTextLines& Lines, TTextLines::TRange Range, const std::vector<TBinding>& Bindings,
                const QString& Separator, TRowBuffer& Rows) const;
  // The value list of each column up to the last bound one (-1 for none) when
  // every bound column holds plain numbers (no labels, dates or handlers); empty
  // otherwise.
  static std::vector<int> PlainNumberColumns(const std::vector<TBinding>& Bindings);
  std::vector<TFieldColumn> DetectFields(const TTextLines& Lines, QString& Separator,
                                       const std::optional<QString>& FixedSeparator = {},
                                       std::optional<int> FixedHeader = {});
  std::vector<TBinding> Bind(const std::vector<TFieldColumn>& Columns) const;
  bool LoadSingleLine(const TTextLines& Lines);

  bool FAutomatic = true;
  TComponentRef<TComponent> FDataSource;
  std::unique_ptr<TCollection> FFields;
  QString FFieldSeparator = QStringLiteral(",");
  int FHeaderLines = 0;
  TTextLines FText;
};

} // namespace plotiva
