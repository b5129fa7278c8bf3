/*
 * Exports chart series values as delimited text, as XML, or as an HTML table. TSeriesData chooses
 * the series to export: one given series, or else every series of the chart. Each WriteText first
 * calls Prepare, which sets FList and FFlags for the header and row builders. It then builds rows
 * and hands them in pieces to an ITextSink. TStringSink collects the pieces for AsString and the
 * clipboard, while TEncodingSink encodes them and writes them to a stream in blocks. The text
 * format switches to a byte-buffer path (TAsciiRows) when every row is ASCII. Each format picks
 * its default file encoding from whether all of its texts fit the code page.
 */
#include "io/DataExport.h"

#include "core/CodePage.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Properties.h"
#include "core/SaveFile.h"
#include "engine/AxisPanel.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "engine/SeriesData.h"
#include "engine/SeriesTypes.h"
#include "io/ObjectStream.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

namespace plotiva {

namespace {

// Every format ends its lines with CR LF.
const QLatin1StringView LineEnd("\r\n");
// Rows are handed on in pieces of about this many characters, and written in
// blocks of about this many bytes.
constexpr qsizetype PieceSize = 1 << 15;
// 1 << 15 is 32768 characters per piece; 1 << 20 is 1048576 bytes per block.
constexpr qsizetype BlockSize = 1 << 20;

// Collects the pieces into one string.
class TStringSink : public ITextSink {
public:
  void Write(QStringView Text) override { Result += Text; }
  // Bytes are read as Latin-1, which matches ASCII for the ASCII rows this is given.
  void WriteAscii(QByteArrayView Text) override { Result += QLatin1StringView(Text); }
  QString Result;
};

// Encodes the pieces and writes the bytes as they come.
class TEncodingSink : public ITextSink {
public:
  TEncodingSink(QIODevice& Stream, TKelTextEncoding Encoding, TUnencodable Unencodable)
      : FWriter(Stream), FEncoder(Encoding, Unencodable) {
    // The buffer starts with the byte order mark, so the mark goes out ahead of the first block.
    FBytes = FEncoder.ByteOrderMark();
  }
  void Write(QStringView Text) override {
    FEncoder.Encode(Text, FBytes);
    // Bytes pile up until a block reaches BlockSize, so one block can exceed it by the size of the
    // last encoded piece.
    if (FBytes.size() >= BlockSize) Flush();
  }
  void WriteAscii(QByteArrayView Text) override {
    FEncoder.EncodeAscii(Text, FBytes);
    if (FBytes.size() >= BlockSize) Flush();
  }
  // Must follow the last Write: the encoder adds any bytes it still holds, the last partial block
  // is written, and the writer is flushed. Without this, the tail stays in FBytes.
  void Finish() {
    FEncoder.Finish(FBytes);
    Flush();
    FWriter.Flush();
  }

private:
  void Flush() {
    FWriter.Write(FBytes.constData(), std::size_t(FBytes.size()));
    FBytes.resize(0); // keeps the block for the next one
  }
  TStreamWriter FWriter;
  TTextEncoder FEncoder;
  QByteArray FBytes;
};

QString Caption(TMsg Id) {
  return MsgText(Id);
}

} // namespace

// Rows of ASCII characters built in a fixed buffer and handed to the sink a piece
// at a time: millions of short items without a growing string.
class TAsciiRows {
public:
  // Narrows the decimal separator to one byte. AsciiRows takes this path only when the separator
  // is below 0x80.
  explicit TAsciiRows(ITextSink& Sink)
      : FSink(Sink), FDecimal(char(KelFormatSettings().DecimalSeparator.unicode())) {}
  // Not copyable, because a copy would share the sink while holding its own unflushed bytes.
  TAsciiRows(const TAsciiRows&) = delete;
  TAsciiRows& operator=(const TAsciiRows&) = delete;

  void Put(char C) {
    Reserve(1);
    FBuffer[FUsed++] = C;
  }
  // Copies in slices: Reserve(1) flushes a full buffer, then as much as fits is copied. 40000
  // bytes into an empty buffer go as 32768, a flush, then 7232.
  void Put(QByteArrayView Text) {
    while (!Text.isEmpty()) {
      Reserve(1);
      const qsizetype Fits = std::min(Text.size(), qsizetype(sizeof FBuffer) - FUsed);
      std::memcpy(FBuffer + FUsed, Text.data(), std::size_t(Fits));
      FUsed += Fits;
      Text = Text.sliced(Fits);
    }
  }
  void PutInteger(int Value) {
    // The longest int text, "-2147483648", is 11 characters, so 12 bytes of room suffice. FUsed
    // becomes the offset of the end pointer that to_chars returns.
    Reserve(12);
    FUsed = std::to_chars(FBuffer + FUsed, std::end(FBuffer), Value).ptr - FBuffer;
  }
  // The general number form (the decimal separator is ASCII: see AsciiValues).
  void PutNumber(double Value) {
    // Reserves KelFloatTextRoom bytes, then advances by the count KelFloatChars reports.
    Reserve(KelFloatTextRoom);
    FUsed += KelFloatChars(FBuffer + FUsed, Value, FDecimal);
  }
  // Hands on what the buffer holds.
  void Flush() {
    // The sink gets a view of the buffer, which is reused right after, so it has to take the bytes
    // before returning.
    FSink.WriteAscii(QByteArrayView(FBuffer, FUsed));
    FUsed = 0;
  }

private:
  // Flushes the whole buffer when Size more bytes would not fit; Size must not exceed the buffer.
  void Reserve(qsizetype Size) {
    if (FUsed + Size > qsizetype(sizeof FBuffer)) Flush();
  }
  ITextSink& FSink;
  const char FDecimal;
  qsizetype FUsed = 0;
  char FBuffer[PieceSize];
};

namespace {

// Rows go into a string, or into ASCII rows when they hold ASCII characters only.
void AppendChar(QString& Out, char16_t C) { Out += QChar(C); }
// The TAsciiRows overloads narrow characters to single bytes. This holds because labels and
// date-times, the only quoted texts, are excluded from the ASCII path, so colour codes and numbers
// are all that remain.
void AppendChar(TAsciiRows& Out, char16_t C) { Out.Put(char(C)); }
void AppendText(QString& Out, const QString& Text) { Out += Text; }
void AppendText(TAsciiRows& Out, const QString& Text) { Out.Put(Text.toLatin1()); }
void AppendIndex(QString& Out, int Index) { Out += QString::number(Index); }
void AppendIndex(TAsciiRows& Out, int Index) { Out.PutInteger(Index); }

// The value lists after the X and Y lists, in the series' order.
template <class F> void ForFurtherLists(const TChartSeries& S, F&& Visit) {
  // Starts at position 2; a series with only two lists visits nothing.
  for (int i = 2; i < S.ValuesList().Count(); ++i)
    Visit(S.ValuesList()[i]);
}

// Code points outside the XML 1.0 character ranges, which AppendEscaped drops.
bool AllowedInXml(char32_t C) {
  return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) ||
         (C >= 0xE000 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0x10FFFF);
}

bool AsciiLetter(QChar C) {
  return C.unicode() < 0x80 && C.isLetter();
}

// A value list's name as an attribute name: every character but ASCII letters,
// digits, '_', '-' and '.' becomes '_' (a name has no character references, so it
// must survive any encoding), and a name starts with a letter or '_'.
void AppendXmlName(QString& Out, const QString& Name) {
  // "2nd value" becomes "_2nd_value", and an empty name becomes "_".
  if (Name.isEmpty() || !(AsciiLetter(Name.front()) || Name.front() == u'_')) Out += u'_';
  for (const QChar C : Name)
    Out += AsciiLetter(C) || C.isDigit() || C == u'_' || C == u'-' || C == u'.' ? C : QChar(u'_');
}

void AppendAttribute(QString& Out, const QString& Name, QStringView Value) {
  Out += u' ';
  AppendXmlName(Out, Name);
  Out += QLatin1StringView("=\"");
  AppendEscaped(Out, Value, true);
  Out += u'"';
}

// Cells are td by default; header rows pass th.
void AppendCell(QString& Out, QStringView Text, QLatin1StringView Tag = QLatin1StringView("td")) {
  Out += u'<';
  Out += Tag;
  Out += u'>';
  AppendEscaped(Out, Text, false);
  Out += QLatin1StringView("</");
  Out += Tag;
  Out += u'>';
}

} // namespace

// Valid surrogate pairs are copied as they are; lone surrogates and characters XML does not allow
// are dropped. The characters & < > " become entities, while the apostrophe is kept as is because
// attributes are written in double quotes.
void AppendEscaped(QString& Out, QStringView Text, bool Attribute) {
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar C = Text[i];
    if (C.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      Out += C;
      Out += Text[++i];
      continue;
    }
    if (C.isSurrogate() || !AllowedInXml(C.unicode())) continue;
    switch (C.unicode()) {
    case u'&':
      Out += QLatin1StringView("&amp;");
      break;
    case u'<':
      Out += QLatin1StringView("&lt;");
      break;
    case u'>':
      Out += QLatin1StringView("&gt;");
      break;
    case u'"':
      Out += QLatin1StringView("&quot;");
      break;
    case u'\t':
    case u'\n':
    case u'\r':
      // In attributes, tab, LF and CR become references such as "&#9;", because XML attribute
      // normalization would otherwise turn them into spaces. In element text they are kept raw.
      if (Attribute)
        Out += QStringLiteral("&#%1;").arg(C.unicode());
      else
        Out += C;
      break;
    default:
      Out += C;
    }
  }
}

// Writes the low byte first, as #RRGGBB in lowercase hex, so an RGB value of 0x0000FF gives
// "#ff0000". clAutoColor gives "#000000".
QString ColorText(std::int32_t Color) {
  const TColor RGB = Color == clAutoColor ? 0 : ColorToRGB(Color);
  return QStringLiteral("#%1%2%3")
      .arg(RGB & 0xFF, 2, 16, QChar(u'0'))
      .arg((RGB >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((RGB >> 16) & 0xFF, 2, 16, QChar(u'0'));
}

// ---- TKelExportData ----------------------------------------------------------------------

const TClassInfo& TKelExportData::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelExportData>("TKelExportData", &TPersistent::StaticClassInfo()).Build();
  return Info;
}

// Encodes the whole AsString text as teUnicode in one piece; TSeriesData overrides this with a
// streaming writer.
void TKelExportData::SaveToStream(QIODevice& Stream) {
  TStreamWriter Writer(Stream);
  const QByteArray Bytes = EncodeText(AsString(), TKelTextEncoding::teUnicode);
  Writer.Write(Bytes.constData(), std::size_t(Bytes.size()));
  Writer.Flush();
}

void TKelExportData::SaveToFile(const QString& FileName) {
  SaveFile(FileName, [this](QIODevice& Device) { SaveToStream(Device); });
}

void TKelExportData::CopyToClipboard() {
  QGuiApplication::clipboard()->setText(AsString());
}

// ---- TSeriesData -------------------------------------------------------------------------

const TClassInfo& TSeriesData::StaticClassInfo() {
  using D = TSeriesData;
  // IncludeHeader defaults to true only for XML exporters, matching the SetIncludeHeader(true) in
  // their constructor.
  static const TClassInfo Info =
      TClassBuilder<D>("TSeriesData", &TKelExportData::StaticClassInfo())
          .Boolean("IncludeHeader", &D::IncludeHeader, &D::SetIncludeHeader, false)
          .DefaultFrom(
              [](const D& Data) { return Data.InheritsFrom(TSeriesDataXML::StaticClassInfo()); })
          .Boolean("IncludeIndex", &D::IncludeIndex, &D::SetIncludeIndex, false)
          .Boolean("IncludeLabels", &D::IncludeLabels, &D::SetIncludeLabels, true)
          .Boolean("IncludeColors", &D::IncludeColors, &D::SetIncludeColors, false)
          .Boolean("UseSeriesFormat", &D::UseSeriesFormat, &D::SetUseSeriesFormat, false)
          .String("ValueFormat", &D::ValueFormat, &D::SetValueFormat)
          .Build();
  return Info;
}

TSeriesData::TSeriesData(TCustomAxisPanel* AChart, TChartSeries* ASeries)
    : FChart(AChart), FSeries(ASeries) {}

// A set series wins; otherwise every chart series is used. With neither, the list is empty and
// RowCount is 0.
std::vector<TChartSeries*> TSeriesData::ExportedSeries() const {
  if (FSeries) return {FSeries};
  if (!FChart) return {};
  return std::vector<TChartSeries*>(FChart->SeriesList().begin(), FChart->SeriesList().end());
}

// The longest series sets the row count, so with counts 3 and 5 there are 5 rows, and rows past a
// shorter series get empty fields.
int TSeriesData::RowCount() const {
  int Rows = 0;
  for (const TChartSeries* S : ExportedSeries())
    Rows = std::max(Rows, S->Count());
  return Rows;
}

// FFlags come from the set series or from the first chart series that has points, and one flag set
// governs the header and rows of every series. With no such series, FFlags is 0.
void TSeriesData::Prepare() {
  FList = ExportedSeries();
  const TChartSeries* Source = FSeries;
  if (!Source && FChart)
    for (const TChartSeries* S : FChart->SeriesList())
      if (S->Count() > 0) {
        Source = S;
        break;
      }
  FFlags = Source ? SeriesFlags(Source) : 0;
}

std::uint8_t TSeriesData::SeriesFlags(const TChartSeries* ASeries) const {
  std::uint8_t Flags = SeriesDataFlags(*ASeries);
  // Labels and colours are dropped when switched off, even if the series has them.
  if (!FIncludeLabels) Flags &= std::uint8_t(~tfLabel);
  if (!FIncludeColors) Flags &= std::uint8_t(~tfColor);
  return Flags;
}

// An empty pattern means the general float text.
const QString& TSeriesData::Pattern(const TChartSeries* ASeries) const {
  return FUseSeriesFormat && ASeries ? ASeries->ValueFormat() : FValueFormat;
}

QString TSeriesData::ValueToString(const TChartSeries* ASeries, double Value) const {
  QString Text;
  AppendValue(Text, ASeries, Value);
  return Text;
}

void TSeriesData::AppendValue(QString& Out, const TChartSeries* S, double Value) const {
  const QString& Pattern = this->Pattern(S);
  if (Pattern.isEmpty())
    KelAppendFloatText(Out, Value);
  else
    Out += KelFormatFloat(Pattern, Value);
}

// A non-empty pattern is written as UTF-8. AsciiValues rules patterns out, so the ASCII path only
// takes PutNumber.
void TSeriesData::AppendValue(TAsciiRows& Out, const TChartSeries* S, double Value) const {
  if (Pattern(S).isEmpty())
    Out.PutNumber(Value);
  else
    Out.Put(KelFormatFloat(Pattern(S), Value).toUtf8());
}

// False when the decimal separator is not ASCII, when any exported series has a pattern, or when
// any value list holds date-times.
bool TSeriesData::AsciiValues() const {
  if (KelFormatSettings().DecimalSeparator.unicode() >= 0x80) return false;
  for (const TChartSeries* S : ExportedSeries()) {
    if (!Pattern(S).isEmpty()) return false;
    for (const auto& List : S->ValuesList())
      if (List->DateTime()) return false;
  }
  return true;
}

TColor TSeriesData::PointColor(const TChartSeries& S, int Index) {
  const auto* Colors = S.Colors();
  // clAutoColor when there is no colour list or the index lies beyond it.
  return Colors && Index < int(Colors->size()) ? (*Colors)[std::size_t(Index)] : clAutoColor;
}

QString TSeriesData::Label(const TChartSeries& S, int Index) const {
  return Index < S.Labels().Count() ? S.Labels().Label(Index) : QString();
}

QString TSeriesData::AsString() {
  TStringSink Sink;
  WriteText(Sink);
  return Sink.Result;
}

void TSeriesData::SaveToStream(QIODevice& Stream) {
  // An explicit FileEncoding wins over the format's default, and Finish writes the buffered tail.
  TEncodingSink Sink(Stream, FileEncoding.value_or(DefaultEncoding()), Unencodable());
  WriteText(Sink);
  Sink.Finish();
}

TKelTextEncoding TSeriesData::DefaultEncoding() const {
  return TKelTextEncoding::teDefault;
}

// Joins every fixed text that can appear in the output and tests it once. Labels are tested one by
// one and stop at the first misfit, and date and time settings count only when some list holds
// date-times.
bool TSeriesData::FitsCodePageText() const {
  const TKelFormatSettings& Settings = KelFormatSettings();
  QString Texts = Caption(TMsg::DataCaptionIndex) + Caption(TMsg::DataCaptionText) +
                  Caption(TMsg::DataCaptionColors) + FValueFormat + Settings.DecimalSeparator +
                  QString(Settings.ThousandSeparator);
  bool DateTimes = false;
  for (const TChartSeries* S : ExportedSeries()) {
    Texts += SeriesTitle(*S) + GallerySeriesName(*S) + S->ValueFormat();
    for (const auto& List : S->ValuesList()) {
      Texts += List->Name();
      DateTimes = DateTimes || List->DateTime();
    }
    for (int i = 0; i < S->Labels().Count(); ++i)
      if (!FitsCodePage(S->Labels().Label(i))) return false;
  }
  if (DateTimes) {
    Texts += QString(Settings.DateSeparator) + Settings.TimeSeparator + Settings.ShortDateFormat +
             Settings.LongTimeFormat + Settings.TimeAMString + Settings.TimePMString;
    for (const auto& Names : {Settings.ShortMonthNames, Settings.LongMonthNames})
      for (const QString& Name : Names)
        Texts += Name;
  }
  return FitsCodePage(Texts);
}

// ---- TSeriesDataText ---------------------------------------------------------------------

namespace {

// TextDelimiter: one character, held as its code.
TPropInfo DelimiterProperty() {
  TPropInfo Info;
  Info.Name = QStringLiteral("TextDelimiter");
  Info.Kind = TPropKind::Char;
  Info.Default = TPropValue(std::int64_t(u'\t'));
  Info.Get = [](const TPersistent& O) {
    return TPropValue(std::int64_t(static_cast<const TSeriesDataText&>(O).TextDelimiter()));
  };
  Info.Set = [](TPersistent& O, const TPropValue& V) {
    // Rejects a value that is not an integer, or that lies outside 0 to 0xFFFF, with
    // InvalidPropertyValue.
    const auto* Code = std::get_if<std::int64_t>(&V);
    if (!Code || *Code < 0 || *Code > 0xFFFF) throw EKelError(MsgText(TMsg::InvalidPropertyValue));
    static_cast<TSeriesDataText&>(O).SetTextDelimiter(char16_t(*Code));
  };
  return Info;
}

} // namespace

const TClassInfo& TSeriesDataText::StaticClassInfo() {
  using D = TSeriesDataText;
  static const TClassInfo Info =
      TClassBuilder<D>("TSeriesDataText", &TSeriesData::StaticClassInfo())
          .Add(DelimiterProperty())
          .String("TextQuotes", &D::TextQuotes, &D::SetTextQuotes)
          .Build();
  return Info;
}

TSeriesDataText::TSeriesDataText(TCustomAxisPanel* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries) {}

template <class Row> void TSeriesDataText::AppendQuoted(Row& Out, const QString& Text) const {
  // With empty TextQuotes the text goes out bare.
  AppendText(Out, FTextQuotes);
  AppendText(Out, Text);
  AppendText(Out, FTextQuotes);
}

// Column order must match AppendRowTo: index, label, colour, then for each series its
// not-mandatory list, its mandatory list, and any further lists. A two-list series is headed by
// its title instead of its mandatory list's name.
QString TSeriesDataText::HeaderLine() const {
  QStringList Items;
  const auto Quoted = [this](const QString& Text) { return FTextQuotes + Text + FTextQuotes; };
  if (IncludeIndex()) Items << Quoted(Caption(TMsg::DataCaptionIndex));
  if (FFlags & tfLabel) Items << Quoted(Caption(TMsg::DataCaptionText));
  if (FFlags & tfColor) Items << Quoted(Caption(TMsg::DataCaptionColors));
  for (const TChartSeries* S : FList) {
    if (FFlags & tfNoMandatory) Items << Quoted(S->NotMandatoryValueList().Name());
    if (S->ValuesList().Count() == 2) {
      Items << Quoted(SeriesTitle(*S));
    } else {
      Items << Quoted(S->MandatoryValueList().Name());
      ForFurtherLists(*S, [&](const TChartValueList& List) { Items << Quoted(List.Name()); });
    }
  }
  return Items.join(QChar(FTextDelimiter));
}

void TSeriesDataText::AppendRow(int Index, QString& Row) {
  AppendRowTo(Index, Row);
}

template <class Row> void TSeriesDataText::AppendRowTo(int Index, Row& Out) const {
  // Next writes the delimiter before each field except the first, so empty fields keep their
  // column. With the index shown, a tab delimiter and values 4 and 7, row 2 is "2", tab, "4", tab,
  // "7".
  bool Empty = true;
  const auto Next = [&] {
    if (!Empty) AppendChar(Out, FTextDelimiter);
    Empty = false;
  };
  const std::vector<TChartSeries*>& List = FList;
  if (IncludeIndex()) {
    Next();
    AppendIndex(Out, Index);
  }
  if (FFlags & tfLabel) {
    Next();
    QString Text;
    for (const TChartSeries* S : List)
      if (Index < S->Count() && !(Text = Label(*S, Index)).isEmpty()) break;
    if (!Text.isEmpty()) AppendQuoted(Out, Text);
  }
  if (FFlags & tfColor) {
    Next();
    const TChartSeries* First = List.empty() ? nullptr : List.front();
    // Only the first series supplies the colour.
    AppendText(Out, ColorText(First && Index < First->Count() ? PointColor(*First, Index)
                                                              : clAutoColor));
  }
  for (const TChartSeries* S : List) {
    const bool Exists = Index < S->Count();
    const auto AppendListValue = [&](const TChartValueList& Values) {
      Next();
      const std::span<const double> Data = Values.Values(); // unchecked: millions of rows
      // A point past the series' count, or past the list's data, leaves an empty field.
      if (!Exists || std::size_t(Index) >= Data.size()) return;
      const double Value = Data[std::size_t(Index)];
      if (Values.DateTime())
        AppendQuoted(Out, KelFormatDateTime(QString(), Value));
      else
        AppendValue(Out, S, Value);
    };
    if (FFlags & tfNoMandatory) AppendListValue(S->NotMandatoryValueList());
    AppendListValue(S->MandatoryValueList());
    ForFurtherLists(*S, AppendListValue);
  }
}

// Rows of numbers (and colours) without labels are ASCII through and through.
bool TSeriesDataText::AsciiRows() const {
  // Labels are excluded because they are free text; the delimiter and every value must be ASCII.
  return !(FFlags & tfLabel) && FTextDelimiter < 0x80 && AsciiValues();
}

void TSeriesDataText::WriteText(ITextSink& Sink) {
  Prepare();
  QString Text;
  // Both paths end with one more CR LF, which leaves a blank line after the last row.
  if (IncludeHeader()) Text += HeaderLine() + LineEnd;
  const int Rows = RowCount();
  if (AsciiRows()) {
    // Straight into bytes: no string to encode again.
    Sink.Write(Text);
    TAsciiRows Bytes(Sink);
    for (int i = 0; i < Rows; ++i) {
      AppendRowTo(i, Bytes);
      Bytes.Put("\r\n");
    }
    Bytes.Put("\r\n");
    Bytes.Flush();
    return;
  }
  for (int i = 0; i < Rows; ++i) {
    AppendRowTo(i, Text);
    Text += LineEnd;
    // Text is handed on each time it reaches PieceSize characters, so memory stays bounded
    // whatever the row count.
    if (Text.size() >= PieceSize) {
      Sink.Write(Text);
      Text.resize(0);
    }
  }
  Text += LineEnd;
  Sink.Write(Text);
}

TKelTextEncoding TSeriesDataText::DefaultEncoding() const {
  // UTF-8 when any text, the quotes or the delimiter fall outside the code page.
  return FitsCodePageText() && FitsCodePage(FTextQuotes + QChar(FTextDelimiter))
             ? TKelTextEncoding::teDefault
             : TKelTextEncoding::teUTF8;
}

// ---- TSeriesDataXML ----------------------------------------------------------------------

const TClassInfo& TSeriesDataXML::StaticClassInfo() {
  using D = TSeriesDataXML;
  static const TClassInfo Info = TClassBuilder<D>("TSeriesDataXML", &TSeriesData::StaticClassInfo())
                                     .String("Encoding", &D::Encoding, &D::SetEncoding)
                                     .Build();
  return Info;
}

TSeriesDataXML::TSeriesDataXML(TCustomAxisPanel* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries), FEncoding(DefaultXmlEncoding()) {
  SetIncludeHeader(true);
}

QString TSeriesDataXML::DefaultXmlEncoding() {
  // A Japanese locale gets shift_jis; every other locale gets UTF-16.
  return QLocale().language() == QLocale::Japanese ? QStringLiteral("shift_jis")
                                                   : QStringLiteral("UTF-16");
}

// The name for the declaration: FileEncoding's XML name, or else FEncoding when it is empty or
// known, or else UTF-8's name. An empty result leaves out the encoding attribute.
QString TSeriesDataXML::DeclaredEncoding() const {
  if (FileEncoding) return XmlEncodingName(*FileEncoding);
  if (FEncoding.isEmpty() || XmlEncodingOfName(FEncoding)) return FEncoding;
  return XmlEncodingName(TKelTextEncoding::teUTF8);
}

TKelTextEncoding TSeriesDataXML::DefaultEncoding() const {
  // An unknown FEncoding gives UTF-8 bytes, matching the UTF-8 that DeclaredEncoding then
  // declares.
  return XmlEncodingOfName(FEncoding).value_or(TKelTextEncoding::teUTF8);
}

void TSeriesDataXML::AppendPoint(QString& Line, const TChartSeries& S, int Index) const {
  Line += QLatin1StringView("<point ");
  if (IncludeIndex()) Line += QStringLiteral("index=\"%1\"").arg(Index);
  if (FFlags & tfLabel) AppendAttribute(Line, QStringLiteral("text"), Label(S, Index));
  if (FFlags & tfColor)
    AppendAttribute(Line, QStringLiteral("color"), ColorText(PointColor(S, Index)));
  QString Value;
  const auto AppendList = [&](const TChartValueList& List) {
    Value.resize(0);
    AppendValue(Value, &S, List.Value(Index));
    AppendAttribute(Line, List.Name(), Value);
  };
  if (FFlags & tfNoMandatory) AppendList(S.NotMandatoryValueList());
  // A null point keeps only its not-mandatory value.
  if (!S.IsNull(Index)) {
    AppendList(S.MandatoryValueList());
    ForFurtherLists(S, AppendList);
  }
  Line += QLatin1StringView("/>\r\n");
}

// Line carries whatever the caller has already written, such as the header. It is handed on every
// PieceSize characters, and what is left stays in Line for the caller's last Write.
void TSeriesDataXML::WriteSeries(ITextSink& Sink, const TChartSeries& S, QString& Line) {
  Line += QLatin1StringView("<series");
  AppendAttribute(Line, QStringLiteral("title"), SeriesTitle(S));
  AppendAttribute(Line, QStringLiteral("type"), GallerySeriesName(S));
  AppendAttribute(Line, QStringLiteral("color"), ColorText(S.SeriesColor()));
  Line += QStringLiteral(">\r\n<points count=\"%1\">\r\n").arg(S.Count());
  for (int i = 0; i < S.Count(); ++i) {
    AppendPoint(Line, S, i);
    if (Line.size() >= PieceSize) {
      Sink.Write(Line);
      Line.resize(0);
    }
  }
  Line += QLatin1StringView("</points>\r\n</series>\r\n\r\n");
}

// A set series is written without a <chart> wrapper; several series are wrapped in one.
void TSeriesDataXML::WriteText(ITextSink& Sink) {
  Prepare();
  QString Text;
  if (IncludeHeader()) {
    const QString Declared = DeclaredEncoding();
    Text += QLatin1StringView("<?xml version=\"1.0\"");
    if (!Declared.isEmpty()) AppendAttribute(Text, QStringLiteral("encoding"), Declared);
    Text += QLatin1StringView("?>\r\n");
  }
  if (TChartSeries* One = Series()) {
    WriteSeries(Sink, *One, Text);
  } else {
    Text += QLatin1StringView("<chart>\r\n");
    for (TChartSeries* S : FList) {
      // Flags are worked out again for each series, replacing the single set from Prepare, because
      // series can differ in labels and colours.
      FFlags = SeriesFlags(S);
      WriteSeries(Sink, *S, Text);
    }
    Text += QLatin1StringView("</chart>");
  }
  Sink.Write(Text);
}

// ---- TSeriesDataHTML ---------------------------------------------------------------------

const TClassInfo& TSeriesDataHTML::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSeriesDataHTML>("TSeriesDataHTML", &TSeriesData::StaticClassInfo()).Build();
  return Info;
}

TSeriesDataHTML::TSeriesDataHTML(TCustomAxisPanel* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries) {}

// A series gets a label column when labels are on and either FirstSeriesLabels is off or it is the
// chart's first series. With FirstSeriesLabels on and no chart, no series gets one.
bool TSeriesDataHTML::HasLabelColumn(const TChartSeries& S) const {
  if (!(FFlags & tfLabel)) return false;
  return !FirstSeriesLabels || (Chart() && Chart()->SeriesList().IndexOf(&S) == 0);
}

// Columns must follow AppendRow's order for each series.
QString TSeriesDataHTML::HeaderRow() const {
  QString Row = QStringLiteral("<tr>");
  const QLatin1StringView Th("th");
  if (IncludeIndex()) AppendCell(Row, Caption(TMsg::DataCaptionIndex), Th);
  for (const TChartSeries* S : FList) {
    if (HasLabelColumn(*S)) AppendCell(Row, Caption(TMsg::DataCaptionText), Th);
    if (FFlags & tfColor) AppendCell(Row, Caption(TMsg::DataCaptionColors), Th);
    if (FFlags & tfNoMandatory) AppendCell(Row, S->NotMandatoryValueList().Name(), Th);
    if (S->ValuesList().Count() == 2) {
      AppendCell(Row, SeriesTitle(*S), Th);
    } else {
      AppendCell(Row, S->MandatoryValueList().Name(), Th);
      ForFurtherLists(*S, [&](const TChartValueList& List) { AppendCell(Row, List.Name(), Th); });
    }
  }
  return Row + QStringLiteral("</tr>");
}

void TSeriesDataHTML::AppendRow(int Index, QString& Row) {
  Row += QLatin1StringView("<tr>");
  if (IncludeIndex()) AppendCell(Row, QString::number(Index));
  QString Value;
  for (const TChartSeries* S : FList) {
    // Cells past a series' count stay empty, so every row keeps the header's column count.
    const bool Exists = Index < S->Count();
    const auto ValueCell = [&](const TChartValueList& List) {
      Value.resize(0);
      if (Exists) AppendValue(Value, S, List.Value(Index));
      AppendCell(Row, Value);
    };
    if (HasLabelColumn(*S)) AppendCell(Row, Exists ? Label(*S, Index) : QString());
    if (FFlags & tfColor) AppendCell(Row, Exists ? ColorText(PointColor(*S, Index)) : QString());
    if (FFlags & tfNoMandatory) ValueCell(S->NotMandatoryValueList());
    ValueCell(S->MandatoryValueList());
    ForFurtherLists(*S, ValueCell);
  }
  Row += QLatin1StringView("</tr>");
}

// Unlike the text form, no blank line follows the last row; rows are handed on every PieceSize
// characters.
void TSeriesDataHTML::WriteText(ITextSink& Sink) {
  Prepare();
  QString Text = QStringLiteral("<table border=\"1\">\r\n");
  if (IncludeHeader()) Text += HeaderRow() + LineEnd;
  for (int i = 0, Rows = RowCount(); i < Rows; ++i) {
    AppendRow(i, Text);
    Text += LineEnd;
    if (Text.size() >= PieceSize) {
      Sink.Write(Text);
      Text.resize(0);
    }
  }
  Text += QLatin1StringView("</table>");
  Sink.Write(Text);
}

TKelTextEncoding TSeriesDataHTML::DefaultEncoding() const {
  return FitsCodePageText() ? TKelTextEncoding::teDefault : TKelTextEncoding::teUTF8;
}

} // namespace plotiva
