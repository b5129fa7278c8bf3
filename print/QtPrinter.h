// The platform printer: a named printer, or a PDF file written beside its final name
// and moved there only when the document ended well.
#pragma once

#include "canvas/DeviceContext.h"
#include "print/Printer.h"

#include <QPageSize>
#include <memory>

class QPrinter;

namespace plotiva {

class TQtPrinter : public IKelPrinter {
public:
  // The system's default printer (none when no printer is installed).
  TQtPrinter();
  ~TQtPrinter() override;
  // Prints to a PDF file on Paper at Dpi, no margins.
  static std::unique_ptr<TQtPrinter> ToPdf(const QString& FileName, const QPageSize& Paper,
                                           int Dpi);
  // Prints on the installed printer of that name; raises when there is none.
  static std::unique_ptr<TQtPrinter> Named(const QString& Name);

  QStringList Printers() const override;
  int PrinterIndex() const override;
  void SetPrinterIndex(int Value) override;
  TPrinterOrientation Orientation() const override;
  void SetOrientation(TPrinterOrientation Value) override;
  int PageWidth() const override;
  int PageHeight() const override;
  int DpiX() const override;
  int DpiY() const override;
  TDeviceContext& Canvas() override { return FCanvas; }
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return FPrinting; }
  QString Title() const override;
  void SetTitle(const QString& Value) override;
  QPrinter& Device() const { return *FPrinter; }

private:
  bool IsPdf() const { return !FPdfTarget.isEmpty(); }
  void CheckPrinter() const;

  std::unique_ptr<QPrinter> FPrinter;
  TDeviceContext FCanvas;
  QString FPdfTarget; // the final file name of a PDF document
  bool FPrinting = false;
};

} // namespace plotiva
