// The printer a chart prints on: the platform's printers or a PDF file behind one
// interface, so printing logic runs against a fake in tests.
#pragma once

#include <QString>
#include <QStringList>

namespace plotiva {

class TDeviceContext;

enum class TPrinterOrientation { poPortrait, poLandscape };

class IKelPrinter {
public:
  virtual ~IKelPrinter() = default;

  virtual QStringList Printers() const = 0;
  // -1 when there is none.
  virtual int PrinterIndex() const = 0;
  virtual void SetPrinterIndex(int Value) = 0;
  bool HasPrinter() const { return !Printers().isEmpty(); }

  virtual TPrinterOrientation Orientation() const = 0;
  virtual void SetOrientation(TPrinterOrientation Value) = 0;
  // The printable page in device pixels; raise "There is no printer to print on"
  // without a printer.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // Device pixels per inch.
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;

  // The page's drawing surface while a document is open.
  virtual TDeviceContext& Canvas() = 0;
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  virtual void Abort() = 0;
  // A document is open.
  virtual bool Printing() const = 0;
  virtual QString Title() const = 0;
  virtual void SetTitle(const QString& Value) = 0;
};

} // namespace plotiva
