// Downloads from a server the test starts on 127.0.0.1: data for a text source,
// error answers, redirects, a stalled answer, a cancel, the size cap, a refused
// ftp port, the URL cache and charts imported from an address.
#include "core/Exceptions.h"
#include "engine/Chart.h"
#include "io/ChartFile.h"
#include "io/ChartImport.h"
#include "io/Download.h"
#include "io/Registration.h"
#include "io/TextSource.h"
#include "io/URLCache.h"
#include "series/LineSeries.h"
#include "series/Registration.h"
#include "support/LoopbackServer.h"

#include <QBuffer>
#include <chrono>
#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Puts the loaders' download options back after a test changed them.
class TOptionsGuard {
public:
  // The defaults are copied on construction and written back on destruction, so a test that edits
  // DefaultDownloadOptions() leaves them unchanged for later tests, even if an ASSERT leaves the
  // test early.
  TOptionsGuard() : FSaved(DefaultDownloadOptions()) {}
  ~TOptionsGuard() { DefaultDownloadOptions() = FSaved; }

private:
  TDownloadOptions FSaved;
};

// Each test gets its own loopback server and a chart holding one line series named Series1, with a
// text source bound to that series. "/data.csv" is served before any test body runs.
class Download : public ::testing::Test {
protected:
  // Runs once before the first fixture is built, so the series and data-source classes are
  // registered before any test creates or loads a chart.
  static void SetUpTestSuite() {
    RegisterSeriesClasses();
    RegisterDataSourceClasses();
  }
  Download() {
    // The series and the source are created with &Chart and added to it; the fixture never deletes
    // them itself.
    Series = new TLineSeries(&Chart);
    Series->SetName(QStringLiteral("Series1"));
    Chart.AddSeries(Series);
    Source = new TSeriesTextSource(&Chart);
    Source->SetSeries(Series);
    // The body holds three rows, each a label and a value split by ';'. The third row "c;3"
    // becomes XLabel(2) == "c" and YValue(2) == 3.
    Server.Serve("/data.csv", {200, "OK", "a;1\r\nb;2\r\nc;3\r\n", {}, -1});
  }
  // The message a text source raises for FileName, or empty.
  QString LoadError(const QString& FileName) {
    // Activating the source is what starts the load, so the file name must be set first. On
    // success the source stays active, and a caller must set it inactive before loading again.
    Source->SetFileName(FileName);
    try {
      Source->SetActive(true);
    } catch (const EChartException& E) {
      return E.Message();
    }
    return {};
  }
  // Members are destroyed in reverse order, so the chart and everything added to it go before the
  // server stops.
  TLoopbackServer Server;
  TChart Chart;
  TLineSeries* Series;
  TSeriesTextSource* Source;
};

// A window that records where it was put.
class TPlacedHost : public IKelPanelHost {
public:
  // The host hands out no drawing surface. It only stores position and alignment, so a test can
  // read back what an import wrote to them.
  void RequestRepaint() override {}
  TDeviceContext* ControlSurface() override { return nullptr; }
  TPoint ControlPosition() const override { return Position; }
  void SetControlPosition(const TPoint& Value) override { Position = Value; }
  TControlAlign ControlAlign() const override { return Align; }
  void SetControlAlign(TControlAlign Value) override { Align = Value; }
  // The start values {7, 9} and alClient differ from anything in the test documents, so any change
  // made by an import shows up.
  TPoint Position{7, 9};
  TControlAlign Align = TControlAlign::alClient;
};

// A 500 x 400 chart in a placed window and an importer with the keep rules given.
struct TPlacedImport {
  // The chart is given a 500 x 400 size, unlike the 300 x 200 stored in the documents. This lets
  // KeepSize be checked by width alone.
  TPlacedImport(bool KeepPosition, bool KeepSize) {
    Target.SetHost(&Host);
    Target.SetBounds(500, 400);
    Import.SetChart(&Target);
    Import.SetKeepPosition(KeepPosition);
    Import.SetKeepSize(KeepSize);
  }
  // The chart is detached while Host is still alive, before the members are destroyed.
  ~TPlacedImport() { Target.SetHost(nullptr); }
  TPlacedHost Host;
  TChart Target;
  TImportChart Import;
};

} // namespace

TEST(DownloadAddresses, WhichNamesAreAddresses) {
  struct TCase {
    QString Name;
    bool IsAddress;
  } Cases[] = {{"http://host/a.csv", true},   {"HTTPS://HOST/A.CSV", true},
               {"   ftp://host/a.csv", true}, {"https://host", true},
               {"/tmp/a.csv", false},         {"data/http.csv", false},
               {"ftps://host/a", false},      {"", false}};
  for (const TCase& C : Cases) EXPECT_EQ(IsURL(C.Name), C.IsAddress) << C.Name.toStdString();
}

TEST_F(Download, ACsvAnswerFillsTheSeries) {
  EXPECT_EQ(LoadError(Server.URL("/data.csv")), QString());
  ASSERT_EQ(Series->Count(), 3);
  EXPECT_EQ(Series->XLabel(2), "c");
  EXPECT_EQ(Series->YValue(2), 3);
  const QByteArray Request = Server.LastRequest();
  // Besides the request line, every download must send the client name and both no-cache headers.
  EXPECT_TRUE(Request.startsWith("GET /data.csv HTTP/1.1\r\n")) << Request.toStdString();
  for (const char* Header : {"User-Agent: Kel\r\n", "Cache-Control: no-cache\r\n", "Pragma: no-cache\r\n"})
    EXPECT_TRUE(Request.contains(Header)) << Header;
}

TEST_F(Download, ErrorAnswersFailWithTheirStatus) {
  // "/moved" redirects to the data and should load the same three rows. "/loop" points at itself
  // until the redirect limit ends it. "/missing.csv" is never served, so it gets a 404.
  Server.Serve("/broken", {500, "Internal Server Error", "<html>oops</html>", {}, -1});
  Server.Serve("/moved", {302, "Found", "", {{"Location", "/data.csv"}}, -1});
  Server.Serve("/loop", {302, "Found", "", {{"Location", "/loop"}}, -1});
  struct TCase {
    QByteArray Path;
    QString Expected; // %1 stands for the address
  } Cases[] = {
      {"/missing.csv", "Error code: 404 downloading Series data from URL: %1 Not Found"},
      {"/broken", "Error code: 500 downloading Series data from URL: %1 Internal Server Error"},
      {"/loop", "Error code: 47 downloading Series data from URL: %1 Maximum (10) redirects followed"},
      {"/moved", ""},
  };
  for (const TCase& C : Cases) {
    // The series is cleared first, so a count of 0 after a failure shows that the failed load
    // added no points.
    Series->Clear();
    const QString URL = Server.URL(C.Path);
    EXPECT_EQ(LoadError(URL), C.Expected.isEmpty() ? QString() : C.Expected.arg(URL))
        << C.Path.toStdString();
    EXPECT_EQ(Series->Count(), C.Expected.isEmpty() ? 3 : 0) << C.Path.toStdString();
    // Without deactivating, the next SetActive(true) would not start a new load.
    Source->SetActive(false);
  }
}

TEST_F(Download, StallsCancelsCapsAndRefusals) {
  const TOptionsGuard Guard;
  // The stall case calls DownloadURL without options, so this lowered limit in the defaults is
  // what ends the download. The 30-second bound only checks that it does end.
  DefaultDownloadOptions().StallLimit = 1;
  // The head and then silence.
  Server.Serve("/stall", {200, "OK", QByteArray(100, 'x'), {}, 0});
  Server.Serve("/big", {200, "OK", QByteArray(1000, '1'), {}, -1});
  QByteArray Bytes;
  const auto Start = std::chrono::steady_clock::now();
  const TDownloadResult Stalled = DownloadURL(Server.URL("/stall"), Bytes);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(30));
  EXPECT_EQ(Stalled.Code, 28); // the client's "operation timed out"
  EXPECT_TRUE(Stalled.Text.startsWith("Operation too slow")) << Stalled.Text.toStdString();
  EXPECT_FALSE(Stalled.Text.endsWith(u'.'));
  // A failed download leaves the output buffer empty, even though 100 body bytes were sent.
  EXPECT_TRUE(Bytes.isEmpty());

  TDownloadOptions Cancel;
  std::vector<std::int64_t> Seen;
  // Returning false from the progress callback aborts the transfer. The first report is 0 bytes,
  // so it fires before any body arrives.
  Cancel.OnProgress = [&](std::int64_t Read) {
    Seen.push_back(Read);
    return false;
  };
  const TDownloadResult Cancelled = DownloadURL(Server.URL("/big"), Bytes, Cancel);
  EXPECT_EQ(Cancelled.Code, 42); // aborted by a callback
  EXPECT_FALSE(Cancelled.Text.isEmpty());
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.front(), 0);

  TDownloadOptions Small;
  // The cap is inclusive. With a 1000-byte body, a limit of 999 fails with code 63, while a limit
  // of exactly 1000 succeeds and fills all 1000 bytes.
  Small.MaxBytes = 999;
  const TDownloadResult Capped = DownloadURL(Server.URL("/big"), Bytes, Small);
  EXPECT_EQ(Capped.Code, 63);
  EXPECT_EQ(Capped.Text, "Maximum file size exceeded");
  Small.MaxBytes = 1000;
  EXPECT_TRUE(DownloadURL(Server.URL("/big"), Bytes, Small).Ok());
  EXPECT_EQ(Bytes.size(), 1000);

  // Nothing listens on this port, so the connect fails. The leading blanks must still be treated
  // as an address, and the client's message is passed on with no final full stop.
  const QString Ftp = QStringLiteral("ftp://127.0.0.1:%1/data.csv").arg(RefusingPort());
  const QString Message = LoadError(QStringLiteral("  ") + Ftp);
  EXPECT_TRUE(Message.startsWith("Error code: 7 downloading Series data from URL: " + Ftp +
                                 " Failed to connect to 127.0.0.1 port"))
      << Message.toStdString();
  EXPECT_FALSE(Message.endsWith(u'.'));
}

TEST_F(Download, TheCacheKeepsPicturesNotPages) {
  // The cache is global, so it is emptied at the start and again at the end to keep other tests
  // unaffected.
  ClearURLCache();
  Server.Serve("/picture.png", {200, "OK", "\x89PNG fake", {}, -1});
  Server.Serve("/login", {200, "OK", "  <!DOCTYPE html><html>sign in</html>", {}, -1});
  QByteArray Bytes;
  const int Before = Server.Requests();
  ASSERT_TRUE(LoadCachedURL(Server.URL("/picture.png"), Bytes).Ok());
  // This name upper-cases the scheme, host and extension but keeps the path's case. It still hits
  // the cache, so the server sees only one request.
  ASSERT_TRUE(LoadCachedURL(Server.URL("/picture.png").toUpper().replace("PICTURE", "picture"), Bytes).Ok());
  EXPECT_EQ(Bytes, "\x89PNG fake");
  EXPECT_EQ(Server.Requests(), Before + 1); // the second came from the cache, in any case
  ASSERT_TRUE(LoadCachedURL(Server.URL("/login"), Bytes).Ok());
  // An HTML page, even after leading blanks, is never stored, so both loads reach the server
  // (Before + 3). The cache holds only the 9-byte picture: 0x89 plus "PNG fake".
  ASSERT_TRUE(LoadCachedURL(Server.URL("/login"), Bytes).Ok());
  EXPECT_EQ(Server.Requests(), Before + 3);
  EXPECT_EQ(URLCacheCount(), 1);
  EXPECT_EQ(URLCacheBytes(), 9);
  // A 404 is reported and not cached, so the count stays at 1.
  const TDownloadResult Missing = LoadCachedURL(Server.URL("/none.png"), Bytes);
  EXPECT_EQ(Missing.Code, 404);
  EXPECT_EQ(URLCacheCount(), 1);
  ClearURLCache();
}

// Older chart files kept the window's place with the chart ("Left", "Top",
// "Align"): imported, they move the host unless KeepPosition or KeepSize puts
// the place back (any of them ends the alignment).
TEST(ChartImport, LegacyPlaceRecordsMoveTheHostByTheKeepRules) {
  const QByteArray Document = "object TChart\r\n"
                              "  Left = 40\r\n"
                              "  Top = 25\r\n"
                              "  Width = 300\r\n"
                              "  Height = 200\r\n"
                              "  Align = alRight\r\n"
                              "end\r\n";
  const struct {
    bool KeepPosition, KeepSize;
    TPoint Position;
    TControlAlign Align;
    int Width, Height;
  } Cases[] = {
      {true, true, {7, 9}, TControlAlign::alNone, 500, 400},
      {false, true, {40, 25}, TControlAlign::alNone, 500, 400},
      {true, false, {7, 9}, TControlAlign::alNone, 300, 200},
      {false, false, {40, 25}, TControlAlign::alRight, 300, 200},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "KeepPosition " << C.KeepPosition << ", KeepSize "
                                    << C.KeepSize);
    // A fresh chart, host and importer for each case, so no case sees the place left by the one
    // before.
    TPlacedImport Placed(C.KeepPosition, C.KeepSize);
    QBuffer Stream;
    Stream.setData(Document);
    Stream.open(QIODevice::ReadOnly);
    Placed.Import.LoadFromStream(Stream);
    EXPECT_EQ(Placed.Host.Position, C.Position);
    EXPECT_EQ(Placed.Host.Align, C.Align);
    EXPECT_EQ(Placed.Target.Width(), C.Width);
    EXPECT_EQ(Placed.Target.Height(), C.Height);
  }
  // Without a host there is no place to set; an alignment this library does not
  // know is passed over like any unknown value.
  TChart Alone;
  TImportChart Import;
  Import.SetChart(&Alone);
  Import.SetKeepSize(false);
  QBuffer Stream;
  Stream.setData(QByteArray(Document).replace("alRight", "alCustom"));
  Stream.open(QIODevice::ReadOnly);
  // With alCustom the alignment is skipped. The stored size is still applied, and since there is
  // no host, Left stays 0.
  EXPECT_NO_THROW(Import.LoadFromStream(Stream));
  EXPECT_EQ(Alone.Width(), 300);
  EXPECT_EQ(Alone.Left(), 0);
  EXPECT_EQ(Alone.Align(), TControlAlign::alNone);
  // The place is the host's: never written with the chart.
  TPlacedHost Host;
  Alone.SetHost(&Host);
  QBuffer Written;
  Written.open(QIODevice::WriteOnly);
  StoreChartToStream(Alone, Written, false, true);
  for (const char* Record : {"\n  Left = ", "\n  Top = ", "\n  Align = "})
    EXPECT_FALSE(Written.data().contains(Record)) << Record;
  // The writer leaves out Left, Top and Align even while a host is attached.
  EXPECT_TRUE(Written.data().contains("\n  Width = 300")); // the chart's own size is
  Alone.SetHost(nullptr);
}

TEST_F(Download, ChartsImportedFromAnAddressKeepTheirPlace) {
  TChart Published;
  Published.SetBounds(300, 200);
  auto* Line = new TLineSeries(&Published);
  Line->SetName(QStringLiteral("Published"));
  Published.AddSeries(Line);
  Line->AddXY(1, 2);
  QBuffer Document;
  Document.open(QIODevice::ReadWrite);
  // The stored document carries 300 x 200 and one point (1, 2), but no place, because the writer
  // never stores one.
  StoreChartToStream(Published, Document, true, false);
  Server.Serve("/chart.kel", {200, "OK", Document.data(), {}, -1});

  struct TCase {
    bool KeepPosition, KeepSize;
    int Width;
    TControlAlign Align;
  } Cases[] = {{true, true, 500, TControlAlign::alNone},
               {false, true, 500, TControlAlign::alNone},
               {false, false, 300, TControlAlign::alClient}};
  for (const TCase& C : Cases) {
    TPlacedImport Placed(C.KeepPosition, C.KeepSize);
    TChart& Target = Placed.Target;
    TPlacedHost& Host = Placed.Host;
    TImportChart& Import = Placed.Import;
    QStringList Calls;
    // OnLoading fires before the import and OnLoaded after the series are in, so it reports one
    // series.
    Import.OnLoading = [&](TImportChart&) { Calls << "loading"; };
    Import.OnLoaded = [&](TImportChart&) { Calls << QString("loaded %1").arg(Target.SeriesCount()); };
    Host.Position = {7, 9};
    Import.LoadFromURL(Server.URL("/chart.kel"));
    EXPECT_EQ(Calls, QStringList({"loading", "loaded 1"}));
    EXPECT_EQ(Target.Width(), C.Width);
    EXPECT_EQ(Host.Align, C.Align);
    EXPECT_EQ(Host.Position.X, 7);
    ASSERT_EQ(Target.SeriesCount(), 1);
    EXPECT_EQ(Target.Series(0)->YValue(0), 2);
  }

  TChart Target;
  TChartWebSource Web;
  Web.SetChart(&Target);
  EXPECT_EQ(Web.URL(), QString());
  // With an empty URL, Execute returns without downloading or changing the chart.
  Web.Execute(); // no address: nothing to do
  EXPECT_EQ(Target.SeriesCount(), 0);
  Web.SetURL(Server.URL("/gone.kel"));
  try {
    Web.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EChartException& E) {
    EXPECT_EQ(E.Message(),
              "Error code: 404 downloading Chart from URL: \n" + Server.URL("/gone.kel") + "\nNot Found");
  }
  TImportChart Unbound;
  QBuffer Empty;
  Empty.open(QIODevice::ReadOnly);
  try {
    // An importer with no chart throws at once, before anything is read from the stream.
    Unbound.LoadFromStream(Empty);
    ADD_FAILURE() << "no error";
  } catch (const EChartException& E) {
    EXPECT_EQ(E.Message(), "Chart not assigned. Cannot import.");
  }
}
