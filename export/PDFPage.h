// The one-page PDF 1.4 document of a chart: the page object that writes the
// information dictionary, the content stream, fonts, pictures, resources, page
// tree, page, catalog, cross-reference table and trailer; and the PDF export
// format that fills it through a PDF canvas.
#pragma once

#include "export/ExportFormat.h"
#include "export/PDFCanvas.h"

#include <QDateTime>
#include <functional>

namespace plotiva {

class TKelPDFPage {
public:
  TKelPDFPage(int Width, int Height) : FPageWidth(Width), FPageHeight(Height) {}

  TPDFChartObject& ChartObject() { return FChartObject; }
  int PageWidth() const { return FPageWidth; }
  int PageHeight() const { return FPageHeight; }
  // The time written as /CreationDate; the local clock unless replaced.
  std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

  // The whole document, lines ending in CR LF.
  QByteArray Document();

private:
  // Starts object number IObjCount + 1 at the current offset.
  int BeginObject(QByteArray& Out);
  void EndObject(QByteArray& Out);

  int IObjCount = 0;
  int CatalogNum = 0;
  int ParentNum = 0;
  int ResourceNum = 0;
  std::vector<qsizetype> OffsetList;
  qsizetype XRefPos = 0;
  int FPageWidth, FPageHeight;
  TPDFChartObject FChartObject;
};

class TPDFExportFormat : public TKelExportFormat {
public:
  static QString ClassName() { return QStringLiteral("TPDFExportFormat"); }
  QString Description() const override { return QStringLiteral("as &PDF"); }
  QString FileExtension() const override { return QStringLiteral("pdf"); }
  QString FileFilter() const override { return QStringLiteral("PDF files (*.pdf)|*.pdf"); }
  void SaveToStream(QIODevice& Stream) override;
  // The document under the PDF type, for programs that take it.
  void DoCopyToClipboard() override;
  // The document at the format's size; Clock replaces the page's when given.
  QByteArray Document(std::function<QDateTime()> Clock = {});
};

} // namespace plotiva
