// The XML source: fills one series, or creates every series of a chart, from a
// document laid out as the XML data export writes it (series, points, point).
#pragma once

#include "core/Types.h"
#include "io/TextSource.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

namespace plotiva {

class TCustomChart;

// Reads "series" elements: with Series set, the first one (or the one titled
// SeriesNode) fills it; without, each becomes a new series of Chart.
class TKelXMLSource : public TKelSeriesSourceFile {
  KEL_CLASS_INFO()
public:
  explicit TKelXMLSource(TComponent* AOwner = nullptr);

  TCustomChart* Chart() const { return FChart.Get(); }
  void SetChart(TCustomChart* Value);
  // Text held in the source; with at least one line it is read instead of FileName.
  const QStringList& XML() const { return FXML; }
  void SetXML(const QStringList& Value) { FXML = Value; }
  // Title of the one element to load (ASCII letters in any case); empty: all.
  const QString& SeriesNode() const { return FSeriesNode; }
  void SetSeriesNode(const QString& Value);
  // Attribute of the mandatory values when the series' list names none.
  const QString& ValueSource() const { return FValueSource; }
  void SetValueSource(const QString& Value);

  // The document of the last load.
  const QDomDocument& XMLDoc() const { return FXMLDoc; }
  // Reads the document and fills the series (or the chart). Errors raise
  // EChartException "Plotiva XML: ..."; a bad number or colour EConvertError.
  void Load() override;
  void LoadFromStream(QIODevice& AStream) override;

  QString Description() const override;
  QString Editor() const override { return QStringLiteral("TXMLSourceEditor"); }

  // The titles of the document's series elements that have one, in order.
  QStringList SeriesTitles();

private:
  // The document's text from XML, the file or the address; false when there is
  // nothing to read.
  bool ReadDocument(QString& Text) const;
  void LoadText(const QString& Text);
  // The series elements Load reads, checked before anything is changed.
  std::vector<QDomElement> ElementsToLoad() const;
  void LoadSeriesElement(const QDomElement& Element);

  TComponentRef<TCustomChart> FChart;
  QStringList FXML;
  QString FSeriesNode;
  QString FValueSource;
  QDomDocument FXMLDoc;
};

// The text of an XML document's bytes: a byte-order mark or NUL bytes decide as
// XML says; otherwise the declared 8-bit encoding, and where the declaration names
// UTF-8, UTF-16 (a file written in 8-bit all the same) or nothing, UTF-8 when the
// bytes are valid UTF-8, else the code page.
QString XmlDocumentText(const QByteArray& Bytes);

// Parses Text into Document, refusing external entities and bounding entity
// expansion; errors raise "Plotiva XML: " with the parser's message, line and
// column.
void ParseXmlDocument(const QString& Text, QDomDocument& Document);

// The colour of a "#RRGGBB" text (spaces around it ignored, hex digits in either
// case); clAutoColor when it does not start with '#'; a bad pair raises EConvertError.
TColor XmlColor(const QString& Text);

} // namespace plotiva
