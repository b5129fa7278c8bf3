/*
 * Writes series data as a single worksheet of little-endian binary records. TRecordWriter wraps a
 * TStreamWriter and frames each record as a code, a payload length and the payload; the cell
 * records share a row, a column and three zero attribute bytes. SaveToStream prepares the data and
 * checks the row and column limits before anything is written. It then emits a fixed leading
 * block, a record with the row and column counts, an optional caption row, one row per point and a
 * fixed trailing block. The caption row, the value rows and ColumnCount all lay out each series'
 * columns from the same flags in the same order.
 */
#include "io/SpreadsheetExport.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Properties.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "engine/SeriesData.h"
#include "io/ObjectStream.h"

#include <QtEndian>
#include <cstring>

namespace plotiva {

namespace {

// Writes records: a 16-bit code, a 16-bit payload length and the payload, all
// little-endian.
class TRecordWriter {
public:
  explicit TRecordWriter(QIODevice& Stream) : FWriter(Stream) {}

  // The payload length is two bytes per word, so five words give a length of 10.
  void Record(std::uint16_t Code, std::initializer_list<std::uint16_t> Words) {
    Header(Code, std::uint16_t(Words.size() * 2));
    for (const std::uint16_t W : Words)
      Word(W);
  }
  void Blank(int Row, int Column) {
    // Length 7: two words for row and column plus three attribute bytes.
    Header(0x0001, 7);
    Cell(Row, Column);
  }
  void Number(int Row, int Column, double Value) {
    // Length 15: the 7 cell bytes and an 8-byte double, put into little-endian order on any host.
    Header(0x0003, 15);
    Cell(Row, Column);
    quint64 Bits;
    std::memcpy(&Bits, &Value, sizeof Bits);
    Bits = qToLittleEndian(Bits);
    FWriter.Write(&Bits, sizeof Bits);
  }
  // At most 255 characters, in the 8-bit code page.
  void Text(int Row, int Column, const QString& Text) {
    // Cut to 255 characters so that the count fits the single length byte written after the cell.
    const QByteArray Bytes = ToCodePage(Text.left(255));
    Header(0x0004, std::uint16_t(8 + Bytes.size()));
    Cell(Row, Column);
    FWriter.WriteByte(std::uint8_t(Bytes.size()));
    FWriter.Write(Bytes.constData(), std::size_t(Bytes.size()));
  }
  void Bytes(const char* Data, std::size_t Size) { FWriter.Write(Data, Size); }
  void Flush() { FWriter.Flush(); }

private:
  // Low byte first, whatever the host order.
  void Word(std::uint16_t W) {
    FWriter.WriteByte(std::uint8_t(W & 0xFF));
    FWriter.WriteByte(std::uint8_t(W >> 8));
  }
  void Header(std::uint16_t Code, std::uint16_t Length) {
    Word(Code);
    Word(Length);
  }
  // Row, column and three attribute bytes.
  void Cell(int Row, int Column) {
    Word(std::uint16_t(Row));
    Word(std::uint16_t(Column));
    FWriter.Write("\0\0\0", 3);
  }
  TStreamWriter FWriter;
};

} // namespace

const TClassInfo& TSeriesDataXLS::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSeriesDataXLS>("TSeriesDataXLS", &TSeriesData::StaticClassInfo()).Build();
  return Info;
}

TSeriesDataXLS::TSeriesDataXLS(TCustomAxisPanel* AChart, TChartSeries* ASeries)
    : TSeriesData(AChart, ASeries) {}

// An index column, then for each series one column per set flag plus every value list but the
// first. With the index, two series of two value lists each and only tfLabel set: 1 + (1+1) +
// (1+1) = 5.
int TSeriesDataXLS::ColumnCount() const {
  int Columns = IncludeIndex() ? 1 : 0;
  for (const TChartSeries* S : FList)
    Columns += bool(FFlags & tfLabel) + bool(FFlags & tfColor) + bool(FFlags & tfNoMandatory) +
               S->ValuesList().Count() - 1;
  return Columns;
}

double TSeriesDataXLS::CellValue(const TChartSeries& S, double Value) const {
  // Without a pattern, the raw value goes out.
  if (Pattern(&S).isEmpty()) return Value;
  // The value as the pattern rounds it; the pattern's grouping is not part of the
  // number, and a pattern that adds other text keeps the value as it is.
  QString Text = ValueToString(&S, Value);
  // With a comma as separator, a pattern that shows 1234.567 as 1,234.57 yields 1234.57.
  Text.remove(KelFormatSettings().ThousandSeparator);
  // Text that KelStrToFloat cannot read keeps the unrounded value.
  return KelStrToFloat(Text).value_or(Value);
}

void TSeriesDataXLS::SaveToStream(QIODevice& Stream) {
  Prepare();
  const int Header = IncludeHeader() ? 1 : 0;
  // Rows counts the caption row too, and MaxRows limits that total.
  const int Rows = RowCount() + Header;
  const int Columns = ColumnCount();
  if (Rows > MaxRows) throw EKelError(FormatMsg(TMsg::SpreadsheetTooManyRows, {MaxRows, Rows}));
  if (Columns > MaxColumns)
    throw EKelError(FormatMsg(TMsg::SpreadsheetTooManyColumns, {MaxColumns, Columns}));

  TRecordWriter W(Stream);
  // Fixed leading bytes, written raw instead of through Record.
  W.Bytes("\x09\x08\x08\x00\x00\x05\x10\x00\x00\x00\x00\x00", 12);
  // The row and column totals sit among zero words in this record.
  W.Record(0x0200, {0, std::uint16_t(Rows), 0, std::uint16_t(Columns), 0});
  if (Header) {
    int Column = 0;
    if (IncludeIndex()) W.Text(0, Column++, MsgText(TMsg::DataCaptionIndex));
    for (const TChartSeries* S : FList) {
      if (FFlags & tfLabel) W.Text(0, Column++, MsgText(TMsg::DataCaptionText));
      if (FFlags & tfColor) W.Text(0, Column++, MsgText(TMsg::DataCaptionColors));
      if (FFlags & tfNoMandatory) W.Text(0, Column++, S->NotMandatoryValueList().Name());
      W.Text(0, Column++, S->MandatoryValueList().Name());
      for (int k = 2; k < S->ValuesList().Count(); ++k)
        W.Text(0, Column++, S->ValuesList()[k].Name());
    }
  }
  for (int i = 0, Count = Rows - Header; i < Count; ++i) {
    const int Row = i + Header;
    int Column = 0;
    // The index column holds the zero-based point number, not the sheet row.
    if (IncludeIndex()) W.Number(Row, Column++, i);
    for (const TChartSeries* S : FList) {
      const int Further = S->ValuesList().Count() - 1; // the lists after the first
      // A series shorter than the longest one gets empty text and blank cells, so the later series
      // stay in their columns.
      if (i >= S->Count()) {
        if (FFlags & tfLabel) W.Text(Row, Column++, QString());
        if (FFlags & tfColor) W.Text(Row, Column++, QString());
        if (FFlags & tfNoMandatory) W.Blank(Row, Column++);
        for (int k = 0; k < Further; ++k)
          W.Blank(Row, Column++);
        continue;
      }
      if (FFlags & tfLabel) W.Text(Row, Column++, Label(*S, i));
      if (FFlags & tfColor) W.Text(Row, Column++, ColorText(PointColor(*S, i)));
      if (FFlags & tfNoMandatory)
        W.Number(Row, Column++, CellValue(*S, S->NotMandatoryValueList().Value(i)));
      // For a null point, the label, colour and not-mandatory value are still written; its
      // remaining value columns are blank.
      if (S->IsNull(i)) {
        for (int k = 0; k < Further; ++k)
          W.Blank(Row, Column++);
        continue;
      }
      W.Number(Row, Column++, CellValue(*S, S->MandatoryValueList().Value(i)));
      for (int k = 2; k < S->ValuesList().Count(); ++k)
        W.Number(Row, Column++, CellValue(*S, S->ValuesList()[k].Value(i)));
    }
  }
  // Fixed trailing bytes, then Flush before the writer goes out of scope.
  W.Bytes("\x0A\x00\x00\x00", 4);
  W.Flush();
}

} // namespace plotiva
