// The points of a series, or of every series of a chart, as delimited text, XML, an
// HTML table or a spreadsheet. Outputs are produced row by row: a file never holds
// the whole text in memory.
#pragma once

#include "core/Component.h"
#include "io/TextEncoding.h"

#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace plotiva {

class TAsciiRows;
class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;

// Takes an export's text piece by piece.
class ITextSink {
public:
  virtual ~ITextSink() = default;
  virtual void Write(QStringView Text) = 0;
  // A piece of ASCII characters as bytes.
  virtual void WriteAscii(QByteArrayView Text) { Write(QString::fromLatin1(Text)); }
};

class TKelExportData : public TPersistent {
  KEL_CLASS_INFO()
public:
  // Unset: each exporter's own choice (see SaveToStream).
  std::optional<TKelTextEncoding> FileEncoding;

  virtual QString AsString() = 0;
  // The UTF-16LE mark and the text in UTF-16LE.
  virtual void SaveToStream(QIODevice& Stream);
  // Through an atomic save: a failure leaves the previous file as it was.
  void SaveToFile(const QString& FileName);
  void CopyToClipboard();
};

class TSeriesData : public TKelExportData {
  KEL_CLASS_INFO()
public:
  TSeriesData(TCustomAxisPanel* AChart, TChartSeries* ASeries);

  TCustomAxisPanel* Chart() const { return FChart; }
  void SetChart(TCustomAxisPanel* Value) { FChart = Value; }
  TChartSeries* Series() const { return FSeries; }
  void SetSeries(TChartSeries* Value) { FSeries = Value; }

  bool IncludeIndex() const { return FIncludeIndex; }
  void SetIncludeIndex(bool Value) { FIncludeIndex = Value; }
  bool IncludeHeader() const { return FIncludeHeader; }
  void SetIncludeHeader(bool Value) { FIncludeHeader = Value; }
  bool IncludeLabels() const { return FIncludeLabels; }
  void SetIncludeLabels(bool Value) { FIncludeLabels = Value; }
  bool IncludeColors() const { return FIncludeColors; }
  void SetIncludeColors(bool Value) { FIncludeColors = Value; }
  bool UseSeriesFormat() const { return FUseSeriesFormat; }
  void SetUseSeriesFormat(bool Value) { FUseSeriesFormat = Value; }
  const QString& ValueFormat() const { return FValueFormat; }
  void SetValueFormat(const QString& Value) { FValueFormat = Value; }

  // The whole text (the file's, before encoding).
  QString AsString() override;
  // The text in FileEncoding with its byte-order mark; unset, in the encoding
  // DefaultEncoding chooses.
  void SaveToStream(QIODevice& Stream) override;
  // A value as the export writes it: the series' format (UseSeriesFormat) or the
  // exporter's, else the general form.
  QString ValueToString(const TChartSeries* ASeries, double Value) const;

protected:
  // Computes the flags of Series (or the chart's first series with points).
  virtual void Prepare();
  // A series' data flags as chart files compute them, less what the options leave out.
  virtual std::uint8_t SeriesFlags(const TChartSeries* ASeries) const;
  // Appends the text of one row; nothing in the base class.
  virtual void AppendRow(int Index, QString& Row) {}
  // The whole text in pieces.
  virtual void WriteText(ITextSink& Sink) {}
  // The encoding of SaveToStream when FileEncoding is unset.
  virtual TKelTextEncoding DefaultEncoding() const;
  // What a character FileEncoding cannot hold becomes.
  virtual TUnencodable Unencodable() const { return TUnencodable::QuestionMark; }

  // Series exported: Series alone, or the chart's in list order.
  std::vector<TChartSeries*> ExportedSeries() const;
  // The largest point count among them.
  int RowCount() const;
  // Every text the output may hold fits the 8-bit code page (an output that does
  // not is written as UTF-8 rather than losing characters).
  bool FitsCodePageText() const;
  // The number pattern in force for the series (empty: the general form).
  const QString& Pattern(const TChartSeries* ASeries) const;
  // Appends the value as ValueToString writes it (as bytes: see AsciiValues).
  void AppendValue(QString& Out, const TChartSeries* ASeries, double Value) const;
  void AppendValue(TAsciiRows& Out, const TChartSeries* ASeries, double Value) const;
  // Every value of the exported series is written in ASCII: no pattern is in
  // force, no list holds date-times and the decimal separator is ASCII.
  bool AsciiValues() const;
  QString Label(const TChartSeries& S, int Index) const;
  // The point's own colour (the automatic colour when it has none).
  static std::int32_t PointColor(const TChartSeries& S, int Index);

  std::uint8_t FFlags = 0;
  // ExportedSeries as Prepare found them.
  std::vector<TChartSeries*> FList;

private:
  TCustomAxisPanel* FChart = nullptr;
  TChartSeries* FSeries = nullptr;
  bool FIncludeIndex = false;
  bool FIncludeHeader = false;
  bool FIncludeLabels = true;
  bool FIncludeColors = false;
  bool FUseSeriesFormat = false;
  QString FValueFormat;
};

class TSeriesDataText : public TSeriesData {
  KEL_CLASS_INFO()
public:
  TSeriesDataText(TCustomAxisPanel* AChart, TChartSeries* ASeries);

  char16_t TextDelimiter() const { return FTextDelimiter; }
  void SetTextDelimiter(char16_t Value) { FTextDelimiter = Value; }
  const QString& TextQuotes() const { return FTextQuotes; }
  void SetTextQuotes(const QString& Value) { FTextQuotes = Value; }

protected:
  void AppendRow(int Index, QString& Row) override;
  void WriteText(ITextSink& Sink) override;
  TKelTextEncoding DefaultEncoding() const override;

private:
  QString HeaderLine() const;
  // A row into a string, or into ASCII rows when it is all ASCII (AsciiRows).
  template <class Row> void AppendRowTo(int Index, Row& Out) const;
  bool AsciiRows() const;
  template <class Row> void AppendQuoted(Row& Out, const QString& Text) const;

  char16_t FTextDelimiter = u'\t';
  QString FTextQuotes;
};

class TSeriesDataXML : public TSeriesData {
  KEL_CLASS_INFO()
public:
  TSeriesDataXML(TCustomAxisPanel* AChart, TChartSeries* ASeries);

  const QString& Encoding() const { return FEncoding; }
  void SetEncoding(const QString& Value) { FEncoding = Value; }
  // "shift_jis" for a Japanese user interface, else "UTF-16".
  static QString DefaultXmlEncoding();
  // The encoding the declaration names: a set FileEncoding's, else Encoding when it
  // is one the writer knows (empty stays empty), else "UTF-8".
  QString DeclaredEncoding() const;

protected:
  void WriteText(ITextSink& Sink) override;
  TKelTextEncoding DefaultEncoding() const override;
  TUnencodable Unencodable() const override { return TUnencodable::CharacterReference; }

private:
  void WriteSeries(ITextSink& Sink, const TChartSeries& S, QString& Line);
  void AppendPoint(QString& Line, const TChartSeries& S, int Index) const;

  QString FEncoding;
};

class TSeriesDataHTML : public TSeriesData {
  KEL_CLASS_INFO()
public:
  TSeriesDataHTML(TCustomAxisPanel* AChart, TChartSeries* ASeries);

  // Only the chart's first series gets a label column.
  bool FirstSeriesLabels = false;

protected:
  void AppendRow(int Index, QString& Row) override;
  void WriteText(ITextSink& Sink) override;
  TKelTextEncoding DefaultEncoding() const override;
  TUnencodable Unencodable() const override { return TUnencodable::CharacterReference; }

private:
  bool HasLabelColumn(const TChartSeries& S) const;
  QString HeaderRow() const;
};

// Text for markup: '&', '<', '>' and '"' as references, characters XML does not
// allow left out; in attributes also tabs and line breaks as references, so that
// they survive reading back.
void AppendEscaped(QString& Out, QStringView Text, bool Attribute);
// "#rrggbb" of a colour, system colours resolved; the automatic colour is black.
QString ColorText(std::int32_t Color);

} // namespace plotiva
