/*
 * Adapts a Qt QPrinter to the chart's printer interface, either as a platform printer picked by
 * name or index or as a PDF writer set up by ToPdf. A PDF is painted into a temporary file next to
 * the target name, which BeginDoc opens and only EndDoc renames onto the target; Abort and a
 * failed paint start delete it. Calls go BeginDoc, then NewPage as needed, then EndDoc or Abort.
 * FPrinting records that a document is open, and the destructor aborts one left open.
 */
#include "print/QtPrinter.h"

#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plotiva {

namespace {

// Every missing-printer failure raises this one message.
[[noreturn]] void RaiseNoPrinter() {
  throw EKelError(MsgText(TMsg::NoPrinter));
}

} // namespace

// HighResolution makes the device work at the printer's own resolution instead of the screen's.
TQtPrinter::TQtPrinter() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TQtPrinter::~TQtPrinter() {
  // A document still open here is aborted, so a PDF's temporary file is removed instead of left on
  // disk.
  if (FPrinting) Abort();
}

std::unique_ptr<TQtPrinter> TQtPrinter::ToPdf(const QString& FileName, const QPageSize& Paper,
                                              int Dpi) {
  auto Result = std::make_unique<TQtPrinter>();
  QPrinter& P = *Result->FPrinter;
  P.setOutputFormat(QPrinter::PdfFormat);
  // The resolution sets the device pixels per inch; on A4 at 300 dpi with no margins, PageWidth
  // comes to about 2480 pixels.
  P.setResolution(Dpi);
  P.setFullPage(true);
  P.setPageLayout(QPageLayout(Paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  // A non-empty FPdfTarget is what every other method tests to treat this printer as a PDF
  // printer.
  Result->FPdfTarget = FileName;
  return Result;
}

std::unique_ptr<TQtPrinter> TQtPrinter::Named(const QString& Name) {
  // An unknown name yields a null info, which raises before any printer object is made.
  const QPrinterInfo Info = QPrinterInfo::printerInfo(Name);
  if (Info.isNull()) RaiseNoPrinter();
  auto Result = std::make_unique<TQtPrinter>();
  Result->FPrinter->setPrinterName(Name);
  return Result;
}

QStringList TQtPrinter::Printers() const {
  // A PDF printer lists a single entry, which is why its index is 0.
  if (IsPdf()) return {QStringLiteral("PDF")};
  return QPrinterInfo::availablePrinterNames();
}

int TQtPrinter::PrinterIndex() const {
  if (IsPdf()) return 0;
  // indexOf gives -1 when the current name is not installed, which matches the interface's value
  // for none.
  return int(Printers().indexOf(FPrinter->printerName()));
}

void TQtPrinter::SetPrinterIndex(int Value) {
  const QStringList Names = Printers();
  // The list is fetched once so the bounds check and the chosen name use the same snapshot;
  // out-of-range indices and PDF printers change nothing.
  if (IsPdf() || Value < 0 || Value >= Names.size()) return;
  FPrinter->setPrinterName(Names[Value]);
}

TPrinterOrientation TQtPrinter::Orientation() const {
  return FPrinter->pageLayout().orientation() == QPageLayout::Landscape
             ? TPrinterOrientation::poLandscape
             : TPrinterOrientation::poPortrait;
}

void TQtPrinter::SetOrientation(TPrinterOrientation Value) {
  FPrinter->setPageOrientation(Value == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
}

void TQtPrinter::CheckPrinter() const {
  // A PDF device counts as present even when no platform printer exists.
  if (!IsPdf() && !FPrinter->isValid()) RaiseNoPrinter();
}

int TQtPrinter::PageWidth() const {
  CheckPrinter();
  return FPrinter->width();
}

int TQtPrinter::PageHeight() const {
  CheckPrinter();
  return FPrinter->height();
}

int TQtPrinter::DpiX() const {
  return FPrinter->logicalDpiX();
}

int TQtPrinter::DpiY() const {
  return FPrinter->logicalDpiY();
}

void TQtPrinter::BeginDoc() {
  CheckPrinter();
  if (IsPdf()) {
    // The document is written beside its name and moved there when it is complete.
    QTemporaryFile Aside(QFileInfo(FPdfTarget).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    // The temporary name is the target's absolute path plus six random characters, so the later
    // rename stays within one directory.
    if (!Aside.open())
      throw EKelError(FormatMsg(TMsg::CannotWriteFile, {FPdfTarget, Aside.errorString()}));
    // The file must outlive this local object: QPrinter writes to it by name, and EndDoc renames
    // it.
    Aside.setAutoRemove(false);
    FPrinter->setOutputFileName(Aside.fileName());
  }
  FCanvas.SetDevice(FPrinter.get());
  // If painting cannot start, the device is detached and a PDF's temporary file deleted, so a
  // failed BeginDoc leaves no document open.
  if (!FCanvas.BeginPaint()) {
    FCanvas.SetDevice(nullptr);
    if (IsPdf()) QFile::remove(FPrinter->outputFileName());
    throw EKelError(MsgText(TMsg::NoPrinter));
  }
  // Set only after painting started, so EndDoc and Abort do nothing after a failed start.
  FPrinting = true;
}

void TQtPrinter::NewPage() {
  if (FPrinting) FPrinter->newPage();
}

void TQtPrinter::EndDoc() {
  if (!FPrinting) return;
  // Cleared before the rename so that a failing rename still leaves the printer closed.
  FPrinting = false;
  FCanvas.SetDevice(nullptr); // ends the painter: the document is complete
  if (!IsPdf()) return;
  const QString Aside = FPrinter->outputFileName();
  if (std::rename(QFile::encodeName(Aside).constData(),
                  QFile::encodeName(FPdfTarget).constData())) {
    // errno is read before QFile::remove can overwrite it.
    const QString Cause = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(Aside);
    throw EKelError(FormatMsg(TMsg::CannotWriteFile, {FPdfTarget, Cause}));
  }
}

void TQtPrinter::Abort() {
  if (!FPrinting) return;
  FPrinting = false;
  // The job is cancelled before the painter is released.
  FPrinter->abort();
  FCanvas.SetDevice(nullptr);
  if (IsPdf()) QFile::remove(FPrinter->outputFileName());
}

QString TQtPrinter::Title() const {
  return FPrinter->docName();
}

void TQtPrinter::SetTitle(const QString& Value) {
  FPrinter->setDocName(Value);
}

} // namespace plotiva
