// The format registry, filters, sizes, clipboard and the files every picture
// format writes (read back by an independent reader, check_pictures.py).
#include "ExportTestSupport.h"

#include "canvas/FilterPoint.h"
#include "core/Exceptions.h"
#include "export/PanelPicture.h"
#include "export/PictureFormats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextStream>
#include <QtEndian>
#include <gtest/gtest.h>

namespace plotiva {
namespace {

using test::ExportOutput;
using test::ReadAll;
using test::TExportChart;

TEST(ExportFormats, RegisteredInMenuOrderWithOneFilterPairEach) {
  TExportChart Fixture;
  // Each format is created with the chart as its Panel, and the order is the menu order, not the
  // alphabetical order the dialog shows.
  const auto Formats = MakeExportFormats(&Fixture.Chart);
  QStringList Descriptions;
  for (const auto& Format : Formats) {
    Descriptions << Format->Description();
    // Each filter is exactly one description and one pattern, and CombinedFilter relies on that to
    // keep the pairs aligned.
    EXPECT_EQ(Format->FileFilter().split(u'|').size(), 2) << Format->FileFilter().toStdString();
    EXPECT_EQ(Format->Panel, &Fixture.Chart);
  }
  EXPECT_EQ(Descriptions,
            QStringList({"as &Bitmap", "as &JScript", "as &SVG", "as PostScript", "as XAML (WPF)",
                         "as PC&X", "as &JPEG", "as &GIF", "as &PNG", "as &PDF", "as &VML (HTM)"}));
  const QString Filter = CombinedFilter(Formats);
  EXPECT_EQ(Filter, "Bitmaps (*.bmp)|*.bmp|JScript Files (*.html)|*.html|SVG files (*.svg)|*.svg|"
                    "PostScript files (*.eps)|*.eps|XAML files (*.xaml)|*.xaml|"
                    "PCX files (*.pcx)|*.pcx|"
                    "JPEG files (*.jpg)|*.jpg|GIF files (*.gif)|*.gif|PNG files (*.png)|*.png|"
                    "PDF files (*.pdf)|*.pdf|VML files (*.htm)|*.htm");
  // Filter indexes are 1-based positions in the combined filter.
  for (int i = 0; i < int(Formats.size()); ++i)
    EXPECT_EQ(Formats[i]->FilterIndex(), i + 1);
  // After the chart file entry the indexes start at 2.
  const auto AfterChart = MakeExportFormats(&Fixture.Chart, 1);
  EXPECT_EQ(AfterChart.front()->FilterIndex(), 2);
  EXPECT_EQ(FormatOfFilterIndex(AfterChart, 12), AfterChart.back().get());
  EXPECT_EQ(FormatOfFilterIndex(AfterChart, 1), nullptr);
  EXPECT_TRUE(ChartSaveFilter(AfterChart).startsWith("Plotiva Pro files (*.kel)|*.kel|Bitmaps"));
  // Only the '&' is dropped, and the letter it marked stays.
  EXPECT_EQ(StripAccelerator("as PC&X"), "as PCX");
}

TEST(ExportFormats, QtDialogFiltersAndBack) {
  const QString Filter = "Bitmaps (*.bmp)|*.bmp|Pictures|*.png;*.gif";
  // A description that already shows its pattern is kept as it is. "Pictures" gains "(*.png
  // *.gif)", with ';' turned into a space.
  EXPECT_EQ(QtFileFilters(Filter), QStringList({"Bitmaps (*.bmp)", "Pictures (*.png *.gif)"}));
  // The index is 1-based, and 0 means the filter was not found.
  EXPECT_EQ(FilterIndexOfQtFilter(Filter, "Pictures (*.png *.gif)"), 2);
  EXPECT_EQ(FilterIndexOfQtFilter(Filter, "Other (*.x)"), 0);
}

TEST(ExportFormats, MetafileTakesTwoIndexesAndTheSecondIsPlain) {
  TEMFExportFormat Format;
  int Counter = 0;
  // The metafile takes two consecutive indexes, one for enhanced and one for plain, so the counter
  // moves from 0 to 2.
  Format.AssignFilterIndex(Counter);
  EXPECT_EQ(Counter, 2);
  EXPECT_EQ(Format.FilterIndex(), 1);
  EXPECT_EQ(Format.FileExtension(), "emf");
  // MatchesFilterIndex also switches the format: matching 1 makes it enhanced (emf), and matching
  // 2 makes it plain (wmf) and moves FilterIndex to 2.
  EXPECT_TRUE(Format.MatchesFilterIndex(1));
  EXPECT_TRUE(Format.Enhanced());
  EXPECT_TRUE(Format.MatchesFilterIndex(2));
  EXPECT_FALSE(Format.Enhanced());
  EXPECT_EQ(Format.FileExtension(), "wmf");
  EXPECT_EQ(Format.FilterIndex(), 2);
  EXPECT_FALSE(Format.MatchesFilterIndex(3));
}

TEST(ExportFormats, GraphicClassForExtension) {
  // The extension table is filled by registration, so it is done first.
  RegisterExportFormats();
  struct TCase {
    const char* Extension;
    TKelGraphicClass Class;
  };
  // Only extensions with the leading dot match, in any case. Of the picture formats only bmp, jpg,
  // gif and png have a class, and ".jpeg" is not an alias.
  const TCase Cases[] = {
      {".bmp", TKelGraphicClass::gcBitmap}, {".JPG", TKelGraphicClass::gcJPEG},
      {".gif", TKelGraphicClass::gcGIF},    {".Png", TKelGraphicClass::gcPNG},
      {".pcx", TKelGraphicClass::gcNone},   {".emf", TKelGraphicClass::gcNone},
      {"bmp", TKelGraphicClass::gcNone},    {"", TKelGraphicClass::gcNone},
      {".jpeg", TKelGraphicClass::gcNone},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(GraphicClassForExtension(C.Extension), C.Class) << C.Extension;
}

// Width and height of a BMP file, read from its header.
QSize BmpSize(const QByteArray& Bytes) {
  // Width and height are little-endian 32-bit values at offsets 18 and 22, and anything shorter
  // than 26 bytes gives an empty size.
  if (Bytes.size() < 26) return {};
  return QSize(qFromLittleEndian<qint32>(Bytes.constData() + 18),
               qFromLittleEndian<qint32>(Bytes.constData() + 22));
}

TEST(ExportFormats, ZeroSizeTakesThePanelsAndAGivenSizeWins) {
  TExportChart Fixture(300, 200);
  const QString Path = ExportOutput("size.bmp");
  TBMPExportFormat Format;
  Format.Panel = &Fixture.Chart;
  // A format with zero Width and Height takes the panel's size, 300 by 200.
  Format.SaveToFile(Path);
  EXPECT_EQ(BmpSize(ReadAll(Path)), QSize(300, 200));
  TBMPOptions Options;
  // The static overload writes with the given 100 by 50 instead.
  TKelExportFormat::SaveToFile(ExportFormatClassOf<TBMPExportFormat>(), Fixture.Chart, Path,
                               Options, 100, 50);
  EXPECT_EQ(BmpSize(ReadAll(Path)), QSize(100, 50));
}

TEST(ExportFormats, WithoutPanelNothingIsWritten) {
  const QString Path = ExportOutput("no-panel.png");
  QFile::remove(Path);
  TPNGExportFormat Format;
  // ADD_FAILURE does not end the test, so the clipboard action is tried even if the save did not
  // throw.
  for (auto Action : {std::function<void()>([&] { Format.SaveToFile(Path); }),
                      std::function<void()>([&] { Format.CopyToClipboard(); })}) {
    try {
      Action();
      ADD_FAILURE() << "no error";
    } catch (const EKelError& E) {
      EXPECT_EQ(E.Message(), "Panel property is not set in Export format");
    }
  }
  EXPECT_FALSE(QFile::exists(Path));
}

TEST(ExportFormats, AFailedExportKeepsThePreviousFile) {
  TExportChart Fixture;
  const QString Path = ExportOutput("kept.pcx");
  TPCXExportFormat Format;
  Format.Panel = &Fixture.Chart;
  Format.SaveToFile(Path);
  const QByteArray Before = ReadAll(Path);
  // More than the 128-byte header shows the first export actually wrote pixels.
  ASSERT_GT(Before.size(), 128);
  // A width of 70000 makes the export throw, and the file written before must stay byte for byte.
  Format.Width = 70000;
  EXPECT_THROW(Format.SaveToFile(Path), EKelError);
  EXPECT_EQ(ReadAll(Path), Before);
}

TEST(ExportFormats, ClipboardHoldsEachFormatsPicture) {
  TExportChart Fixture;
  QClipboard* Clipboard = QGuiApplication::clipboard();
  TBMPExportFormat Bmp;
  Bmp.Panel = &Fixture.Chart;
  Bmp.Width = 120;
  Bmp.Height = 80;
  // A bitmap goes to the clipboard as an image of the format's own size.
  Bmp.CopyToClipboard();
  EXPECT_EQ(Clipboard->image().size(), QSize(120, 80));

  struct TCase {
    std::unique_ptr<TKelExportFormat> Format;
    const char* Mime;
    QByteArray Start;
  };
  TCase Cases[] = {
      {std::make_unique<TJPEGExportFormat>(), "image/jpeg", QByteArray::fromHex("FFD8FFE0")},
      {std::make_unique<TGIFExportFormat>(), "image/gif", QByteArray("GIF89a")}};
  for (TCase& C : Cases) {
    C.Format->Panel = &Fixture.Chart;
    C.Format->CopyToClipboard();
    const QMimeData* Data = Clipboard->mimeData();
    ASSERT_TRUE(Data);
    // JPEG and GIF put their encoded bytes under their MIME type and also an image of the panel's
    // size, 161 by 101 for this fixture.
    EXPECT_TRUE(Data->data(C.Mime).startsWith(C.Start)) << C.Mime;
    EXPECT_EQ(qvariant_cast<QImage>(Data->imageData()).size(), QSize(161, 101)) << C.Mime;
  }
}

TEST(ExportFormats, BitmapFiltersApplyBeforeTheColourDepth) {
  TExportChart Fixture;
  TBMPExportFormat Format;
  Format.Panel = &Fixture.Chart;
  Format.Width = 161;
  Format.Height = 101;
  // The two bitmaps differ only by the invert filter, so each sampled pixel's red and blue sum to
  // 255; the samples are the two corners and the centre.
  const QImage Plain = Format.Bitmap(*Format.Own());
  Format.Own()->Filters->Add<TInvertFilter>();
  const QImage Inverted = Format.Bitmap(*Format.Own());
  ASSERT_EQ(Plain.size(), Inverted.size());
  for (const QPoint P : {QPoint(0, 0), QPoint(80, 50), QPoint(160, 100)}) {
    const QRgb A = Plain.pixel(P), B = Inverted.pixel(P);
    EXPECT_EQ(qRed(A) + qRed(B), 255);
    EXPECT_EQ(qBlue(A) + qBlue(B), 255);
  }
  // Monochrome still gives a two-colour indexed image with the filter list in place.
  Format.Own()->Monochrome = true;
  const QImage Mono = Format.Bitmap(*Format.Own());
  EXPECT_EQ(Mono.format(), QImage::Format_Indexed8);
  EXPECT_EQ(Mono.colorCount(), 2);
}

TEST(PanelPicture, BitmapOfARectangleOnTheClipboard) {
  TExportChart Fixture;
  // With a rectangle only that part is copied. Without one, the whole panel is copied at 161 by
  // 101.
  CopyToClipboardBitmap(Fixture.Chart, MakeRect(0, 0, 50, 40));
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(50, 40));
  CopyToClipboardBitmap(Fixture.Chart);
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(161, 101));
}

TEST(PanelPicture, BufferShortcutGivesTheDrawnPixels) {
  TExportChart Fixture;
  // Painting with the full rectangle fills the panel's buffer, and RenderToBitmap returning true
  // confirms the buffer now holds it.
  const QImage Drawn = KelCreateBitmap(Fixture.Chart, clAutoColor, MakeRect(0, 0, 161, 101),
                                       TKelPixelFormat::pfDevice, 0);
  // The paint above filled the panel's buffer: the same rectangle is now copied.
  QImage Copied;
  ASSERT_TRUE(Fixture.Chart.Canvas().RenderToBitmap(Copied, MakeRect(0, 0, 161, 101)));
  // With default arguments the picture comes from that buffer, and it must match the painted one.
  const QImage Shortcut = KelCreateBitmap(Fixture.Chart);
  EXPECT_TRUE(test::ImagesMatch(Drawn, Shortcut));
  // 300 dots per inch / 0.0254 metres per inch = 11811.02, stored as 11811 dots per metre.
  EXPECT_EQ(KelCreateBitmap(Fixture.Chart, clAutoColor, MakeRect(0, 0, 161, 101),
                            TKelPixelFormat::pfDevice, 300)
                .dotsPerMeterX(),
            11811);
}

// ---- files for the independent reader ------------------------------------------------

// Lines "check file reference [argument]" for check_pictures.py.
class TManifest {
public:
  explicit TManifest(const QString& Name) : FName(Name) {}
  void Add(const QString& Line) { FLines << Line; }
  // The manifest is written when it goes out of scope, so it holds every line the test added. If
  // the file cannot be opened, nothing is written.
  ~TManifest() {
    QFile File(ExportOutput(FName));
    if (File.open(QIODevice::WriteOnly)) File.write(FLines.join(u'\n').toUtf8() + '\n');
  }

private:
  QString FName;
  QStringList FLines;
};

// The picture as a binary PPM, the reader's reference.
void WritePpm(const QImage& Image, const QString& Path) {
  // QImage rows are padded to 4 bytes, so only width * 3 bytes of each converted row are copied.
  const QImage Rgb = Image.convertToFormat(QImage::Format_RGB888);
  QByteArray Bytes =
      QStringLiteral("P6\n%1 %2\n255\n").arg(Rgb.width()).arg(Rgb.height()).toLatin1();
  for (int Y = 0; Y < Rgb.height(); ++Y)
    Bytes.append(reinterpret_cast<const char*>(Rgb.constScanLine(Y)), Rgb.width() * 3);
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Bytes);
}

template <class F>
void Save(TKelExportFormat& Format, TCustomKelPanel& Panel, const QString& Name, F&& Configure) {
  // The panel is set before Configure runs, then the file goes to the output folder under Name.
  Format.Panel = &Panel;
  Configure();
  Format.SaveToFile(ExportOutput(Name));
}

TEST(PictureFiles, EveryFormatForTheReader) {
  TExportChart Fixture; // odd width: PCX and BMP rows need padding
  TManifest Manifest("chart.manifest");
  // The reference is painted over the chart's own colour at the fixture's full size.
  WritePpm(KelCreateBitmap(Fixture.Chart, Fixture.Chart.Color(), MakeRect(0, 0, 161, 101),
                           TKelPixelFormat::pfDevice, 0),
           ExportOutput("chart.ppm"));

  // Both the fastest and the strongest compression must decode to exactly the reference.
  for (int Level : {0, 9}) {
    TPNGExportFormat Png;
    const QString Name = QStringLiteral("chart-%1.png").arg(Level);
    Save(Png, Fixture.Chart, Name, [&] { Png.Own()->SetCompression(Level); });
    Manifest.Add("exact " + Name + " chart.ppm");
  }
  TPCXExportFormat Pcx;
  Save(Pcx, Fixture.Chart, "chart.pcx", [] {});
  Manifest.Add("exact chart.pcx chart.ppm");

  struct TBmpCase {
    TKelPixelFormat Format;
    const char* Name;
    const char* Check;
  };
  // The check word tells the reader how to compare: exactly, by 5-5-5 or 5-6-5 bits, against a
  // 16-colour palette or as black and white.
  const TBmpCase Bmps[] = {{TKelPixelFormat::pf24bit, "chart-24.bmp", "exact"},
                           {TKelPixelFormat::pf32bit, "chart-32.bmp", "exact"},
                           {TKelPixelFormat::pfDevice, "chart-device.bmp", "exact"},
                           {TKelPixelFormat::pf15bit, "chart-15.bmp", "bits555"},
                           {TKelPixelFormat::pf16bit, "chart-16.bmp", "bits565"},
                           {TKelPixelFormat::pf4bit, "chart-4.bmp", "palette16"},
                           {TKelPixelFormat::pf1bit, "chart-1.bmp", "monochrome"}};
  for (const TBmpCase& C : Bmps) {
    TBMPExportFormat Bmp;
    Save(Bmp, Fixture.Chart, C.Name, [&] { Bmp.Own()->SetColors(C.Format); });
    Manifest.Add(QStringLiteral("%1 %2 chart.ppm").arg(C.Check, C.Name));
  }
  TBMPExportFormat Dpi;
  // The last field of the manifest line gives the reader the resolution it should find in the
  // file.
  Save(Dpi, Fixture.Chart, "chart-300dpi.bmp", [&] { Dpi.Own()->SetDpi(300); });
  Manifest.Add("dpi chart-300dpi.bmp chart.ppm 300");

  TJPEGExportFormat Jpeg;
  Save(Jpeg, Fixture.Chart, "chart.jpg", [&] { Jpeg.Own()->SetDpi(96); });
  Manifest.Add("jpeg chart.jpg chart.ppm 96");
  TJPEGExportFormat Grey;
  Save(Grey, Fixture.Chart, "chart-grey.jpg", [&] { Grey.Own()->GrayScale = true; });
  Manifest.Add("jpeggrey chart-grey.jpg chart.ppm 0");

  // Each name is sent to the reader for the reduction TKelColorReduction(R), so the list must
  // follow that enum's order for R from 0 to 8.
  const char* Reductions[] = {"none",      "windows20", "windows256", "windowsgray", "monochrome",
                              "grayscale", "netscape",  "quantize",   "quantize256"};
  for (int R = 0; R < 9; ++R) {
    TGIFExportFormat Gif;
    const QString Name = QStringLiteral("chart-%1.gif").arg(Reductions[R]);
    Save(Gif, Fixture.Chart, Name, [&] {
      Gif.Own()->Reduction = TKelColorReduction(R);
      Gif.Own()->Dither = TKelDitherMode::dmFloydSteinberg;
    });
    Manifest.Add(QStringLiteral("gifpalette %1 chart.ppm %2").arg(Name, Reductions[R]));
  }
}

TEST(PictureFiles, GifDitherAndReductionsOnSyntheticPictures) {
  TManifest Manifest("synthetic.manifest");
  // Web cube colours stay exact with nearest mapping onto the web palette.
  QImage Cube(36, 6, QImage::Format_RGB32);
  // Pixel i sits at (i % 36, i / 36), and its levels are i / 36, i / 6 % 6 and i % 6 times 51. For
  // example, i = 215 gives 5 * 51 = 255 in every channel, so all 216 colours lie on the web cube.
  for (int i = 0; i < 216; ++i)
    Cube.setPixel(i % 36, i / 36, qRgb(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51));
  WritePpm(Cube, ExportOutput("cube.ppm"));
  const QVector<QRgb> Web = FixedPalette(TKelColorReduction::rmNetscape);
  QFile Out(ExportOutput("cube.gif"));
  ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
  Out.write(EncodeGIF(MapToPalette(Cube, Web, TKelDitherMode::dmNearest)));
  Out.close();
  Manifest.Add("exact cube.gif cube.ppm");

  QImage Grey(100, 100, QImage::Format_RGB32);
  Grey.fill(qRgb(128, 128, 128));
  WritePpm(Grey, ExportOutput("grey.ppm"));
  QFile Half(ExportOutput("grey-fs.gif"));
  ASSERT_TRUE(Half.open(QIODevice::WriteOnly));
  // Mid grey dithered onto black and white should come out about half black, which the reader
  // checks as 0.5.
  Half.write(EncodeGIF(MapToPalette(Grey, FixedPalette(TKelColorReduction::rmMonochrome),
                                    TKelDitherMode::dmFloydSteinberg)));
  Half.close();
  Manifest.Add("blackshare grey-fs.gif grey.ppm 0.5");

  // Each column holds grey level X, giving a 0 to 255 ramp for comparing dither kernels.
  QImage Ramp(256, 32, QImage::Format_RGB32);
  for (int X = 0; X < 256; ++X)
    for (int Y = 0; Y < 32; ++Y)
      Ramp.setPixel(X, Y, qRgb(X, X, X));
  WritePpm(Ramp, ExportOutput("ramp.ppm"));
  const char* Kernels[] = {"floyd", "stucki", "sierra", "jajuni", "stevearche", "burkes"};
  // Dither modes 1 to 6 are each labelled by Kernels[K - 1], and the reader compares their mean
  // with the ramp mapped onto the gray palette.
  for (int K = 1; K <= 6; ++K) {
    const QString Name = QStringLiteral("ramp-%1.gif").arg(Kernels[K - 1]);
    QFile File(ExportOutput(Name));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(EncodeGIF(
        MapToPalette(Ramp, FixedPalette(TKelColorReduction::rmWindowsGray), TKelDitherMode(K))));
    Manifest.Add("mean " + Name + " ramp.ppm windowsgray");
  }
}

} // namespace
} // namespace plotiva
