// Printing a chart: the print rectangle from margins in percent of the page, margins
// that follow the chart's proportions, the logical scaling that keeps fonts and pens
// in proportion at any detail, and printing one page, a page range or a part of a page.
#pragma once

#include "core/Types.h"
#include "print/Printer.h"

#include <QSize>

namespace plotiva {

class TCustomKelPanel;
class TCustomAxisPanel;
class TDeviceContext;

// The page size in printer pixels, or the screen's size without a printer (or when
// asking the printer fails).
QSize PrintPageSize(IKelPrinter* Printer);

// Margins (left, top, right, bottom, percent) that give the chart's longer side 70
// percent of the matching page side and the other side the chart's proportions.
// A chart without width or height keeps its margins; results stay within 0..49.
TRect CalcProportionalMargins(const TCustomKelPanel& Panel, IKelPrinter* Printer);
// The rectangle of the page (printer pixels) inside the margins; proportional margins
// are computed first when the chart asks for them.
TRect ChartPrintRect(TCustomKelPanel& Panel, IKelPrinter* Printer);

// The logical size the chart draws in for the device rectangle Rect, from ChartRect
// and the chart's PrintResolution (100 or more counts as 99). Rect's coordinates are
// scaled to logical units. False (nothing to draw) for an empty Rect.
struct TMetaBounds {
  int ViewWidth = 0, ViewHeight = 0, WinWidth = 0, WinHeight = 0;
};
bool CalcMetaBounds(const TCustomKelPanel& Panel, TRect& Rect, const TRect& ChartRect,
                    TMetaBounds& Bounds);

// Draws the chart into Rect of Canvas (device pixels) without starting a document.
void PrintPartialCanvas(TCustomKelPanel& Panel, TDeviceContext& Canvas, const TRect& Rect);
// The same on the printer's current page.
void PrintPartial(TCustomKelPanel& Panel, IKelPrinter& Printer, const TRect& Rect);
// One page with the chart in Rect. Errors abort the job and pass on; automatic
// repaint comes back in every case.
void PrintRect(TCustomKelPanel& Panel, IKelPrinter* Printer, const TRect& Rect);
// One page inside the margins.
void Print(TCustomKelPanel& Panel, IKelPrinter* Printer);
// One page in the given orientation; the printer's orientation is restored afterwards.
void PrintOrientation(TCustomKelPanel& Panel, IKelPrinter* Printer,
                      TPrinterOrientation Orientation);
void PrintPortrait(TCustomKelPanel& Panel, IKelPrinter* Printer);
void PrintLandscape(TCustomKelPanel& Panel, IKelPrinter* Printer);
// Pages FromPage..ToPage of the chart's paging, one sheet each (0 for FromPage: 1,
// 0 for ToPage: the last). Both are kept within 1..NumPages; FromPage above ToPage
// prints nothing. The current page comes back afterwards.
void PrintPages(TCustomAxisPanel& Chart, IKelPrinter* Printer, int FromPage = 0, int ToPage = 0);

} // namespace plotiva
