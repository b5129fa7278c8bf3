/*
 * Turns a chart panel into printed output. The page size comes from the printer, or from the
 * primary screen when that fails, and percent margins turn it into a device rectangle.
 * CalcMetaBounds maps that rectangle onto a logical window shrunk by the chart's print resolution,
 * so the drawing is scaled to fit. PrintPartialCanvas sets that mapping, flags the panel as
 * printing, draws, and restores the canvas even on errors. The whole-job entry points check the
 * printer, switch automatic repaint off for the job, set the title and run the drawing between
 * BeginDoc and EndDoc, aborting on any exception; PrintPages prints one sheet per chart page.
 */
#include "print/ChartPrinting.h"

#include "canvas/DeviceContext.h"
#include "core/Exceptions.h"
#include "core/Math.h"
#include "core/Messages.h"
#include "core/Progress.h"
#include "engine/AxisPanel.h"
#include "engine/PaintGuards.h"
#include "engine/Panel.h"
#include "export/PanelPicture.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace plotiva {

namespace {

QSize ScreenSize() {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  // With no primary screen a fixed 1024 by 768 size is returned, so callers still get a page shape
  // to work with.
  return Screen ? Screen->size() : QSize(1024, 768);
}

// Horizontal over vertical pixels per inch; 1 without a printer.
double PixelAspect(IKelPrinter* Printer) {
  // A non-positive vertical resolution would divide by zero or flip the sign, so it also gives 1.
  // Example: 600 by 300 dpi gives 2.
  if (!Printer || !Printer->HasPrinter() || Printer->DpiY() <= 0) return 1;
  return double(Printer->DpiX()) / Printer->DpiY();
}

IKelPrinter& CheckedPrinter(IKelPrinter* Printer) {
  // Raises the no-printer error as an EKelError; the job entry points call it before they switch
  // repaint off or change orientation or page.
  if (!Printer || !Printer->HasPrinter()) throw EKelError(MsgText(TMsg::NoPrinter));
  return *Printer;
}

// The chart's automatic repaint is off while it prints and comes back afterwards,
// with a repaint.
class TPrintJobRepaint {
public:
  explicit TPrintJobRepaint(TCustomKelPanel& Panel) : FPanel(Panel), FQuiet(std::in_place, Panel) {}
  ~TPrintJobRepaint() {
    FQuiet.reset(); // the switch first, so that the repaint happens
    FPanel.Invalidate();
  }
  TPrintJobRepaint(const TPrintJobRepaint&) = delete;
  TPrintJobRepaint& operator=(const TPrintJobRepaint&) = delete;

private:
  TCustomKelPanel& FPanel;
  // Held in an optional only so its lifetime can end inside the destructor, before Invalidate
  // runs.
  std::optional<TAutoRepaintOff> FQuiet;
};

// Runs Body inside an open document: any error aborts the job (ending it when the
// printer still prints) and passes on.
template <class F> void RunPrintJob(IKelPrinter& Printer, F&& Body) {
  // BeginDoc sits outside the try, so if opening the document fails, neither Abort nor EndDoc is
  // sent.
  Printer.BeginDoc();
  try {
    Body();
  } catch (...) {
    Printer.Abort();
    if (Printer.Printing()) Printer.EndDoc();
    throw;
  }
  Printer.EndDoc();
}

void TakeJobTitle(TCustomKelPanel& Panel, IKelPrinter& Printer) {
  // An empty panel name leaves the printer's current title in place.
  if (!Panel.Name().isEmpty()) Printer.SetTitle(Panel.Name());
}

} // namespace

QSize PrintPageSize(IKelPrinter* Printer) {
  if (Printer && Printer->HasPrinter()) {
    try {
      // Any EKelError from either query falls through to the screen size; other exception types
      // pass on to the caller.
      return QSize(Printer->PageWidth(), Printer->PageHeight());
    } catch (const EKelError&) {
      // a printer that cannot tell its page: the screen stands in
    }
  }
  return ScreenSize();
}

TRect CalcProportionalMargins(const TCustomKelPanel& Panel, IKelPrinter* Printer) {
  const TRect Own = Panel.GetRectangle();
  const double w = double(Own.Width()), h = double(Own.Height());
  const QSize Page = PrintPageSize(Printer);
  const double W = Page.width(), H = Page.height();
  // An empty side would divide by zero in the ratio or margin arithmetic, so the panel's current
  // margins come back unchanged.
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return Panel.PrintMargins;
  const double a = PixelAspect(Printer);
  auto Margin = [](double Side, double Used) {
    // Each margin is half of the unused part of the page side, in percent, kept in 0..49 so
    // opposite margins never meet. Example: side 1000, used 280: 72 percent unused, halved by
    // KelDiv to 36.
    return std::clamp(KelDiv(KelRound((Side - Used) * 100 / Side), 2), 0, 49);
  };
  if (w > h) {
    // A wide chart gets 15 percent left and right, so its width uses 70 percent of the page. Its
    // height follows the chart's ratio and the pixel aspect. Example: page 1000 by 1000, chart 500
    // by 200, a 1: height 280, top and bottom 36.
    const int M = Margin(H, 0.7 * W * (h / w) * a);
    return MakeRect(15, M, 15, M);
  }
  const int M = Margin(W, 0.7 * H * (w / h) * a);
  return MakeRect(M, 15, M, 15);
}

TRect ChartPrintRect(TCustomKelPanel& Panel, IKelPrinter* Printer) {
  // Proportional margins overwrite Panel.PrintMargins, so the panel keeps them after this call.
  if (Panel.PrintProportional()) Panel.PrintMargins = CalcProportionalMargins(Panel, Printer);
  const QSize Page = PrintPageSize(Printer);
  const double W = Page.width(), H = Page.height();
  const TRect& M = Panel.PrintMargins;
  // Right and Bottom are subtracted from the full page size. Example: page 5000 by 7000, all
  // margins 15: rectangle 750, 1050, 4250, 5950.
  return MakeRect(KelRound(M.Left * W * 0.01), KelRound(M.Top * H * 0.01),
                  int(W) - KelRound(M.Right * W * 0.01), int(H) - KelRound(M.Bottom * H * 0.01));
}

bool CalcMetaBounds(const TCustomKelPanel& Panel, TRect& Rect, const TRect& ChartRect,
                    TMetaBounds& Bounds) {
  Bounds.ViewWidth = int(Rect.Width());
  Bounds.ViewHeight = int(Rect.Height());
  if (Bounds.ViewWidth <= 0 || Bounds.ViewHeight <= 0) return false;
  // 100 percent coarser would leave nothing to draw in.
  const int Resolution = std::min(Panel.PrintResolution(), 99);
  const int CW = int(ChartRect.Width()), CH = int(ChartRect.Height());
  // The window is the chart's own size reduced by Resolution percent, so a higher resolution makes
  // each logical unit cover more device pixels. Example: chart 800 wide, resolution 50: window
  // 400.
  Bounds.WinWidth = CW - KelRound(CW * Resolution * 0.01);
  Bounds.WinHeight = CH - KelRound(CH * Resolution * 0.01);
  const double SX = double(Bounds.WinWidth) / Bounds.ViewWidth;
  const double SY = double(Bounds.WinHeight) / Bounds.ViewHeight;
  // Rect is rewritten in logical units so that clipping and drawing use the coordinates the
  // mapping produces. Example: view 4000, window 400: SX 0.1, so device left 750 becomes 75.
  Rect = MakeRect(KelRound(Rect.Left * SX), KelRound(Rect.Top * SY), KelRound(Rect.Right * SX),
                  KelRound(Rect.Bottom * SY));
  // A chart of zero size gives a zero window, which also means nothing to draw.
  return Bounds.WinWidth > 0 && Bounds.WinHeight > 0;
}

void PrintPartialCanvas(TCustomKelPanel& Panel, TDeviceContext& Canvas, const TRect& ARect) {
  // Accepts a rectangle with its corners in either order.
  TRect Rect = MakeRect(std::min(ARect.Left, ARect.Right), std::min(ARect.Top, ARect.Bottom),
                        std::max(ARect.Left, ARect.Right), std::max(ARect.Top, ARect.Bottom));
  TMetaBounds Bounds;
  if (!CalcMetaBounds(Panel, Rect, Panel.GetRectangle(), Bounds)) return;
  // Mapping and clip are saved so the canvas is left as found for anything drawn next on the same
  // page.
  const auto OldMapping = Canvas.Mapping();
  const auto OldClip = Canvas.ClipRegion();
  // Logical window first, device viewport second: the chart draws at its logical size and the
  // canvas scales that onto the device rectangle.
  Canvas.SetMapping(std::make_pair(QRect(0, 0, Bounds.WinWidth, Bounds.WinHeight),
                                   QRect(0, 0, Bounds.ViewWidth, Bounds.ViewHeight)));
  Panel.SetPrinting(true);
  try {
    if (Panel.CanClip())
      Canvas.SetClipRegion(QRegion(Rect.Left, Rect.Top, int(Rect.Width()), int(Rect.Height())));
    if (Panel.OnBeforePrint) Panel.OnBeforePrint(Panel, Canvas, Rect);
    DrawToMetaCanvas(Panel, Canvas, Rect);
  } catch (...) {
    // Restored in the same order as the normal path, so a failed draw still leaves the canvas and
    // the printing flag as before.
    Canvas.SetClipRegion(OldClip);
    Panel.SetPrinting(false);
    Canvas.SetMapping(OldMapping);
    throw;
  }
  Canvas.SetClipRegion(OldClip);
  Panel.SetPrinting(false);
  Canvas.SetMapping(OldMapping);
}

void PrintPartial(TCustomKelPanel& Panel, IKelPrinter& Printer, const TRect& Rect) {
  PrintPartialCanvas(Panel, Printer.Canvas(), Rect);
}

void PrintRect(TCustomKelPanel& Panel, IKelPrinter* APrinter, const TRect& Rect) {
  IKelPrinter& Printer = CheckedPrinter(APrinter);
  // Declared before the job, so repaint comes back after EndDoc or Abort on every exit.
  TPrintJobRepaint Repaint(Panel);
  TakeJobTitle(Panel, Printer);
  RunPrintJob(Printer, [&] { PrintPartial(Panel, Printer, Rect); });
}

void Print(TCustomKelPanel& Panel, IKelPrinter* Printer) {
  // The print rectangle is computed before PrintRect checks the printer, so proportional margins
  // may already be updated when the no-printer error is raised.
  PrintRect(Panel, Printer, ChartPrintRect(Panel, Printer));
}

void PrintOrientation(TCustomKelPanel& Panel, IKelPrinter* APrinter,
                      TPrinterOrientation Orientation) {
  IKelPrinter& Printer = CheckedPrinter(APrinter);
  // The saved orientation is put back on both paths, after the job has ended.
  const TPrinterOrientation Saved = Printer.Orientation();
  Printer.SetOrientation(Orientation);
  try {
    Print(Panel, &Printer);
  } catch (...) {
    Printer.SetOrientation(Saved);
    throw;
  }
  Printer.SetOrientation(Saved);
}

void PrintPortrait(TCustomKelPanel& Panel, IKelPrinter* Printer) {
  PrintOrientation(Panel, Printer, TPrinterOrientation::poPortrait);
}

void PrintLandscape(TCustomKelPanel& Panel, IKelPrinter* Printer) {
  PrintOrientation(Panel, Printer, TPrinterOrientation::poLandscape);
}

void PrintPages(TCustomAxisPanel& Chart, IKelPrinter* APrinter, int FromPage, int ToPage) {
  IKelPrinter& Printer = CheckedPrinter(APrinter);
  // A chart reporting zero or fewer pages still prints one.
  const int Count = std::max(1, Chart.NumPages());
  if (FromPage == 0) FromPage = 1;
  if (ToPage == 0) ToPage = Count;
  // Example: 5 pages, FromPage 0, ToPage 9: pages 1 to 5 are printed.
  FromPage = std::clamp(FromPage, 1, Count);
  ToPage = std::clamp(ToPage, 1, Count);
  if (FromPage > ToPage) return;
  TPrintJobRepaint Repaint(Chart);
  TakeJobTitle(Chart, Printer);
  const int Saved = Chart.Page();
  // Computed once, so every sheet uses the same rectangle and margins.
  const TRect Rect = ChartPrintRect(Chart, &Printer);
  RunPrintJob(Printer, [&] {
    try {
      for (int Page = FromPage; Page <= ToPage; ++Page) {
        // Progress counts sheets done out of the range size: once before each sheet and once at
        // the end.
        ReportProgress(Page - FromPage, ToPage - FromPage + 1);
        Chart.SetPage(Page);
        PrintPartial(Chart, Printer, Rect);
        // NewPage runs only between sheets, so no blank sheet follows the last.
        if (Page < ToPage) Printer.NewPage();
      }
      ReportProgress(ToPage - FromPage + 1, ToPage - FromPage + 1);
    } catch (...) {
      // This inner handler puts the page back before RunPrintJob's handler aborts the job.
      Chart.SetPage(Saved);
      throw;
    }
    Chart.SetPage(Saved);
  });
}

} // namespace plotiva
