// A printer that records what is asked of it: pages, documents, titles.
#pragma once

#include "canvas/DeviceContext.h"
#include "print/Printer.h"

#include <utility>

namespace plotiva::test {

// Records the calls on a page of 4800 x 6600 dots at 600 dpi (8 x 11 inches) and holds the
// orientation, title and printing flag in memory.
class TFakePrinter : public IKelPrinter {
public:
  explicit TFakePrinter(int Width = 4800, int Height = 6600, int DpiX = 600, int DpiY = 600)
      : FWidth(Width), FHeight(Height), FDpiX(DpiX), FDpiY(DpiY) {}

  // Clearing the list makes PrinterIndex return -1, which is how a test models having no printer.
  QStringList Names{QStringLiteral("Fake printer")};
  // "begin", "page", "end", "abort" in the order asked.
  QStringList Log;

  QStringList Printers() const override { return Names; }
  // FIndex is not checked against Names; only an empty list changes the answer.
  int PrinterIndex() const override { return Names.isEmpty() ? -1 : FIndex; }
  void SetPrinterIndex(int Value) override { FIndex = Value; }
  TPrinterOrientation Orientation() const override { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value) override { FOrientation = Value; }
  // Width and height swap with the orientation, while the DPI values stay as given.
  int PageWidth() const override { return Landscape() ? FHeight : FWidth; }
  int PageHeight() const override { return Landscape() ? FWidth : FHeight; }
  int DpiX() const override { return FDpiX; }
  int DpiY() const override { return FDpiY; }
  TDeviceContext& Canvas() override { return FCanvas; }
  // BeginDoc sets the printing flag, and both EndDoc and Abort clear it, so Printing shows whether
  // a job is still open.
  void BeginDoc() override {
    Log << QStringLiteral("begin");
    FPrinting = true;
  }
  // A new page is only logged; the canvas is not reset between pages.
  void NewPage() override { Log << QStringLiteral("page"); }
  void EndDoc() override {
    Log << QStringLiteral("end");
    FPrinting = false;
  }
  void Abort() override {
    Log << QStringLiteral("abort");
    FPrinting = false;
  }
  bool Printing() const override { return FPrinting; }
  QString Title() const override { return FTitle; }
  void SetTitle(const QString& Value) override { FTitle = Value; }

private:
  bool Landscape() const { return FOrientation == TPrinterOrientation::poLandscape; }
  int FWidth, FHeight, FDpiX, FDpiY;
  int FIndex = 0;
  TPrinterOrientation FOrientation = TPrinterOrientation::poPortrait;
  TDeviceContext FCanvas; // measures text, draws nothing
  bool FPrinting = false;
  QString FTitle;
};

} // namespace plotiva::test
