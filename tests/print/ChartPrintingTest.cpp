// Print rectangle, margins, scaling and print jobs against a recording printer;
// expected values worked out by hand from the formulas.
#include "FakePrinter.h"

#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "print/ChartPrinting.h"
#include "series/LineSeries.h"

#include <gtest/gtest.h>

namespace plotiva {
namespace {

using test::TFakePrinter;

struct TMarginCase {
  const char* Name;
  int ChartWidth, ChartHeight;
  int PageWidth, PageHeight, DpiX, DpiY;
  TRect Expected;
};

// Each case is checked against the margins worked out by hand in its comment; the longer side of
// the page is the one that gets the wide margin.
TEST(ChartPrinting, ProportionalMargins) {
  const TMarginCase Cases[] = {
      // (6600 - 0.7*4800*0.625) * 100 / 6600 = 68.18 -> 68 div 2 = 34
      {"wide chart", 400, 250, 4800, 6600, 600, 600, MakeRect(15, 34, 15, 34)},
      // (4800 - 0.7*6600*0.5) * 100 / 4800 = 51.875 -> 52 div 2 = 26
      {"tall chart", 200, 400, 4800, 6600, 600, 600, MakeRect(26, 15, 26, 15)},
      // pixel aspect 2: (6600 - 0.7*4800*0.625*2) * 100 / 6600 = 36.36 -> 36 div 2 = 18
      {"wide pixels", 400, 250, 4800, 6600, 1200, 600, MakeRect(15, 18, 15, 18)},
      // (4800 - 0.7*6600*0.9975*2) * 100 / 4800 = -92.0 -> -92 div 2 = -46 -> 0
      {"clamped at 0", 400, 399, 6600, 4800, 1200, 600, MakeRect(15, 0, 15, 0)},
      // square: the second rule, (4800 - 0.7*6600) * 100 / 4800 = 3.75 -> 4 div 2 = 2
      {"square", 300, 300, 4800, 6600, 600, 600, MakeRect(2, 15, 2, 15)},
  };
  // Every case builds a fresh chart and printer, so no margins stored by an earlier case can leak
  // into the next one.
  for (const TMarginCase& C : Cases) {
    TChart Chart;
    Chart.SetBounds(C.ChartWidth, C.ChartHeight);
    TFakePrinter Printer(C.PageWidth, C.PageHeight, C.DpiX, C.DpiY);
    EXPECT_EQ(CalcProportionalMargins(Chart, &Printer), C.Expected) << C.Name;
  }
  // A chart of zero width has no aspect ratio to keep, so the expectation is that the margins
  // already stored on the chart come back unchanged.
  TChart Empty;
  Empty.SetBounds(0, 250);
  Empty.PrintMargins = MakeRect(1, 2, 3, 4);
  TFakePrinter Printer;
  EXPECT_EQ(CalcProportionalMargins(Empty, &Printer), MakeRect(1, 2, 3, 4));
}

// With the default proportional setting the call both returns the print rectangle and writes the
// margins it used into Chart.PrintMargins, which the next check reads.
TEST(ChartPrinting, PrintRectangleFromTheMargins) {
  TChart Chart;
  Chart.SetBounds(400, 250);
  TFakePrinter Printer;
  // margins 15, 34: 15 % of 4800 = 720, 34 % of 6600 = 2244
  EXPECT_EQ(ChartPrintRect(Chart, &Printer), MakeRect(720, 2244, 4080, 4356));
  EXPECT_EQ(Chart.PrintMargins, MakeRect(15, 34, 15, 34));
  // Once proportional printing is off, the stored margins are used as given: 10 % of 4800 = 480,
  // 20 % of 6600 = 1320, right 4800 - 240 = 4560, bottom 6600 - 0 = 6600.
  Chart.SetPrintProportional(false);
  Chart.PrintMargins = MakeRect(10, 20, 5, 0);
  EXPECT_EQ(ChartPrintRect(Chart, &Printer), MakeRect(480, 1320, 4560, 6600));
}

TEST(ChartPrinting, LogicalScalingFollowsTheResolution) {
  struct TCase {
    int Resolution;
    int WinWidth, WinHeight;
    TRect Logical;
  };
  // Rect 720,2244 - 4080,4356 (3360 x 2112) for a 400 x 250 chart.
  const TCase Cases[] = {
      // 800 / 3360: 171.43, 971.43; 500 / 2112: 531.25, 1031.25
      {-100, 800, 500, MakeRect(171, 531, 971, 1031)},
      {0, 400, 250, MakeRect(86, 266, 486, 516)},
      {50, 200, 125, MakeRect(43, 133, 243, 258)},
      // 100 and more count as 99: 400 - 396 = 4, 250 - 248 (247.5 rounds to even) = 2
      {150, 4, 2, MakeRect(1, 2, 5, 4)},
  };
  for (const TCase& C : Cases) {
    TChart Chart;
    Chart.SetPrintResolution(C.Resolution);
    // Rect goes in as the device print rectangle and is overwritten with the logical rectangle, so
    // it is rebuilt for each case.
    TRect Rect = MakeRect(720, 2244, 4080, 4356);
    TMetaBounds Bounds;
    // The window rectangle is the chart's own 400 x 250 size; the resolution scales it before it
    // is mapped onto the view.
    EXPECT_TRUE(CalcMetaBounds(Chart, Rect, MakeRect(0, 0, 400, 250), Bounds)) << C.Resolution;
    // The view size is the print rectangle's size: 4080 - 720 = 3360 and 4356 - 2244 = 2112.
    EXPECT_EQ(Bounds.ViewWidth, 3360);
    EXPECT_EQ(Bounds.ViewHeight, 2112);
    EXPECT_EQ(Bounds.WinWidth, C.WinWidth) << C.Resolution;
    EXPECT_EQ(Bounds.WinHeight, C.WinHeight) << C.Resolution;
    EXPECT_EQ(Rect, C.Logical) << C.Resolution;
  }
  TChart Chart;
  // A rectangle with zero width (left and right both 10) cannot be mapped, and the call is
  // expected to report false.
  TRect Empty = MakeRect(10, 10, 10, 50);
  TMetaBounds Bounds;
  EXPECT_FALSE(CalcMetaBounds(Chart, Empty, MakeRect(0, 0, 400, 250), Bounds));
}

// A chart of three pages of two points each.
class TPagedChart {
public:
  // Six values at two points per page give the three pages that PageRanges asserts before
  // printing.
  TPagedChart() {
    auto* Series = new TLineSeries(&Chart);
    Chart.AddSeries(Series);
    const double Values[] = {1, 2, 3, 4, 5, 6};
    Series->AddArray(std::span<const double>(Values));
    Chart.SetMaxPointsPerPage(2);
    Chart.SetName(QStringLiteral("Sales"));
    // The handler records the page being drawn and checks that the chart reports Printing while it
    // draws; it captures this, so it reads the same chart it is attached to.
    Chart.OnBeforePrint = [this](TCustomKelPanel&, TDeviceContext&, const TRect&) {
      Printed << Chart.Page();
      EXPECT_TRUE(Chart.Printing());
    };
  }
  TChart Chart;
  QList<int> Printed;
};

TEST(ChartPrinting, PageRanges) {
  struct TCase {
    int From, To;
    QList<int> Pages;
    QStringList Log;
  };
  // From and To of 0 mean all pages, out-of-range bounds are clamped to 1..3, and a reversed range
  // prints nothing and never touches the printer. The printer logs "page" only between pages, so n
  // pages give n - 1 entries.
  const TCase Cases[] = {
      {0, 0, {1, 2, 3}, {"begin", "page", "page", "end"}},
      {2, 0, {2, 3}, {"begin", "page", "end"}},
      {-5, 99, {1, 2, 3}, {"begin", "page", "page", "end"}},
      {3, 3, {3}, {"begin", "end"}},
      {3, 1, {}, {}},
  };
  for (const TCase& C : Cases) {
    TPagedChart Paged;
    ASSERT_EQ(Paged.Chart.NumPages(), 3);
    // The chart starts on page 2 so the test can check that printing moves through the pages and
    // then puts the page back.
    Paged.Chart.SetPage(2);
    TFakePrinter Printer;
    PrintPages(Paged.Chart, &Printer, C.From, C.To);
    EXPECT_EQ(Paged.Printed, C.Pages) << C.From << ".." << C.To;
    EXPECT_EQ(Printer.Log, C.Log) << C.From << ".." << C.To;
    EXPECT_EQ(Paged.Chart.Page(), 2);
    EXPECT_FALSE(Paged.Chart.Printing());
    // The title is only checked when a job began, because an empty range never reaches the
    // printer.
    if (!C.Log.isEmpty()) EXPECT_EQ(Printer.Title(), "Sales");
  }
}

// The handler throws on the first draw, so each print call must abort the job rather than end it,
// and must undo the chart and printer state it changed.
TEST(ChartPrinting, AFailingDrawAbortsTheJobAndRestoresTheChart) {
  TPagedChart Paged;
  Paged.Chart.OnBeforePrint = [](TCustomKelPanel&, TDeviceContext&, const TRect&) {
    throw EKelError("out of paper");
  };
  Paged.Chart.SetPage(2);
  TFakePrinter Printer;
  EXPECT_THROW(Print(Paged.Chart, &Printer), EKelError);
  EXPECT_EQ(Printer.Log, QStringList({"begin", "abort"}));
  EXPECT_TRUE(Paged.Chart.AutoRepaint());
  EXPECT_FALSE(Paged.Chart.Printing());

  Printer.Log.clear();
  EXPECT_THROW(PrintPages(Paged.Chart, &Printer), EKelError);
  EXPECT_EQ(Printer.Log, QStringList({"begin", "abort"}));
  EXPECT_EQ(Paged.Chart.Page(), 2);

  // Landscape printing turns the page, and the orientation is expected back as portrait even
  // though the draw throws.
  Printer.SetOrientation(TPrinterOrientation::poPortrait);
  EXPECT_THROW(PrintLandscape(Paged.Chart, &Printer), EKelError);
  EXPECT_EQ(Printer.Orientation(), TPrinterOrientation::poPortrait);
}

TEST(ChartPrinting, LandscapePrintsOnTheTurnedPageAndTurnsBack) {
  TChart Chart;
  Chart.SetBounds(400, 250);
  TFakePrinter Printer;
  TRect Seen;
  Chart.OnBeforePrint = [&](TCustomKelPanel&, TDeviceContext&, const TRect& Rect) { Seen = Rect; };
  // The fake printer swaps width and height in landscape, so the margins are worked out on a 6600
  // x 4800 page.
  PrintLandscape(Chart, &Printer);
  // Page 6600 x 4800: (4800 - 0.7*6600*0.625) * 100 / 4800 = 39.84 -> 40 div 2 = 20;
  // print rectangle 990, 960 - 5610, 3840 (4620 x 2880), logical 400 x 250:
  // 990 * 400 / 4620 = 85.7, 960 * 250 / 2880 = 83.3, 5610 -> 485.7, 3840 -> 333.3.
  EXPECT_EQ(Chart.PrintMargins, MakeRect(15, 20, 15, 20));
  EXPECT_EQ(Seen, MakeRect(86, 83, 486, 333));
  EXPECT_EQ(Printer.Orientation(), TPrinterOrientation::poPortrait);
  EXPECT_EQ(Printer.Log, QStringList({"begin", "end"}));
}

TEST(ChartPrinting, WithoutPrinterAClearError) {
  TChart Chart;
  TFakePrinter Printer;
  Printer.Names.clear();
  // The casts give the initializer list a single element type, so a printer with no names and a
  // null printer are each tried in turn.
  for (auto* Target : {static_cast<IKelPrinter*>(&Printer), static_cast<IKelPrinter*>(nullptr)}) {
    try {
      Print(Chart, Target);
      ADD_FAILURE() << "no error";
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message(), "There is no printer to print on");
    }
  }
  // Neither attempt may begin a document before it reports the error.
  EXPECT_TRUE(Printer.Log.isEmpty());
}

} // namespace
} // namespace plotiva
