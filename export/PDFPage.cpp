/*
 * Serializes one chart page as a PDF 1.4 byte array, using the content stream, fonts and images
 * already collected in the page's chart object. Document writes every object through BeginObject,
 * which numbers it and records its byte offset. Object numbers therefore follow write order: info
 * 1, content 2, three per font, one per image, then resources, page tree, page and catalog.
 * Forward references are computed from the running count, so they depend on that order.
 * TPDFExportFormat first paints the panel through a PDF canvas into the chart object, then asks
 * the page for the document.
 */
#include "export/PDFPage.h"

#include "core/Exceptions.h"
#include "engine/Panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>

namespace plotiva {

namespace {

const QByteArray CrLf = "\r\n";
const QByteArray ProductName = QByteArrayLiteral("Plotiva Office " PLOTIVA_VERSION);

void Line(QByteArray& Out, const QByteArray& Text) {
  Out += Text;
  Out += CrLf;
}

QByteArray Int(qint64 Value) {
  return QByteArray::number(Value);
}

QByteArray Ref(int Object) {
  return Int(Object) + " 0 R";
}

} // namespace

// Records the offset before the header line, so the xref entry points at "N 0 obj". OffsetList[k]
// belongs to object k + 1, because numbers and pushes advance together.
int TKelPDFPage::BeginObject(QByteArray& Out) {
  OffsetList.push_back(Out.size());
  Line(Out, Int(++IObjCount) + " 0 obj");
  return IObjCount;
}

void TKelPDFPage::EndObject(QByteArray& Out) {
  Line(Out, "endobj");
}

QByteArray TKelPDFPage::Document() {
  QByteArray Out;
  // Reset on each call, so numbering and offsets restart at object 1 when Document runs again on
  // the same page.
  IObjCount = 0;
  OffsetList.clear();
  Line(Out, "%PDF-1.4");

  BeginObject(Out);
  Line(Out, "<<");
  Line(Out, "/Creator (" + ProductName + ")");
  Line(Out, "/Producer (" + ProductName + ")");
  Line(Out,
       "/CreationDate (D:" + Clock().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")");
  Line(Out, "/ModDate ()");
  Line(Out, "/Keywords ()");
  Line(Out, "/Title (TChart Export)");
  Line(Out, ">>");
  EndObject(Out);

  BeginObject(Out);
  Line(Out, "<< /Length " + Int(FChartObject.FContents.size()) + " >>");
  Line(Out, "stream");
  Out += FChartObject.FContents;
  Line(Out, "endstream");
  EndObject(Out);

  // Example: two fonts and one image give fonts 3 to 8, image 9, resources 10, page tree 11, page
  // 12, catalog 13, and an xref of 14 entries.
  auto& Fonts = FChartObject.FFontArray.Entries();
  for (size_t i = 0; i < Fonts.size(); ++i) {
    TKelPDFFontListEntry& F = Fonts[i];
    const TKelPDFFontData& D = F.FFontData;
    const QByteArray Name = PDFNameToken(F.FPDFName);
    // Kept so the resources dictionary can refer to this font object later.
    F.FObjectNumber = BeginObject(Out);
    Line(Out, "<< /Type /Font");
    Line(Out, "/Subtype /TrueType");
    Line(Out, "/BaseFont /" + Name);
    Line(Out, "/Name /F" + Int(i + 1));
    Line(Out, "/FirstChar " + Int(D.FirstChar));
    Line(Out, "/LastChar " + Int(D.LastChar));
    Line(Out, "/Encoding /WinAnsiEncoding");
    // The descriptor and the widths array are the next two objects only because they are begun
    // right after this one, in this order.
    Line(Out, "/FontDescriptor " + Ref(IObjCount + 1));
    Line(Out, "/Widths " + Ref(IObjCount + 2));
    Line(Out, ">>");
    EndObject(Out);
    BeginObject(Out);
    Line(Out, "<< /Type /FontDescriptor");
    Line(Out, "/FontName /" + Name);
    Line(Out, "/Flags 32");
    Line(Out, "/FontBBox [" + Int(D.BBox[0]) + ' ' + Int(D.BBox[3]) + ' ' + Int(D.BBox[2]) + ' ' +
                  Int(D.BBox[1]) + "]");
    Line(Out, "/CapHeight " + Int(D.CapHeight));
    Line(Out, "/Ascent " + Int(D.Ascent));
    Line(Out, "/Descent " + Int(D.Descent));
    Line(Out, "/MaxWidth " + Int(D.MaxWidth));
    Line(Out, "/AvgWidth " + Int(D.AvgWidth));
    Line(Out, "/ItalicAngle " + Int(D.ItalicAngle));
    Line(Out, "/StemV 0");
    Line(Out, ">>");
    EndObject(Out);
    BeginObject(Out);
    Out += "[";
    // One width per code from FirstChar to LastChar inclusive, indexed by the code itself. A break
    // follows codes 14, 29, 44 and so on, so lines are split by code value rather than by count.
    for (int Code = D.FirstChar; Code <= D.LastChar; ++Code) {
      Out += Int(D.Widths[Code]) + ' ';
      if (Code % 15 == 14) Out += CrLf;
    }
    Line(Out, "]");
    EndObject(Out);
  }

  auto& Images = FChartObject.FImageArray.Entries();
  for (size_t i = 0; i < Images.size(); ++i) {
    TKelPDFImageListEntry& I = Images[i];
    I.FObjectNumber = BeginObject(Out);
    Line(Out, "<< /Type /XObject");
    Line(Out, "/Subtype /Image");
    Line(Out, "/Name /Im" + Int(i + 1));
    Line(Out, "/Length " + Int(I.FData.size()));
    Line(Out, "/Width " + Int(I.FWidth));
    Line(Out, "/Height " + Int(I.FHeight));
    // One component is written as grey, four as CMYK, and any other count as RGB.
    Line(Out, I.FComponents == 1   ? "/ColorSpace /DeviceGray"
              : I.FComponents == 4 ? "/ColorSpace /DeviceCMYK"
                                   : "/ColorSpace /DeviceRGB");
    Line(Out, "/BitsPerComponent 8");
    // Adobe's CMYK JPEGs are stored inverted.
    if (I.FJPEG && I.FComponents == 4) Line(Out, "/Decode [1 0 1 0 1 0 1 0]");
    if (I.FJPEG) Line(Out, "/Filter [/DCTDecode]");
    Line(Out, ">>");
    Line(Out, "stream");
    Out += I.FData;
    // The line break after the data is outside /Length.
    Out += CrLf;
    Line(Out, "endstream");
    EndObject(Out);
  }

  ResourceNum = BeginObject(Out);
  Line(Out, "<< /ProcSet [/PDF /Text /ImageC]");
  Line(Out, "/Font << ");
  for (size_t i = 0; i < Fonts.size(); ++i)
    Line(Out, "/F" + Int(i + 1) + ' ' + Ref(Fonts[i].FObjectNumber));
  Line(Out, ">>");
  Line(Out, "/XObject << ");
  for (size_t i = 0; i < Images.size(); ++i)
    Line(Out, "/Im" + Int(i + 1) + ' ' + Ref(Images[i].FObjectNumber));
  Line(Out, ">>");
  Line(Out, ">>");
  EndObject(Out);

  ParentNum = BeginObject(Out);
  Line(Out, "<< /Type /Pages");
  // The only kid is the page object begun right after this one, hence IObjCount + 1.
  Line(Out, "/Kids [" + Ref(IObjCount + 1) + "]");
  Line(Out, "/Count 1");
  Line(Out, ">>");
  EndObject(Out);

  BeginObject(Out);
  Line(Out, "<< /Type /Page");
  Line(Out, "/Parent " + Ref(ParentNum));
  Line(Out, "/MediaBox [ 0 0 " + Int(FPageWidth) + ' ' + Int(FPageHeight) + " ]");
  // The content stream is always object 2, since only the info dictionary is written before it.
  Line(Out, "/Contents 2 0 R");
  Line(Out, "/Resources " + Ref(ResourceNum));
  Line(Out, ">>");
  EndObject(Out);

  CatalogNum = BeginObject(Out);
  Line(Out, "<< /Type /Catalog");
  Line(Out, "/Pages " + Ref(ParentNum));
  Line(Out, ">>");
  EndObject(Out);

  // Byte offset of the xref keyword, repeated after startxref so a reader can find the table.
  XRefPos = Out.size();
  Line(Out, "xref");
  // One subsection from object 0: entry 0 is the free-list head, then one in-use entry per
  // recorded offset.
  Line(Out, "0 " + Int(IObjCount + 1));
  Line(Out, "0000000000 65535 f");
  for (const qsizetype Offset : OffsetList)
    Line(Out, Int(Offset).rightJustified(10, '0') + " 00000 n");
  Line(Out, "trailer");
  Line(Out, "<< /Size " + Int(IObjCount + 1));
  Line(Out, "/Root " + Ref(CatalogNum));
  Line(Out, "/Info 1 0 R");
  Line(Out, ">>");
  Line(Out, "startxref");
  Line(Out, Int(XRefPos));
  Line(Out, "%%EOF");
  return Out;
}

// ---- TPDFExportFormat ---------------------------------------------------------------

QByteArray TPDFExportFormat::Document(std::function<QDateTime()> Clock) {
  Prepare();
  TKelPDFPage Page(Width, Height);
  // An empty Clock keeps the page's default local clock.
  if (Clock) Page.Clock = std::move(Clock);
  TPDFCanvas Canvas(Page.ChartObject());
  // Painting fills the page's chart object, so it must finish before Page.Document serializes it.
  PaintThroughCanvas(*Panel, Canvas, Width, Height);
  return Page.Document();
}

void TPDFExportFormat::SaveToStream(QIODevice& Stream) {
  WriteAllBytes(Stream, Document());
}

void TPDFExportFormat::DoCopyToClipboard() {
  auto* Data = new QMimeData; // the clipboard takes it
  Data->setData(QStringLiteral("application/pdf"), Document());
  QGuiApplication::clipboard()->setMimeData(Data);
}

} // namespace plotiva
