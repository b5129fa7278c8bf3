// Runs the plotiva program as a user would and checks status, output and files.
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/resource.h>

namespace {

// Outcome of one run of the program. Status keeps -1 when the program did not finish within the
// wait, including when it could not be started at all. It is -2 when the program ended abnormally,
// and otherwise it is the exit code.
struct TRun {
  int Status = -1;
  QString Out;
  QString Err;
};

// Runs plotiva; Prepare runs in the child process before the program starts.
TRun RunPlotiva(const QStringList& Args, const std::function<void()>& Prepare = {}) {
  // The QProcess lives only inside this call. If the wait below runs out, its destructor kills the
  // child, so no run outlives the test that started it.
  QProcess Process;
  // Qt calls the modifier in the forked child before exec. Changes it makes, such as to limits,
  // signals, the environment or the current folder, reach only the program under test and never
  // the test process.
  if (Prepare) Process.setChildProcessModifier(Prepare);
  // The program's path comes from the PLOTIVA_EXE environment variable. If it is unset, the
  // program name is empty, the start fails, and the wait below returns false, so Status stays -1.
  Process.start(QString::fromLocal8Bit(qgetenv("PLOTIVA_EXE")), Args);
  TRun Result;
  // Each run may take up to 60 seconds. On a timeout the output is not read and the caller sees
  // Status -1.
  if (!Process.waitForFinished(60000)) return Result;
  // After a crash exitCode() has no meaning, so -2 marks it apart from every real exit code,
  // including the 0, 1 and 2 these tests expect.
  Result.Status = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -2;
  // Both streams are read only after the process has finished, so each holds the whole output,
  // decoded as UTF-8.
  Result.Out = QString::fromUtf8(Process.readAllStandardOutput());
  Result.Err = QString::fromUtf8(Process.readAllStandardError());
  return Result;
}

} // namespace

// Top-level help must name each command, a command's own help must begin with its usage line, and
// the version line must begin with the program name followed by a space.
TEST(Cli, HelpAndVersion) {
  const TRun Help = RunPlotiva({"--help"});
  EXPECT_EQ(Help.Status, 0);
  // Only containment is checked, so a command name that appears anywhere in the help text passes.
  for (const char* Command : {"render", "convert", "info", "data", "new", "import"})
    EXPECT_TRUE(Help.Out.contains(QString::fromLatin1(Command))) << Command;
  const TRun SubHelp = RunPlotiva({"new", "--help"});
  EXPECT_EQ(SubHelp.Status, 0);
  EXPECT_TRUE(SubHelp.Out.startsWith("Usage: plotiva new"));
  const TRun Version = RunPlotiva({"--version"});
  EXPECT_EQ(Version.Status, 0);
  EXPECT_TRUE(Version.Out.startsWith("plotiva "));
}

// The usage line is written from the options the command parses.
TEST(Cli, UsageLinesComeFromTheOptionsParsed) {
  // section(u'\n', 0, 0) keeps only the first line, so only the usage line itself is compared;
  // text after it may change freely.
  EXPECT_EQ(RunPlotiva({"convert", "--help"}).Out.section(u'\n', 0, 0),
            "Usage: plotiva convert CHART -o OUT [--form binary|text|xml] [--no-data] [--strict]");
  EXPECT_EQ(RunPlotiva({"render", "--help"}).Out.section(u'\n', 0, 0),
            "Usage: plotiva render CHART -o OUT [--size WxH] [--theme NAME|INDEX] [--strict] "
            "[--dpi N] [--quality N] "
            "[--gray] [--compression N] [--colors N] [--dither NAME] [--reduction NAME] "
            "[--svg-groups] [--svg-antialias] [--js-full-page] [--js-canvas NAME]");
  // The print usage line is long, so only its fixed start and its closing note about the two
  // output choices are pinned down.
  const QString Print = RunPlotiva({"print", "--help"}).Out.section(u'\n', 0, 0);
  EXPECT_TRUE(Print.startsWith("Usage: plotiva print [-o OUT.pdf] [--printer NAME] [--pages A-B]"))
      << Print.toStdString();
  EXPECT_TRUE(Print.endsWith("(either -o OUT.pdf or --printer NAME)")) << Print.toStdString();
  // A required option the parser misses names itself as the usage line shows it.
  const TRun Missing = RunPlotiva({"convert", "a.kel", "--form", "text"});
  // Status 2 is the usage-error code throughout this file. Status 1 is kept for failures met while
  // doing the work.
  EXPECT_EQ(Missing.Status, 2);
  // Error messages take the form "plotiva <command>: <text>". A missing required option is named
  // by its usage-line form, "-o OUT".
  EXPECT_TRUE(Missing.Err.startsWith("plotiva convert: missing -o OUT\n")) << Missing.Err.toStdString();
}

// Every case must exit with status 2. Only the status is checked here; the shape of the message is
// checked by the tests that follow.
TEST(Cli, BadUsageExitsWithTwoAndOneLine) {
  // Each entry is a complete argument list. The size cases pin down that a size is WxH written as
  // bare digits with no spaces or signs, each side from 1 to 8192, and that an option given twice,
  // in either spelling, is refused.
  const QStringList Cases[] = {
      {},                                       // no command
      {"frobnicate"},                           // unknown command
      {"new"},                                  // missing -o
      {"new", "-o", "x.png", "--size", "0x10"}, // bad size
      {"new", "-o", "x.png", "--size", "12"},   //
      {"new", "-o", "x.png", "--bogus"},        // unknown option
      {"new", "-o"},                            // option without its value
      {"render", "a.kel"},                      // missing -o
      {"convert", "a.kel", "-o", "b", "--form", "yaml"}, // unknown form
      // Sizes are plain digits, each side from 1 to 8192.
      {"new", "-o", "x.png", "--size", " 10x 10"},
      {"new", "-o", "x.png", "--size", "+10x+10"},
      {"new", "-o", "x.png", "--size", "10x10 "},
      {"new", "-o", "x.png", "--size", "8193x10"},
      {"new", "-o", "x.png", "--size", "10x32767"},
      {"new", "-o", "x.png", "--samples", " 5"},
      // Empty series entries, and a second value for one option.
      {"new", "-o", "x.png", "--series", ""},
      {"new", "-o", "x.png", "--series", "TLineSeries,"},
      {"new", "-o", "x.png", "--series", ",TLineSeries"},
      {"new", "-o", "x.png", "-o", "y.png"},
      {"new", "-o", "x.png", "--size", "10x10", "--size=20x20"},
  };
  for (const QStringList& Args : Cases) {
    const TRun Run = RunPlotiva(Args);
    // The failing arguments and the program's error output are streamed into the failure message,
    // so one bad case names itself.
    EXPECT_EQ(Run.Status, 2) << Args.join(' ').toStdString() << "\n" << Run.Err.toStdString();
  }
}

// "new" with only -o and --size must write a picture of exactly that size and report the path on
// standard output.
TEST(Cli, NewWritesAPictureOfTheRequestedSize) {
  const QString Path = plotiva::test::TestOutputPath("cli-new.png");
  // Any picture left by an earlier run is removed first, so a stale file cannot make the test
  // pass.
  QFile::remove(Path);
  const TRun Run = RunPlotiva({"new", "-o", Path, "--size", "320x200"});
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  EXPECT_TRUE(Run.Out.contains(Path)) << "says where it wrote";
  const QImage Image(Path);
  ASSERT_FALSE(Image.isNull());
  EXPECT_EQ(Image.size(), QSize(320, 200));
}

// A run without --size must give 400x250. Only the --3d run may show the left wall's colour.
TEST(Cli, NewDrawsTheChartIn2DOrIn3D) {
  const QString Flat = plotiva::test::TestOutputPath("cli-new-2d.png");
  const QString Deep = plotiva::test::TestOutputPath("cli-new-3d.png");
  ASSERT_EQ(RunPlotiva({"new", "-o", Flat}).Status, 0);
  ASSERT_EQ(RunPlotiva({"new", "-o", Deep, "--3d", "--size", "300x200"}).Status, 0);
  const QImage Image2D(Flat), Image3D(Deep);
  ASSERT_EQ(Image2D.size(), QSize(400, 250)) << "the default size";
  ASSERT_EQ(Image3D.size(), QSize(300, 200));
  // The panel's raised bevel, and the light yellow left wall only in 3D.
  EXPECT_EQ(plotiva::test::PixelColor(Image2D, 0, 0), 0xFFFFFF);
  // Colours in this file are in the chart's TColor order, with the low byte red. That is why
  // 0x0000FF below is counted as red and the palette colour F3EA8D is searched for as 0x8DEAF3.
  const plotiva::TColor LeftWall = 0x80FFFF;
  EXPECT_EQ(plotiva::test::CountPixels(Image2D, LeftWall), 0);
  EXPECT_GT(plotiva::test::CountPixels(Image3D, LeftWall), 0);
}

// A folder that does not exist is a user error: status 1 and exactly one line on standard error.
TEST(Cli, UserErrorsExitWithOneAndAMessage) {
  const TRun Unwritable = RunPlotiva({"new", "-o", "/nonexistent-folder/x.png"});
  EXPECT_EQ(Unwritable.Status, 1);
  EXPECT_TRUE(Unwritable.Err.startsWith("plotiva new: Cannot write"))
      << Unwritable.Err.toStdString();
  // Exactly one newline means the message is one line, with no usage text after it.
  EXPECT_EQ(Unwritable.Err.count('\n'), 1);
  // An unknown extension gets past argument parsing and fails at write time, so it gives status 1
  // rather than 2.
  const TRun WrongFormat =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.unknownformat")});
  EXPECT_EQ(WrongFormat.Status, 1);
}

// --series takes comma-separated "Class" or "Class:Style" entries, and class names match
// regardless of case ("tareaseries"). With --seed fixed, the drawing must repeat exactly.
TEST(Cli, NewDrawsSeriesOfRegisteredClassesWithStyles) {
  const QString Empty = plotiva::test::TestOutputPath("cli-new-empty.png");
  const QString Areas = plotiva::test::TestOutputPath("cli-new-areas.png");
  const QString Again = plotiva::test::TestOutputPath("cli-new-areas-again.png");
  ASSERT_EQ(RunPlotiva({"new", "-o", Empty}).Status, 0);
  // The same Args are passed to both area runs, so any difference between the two pictures can
  // only come from the program.
  const QStringList Args = {
      "--series", "TAreaSeries:Stack,tareaseries", "--samples", "6", "--seed", "11", "--palette",
      "0"};
  const TRun Run = RunPlotiva(QStringList{"new", "-o", Areas} + Args);
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  // A second run with identical arguments checks that one seed always gives the same picture.
  ASSERT_EQ(RunPlotiva(QStringList{"new", "-o", Again} + Args).Status, 0);
  const QImage Image(Areas);
  // The first two default colours fill the stacked areas; the same seed draws the same chart.
  EXPECT_GT(plotiva::test::CountPixels(Image, 0x0000FF), 500) << "red area";
  EXPECT_GT(plotiva::test::CountPixels(Image, 0x008000), 500) << "green area";
  // The default chart has no red at all, so the red counted in Areas must come from the requested
  // series.
  EXPECT_EQ(plotiva::test::CountPixels(QImage(Empty), 0x0000FF), 0);
  EXPECT_TRUE(plotiva::test::ImagesMatch(Image, QImage(Again)));
}

// A fast line with the "stairs" style must differ both from an empty chart and from the same data
// drawn without the style.
TEST(Cli, NewDrawsAFastLineAsStairs) {
  const QString Plain = plotiva::test::TestOutputPath("cli-new-fastline.png");
  const QString Stairs = plotiva::test::TestOutputPath("cli-new-fastline-stairs.png");
  const QStringList Args = {"--samples", "40", "--seed", "3"};
  ASSERT_EQ(
      RunPlotiva(QStringList{"new", "-o", Plain, "--series", "TFastLineSeries"} + Args).Status, 0);
  const TRun Run =
      RunPlotiva(QStringList{"new", "-o", Stairs, "--series", "tfastlineseries:stairs"} + Args);
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  const QString Empty = plotiva::test::TestOutputPath("cli-new-fastline-empty.png");
  // The empty baseline shows that the plain fast line draws something before stairs and slopes are
  // compared.
  ASSERT_EQ(RunPlotiva({"new", "-o", Empty}).Status, 0);
  EXPECT_FALSE(plotiva::test::ImagesMatch(QImage(Empty), QImage(Plain))) << "a line is drawn";
  EXPECT_FALSE(plotiva::test::ImagesMatch(QImage(Plain), QImage(Stairs))) << "steps, not slopes";
}

// Class and style errors are found while the chart is being built (status 1). Non-numeric or zero
// counts are refused while parsing (status 2).
TEST(Cli, NewRefusesUnknownSeriesClassesStylesAndCounts) {
  const QString Out = plotiva::test::TestOutputPath("cli-new-refused.png");
  const struct {
    QStringList Args;
    int Status;
  } Cases[] = {
      {{"--series", "TNoSuchSeries"}, 1},
      {{"--series", "TChartAxis"}, 1},   // registered, but not a series
      {{"--series", "TChartSeries"}, 1}, // base classes that draw nothing
      {{"--series", "TCustomSeries"}, 1},
      {{"--series", "TCustomLineSeries"}, 1},
      {{"--series", "TCustomBarSeries"}, 1},
      {{"--series", "TLineSeries:NoSuchStyle"}, 1},
      {{"--series", "TLineSeries:9"}, 1}, // styles 0 to 8
      {{"--series", "TLineSeries", "--palette", "17"}, 1},
      {{"--series", "TLineSeries", "--palette", "Sepia"}, 1},
      {{"--series", "TLineSeries", "--samples", "0"}, 2},
      {{"--series", "TLineSeries", "--seed", "x"}, 2},
  };
  // Every case writes to the same Out path. Only the status and the message shape are checked,
  // never the file.
  for (const auto& C : Cases) {
    const TRun Run = RunPlotiva(QStringList{"new", "-o", Out} + C.Args);
    EXPECT_EQ(Run.Status, C.Status) << C.Args.join(' ').toStdString();
    EXPECT_TRUE(Run.Err.startsWith("plotiva new: ")) << Run.Err.toStdString();
    // A user error is one line. A usage error adds one more line, the usage line, as the
    // long-argument test further down shows.
    EXPECT_EQ(Run.Err.count('\n'), C.Status == 1 ? 1 : 2) << Run.Err.toStdString();
  }
}

// Each point summed over a period of one point repeats the source, so the
// function's line (second colour) covers the source's line (first colour, the
// warm palette's F3EA8D), which then shows only in the legend.
TEST(Cli, NewComputesTheLastSeriesWithAFunction) {
  // Plain has the two line series alone; Copy adds a function to them. Counting the first line's
  // colour in each picture shows whether the function's line hides it.
  const QString Plain = plotiva::test::TestOutputPath("cli-new-function-plain.png");
  const QString Copy = plotiva::test::TestOutputPath("cli-new-function-copy.png");
  // "--function" is applied to the last of the series, here the second TLineSeries, and the first
  // series is its source.
  const QStringList Args = {
      "--series", "TLineSeries,TLineSeries", "--samples", "8", "--seed", "4", "--palette", "warm"};
  ASSERT_EQ(RunPlotiva(QStringList{"new", "-o", Plain} + Args).Status, 0);
  // A function spec is "Class:Prop=Value;Prop=Value". The class name here is lower case, so
  // function classes also match regardless of case.
  const TRun Run = RunPlotiva(
      QStringList{"new", "-o", Copy, "--function", "taddkelfunction:Period=1;PeriodAlign=paFirst"} +
      Args);
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  // 0x8DEAF3 is the warm palette's first colour, F3EA8D, in TColor order.
  const int PlainSource = plotiva::test::CountPixels(QImage(Plain), 0x8DEAF3);
  const int CoveredSource = plotiva::test::CountPixels(QImage(Copy), 0x8DEAF3);
  EXPECT_GT(PlainSource, 200) << "the source line";
  // The line must lose more than two thirds of its pixels. For example, 300 source pixels leave
  // fewer than 100, which is roughly the legend mark.
  EXPECT_LT(CoveredSource, PlainSource / 3) << "covered by the copy";
}

// Each bad function spec must fail with status 1, the "plotiva new: " prefix, a message naming the
// fault, and a single line.
TEST(Cli, NewRefusesBadFunctions) {
  const QString Out = plotiva::test::TestOutputPath("cli-new-function-refused.png");
  // Two line series give one source and one target. That is why three functions are refused as "3
  // functions for 2 series".
  const QStringList Lines = {"--series", "TLineSeries,TLineSeries"};
  const struct {
    const char* Function;
    const char* Message;
  } Cases[] = {
      {"TNoSuchFunction", "'TNoSuchFunction' is not a registered function class"},
      {"TLineSeries", "'TLineSeries' is not a registered function class"},
      {"TAddKelFunction:Colour=1", "TAddKelFunction has no property 'Colour'"},
      {"TAddKelFunction:Period=x", "bad value 'x' for Period"},
      {"TAddKelFunction:Period=-1", "Function Period should be >= 0"},
      {"TAddKelFunction:Sources=Series9", "no series named 'Series9'"},
      {"TAddKelFunction,TAddKelFunction,TAddKelFunction", "3 functions for 2 series"},
      {"TRSIFunction", "TRSIFunction needs a source series with Open, High, Low and Close values"},
      {"TCLVFunction:Volume=Series9", "no series named 'Series9' for TCLVFunction.Volume"},
      {"TMACDFunction:Pane=middle", "bad Pane 'middle', expected lower or upper"},
  };
  for (const auto& C : Cases) {
    // "--function" comes before the series list on the command line, so option order does not
    // matter to the parser.
    const TRun Run = RunPlotiva(QStringList{"new", "-o", Out, "--function", C.Function} + Lines);
    EXPECT_EQ(Run.Status, 1) << C.Function;
    EXPECT_TRUE(Run.Err.startsWith("plotiva new: ")) << Run.Err.toStdString();
    EXPECT_TRUE(Run.Err.contains(C.Message)) << Run.Err.toStdString();
    EXPECT_EQ(Run.Err.count('\n'), 1) << Run.Err.toStdString();
  }
}

// An oscillator in the lower pane keeps its signal line and histogram beside it:
// info lists them with their parent and the data export writes their points.
TEST(Cli, FunctionCompanionsAreListedAndExported) {
  // The document is written as .kel so that info and data can read it afterwards.
  const QString Chart = plotiva::test::TestOutputPath("cli-macd-lower.kel");
  const TRun New = RunPlotiva({"new", "-o", Chart, "--series", "TLineSeries,TLineSeries",
                               "--samples", "40", "--seed", "2", "--function",
                               "TMACDFunction:Period=12;Period2=5;Period3=4;Pane=lower"});
  ASSERT_EQ(New.Status, 0) << New.Err.toStdString();
  const TRun Info = RunPlotiva({"info", Chart, "--json"});
  ASSERT_EQ(Info.Status, 0) << Info.Err.toStdString();
  // info --json returns an object whose "series" array lists every series. Companion series carry
  // "companionOf" with the title of the series they belong to.
  const QJsonArray Series = QJsonDocument::fromJson(Info.Out.toUtf8()).object()["series"].toArray();
  QStringList Companions;
  // Series2 is the second line series, the one the MACD function is put on.
  for (const auto& Entry : Series)
    if (Entry.toObject()["companionOf"].toString() == "Series2")
      Companions << Entry.toObject()["title"].toString();
  // The comparison is ordered, so Signal must be listed before Histogram.
  EXPECT_EQ(Companions, QStringList({"Signal", "Histogram"}));
  const QString Data = plotiva::test::TestOutputPath("cli-macd-lower.xml");
  const TRun Export = RunPlotiva({"data", Chart, "-o", Data});
  ASSERT_EQ(Export.Status, 0) << Export.Err.toStdString();
  QFile File(Data);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // QTextStream detects the byte order mark and decodes the UTF-16 text. A search of the raw bytes
  // for ASCII names would miss, because every character takes two bytes.
  const QString Text = QTextStream(&File).readAll(); // UTF-16 with a byte order mark
  EXPECT_TRUE(Text.contains("Signal")) << Text.left(300).toStdString();
  EXPECT_TRUE(Text.contains("Histogram")) << Text.left(300).toStdString();
}

// "Stack" on the first TBarSeries stacks the second one on it. The THorizBarSeries draws its bars
// across in the third palette colour.
TEST(Cli, NewDrawsBothBarClassesWithAStyle) {
  const QString Out = plotiva::test::TestOutputPath("cli-new-bars.png");
  const TRun Run =
      RunPlotiva({"new", "-o", Out, "--series", "TBarSeries:Stack,TBarSeries,THorizBarSeries",
                  "--seed", "3", "--palette", "0"});
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  const QImage Image(Out);
  // The first three palette colours: red and green bars stacked, yellow bars across.
  EXPECT_GT(plotiva::test::CountPixels(Image, 0x0000FF), 300) << "red bars";
  EXPECT_GT(plotiva::test::CountPixels(Image, 0x008000), 300) << "green bars";
  EXPECT_GT(plotiva::test::CountPixels(Image, 0x00FFFF), 300) << "yellow bars";
}

// Each legend side must give a picture unlike every other side, "none" included. Values that are
// not exactly one of the five are usage errors.
TEST(Cli, NewPlacesTheLegendOnEachSideOrHidesIt) {
  const QStringList Sides = {"left", "right", "top", "bottom", "none"};
  std::vector<QImage> Images;
  for (const QString& Side : Sides) {
    const QString Out = plotiva::test::TestOutputPath("cli-new-legend-" + Side + ".png");
    const TRun Run = RunPlotiva(
        {"new", "-o", Out, "--series", "TBarSeries,TLineSeries", "--seed", "5", "--legend", Side});
    ASSERT_EQ(Run.Status, 0) << Side.toStdString() << ": " << Run.Err.toStdString();
    Images.push_back(QImage(Out));
  }
  // Every pair is compared once. Five pictures give ten pairs.
  for (size_t a = 0; a < Images.size(); ++a)
    for (size_t b = a + 1; b < Images.size(); ++b)
      EXPECT_FALSE(plotiva::test::ImagesMatch(Images[a], Images[b]))
          << Sides[int(a)].toStdString() << " and " << Sides[int(b)].toStdString() << " look alike";
  // "Left" is refused, so the sides are case-sensitive, unlike class names. An empty value is
  // refused as well.
  for (const char* Bad : {"middle", "Left", ""}) {
    const TRun Run =
        RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.png"), "--legend", Bad});
    EXPECT_EQ(Run.Status, 2) << Bad;
    EXPECT_TRUE(Run.Err.startsWith("plotiva new: bad --legend")) << Run.Err.toStdString();
  }
}

// One run per output format, each at 120x80 with that format's options. The file's leading bytes
// are compared with the expected start of that format.
TEST(Cli, NewWritesEveryPictureFormatWithItsOptions) {
  struct TCase {
    const char* File;
    QStringList Options;
    QByteArray Start;
  };
  // Start holds the leading bytes expected for each extension. Binary starts are written in hex,
  // text starts as literals.
  const TCase Cases[] = {
      {"cli-new.bmp", {"--colors", "8", "--dpi", "300"}, "BM"},
      {"cli-new.jpg",
       {"--quality", "80", "--gray", "--dpi", "96"},
       QByteArray::fromHex("FFD8FFE000104A4649460001020100600060")},
      {"cli-new.gif", {"--dither", "burkes", "--reduction", "netscape"}, "GIF89a"},
      {"cli-new.pcx", {}, QByteArray::fromHex("0A050108")},
      {"cli-new-level.png", {"--compression", "1"}, QByteArray::fromHex("89504E47")},
      {"cli-new.svg",
       {"--svg-groups", "--svg-antialias"},
       "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"},
      {"cli-new-plain.svg", {}, "<?xml"},
      {"cli-new.pdf", {}, "%PDF-1.4\r\n"},
      {"cli-new.eps", {}, "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 120 80\r\n"},
      {"cli-new.vml.html", {}, "<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n"},
      {"cli-new.xaml", {}, "<!-- Plotiva Office "},
      {"cli-new.html", {"--js-full-page", "--js-canvas", "Main"}, "<!DOCTYPE html>\r\n"},
      {"cli-new-script.html", {}, "  Chart1=new Kel.Chart(\"Canvas1\");\r\n"},
  };
  for (const TCase& C : Cases) {
    const QString Path = plotiva::test::TestOutputPath(C.File);
    // The old file is removed so that the prefix check reads what this run wrote.
    QFile::remove(Path);
    // The fixed 120x80 size also appears in the expected EPS bounding box and in the canvas
    // element checked below.
    const TRun Run = RunPlotiva(QStringList({"new", "-o", Path, "--size", "120x80"}) + C.Options);
    EXPECT_EQ(Run.Status, 0) << C.File << ": " << Run.Err.toStdString();
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << C.File;
    // Only a prefix is compared, so the rest of each file may vary.
    EXPECT_TRUE(File.readAll().startsWith(C.Start)) << C.File;
  }
  // An option that belongs to another format is a usage error naming the option and the extension,
  // here --quality with .png.
  const TRun Wrong =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.png"), "--quality", "50"});
  EXPECT_EQ(Wrong.Status, 2);
  EXPECT_TRUE(Wrong.Err.contains("--quality does not apply to .png output"))
      << Wrong.Err.toStdString();
  // The two SVG files written above are compared: only the one written with --svg-groups and
  // --svg-antialias may hold groups and text antialiasing.
  QFile Svg(plotiva::test::TestOutputPath("cli-new.svg"));
  QFile Plain(plotiva::test::TestOutputPath("cli-new-plain.svg"));
  ASSERT_TRUE(Svg.open(QIODevice::ReadOnly) && Plain.open(QIODevice::ReadOnly));
  const QByteArray Grouped = Svg.readAll(), Ungrouped = Plain.readAll();
  EXPECT_TRUE(Grouped.contains("<g id=") && Grouped.contains("text-antialiasing:true"));
  EXPECT_FALSE(Ungrouped.contains("<g id=") || Ungrouped.contains("text-antialiasing"));
  const TRun GroupsOnPng =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.png"), "--svg-groups"});
  EXPECT_EQ(GroupsOnPng.Status, 2);
  EXPECT_TRUE(GroupsOnPng.Err.contains("--svg-groups does not apply to .png output"))
      << GroupsOnPng.Err.toStdString();
  // --js-canvas names the canvas element, and the 120x80 size becomes its width and height.
  QFile Page(plotiva::test::TestOutputPath("cli-new.html"));
  ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Page.readAll().contains("<canvas id=\"Main\" width=\"120\" height=\"80\">"));
  // The page's script file is written next to it in the same output folder.
  EXPECT_TRUE(QFile::exists(plotiva::test::TestOutputPath("plotiva.js")))
      << "the page's script lies beside it";
  // --js-canvas applies only to the HTML output, so giving it with an .svg target is a usage
  // error.
  const TRun CanvasOnSvg =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.svg"), "--js-canvas", "Main"});
  EXPECT_EQ(CanvasOnSvg.Status, 2);
  const TRun BadDither =
      RunPlotiva({"new", "-o", plotiva::test::TestOutputPath("x.gif"), "--dither", "fancy"});
  EXPECT_EQ(BadDither.Status, 2);
}

// "print -o" writes a PDF. qpdf then counts its pages, and the landscape chart must fit on one.
TEST(Cli, PrintWritesAPdfPage) {
  const QString Path = plotiva::test::TestOutputPath("cli-print.pdf");
  QFile::remove(Path);
  // Margins are given as four comma-separated numbers, and --detail accepts a negative value.
  const TRun Run = RunPlotiva(
      {"print", "-o", Path, "--margins", "10,10,10,50", "--detail", "-50", "--landscape"});
  EXPECT_EQ(Run.Status, 0) << Run.Err.toStdString();
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_TRUE(File.read(5) == "%PDF-");
  QProcess Pages;
  // This needs the qpdf tool on PATH. "--show-npages" prints the page count alone.
  Pages.start("qpdf", {"--show-npages", Path});
  ASSERT_TRUE(Pages.waitForFinished(60000));
  EXPECT_EQ(Pages.readAllStandardOutput().trimmed(), "1");

  // These margins are refused with status 2, while 10,10,10,50 above was accepted.
  EXPECT_EQ(RunPlotiva({"print", "--margins", "60,0,60,0", "-o", Path}).Status, 2);
  // print needs either -o OUT.pdf or --printer NAME, as its usage line says, so neither is a usage
  // error.
  EXPECT_EQ(RunPlotiva({"print"}).Status, 2);
  // print writes only PDF, so a .png target is a usage error.
  EXPECT_EQ(RunPlotiva({"print", "-o", plotiva::test::TestOutputPath("x.png")}).Status, 2);
  // An unknown printer is found only at run time, so it is a user error (status 1).
  const TRun NoPrinter = RunPlotiva({"print", "--printer", "no-such-printer-here"});
  EXPECT_EQ(NoPrinter.Status, 1);
  EXPECT_TRUE(NoPrinter.Err.contains("There is no printer to print on"))
      << NoPrinter.Err.toStdString();
}

// A style or palette given by name and by number must give the same picture: "Stack 100%" is style
// 7 of TAreaSeries and "warm" is palette 14.
TEST(Cli, StylesAndPalettesByNameOrNumberAlike) {
  const QStringList Common = {"--samples", "5", "--seed", "3"};
  const struct {
    const char* File;
    QStringList Args;
  } Pairs[][2] = {
      {{"cli-style-name.png", {"--series", "TAreaSeries:Stack 100%,TAreaSeries"}},
       {"cli-style-number.png", {"--series", "TAreaSeries:7,TAreaSeries"}}},
      {{"cli-palette-name.png", {"--series", "TLineSeries", "--palette", "warm"}},
       {"cli-palette-number.png", {"--series", "TLineSeries", "--palette", "14"}}},
  };
  // Both pictures of a pair are made before they are compared. An ASSERT failure inside stops the
  // whole test.
  for (const auto& Pair : Pairs) {
    QImage Images[2];
    for (int i = 0; i < 2; ++i) {
      const QString Path = plotiva::test::TestOutputPath(Pair[i].File);
      const TRun Run = RunPlotiva(QStringList{"new", "-o", Path} + Common + Pair[i].Args);
      ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
      Images[i] = QImage(Path);
    }
    EXPECT_TRUE(plotiva::test::ImagesMatch(Images[0], Images[1])) << Pair[0].File;
  }
  // Warm starts with F3EA8D; a new chart otherwise starts with Opera's 4466A3.
  EXPECT_GT(plotiva::test::CountPixels(
                QImage(plotiva::test::TestOutputPath("cli-palette-name.png")), 0x8DEAF3),
            50);
}

// The sheet's size follows from the type count and the widest row: with 100x80 cells it is 150 +
// 14 × 100 = 1550 wide and 15 × 80 = 1200 high.
TEST(Cli, GallerySheetHasOneRowPerTypeWithItsSubStylesAcross) {
  const QString Sheet = plotiva::test::TestOutputPath("cli-gallery.png");
  QFile::remove(Sheet);
  const TRun Run = RunPlotiva({"gallery", "-o", Sheet, "--cell", "100x80"});
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  // Fifteen types (the line family, two bars, the pie, the fast line, six
  // financial series); the point series' 14 sub-styles are the widest row (bars
  // have 11, the pie 8, the candles 6, the fast line 4), after a caption column of 150.
  EXPECT_EQ(QImage(Sheet).size(), QSize(150 + 14 * 100, 15 * 80));
  const QString Deep = plotiva::test::TestOutputPath("cli-gallery-3d-smooth.png");
  // Without --cell each cell is 160x120, so the sheet is 150 + 14 × 160 = 2390 by 15 × 120 = 1800.
  // --3d and --smooth do not change the layout.
  ASSERT_EQ(RunPlotiva({"gallery", "-o", Deep, "--3d", "--smooth", "--palette", "Cool"}).Status, 0);
  EXPECT_EQ(QImage(Deep).size(), QSize(150 + 14 * 160, 15 * 120));
  // Fifty-two function types, each one sample of the function alone.
  const QString Functions = plotiva::test::TestOutputPath("cli-gallery-functions.png");
  const TRun FunctionSheet = RunPlotiva({"gallery", "-o", Functions, "--functions"});
  ASSERT_EQ(FunctionSheet.Status, 0) << FunctionSheet.Err.toStdString();
  // The function sheet has one sample per row, so it is one cell wide: 150 + 160 = 310 by 52 × 120
  // = 6240.
  EXPECT_EQ(QImage(Functions).size(), QSize(150 + 160, 52 * 120));
  // Palette 99 parses but does not exist, so it is a user error (1). A 5x5 cell is refused while
  // parsing (2).
  const TRun BadPalette = RunPlotiva({"gallery", "-o", Sheet, "--palette", "99"});
  EXPECT_EQ(BadPalette.Status, 1);
  EXPECT_EQ(RunPlotiva({"gallery"}).Status, 2) << "neither -o nor --list";
  EXPECT_EQ(RunPlotiva({"gallery", "-o", Sheet, "--cell", "5x5"}).Status, 2);
}

// "gallery --list" prints one tab-separated line per registered type in registration order. --json
// gives the same entries as an array of objects.
TEST(Cli, GalleryListsTypesAsTextOrJson) {
  const TRun Text = RunPlotiva({"gallery", "--list"});
  ASSERT_EQ(Text.Status, 0) << Text.Err.toStdString();
  // SkipEmptyParts drops the empty piece after the final newline, so Lines holds exactly one entry
  // per type.
  const QStringList Lines = Text.Out.split('\n', Qt::SkipEmptyParts);
  // Registration order: the smoothing function first of all, the standard page's
  // series, the standard page's and the extended page's functions, the financial
  // page with its series in their places among its functions, then the math and
  // statistics pages' functions.
  const QStringList Classes = {
      "TSmoothingFunction",    "TLineSeries",          "TBarSeries",
      "THorizBarSeries",       "TAreaSeries",          "TPointSeries",
      "TPieSeries",            "TFastLineSeries",      "THorizLineSeries",
      "THorizAreaSeries",      "TAddKelFunction",      "TSubtractKelFunction",
      "TMultiplyKelFunction",  "TDivideKelFunction",   "THighKelFunction",
      "TLowKelFunction",       "TAverageKelFunction",  "TCustomKelFunction",
      "TMedianKelFunction",    "TModeKelFunction",     "TSubsetKelFunction",
      "TCountKelFunction",     "TCrossPointsFunction", "TPerimeterFunction",
      "TCurveFittingFunction", "TTrendFunction",       "TExpTrendFunction",
      "TCorrelationFunction",  "TCumulative",          "TOBVFunction",
      "TSARFunction",          "TPointFigureSeries",   "TCandleSeries",
      "TVolumeSeries",         "TDarvasSeries",        "TADXFunction",
      "TATRFunction",          "TRSIFunction",         "TCompressFunction",
      "TMACDFunction",         "TMoneyFlowFunction",   "TRVIFunction",
      "TAOFunction",           "TACFunction",          "TAlligatorFunction",
      "TGatorFunction",        "TStochasticFunction",  "TBollingerFunction",
      "TCLVFunction",          "TPVOFunction",         "TCCIFunction",
      "TRenkoSeries",          "TKagiSeries",          "TMovingAverageFunction",
      "TExpMovAveFunction",    "TExpAverageFunction",  "TSmoothedMovAvgFunction",
      "TMomentumFunction",     "TMomentumDivFunction", "TStdDeviationFunction",
      "TRMSFunction",          "TSkewnessFunction",    "TKurtosisFunction",
      "TPerformanceFunction",  "TVarianceFunction",    "TPercentChangeFunction",
      "TSlopeFunction"};
  // Classes holds 67 names: the 15 series types of the gallery sheet plus its 52 function types.
  ASSERT_EQ(Lines.size(), Classes.size());
  for (int i = 0; i < Lines.size(); ++i) {
    // Every line has 8 fields. A series line has its class in field 3 and "-" in field 4; a
    // function line has them the other way round.
    const QStringList Fields = Lines[i].split('\t');
    ASSERT_EQ(Fields.size(), 8) << Lines[i].toStdString();
    // Fields[0] says which kind of line it is, and so which field holds the class name for the
    // comparison.
    EXPECT_EQ(Fields[0] == "function" ? Fields[4] : Fields[3], Classes[i]) << i;
  }
  // A function line ends with a tab and an empty sub-style field, which keeps the field count at
  // 8.
  EXPECT_EQ(Lines[0], "function\tExtended\tSmoothing\t-\tTSmoothingFunction\t1\t0\t");
  EXPECT_EQ(Lines[1],
            "series\tStandard\tLine\tTLineSeries\t-\t2\t0\tNormal, Stairs, Points, Height, "
            "Hollow, Colors, Marks, No Border, Outline");
  EXPECT_EQ(Lines[3], "series\tStandard\tHorizontal Bar\tTHorizBarSeries\t-\t2\t0\tNormal, "
                      "Colors, Pyramid, Ellipse, Inv. Pyramid, Gradient, Stack, Stack 100%, "
                      "Self Stacked, Sides, Side All");
  EXPECT_EQ(Lines[6], "series\tStandard\tPie\tTPieSeries\t-\t1\t0\tNormal, Patterns, Exploded, "
                      "Shadow, Marks, Semi Pie, No Border, Dark Border");
  EXPECT_EQ(Lines[7],
            "series\tStandard\tFast Line\tTFastLineSeries\t-\t2\t0\tNormal, Marks, Dotted, Stairs");
  EXPECT_TRUE(
      Lines[8].startsWith("series\tStandard\tHorizontal Line\tTHorizLineSeries\t-\t1\t0\t"));
  // Index 32 is TCandleSeries: TSARFunction is 30 and TPointFigureSeries 31 in Classes.
  EXPECT_EQ(Lines[32], "series\tFinancial\tCandle\tTCandleSeries\t-\t1\t0\tNormal, Bar, No "
                       "Open, No Close, No Border, Line");
  EXPECT_EQ(Lines[17], "function\tStandard\ty = f(x)\t-\tTCustomKelFunction\t2\t0\t");
  EXPECT_EQ(Lines[22], "function\tExtended\tCross Points\t-\tTCrossPointsFunction\t1\t0\t");
  EXPECT_EQ(Lines[26], "function\tExtended\tExponential Trend\t-\tTExpTrendFunction\t1\t0\t");
  EXPECT_EQ(Lines[28], "function\tExtended\tCumulative\t-\tTCumulative\t2\t0\t");
  EXPECT_EQ(Lines[29], "function\tFinancial\tOn Balance Volume\t-\tTOBVFunction\t1\t0\t");
  EXPECT_EQ(Lines[53], "function\tMath\tMoving Average\t-\tTMovingAverageFunction\t1\t0\t");
  EXPECT_EQ(Lines[59], "function\tStats\tStandard Deviation\t-\tTStdDeviationFunction\t1\t0\t");
  const TRun Json = RunPlotiva({"gallery", "--list", "--json"});
  ASSERT_EQ(Json.Status, 0);
  const QJsonArray List = QJsonDocument::fromJson(Json.Out.toUtf8()).array();
  ASSERT_EQ(List.size(), Classes.size());
  // Entry 4 is TAreaSeries. In JSON the unused class key is null rather than "-".
  const QJsonObject Area = List[4].toObject();
  EXPECT_EQ(Area["seriesClass"].toString(), "TAreaSeries");
  EXPECT_TRUE(Area["functionClass"].isNull());
  EXPECT_EQ(Area["description"].toString(), "Area");
  EXPECT_EQ(Area["numGallerySeries"].toInt(), 2);
  EXPECT_EQ(Area["subStyles"].toArray().size(), 10);
  // Descriptions can hold a carriage return where the caption breaks, and JSON keeps it as is.
  EXPECT_EQ(List[9].toObject()["description"].toString(), "Horizontal\rArea");
  const QJsonObject Trend = List[26].toObject();
  EXPECT_TRUE(Trend["seriesClass"].isNull());
  EXPECT_EQ(Trend["functionClass"].toString(), "TExpTrendFunction");
  EXPECT_EQ(Trend["description"].toString(), "Exponential\rTrend");
  EXPECT_EQ(Trend["page"].toString(), "Extended");
}

// A write that fails must give status 1 with the system's error text, no success line, and no
// change to the file already there.
TEST(Cli, FailedWritesFailAndKeepTheOldFile) {
  QTemporaryDir Dir;
  // A name linked to a device that refuses the bytes.
  const QString Full = Dir.filePath("full.png");
  // A symbolic link to /dev/full makes every write fail with "No space left on device" (Linux).
  ASSERT_TRUE(QFile::link("/dev/full", Full));
  const TRun OnFull = RunPlotiva({"new", "-o", Full});
  EXPECT_EQ(OnFull.Status, 1);
  EXPECT_EQ(OnFull.Err,
            QStringLiteral("plotiva new: Cannot write '%1': No space left on device\n").arg(Full));
  // Standard output stays empty because the line naming the written path is printed only after a
  // successful write.
  EXPECT_TRUE(OnFull.Out.isEmpty()) << "no success line";

  // A file-size limit stops the write halfway; the previous picture stays as it was.
  const QString Limited = Dir.filePath("limited.png");
  // A small first picture is written to serve as the old file that must survive.
  ASSERT_EQ(RunPlotiva({"new", "-o", Limited, "--size", "100x80"}).Status, 0);
  QFile OldFile(Limited);
  ASSERT_TRUE(OldFile.open(QIODevice::ReadOnly));
  const QByteArray Old = OldFile.readAll();
  OldFile.close();
  // In the child, SIGXFSZ is ignored, so going over the size limit makes the write fail with "File
  // too large" instead of killing the process.
  const TRun OverLimit = RunPlotiva({"new", "-o", Limited, "--3d", "--size", "800x600"}, [] {
    signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are 512 bytes, far below an 800x600 3D picture.
    const rlimit Limit{512, 512}; // the new picture is several times larger
    setrlimit(RLIMIT_FSIZE, &Limit);
  });
  EXPECT_EQ(OverLimit.Status, 1);
  EXPECT_EQ(OverLimit.Err,
            QStringLiteral("plotiva new: Cannot write '%1': File too large\n").arg(Limited));
  ASSERT_TRUE(OldFile.open(QIODevice::ReadOnly));
  // The file must hold exactly the old picture's bytes, so a failed write never leaves a partly
  // written file in its place.
  EXPECT_EQ(OldFile.readAll(), Old);
  // QDir::System is needed to list full.png, which links to a device. Only the two known names may
  // remain.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::System),
            (QStringList{"full.png", "limited.png"}))
      << "no temporary file left";
}

// Limits are named in the messages, long arguments are quoted only in part, and a refused picture
// leaves nothing on disk.
TEST(Cli, UsageErrorsStateTheLimitsAndQuoteArgumentsShortly) {
  QTemporaryDir Dir;
  const QString Refused = Dir.filePath("huge.png");
  // 32767 is above the 8192 limit on each side, so the message states the allowed range.
  const TRun BadSize = RunPlotiva({"new", "-o", Refused, "--size", "32767x32767"});
  EXPECT_EQ(BadSize.Status, 2);
  EXPECT_TRUE(BadSize.Err.startsWith(
      "plotiva new: bad --size '32767x32767', expected WxH with W and H from 1 to 8192\n"))
      << BadSize.Err.toStdString();
  // Hidden and System entries are included, so no leftover file of any kind can be missed.
  EXPECT_TRUE(QDir(Dir.path())
                  .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      << "a refused picture leaves no file behind";
  QStringList Many;
  // 1001 entries are one more than the 1000 that --series accepts. The message states both
  // numbers.
  for (int i = 0; i < 1001; ++i)
    Many << "TLineSeries";
  const TRun TooMany = RunPlotiva({"new", "-o", "x.png", "--series", Many.join(',')});
  EXPECT_EQ(TooMany.Status, 2);
  EXPECT_TRUE(
      TooMany.Err.startsWith("plotiva new: --series takes at most 1000 entries, not 1001\n"))
      << TooMany.Err.left(200).toStdString();
  // A 120 KB argument with a line break in it: one short line, cut with "...".
  const QString Long = QString(60000, u'a') + u'\n' + QString(60000, u'b');
  // The argument is 60000 'a's, a newline, then 60000 'b's.
  const TRun Echo = RunPlotiva({"new", "-o", "x.png", "--size", Long});
  EXPECT_EQ(Echo.Status, 2);
  const QString FirstLine = Echo.Err.section(u'\n', 0, 0);
  // The quote is cut after 77 characters and ends in "...". The newline at position 60000 lies
  // past the cut, so the message stays on one line.
  EXPECT_EQ(FirstLine, QStringLiteral("plotiva new: bad --size '%1...', expected WxH with W and H "
                                      "from 1 to 8192")
                           .arg(QString(77, u'a')));
  // section(u'\n', 1) is everything after the first line, which must begin with the usage line.
  EXPECT_TRUE(Echo.Err.section(u'\n', 1).startsWith("Usage: plotiva new")) << "then the usage";
}

// One document is taken through new, info, convert in each form, and render.
TEST(Cli, ChartDocumentsThroughNewInfoConvertAndRender) {
  QTemporaryDir Dir;
  const QString Kel = Dir.filePath("chart.kel");
  ASSERT_EQ(RunPlotiva({"new", "--series", "TLineSeries,TBarSeries", "--samples", "7", "--seed",
                        "2", "-o", Kel})
                .Status,
            0);
  const TRun Info = RunPlotiva({"info", Kel, "--json"});
  ASSERT_EQ(Info.Status, 0) << Info.Err.toStdString();
  const QJsonObject Root = QJsonDocument::fromJson(Info.Out.toUtf8()).object();
  EXPECT_EQ(Root["chart"].toString(), "TChart");
  const QJsonArray Series = Root["series"].toArray();
  ASSERT_EQ(Series.size(), 2);
  EXPECT_EQ(Series[0].toObject()["class"].toString(), "TLineSeries");
  // The bar series holds 7 points, from --samples 7.
  EXPECT_EQ(Series[1].toObject()["count"].toInt(), 7);
  // The second value list of a bar series is named "Bar". The text form below shows the first list
  // of a pie as "-" because it has no name.
  EXPECT_EQ(Series[1].toObject()["valueLists"].toArray()[1].toString(), "Bar");
  // The text form marks an unnamed list (a pie's positions) with a dash.
  const QString Pie = Dir.filePath("pie.kel");
  ASSERT_EQ(RunPlotiva({"new", "--series", "TPieSeries", "--samples", "3", "-o", Pie}).Status, 0);
  EXPECT_EQ(RunPlotiva({"info", Pie}).Out.toStdString(),
            "Chart: TChart\nSeries: TPieSeries Series1, 3 points (-, Pie)\n");
  // Text, XML and back to binary: the same bytes.
  const QString Text = Dir.filePath("chart.txt"), Xml = Dir.filePath("chart.xml"),
                Back = Dir.filePath("back.kel");
  // Binary goes to text; the text goes to XML and back to binary.
  EXPECT_EQ(RunPlotiva({"convert", Kel, "-o", Text, "--form", "text"}).Status, 0);
  EXPECT_EQ(RunPlotiva({"convert", Text, "-o", Xml, "--form", "xml"}).Status, 0);
  EXPECT_EQ(RunPlotiva({"convert", Text, "-o", Back, "--form", "binary"}).Status, 0);
  QFile A(Kel), B(Back), T(Text), X(Xml);
  ASSERT_TRUE(A.open(QIODevice::ReadOnly) && B.open(QIODevice::ReadOnly) &&
              T.open(QIODevice::ReadOnly) && X.open(QIODevice::ReadOnly));
  // The binary written from the text form must equal the original byte for byte, so converting
  // loses nothing.
  EXPECT_EQ(A.readAll(), B.readAll());
  EXPECT_TRUE(T.readAll().startsWith("object TChart\r\n"));
  EXPECT_TRUE(X.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TChart>"));
  const QString Png = Dir.filePath("chart.png");
  // render draws a saved document at the requested size.
  EXPECT_EQ(RunPlotiva({"render", Kel, "-o", Png, "--size", "320x200"}).Status, 0);
  EXPECT_EQ(QImage(Png).size(), QSize(320, 200));
}

// Unreadable documents give status 1 and one exact line. An unknown property is only a warning
// unless --strict is given.
TEST(Cli, BrokenDocumentsFailWithOneLineOrWarn) {
  QTemporaryDir Dir;
  // Each case writes to the same name, and WriteOnly truncates the file, so one case's bytes never
  // mix with the last's. The lambda returns the full path.
  const auto Write = [&](const QString& Name, const QByteArray& Bytes) {
    QFile F(Dir.filePath(Name));
    F.open(QIODevice::WriteOnly);
    F.write(Bytes);
    return F.fileName();
  };
  struct Case {
    QByteArray Bytes;
    const char* Message;
  };
  const Case Cases[] = {
      {"", "plotiva info: Empty *.kel file\n"},
      {"GIF89a", "plotiva info: Wrong *.kel file format\n"},
      {"object X: TChart\r\n  Title.Text = 'open\r\nend\r\n",
       "plotiva info: Invalid string constant on line 2\n"},
  };
  for (const Case& C : Cases) {
    const TRun Run = RunPlotiva({"info", Write("bad.kel", C.Bytes)});
    EXPECT_EQ(Run.Status, 1) << C.Message;
    EXPECT_EQ(Run.Err.toStdString(), C.Message);
  }
  // An unknown property is a warning, or with --strict the failure.
  const QString Odd = Write("odd.kel", "object TChart\r\n  Bogus = 1\r\nend\r\n");
  // Without --strict the unknown property is read past: status 0 and a warning prefixed "plotiva:"
  // without the command name.
  const TRun Warned = RunPlotiva({"info", Odd});
  EXPECT_EQ(Warned.Status, 0);
  EXPECT_EQ(Warned.Err.toStdString(), "plotiva: warning: Property Bogus does not exist\n");
  // With --strict the same text becomes the error, now with the command name and status 1.
  const TRun Strict = RunPlotiva({"info", Odd, "--strict"});
  EXPECT_EQ(Strict.Status, 1);
  EXPECT_EQ(Strict.Err.toStdString(), "plotiva info: Property Bogus does not exist\n");
}

// A colour band of the tool's colour fills the bottom axis between 2 and 4 of 0..7.
TEST(Cli, NewDrawsTools) {
  const QString Out = plotiva::test::TestOutputPath("cli-new-tool-band.png");
  // A tool spec is "Class:Prop=Value;...", and several tools are separated by commas.
  // Color=16711680 is 0xFF0000 in decimal, the same colour counted below.
  const TRun Run = RunPlotiva(
      {"new", "-o", Out, "--series", "TLineSeries", "--samples", "8", "--seed", "2", "--tool",
       "TColorBandTool:Axis=Bottom;StartValue=2;EndValue=4;Color=16711680;DrawBehind=false,"
       "TCursorTool:Series=Series1"});
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  // More than 3000 pixels in the band's colour shows it was drawn in front (DrawBehind=false)
  // across the plot.
  EXPECT_GT(plotiva::test::CountPixels(QImage(Out), 0xFF0000), 3000) << "the blue band";
  const struct {
    const char* Tool;
    const char* Message;
  } Cases[] = {
      {"TNoSuchTool", "'TNoSuchTool' is not a registered tool class"},
      {"TLineSeries", "'TLineSeries' is not a registered tool class"},
      {"TCursorTool:Series=Series9", "no series named 'Series9'"},
      {"TColorLineTool:Axis=Sideways", "no axis 'Sideways'"},
      {"TCursorTool:Axis=Left", "no axis 'Left' for TCursorTool"},
      {"TCursorTool:Snap=maybe", "bad value 'maybe' for Snap"},
      {"TCursorTool:OnChange=1", "TCursorTool has no property 'OnChange'"},
  };
  // Each bad tool spec needs a series to refer to, so one line series is always given.
  for (const auto& C : Cases) {
    const TRun Bad = RunPlotiva({"new", "-o", Out, "--series", "TLineSeries", "--tool", C.Tool});
    EXPECT_EQ(Bad.Status, 1) << C.Tool;
    EXPECT_TRUE(Bad.Err.contains(C.Message)) << Bad.Err.toStdString();
    EXPECT_EQ(Bad.Err.count('\n'), 1) << Bad.Err.toStdString();
  }
}

namespace {

// The chart document's description as JSON.
QJsonObject InfoOf(const QString& Path) {
  // EXPECT rather than ASSERT lets the helper still return. Output that does not parse gives an
  // empty object, and the lookups that follow then fail their comparisons.
  const TRun Info = RunPlotiva({"info", Path, "--json"});
  EXPECT_EQ(Info.Status, 0) << Info.Err.toStdString();
  return QJsonDocument::fromJson(Info.Out.toUtf8()).object();
}

// ASSERT_TRUE ends only this helper, so after a failed open the calling test goes on with the
// failure recorded.
void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  File.write(Bytes);
}

// A chart document in the text form: one line series "Sales" with the values 10,
// 20.5 and 30 at 0, 1, 2 (data block: no flags, count 3, three doubles).
QString WriteSalesChart(const QTemporaryDir& Dir) {
  const QString Path = Dir.filePath("sales.txt");
  QFile File(Path);
  EXPECT_TRUE(File.open(QIODevice::WriteOnly));
  // Lines end in "\r\n", as in the text form that convert writes.
  File.write("object TChart\r\n"
             "  object Series1: TLineSeries\r\n"
             "    Title = 'Sales'\r\n"
             "    Data = {\r\n"
             "      0003000000000000000000244000000000008034400000000000003E40}\r\n"
             "  end\r\n"
             "end\r\n");
  return Path;
}

// A file that cannot be opened reads as an empty array, which is unequal to any non-empty expected
// content.
QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

// Importing from text files and web addresses: --link keeps a data source that reads again on
// every open, and without it the values are copied into the document.
TEST(Cli, ImportFillsAChartFromTextFilesAndAddresses) {
  QTemporaryDir Dir;
  const QString Csv = Dir.filePath("sales.csv");
  // Three data rows under a header, separated by semicolons, with no options naming the separator.
  WriteFile(Csv, "Month;Sales;Costs\nJan;10;20\nFeb;14;18\nMar;9;25\n");
  const QString Linked = Dir.filePath("linked.kel"), Plain = Dir.filePath("plain.kel");
  // The linked document is written with the default line series, the plain one with bars.
  ASSERT_EQ(RunPlotiva({"import", Csv, "-o", Linked, "--link"}).Status, 0);
  ASSERT_EQ(RunPlotiva({"import", Csv, "-o", Plain, "--series", "TBarSeries"}).Status, 0);
  QJsonObject Info = InfoOf(Linked);
  EXPECT_EQ(Info["series"].toArray()[0].toObject()["count"].toInt(), 3);
  EXPECT_EQ(Info["series"].toArray()[0].toObject()["class"].toString(), "TLineSeries");
  ASSERT_EQ(Info["dataSources"].toArray().size(), 1);
  EXPECT_EQ(Info["dataSources"].toArray()[0].toObject()["class"].toString(), "TSeriesTextSource");
  Info = InfoOf(Plain);
  EXPECT_EQ(Info["series"].toArray()[0].toObject()["class"].toString(), "TBarSeries");
  // A copied import keeps no data source, so the plain document's "dataSources" is empty.
  EXPECT_TRUE(Info["dataSources"].toArray().isEmpty());
  // The linked source reads the file again when the document is opened.
  WriteFile(Csv, "Month;Sales;Costs\nJan;10;20\nFeb;14;18\nMar;9;25\nApr;17;21\nMay;3;4\n");
  EXPECT_EQ(InfoOf(Linked)["series"].toArray()[0].toObject()["count"].toInt(), 5);
  EXPECT_EQ(InfoOf(Plain)["series"].toArray()[0].toObject()["count"].toInt(), 3);

  // Manual fields, and the separator and header given.
  const QString Fields = Dir.filePath("fields.kel");
  // Fields are numbered from 1, so Text:1 takes the month names and Y:3 the costs.
  EXPECT_EQ(RunPlotiva({"import", Csv, "-o", Fields, "--separator", ";", "--header", "--field",
                        "Text:1", "--field", "Y:3"})
                .Status,
            0);
  // The CSV was rewritten with five rows before this import, so the count is 5.
  EXPECT_EQ(InfoOf(Fields)["series"].toArray()[0].toObject()["count"].toInt(), 5);

  const QString Picture = Dir.filePath("sales.png");
  // A picture extension after -o makes import draw the chart instead of saving a document.
  const TRun Png = RunPlotiva({"import", Csv, "-o", Picture, "--size", "320x200"});
  EXPECT_EQ(Png.Status, 0) << Png.Err.toStdString();
  EXPECT_EQ(QImage(Picture).size(), QSize(320, 200));

  // A local HTTP server serves the body registered for each path, so downloads need no outside
  // network.
  plotiva::test::TLoopbackServer Server;
  Server.Serve("/values.csv", {200, "OK", "1,10\n2,20\n3,15\n4,30\n", {}, -1});
  const QString Web = Dir.filePath("web.kel");
  const TRun Download = RunPlotiva({"import", Server.URL("/values.csv"), "-o", Web, "--link"});
  EXPECT_EQ(Download.Status, 0) << Download.Err.toStdString();
  EXPECT_EQ(InfoOf(Web)["series"].toArray()[0].toObject()["count"].toInt(), 4);
  // An unregistered path gives a 404. The message is the loader's text with the address and the
  // reason phrase.
  const TRun Missing = RunPlotiva({"import", Server.URL("/gone.csv"), "-o", Web});
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Err, "plotiva import: Error code: 404 downloading Series data from URL: " +
                             Server.URL("/gone.csv") + " Not Found\n");

  // Usage errors: a .txt target, a field without a column, column 0, a two-character separator,
  // and no input at all.
  for (const QStringList& Args :
       {QStringList{"import", Csv, "-o", Dir.filePath("x.txt")},
        QStringList{"import", Csv, "-o", Web, "--field", "Y"},
        QStringList{"import", Csv, "-o", Web, "--field", "Y:0"},
        QStringList{"import", Csv, "-o", Web, "--separator", ";;"}, QStringList{"import", "-o", Web}}) {
    const TRun Run = RunPlotiva(Args);
    EXPECT_EQ(Run.Status, 2) << Args.join(' ').toStdString();
  }
  // A missing input file is found at run time, giving one line and status 1.
  const TRun NoFile = RunPlotiva({"import", Dir.filePath("none.csv"), "-o", Web});
  EXPECT_EQ(NoFile.Status, 1);
  EXPECT_EQ(NoFile.Err.count(u'\n'), 1);
}

// Ordinary downloaded tables become the chart they hold: a series per numeric
// column, dates ascending, the proposal printed on request, one error line for
// a file with nothing to chart and one warning line for rows that do not fit.
TEST(Cli, ImportMakesTheChartATableHolds) {
  // A price table with newest dates first must become candles, volumes and a line, in ascending
  // date order.
  QTemporaryDir Dir;
  const QString Prices = Dir.filePath("prices.csv");
  WriteFile(Prices, "Date,Open,High,Low,Close,Volume,Adj. Close\n"
                    "23-Sep-03,25.10,25.45,24.90,25.30,41200300,24.95\n"
                    "22-Sep-03,25.60,25.70,24.95,25.05,39800100,24.70\n"
                    "19-Sep-03,26.05,26.10,25.50,25.58,52100400,25.23\n");
  const QString Document = Dir.filePath("prices.kel");
  const TRun Import = RunPlotiva({"import", Prices, "-o", Document});
  ASSERT_EQ(Import.Status, 0) << Import.Err.toStdString();
  // Daily bars: candles, their volumes, and the adjusted close as a line.
  EXPECT_TRUE(Import.Out.endsWith("(3 series, 9 points)\n")) << Import.Out.toStdString();
  EXPECT_TRUE(Import.Err.isEmpty());
  const QJsonArray Series = InfoOf(Document)["series"].toArray();
  ASSERT_EQ(Series.size(), 3);
  EXPECT_EQ(Series[0].toObject()["class"].toString(), "TCandleSeries");
  EXPECT_EQ(Series[1].toObject()["class"].toString(), "TVolumeSeries");
  EXPECT_EQ(Series[2].toObject()["title"].toString(), "Adj. Close");
  // Asked for, the bars lie one trading day apart, and the document keeps that.
  const QString Gapless = Dir.filePath("gapless.kel"), Text = Dir.filePath("gapless.txt");
  // The text form must hold "HideDateGaps = True" once with --gapless and not at all without it.
  for (const bool Asked : {false, true}) {
    QStringList Args = {"import", Prices, "-o", Gapless};
    if (Asked) Args << "--gapless";
    ASSERT_EQ(RunPlotiva(Args).Status, 0);
    ASSERT_EQ(RunPlotiva({"convert", Gapless, "-o", Text, "--form", "text"}).Status, 0);
    EXPECT_EQ(ReadAll(Text).count("HideDateGaps = True"), Asked ? 1 : 0) << Asked;
  }

  // --describe prints the detected layout as JSON instead of importing, so giving -o with it is a
  // usage error.
  const TRun Describe = RunPlotiva({"import", Prices, "--describe"});
  ASSERT_EQ(Describe.Status, 0) << Describe.Err.toStdString();
  const QJsonObject Layout = QJsonDocument::fromJson(Describe.Out.toUtf8()).object();
  EXPECT_EQ(Layout["separator"].toString(), ",");
  EXPECT_EQ(Layout["decimalMark"].toString(), ".");
  EXPECT_EQ(Layout["headerLine"].toInt(), 1);
  // The dates go from 23-Sep-03 down to 19-Sep-03, so the order is reported as descending.
  EXPECT_EQ(Layout["order"].toString(), "descending");
  const QJsonObject Date = Layout["columns"].toArray()[0].toObject();
  EXPECT_EQ(Date["kind"].toString(), "date-time");
  EXPECT_EQ(Date["role"].toString(), "x");
  EXPECT_EQ(Date["format"].toString(), "d-MMM-yy");
  EXPECT_EQ(RunPlotiva({"import", Prices, "--describe", "-o", Document}).Status, 2);

  const QString Names = Dir.filePath("names.csv");
  WriteFile(Names, "Name,Town\nAnn,Rome\nBob,Oslo\n");
  const TRun NoNumbers = RunPlotiva({"import", Names, "-o", Document});
  EXPECT_EQ(NoNumbers.Status, 1);
  EXPECT_EQ(NoNumbers.Err, "plotiva import: no numeric column found in " + Names + "\n");

  const QString Binary = Dir.filePath("picture.csv");
  // The length is given explicitly because the literal holds zero bytes, which would otherwise end
  // the array early.
  WriteFile(Binary, QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16));
  const TRun Bytes = RunPlotiva({"import", Binary, "-o", Document});
  EXPECT_EQ(Bytes.Status, 1);
  EXPECT_EQ(Bytes.Err, "plotiva import: binary bytes found in " + Binary + ", not a text table\n");

  const QString Ragged = Dir.filePath("ragged.csv");
  // "Source: an office" has one field and "2017,433,9" three, so both rows are skipped. That
  // leaves 2015 and 2016: 2 points, and 2 rows in the warning.
  WriteFile(Ragged, "Year,Imports\n2015,410\n2016,425\nSource: an office\n2017,433,9\n");
  const QString Picture = Dir.filePath("ragged.png");
  const TRun Warned = RunPlotiva({"import", Ragged, "-o", Picture});
  EXPECT_EQ(Warned.Status, 0);
  EXPECT_EQ(Warned.Err, "plotiva import: warning: 2 rows of " + Ragged +
                            " skipped: they do not fit the table\n");
  // The picture has the default 400x250 size.
  EXPECT_TRUE(Warned.Out.endsWith("(400x250, 2 points)\n")) << Warned.Out.toStdString();
}

// A text file imported into a document and exported again holds the same
// numbers, as Python's csv reader sees both files.
TEST(Cli, ImportedNumbersComeBackFromData) {
  // Importing and then exporting must keep every number as a float value. Python's csv module
  // reads both files, independent of the program.
  QTemporaryDir Dir;
  const QString Csv = Dir.filePath("data.csv"), Document = Dir.filePath("x.kel"),
                Out = Dir.filePath("out.csv");
  // Positions and values of up to 15 digits: fractions, signs, exponents, large
  // and small magnitudes.
  QByteArray Text = "X,Y\r\n";
  const char* Values[] = {"1.5",     "-2.25", "1e3",  "0.000125", "12345.678901",
                          "-7",      "3.0",   "1E-6", "98765432109.5", "0.1"};
  // 400 rows. X runs from -20 in steps of 0.75. Y cycles through Values, and every tenth row
  // appends the row number to "0.1", for example "0.19" for row 9 and "0.1399" for row 399.
  for (int i = 0; i < 400; ++i)
    Text += QByteArray::number(i * 0.75 - 20) + ',' + Values[i % 10] +
            (i % 10 == 9 ? QByteArray::number(i) : QByteArray()) + "\r\n";
  WriteFile(Csv, Text);
  const TRun Import = RunPlotiva({"import", Csv, "-o", Document});
  ASSERT_EQ(Import.Status, 0) << Import.Err.toStdString();
  const TRun Data = RunPlotiva({"data", Document, "-o", Out});
  ASSERT_EQ(Data.Status, 0) << Data.Err.toStdString();
  QProcess Python;
  // The script drops empty rows and the header line, then prints both row counts, the column count
  // of the output and whether all floats match in order.
  Python.start("/usr/bin/python3",
               {"-c",
                "import csv, sys\n"
                "rows = lambda p: [r for r in csv.reader(open(p, newline='')) if r][1:]\n"
                "a, b = rows(sys.argv[1]), rows(sys.argv[2])\n"
                "same = [float(x) for r in a for x in r] == [float(x) for r in b for x in r]\n"
                "print(len(a), len(b), len(b[0]) if b else 0, same)\n",
                Csv, Out});
  ASSERT_TRUE(Python.waitForFinished(60000));
  // "400 400 2 True" means both files hold 400 data rows, the export has two columns, and every
  // number came back equal.
  EXPECT_EQ(Python.readAllStandardOutput().trimmed(), "400 400 2 True")
      << Python.readAllStandardError().toStdString();
}

// A chart written by WriteSalesChart is exported with different options, and the output is
// compared byte for byte.
TEST(Cli, DataExportsInEachFormat) {
  QTemporaryDir Dir;
  const QString Chart = WriteSalesChart(Dir);
  const struct {
    QStringList Args; // after CHART
    QString File;     // empty: standard output
    QByteArray Expected;
  } Cases[] = {
      {{"-o", Dir.filePath("a.txt")}, Dir.filePath("a.txt"), "Sales\r\n10\r\n20.5\r\n30\r\n\r\n"},
      {{"-o", Dir.filePath("a.csv"), "--index", "--quotes", "'"},
       Dir.filePath("a.csv"),
       "'Index','Sales'\r\n0,10\r\n1,20.5\r\n2,30\r\n\r\n"},
      {{"-o", Dir.filePath("b.dat"), "--delimiter", "semicolon", "--no-header", "--index",
        "--value-format", "0.00", "--encoding", "UTF-8"},
       Dir.filePath("b.dat"),
       "\xEF\xBB\xBF"
       "0;10.00\r\n1;20.50\r\n2;30.00\r\n\r\n"},
      {{"-o", "-", "--format", "html", "--no-header"},
       QString(),
       "<table border=\"1\">\r\n<tr><td>10</td></tr>\r\n<tr><td>20.5</td></tr>\r\n"
       "<tr><td>30</td></tr>\r\n</table>"},
      {{"-o", "-", "--format", "xml", "--xml-encoding", "UTF-8", "--series", "Series1"},
       QString(),
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
       "<series title=\"Sales\" type=\"Line\" color=\"#ff0000\">\r\n<points count=\"3\">\r\n"
       "<point  Y=\"10\"/>\r\n<point  Y=\"20.5\"/>\r\n<point  Y=\"30\"/>\r\n</points>\r\n"
       "</series>\r\n\r\n"},
  };
  for (const auto& C : Cases) {
    // SCOPED_TRACE adds the case's arguments to any failure inside the loop.
    SCOPED_TRACE(C.Args.join(' ').toStdString());
    // QProcess is used directly, not RunPlotiva, because the expected outputs are compared as raw
    // bytes, byte order marks included.
    QProcess Process;
    Process.start(QString::fromLocal8Bit(qgetenv("PLOTIVA_EXE")),
                  QStringList{"data", Chart} + C.Args);
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    // "-o -" writes to standard output; otherwise the named file is read.
    const QByteArray Out = C.File.isEmpty() ? Process.readAllStandardOutput() : ReadAll(C.File);
    EXPECT_EQ(Out.toStdString(), C.Expected.toStdString());
  }
  // The spreadsheet from the extension: records from the beginning-of-file one on.
  ASSERT_EQ(RunPlotiva({"data", Chart, "-o", Dir.filePath("a.xls")}).Status, 0);
  EXPECT_TRUE(
      ReadAll(Dir.filePath("a.xls")).startsWith(QByteArray::fromHex("090808000005100000000000")));
}

// Option errors give 2 with two lines; a missing series or document gives 1 with one line.
TEST(Cli, DataRefusesBadOptions) {
  QTemporaryDir Dir;
  const QString Chart = WriteSalesChart(Dir);
  const QString Out = Dir.filePath("out.txt");
  const struct {
    QStringList Args;
    int Status;
  } Cases[] = {
      {{"data", Chart}, 2},
      {{"data", Chart, "-o", Out, "--format", "yaml"}, 2},
      {{"data", Chart, "-o", Out, "--delimiter", "ab"}, 2},
      {{"data", Chart, "-o", Out, "--encoding", "EBCDIC"}, 2},
      {{"data", Chart, "-o", Dir.filePath("out.xml"), "--quotes", "'"}, 2},
      {{"data", Chart, "-o", Out, "--xml-encoding", "UTF-8"}, 2},
      {{"data", Chart, "-o", Out, "--series", "Nope"}, 1},
      {{"data", Dir.filePath("missing.kel"), "-o", Out}, 1},
  };
  for (const auto& C : Cases) {
    const TRun Run = RunPlotiva(C.Args);
    EXPECT_EQ(Run.Status, C.Status) << C.Args.join(' ').toStdString() << "\n"
                                    << Run.Err.toStdString();
    // A usage error has its message plus the usage line, and a user error only its message.
    EXPECT_EQ(Run.Err.count(u'\n'), C.Status == 2 ? 2 : 1) << Run.Err.toStdString();
  }
  // No case may create the output file, not even the ones that got past option parsing.
  EXPECT_FALSE(QFile::exists(Out));
}

// XML documents bring in every series with its own type, or one named element into a requested
// class. Formulas are imported as generated points.
TEST(Cli, ImportReadsXMLDocumentsAndFormulas) {
  QTemporaryDir Dir;
  const QString Xml = Dir.filePath("two.xml");
  WriteFile(Xml, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<chart>\n"
                 "<series title=\"Sales\" type=\"Line\"><points><point text=\"Jan\" Y=\"10\"/>"
                 "<point text=\"Feb\" Y=\"12\"/></points></series>\n"
                 "<series title=\"Stock\" type=\"Horizontal Bar\"><points><point X=\"4\"/></points></series>\n"
                 "</chart>\n");
  // Every series of the document, of the document's types.
  const QString Chart = Dir.filePath("two.kel");
  // 2 series with 2 + 1 points gives the 3 points reported.
  const TRun Run = RunPlotiva({"import", Xml, "-o", Chart});
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  EXPECT_TRUE(Run.Out.contains("2 series, 3 points")) << Run.Out.toStdString();
  QJsonArray Series = InfoOf(Chart)["series"].toArray();
  ASSERT_EQ(Series.size(), 2);
  EXPECT_EQ(Series[0].toObject()["class"].toString(), "TLineSeries");
  EXPECT_EQ(Series[0].toObject()["count"].toInt(), 2);
  EXPECT_EQ(Series[1].toObject()["class"].toString(), "THorizBarSeries");
  // One element into a series of the class asked for.
  const QString One = Dir.filePath("one.kel");
  // --node stock selects the series titled "Stock", so the match ignores case.
  ASSERT_EQ(RunPlotiva({"import", Xml, "-o", One, "--series", "TBarSeries", "--node", "stock"}).Status, 0);
  Series = InfoOf(One)["series"].toArray();
  ASSERT_EQ(Series.size(), 1);
  EXPECT_EQ(Series[0].toObject()["class"].toString(), "TBarSeries");
  EXPECT_EQ(Series[0].toObject()["count"].toInt(), 1);
  // Loader errors are user errors with the loader's text.
  const TRun Missing = RunPlotiva({"import", Xml, "-o", One, "--node", "Costs"});
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Err, "plotiva import: Plotiva XML: Series Costs not found\n");
  // Addresses are downloaded.
  plotiva::test::TLoopbackServer Server;
  Server.Serve("/chart.xml", {200, "OK",
                              "<series title=\"Web\"><points><point Y=\"1\"/><point Y=\"2\"/>"
                              "<point Y=\"3\"/></points></series>",
                              {}, -1});
  const QString Web = Dir.filePath("web.png");
  const TRun Download = RunPlotiva({"import", Server.URL("/chart.xml"), "-o", Web});
  EXPECT_EQ(Download.Status, 0) << Download.Err.toStdString();
  // The downloaded XML is drawn at the default 400x250.
  EXPECT_EQ(QImage(Web).size(), QSize(400, 250));

  // A formula: sin from 0 to 359 by 5 gives 72 points.
  const QString Sine = Dir.filePath("sine.kel");
  // The counts fit points from --from in steps of --step that stay below --to. Here that is 0, 5,
  // …, 355, which is 72 points.
  const TRun Formula = RunPlotiva({"import", "--expression", "sin(x)", "--from", "0", "--to", "359",
                                   "--step", "5", "-o", Sine, "--link"});
  ASSERT_EQ(Formula.Status, 0) << Formula.Err.toStdString();
  QJsonObject Info = InfoOf(Sine);
  EXPECT_EQ(Info["series"].toArray()[0].toObject()["count"].toInt(), 72);
  EXPECT_EQ(Info["dataSources"].toArray()[0].toObject()["class"].toString(), "TKelExpressionSource");
  const QString Scaled = plotiva::test::TestOutputPath("cli-import-expression.png");
  // --var a=0.5 binds the name a used in the formula. -10 to 10.5 by 0.5 gives -10 … 10, which is
  // 41 points, with 10.5 itself not reached.
  const TRun Picture = RunPlotiva({"import", "--expression", "a*x^2", "--var", "a=0.5", "--from", "-10",
                                   "--to", "10.5", "--step", "0.5", "-o", Scaled});
  ASSERT_EQ(Picture.Status, 0) << Picture.Err.toStdString();
  EXPECT_TRUE(Picture.Out.contains("41 points")) << Picture.Out.toStdString();
  // Formula errors are user errors; bad numbers and options misuse are usage errors.
  const TRun Wrong = RunPlotiva({"import", "--expression", "foo(x)", "-o", Sine});
  EXPECT_EQ(Wrong.Status, 1);
  EXPECT_EQ(Wrong.Err, "plotiva import: Wrong expression.\n");
  // 359 / 1e-12 is the 359000000000000 in the message, so the range without --from and --to spans
  // 359. Anything over 10000000 points is refused at run time.
  const TRun Tiny = RunPlotiva({"import", "--expression", "x", "--step", "1e-12", "-o", Sine});
  EXPECT_EQ(Tiny.Status, 1);
  EXPECT_EQ(Tiny.Err, "plotiva import: The range gives 359000000000000 points, more than 10000000.\n");
  // Usage errors: a non-numeric step, --var without "=", a non-numeric value, a formula together
  // with an input file, and --step without a formula.
  for (const QStringList& Args :
       {QStringList{"import", "--expression", "x", "--step", "five", "-o", Sine},
        QStringList{"import", "--expression", "x", "--var", "a", "-o", Sine},
        QStringList{"import", "--expression", "x", "--var", "a=b", "-o", Sine},
        QStringList{"import", "--expression", "x", Xml, "-o", Sine},
        QStringList{"import", Xml, "--step", "1", "-o", Sine}}) {
    const TRun Bad = RunPlotiva(Args);
    EXPECT_EQ(Bad.Status, 2) << Args.join(' ').toStdString() << " " << Bad.Err.toStdString();
    EXPECT_TRUE(Bad.Err.startsWith("plotiva import: ")) << Bad.Err.toStdString();
  }
}

// Themes given to import and to render. The Facts theme adds a TGridBandTool whether the chart
// comes from a table or a formula.
TEST(Cli, ThemesApplyToImportedAndRenderedCharts) {
  QTemporaryDir Dir;
  const QString Csv = Dir.filePath("sales.csv");
  WriteFile(Csv, "Month;Sales;Costs\nJan;10;20\nFeb;14;18\nMar;9;25\n");
  // The facts theme adds its grid band tool: a table and a formula both get it.
  const QString Table = Dir.filePath("table.kel"), Formula = Dir.filePath("formula.kel");
  ASSERT_EQ(RunPlotiva({"import", Csv, "-o", Table, "--theme", "Facts"}).Status, 0);
  // Theme 7 gives the same single TGridBandTool as the name Facts, so themes too are chosen by
  // name or number.
  ASSERT_EQ(RunPlotiva({"import", "--expression", "x*2", "--from", "0", "--to", "4", "--step",
                        "1", "-o", Formula, "--theme", "7"})
                .Status,
            0);
  for (const QString& Chart : {Table, Formula}) {
    const QJsonArray Tools = InfoOf(Chart)["tools"].toArray();
    ASSERT_EQ(Tools.size(), 1) << Chart.toStdString();
    EXPECT_EQ(Tools[0].toObject()["class"].toString(), "TGridBandTool");
  }
  const QString Picture = Dir.filePath("themed.png");
  // The theme's class name is accepted in lower case.
  const TRun Render = RunPlotiva({"render", Table, "-o", Picture, "--theme", "tblueskytheme"});
  EXPECT_EQ(Render.Status, 0) << Render.Err.toStdString();
  // An unknown theme name is found at run time (status 1).
  const TRun Unknown = RunPlotiva({"import", Csv, "-o", Picture, "--theme", "Pastel"});
  EXPECT_EQ(Unknown.Status, 1);
  EXPECT_TRUE(Unknown.Err.contains("no theme 'Pastel'")) << Unknown.Err.toStdString();
}

// Price charts from the command line: properties set through the tables beside
// a style, and sample dates from a fixed today, given as an option or by
// SOURCE_DATE_EPOCH, so the same command writes the same document any day.
TEST(Cli, NewDrawsFinancialSeriesWithPropertiesAndAFixedToday) {
  QTemporaryDir Dir;
  const QString Renko = Dir.filePath("renko.kel");
  // Properties follow the style position, "Class:Prop=Value;...". Converting to text shows that
  // they were stored.
  const TRun Made = RunPlotiva(
      {"new", "--series", "TRenkoSeries:BoxSize=2;Draw3D=false", "--seed", "3", "-o", Renko});
  ASSERT_EQ(Made.Status, 0) << Made.Err.toStdString();
  const QString Text = Dir.filePath("renko.txt");
  ASSERT_EQ(RunPlotiva({"convert", Renko, "-o", Text, "--form", "text"}).Status, 0);
  const QByteArray Written = ReadAll(Text);
  EXPECT_TRUE(Written.contains("BoxSize = 2")) << Written.toStdString();
  EXPECT_TRUE(Written.contains("Draw3D = False")) << Written.toStdString();
  // An unknown property is a user error naming the class and the property.
  const TRun Unknown = RunPlotiva({"new", "--series", "TRenkoSeries:Nope=1", "-o", Renko});
  EXPECT_EQ(Unknown.Status, 1);
  EXPECT_EQ(Unknown.Err, "plotiva new: --series: TRenkoSeries has no property 'Nope'\n");

  const QString ByOption = Dir.filePath("option.kel"), ByEpoch = Dir.filePath("epoch.kel");
  const QStringList Args{"new", "--series", "TCandleSeries:Bar,TVolumeSeries", "--seed", "4"};
  // --today fixes the date the sample dates are built from.
  ASSERT_EQ(RunPlotiva(Args + QStringList{"--today", "2024-03-04", "-o", ByOption}).Status, 0);
  // 1709510400 is 2024-03-04 00:00 UTC.
  ASSERT_EQ(RunPlotiva(Args + QStringList{"-o", ByEpoch},
                       [] { setenv("SOURCE_DATE_EPOCH", "1709510400", 1); })
                .Status,
            0);
  // A byte-equal document shows that the option and the environment variable set the same date.
  EXPECT_EQ(ReadAll(ByOption), ReadAll(ByEpoch));
  const QJsonArray Series = InfoOf(ByOption)["series"].toArray();
  ASSERT_EQ(Series.size(), 2);
  EXPECT_EQ(Series[0].toObject()["class"].toString(), "TCandleSeries");
  // Without --samples the candle series has 40 points.
  EXPECT_EQ(Series[0].toObject()["count"].toInt(), 40);
  // 2024-02-30 is not a date, so it is refused while parsing (status 2).
  EXPECT_EQ(RunPlotiva(Args + QStringList{"--today", "2024-02-30", "-o", ByOption}).Status, 2);
}

// Workbooks: a range of a sheet into one series, or the used range as a table.
// Values and labels of data/workbooks/write_mixed.c and table.csv, read by hand.
TEST(Cli, ImportReadsWorkbookRanges) {
  QTemporaryDir Dir;
  // PLOTIVA_DATA_DIR is a string macro from the build, joined to the literal path by string
  // concatenation.
  const QString Book = QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/mixed.xlsx");
  const QString Linked = Dir.filePath("linked.kel");
  // B2:B6 gives 5 values; A2:A6 gives their labels.
  const TRun Run = RunPlotiva({"import", Book, "--sheet", "data", "--range", "B2:B6", "--labels",
                               "A2:A6", "-o", Linked, "--link"});
  ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
  const QJsonObject Info = InfoOf(Linked);
  EXPECT_EQ(Info["series"].toArray()[0].toObject()["count"].toInt(), 5);
  EXPECT_EQ(Info["dataSources"].toArray()[0].toObject()["class"].toString(), "TKelExcelSource");
  const QString Text = Dir.filePath("linked.txt");
  ASSERT_EQ(RunPlotiva({"data", Linked, "-o", Text, "--format", "text"}).Status, 0);
  QFile Data(Text);
  ASSERT_TRUE(Data.open(QIODevice::ReadOnly));
  // The text export has a header line, then label and value separated by a tab. Splitting on
  // "\r\n" with SkipEmptyParts drops the trailing blank line.
  EXPECT_EQ(QString::fromLatin1(Data.readAll()).split("\r\n", Qt::SkipEmptyParts),
            QStringList({"Text\tSeries1", "a\t1.5", "b\t2", "c\t3.25", "d\t-4", "a\t0.005"}));

  // Without --sheet the first sheet; a picture to look at.
  const QString Picture = plotiva::test::TestOutputPath("cli-import-workbook.png");
  // No --sheet, so the first sheet is read. B2:B7 gives 6 points.
  const TRun Drawn =
      RunPlotiva({"import", QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/table.ods"), "--range",
                  "B2:B7", "--labels", "A2:A7", "--series", "TBarSeries", "-o", Picture});
  ASSERT_EQ(Drawn.Status, 0) << Drawn.Err.toStdString();
  EXPECT_TRUE(Drawn.Out.contains("6 points")) << Drawn.Out.toStdString();

  // Without --range the used range is a table: Sales and Cost are series, Note
  // holds "12" among texts and Month the labels.
  const TRun Layout =
      RunPlotiva({"import", QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/table.xls"), "--describe"});
  ASSERT_EQ(Layout.Status, 0) << Layout.Err.toStdString();
  const QJsonArray Columns =
      QJsonDocument::fromJson(Layout.Out.toUtf8()).object()["columns"].toArray();
  ASSERT_EQ(Columns.size(), 4);
  EXPECT_EQ(Columns[0].toObject()["role"].toString(), "label");
  EXPECT_EQ(Columns[1].toObject()["role"].toString(), "series");
  EXPECT_EQ(Columns[2].toObject()["name"].toString(), "Cost");
  EXPECT_EQ(Columns[3].toObject()["kind"].toString(), "text");
  const QString Table = Dir.filePath("table.kel");
  const TRun Filled =
      RunPlotiva({"import", QStringLiteral(PLOTIVA_DATA_DIR "/workbooks/table.xlsx"), "-o", Table});
  ASSERT_EQ(Filled.Status, 0) << Filled.Err.toStdString();
  // Two numeric columns become the 2 series, with 12 points between them.
  EXPECT_TRUE(Filled.Out.contains("2 series, 12 points")) << Filled.Out.toStdString();

  // Errors of the workbook or its cells are user errors with one line.
  const TRun Text3 =
      RunPlotiva({"import", Book, "--sheet", "Data", "--range", "D2:D6", "-o", Linked});
  EXPECT_EQ(Text3.Status, 1);
  EXPECT_EQ(Text3.Err, "plotiva import: Cell D3: 'abc' is not a valid floating point value\n");
  const TRun NoSheet =
      RunPlotiva({"import", Book, "--sheet", "Gone", "--range", "B2:B3", "-o", Linked});
  EXPECT_EQ(NoSheet.Status, 1);
  EXPECT_EQ(NoSheet.Err,
            QStringLiteral("plotiva import: Worksheet \"Gone\" not found in %1\n").arg(Book));
  // Usage errors: a range that is a single cell, --labels without --range, and no -o.
  for (const QStringList& Args : {QStringList{"import", Book, "--range", "B2", "-o", Linked},
                                  QStringList{"import", Book, "--labels", "A2:A3", "-o", Linked},
                                  QStringList{"import", Book, "--range", "B2:B3"}}) {
    const TRun Bad = RunPlotiva(Args);
    EXPECT_EQ(Bad.Status, 2) << Args.join(' ').toStdString() << " " << Bad.Err.toStdString();
    EXPECT_TRUE(Bad.Err.startsWith("plotiva import: ")) << Bad.Err.toStdString();
  }
}

// Database import runs queries only for reading: a DELETE must fail, and the table must still hold
// its 3 rows afterwards.
TEST(Cli, ImportReadsDatabasesAndNeverWritesThem) {
  QTemporaryDir Dir;
  const QString Db = Dir.filePath("orders.db");
  // The file is written by Python's sqlite3 module, not by the program.
  QProcess Python;
  // Python's sqlite3 module creates the table with 3 rows, two for North and one for South.
  Python.start("/usr/bin/python3",
               {"-c",
                "import sqlite3, sys; d = sqlite3.connect(sys.argv[1]); "
                "d.execute('CREATE TABLE orders (region TEXT, month TEXT, amount REAL)'); "
                "d.executemany('INSERT INTO orders VALUES (?, ?, ?)', [('North', 'Jan', 10), "
                "('South', 'Jan', 5), ('North', 'Feb', 7)]); d.commit()",
                Db});
  ASSERT_TRUE(Python.waitForFinished(30000));
  ASSERT_EQ(Python.exitCode(), 0);
  // "sqlite:" followed by a path names a SQLite database file as the source.
  const QString Source = "sqlite:" + Db;
  // "#SUM#amount" sums amount per region: North 10 + 7, South 5, giving 2 points.
  const TRun Sum = RunPlotiva({"import", Source, "--query", "SELECT * FROM orders", "--label",
                               "region", "--value", "#SUM#amount", "-o", Dir.filePath("sum.kel")});
  EXPECT_EQ(Sum.Status, 0) << Sum.Err.toStdString();
  EXPECT_TRUE(Sum.Out.endsWith("(1 series, 2 points)\n")) << Sum.Out.toStdString();
  // Cross-tabulating region, month and amount gives 2 regions × 2 months, which is 2 series and 4
  // points in all.
  const TRun Cross = RunPlotiva({"import", Source, "--table", "orders", "--cross-tab",
                                 "region,month,amount", "-o", Dir.filePath("cross.png")});
  EXPECT_EQ(Cross.Status, 0) << Cross.Err.toStdString();
  EXPECT_TRUE(Cross.Out.endsWith("2 series, 4 points)\n")) << Cross.Out.toStdString();
  // The database is opened for reading only, so SQLite refuses the DELETE and its message is
  // passed on.
  const TRun Delete = RunPlotiva({"import", Source, "--query", "DELETE FROM orders", "--value",
                                  "amount", "-o", Dir.filePath("x.png")});
  EXPECT_EQ(Delete.Status, 1);
  EXPECT_EQ(Delete.Err, "plotiva import: attempt to write a readonly database\n");
  const TRun Missing = RunPlotiva({"import", Source, "--query", "SELECT * FROM orders", "--value",
                                   "#SUM#nothing", "-o", Dir.filePath("x.png")});
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Err, "plotiva import: Field 'nothing' not found\n");
  // Neither --query nor --table is given, so nothing can be read: a usage error.
  EXPECT_EQ(RunPlotiva({"import", Source, "--value", "amount", "-o", Dir.filePath("x.png")}).Status,
            2);
  // The same QProcess is started again after it finished, to count the rows left.
  Python.start("/usr/bin/python3",
               {"-c",
                "import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("
                "'SELECT COUNT(*) FROM orders').fetchone()[0])",
                Db});
  ASSERT_TRUE(Python.waitForFinished(30000));
  EXPECT_EQ(Python.readAllStandardOutput().trimmed(), "3");
}

// info and convert read a database document as render does: its queries run
// again, and converted documents keep the connection and the query.
TEST(Cli, DatabaseDocumentsRunTheirQueriesInInfoAndConvert) {
  QTemporaryDir Dir;
  const QString Db = Dir.filePath("sales.db");
  // Each call runs one statement against the database in Python and commits. It reports success
  // only on exit code 0 within 30 seconds.
  const auto Python = [&](const QString& Script) {
    QProcess Run;
    Run.start("/usr/bin/python3",
              {"-c", "import sqlite3, sys; d = sqlite3.connect(sys.argv[1]); " + Script +
                         "; d.commit()",
               Db});
    return Run.waitForFinished(30000) && Run.exitCode() == 0;
  };
  ASSERT_TRUE(Python("d.execute('CREATE TABLE sales (region TEXT, amount REAL)'); "
                     "d.execute(\"INSERT INTO sales VALUES ('North', 3), ('South', 4)\")"));
  const QString Kel = Dir.filePath("sales.kel");
  // A file named from the folder it is in: the document keeps where it is.
  const QByteArray Folder = Dir.path().toLocal8Bit();
  // The relative "sqlite:sales.db" works only because the child changes into the database's folder
  // first. The document must keep the database's location for later runs started elsewhere.
  ASSERT_EQ(RunPlotiva({"import", "sqlite:sales.db", "--query", "SELECT * FROM sales", "--label",
                        "region", "--value", "#SUM#amount", "--link", "-o", Kel},
                       [&] {
                         // If chdir fails, the child ends at once with status 3, which fails the
                         // status check.
                         if (chdir(Folder.constData()) != 0) _exit(3);
                       })
                .Status,
            0);
  // North gains 1 and East is added. The linked document must now show 3 grouped points when info
  // reruns the query.
  ASSERT_TRUE(Python("d.execute(\"INSERT INTO sales VALUES ('East', 5), ('North', 1)\")"));
  const TRun Info = RunPlotiva({"info", Kel});
  EXPECT_EQ(Info.Out.toStdString(), "Chart: TDBChart\nSeries: TBarSeries Series1, 3 points (X, Bar)\n");

  const QString Text = Dir.filePath("sales.txt"), Back = Dir.filePath("back.kel"),
                Xml = Dir.filePath("sales.xml");
  ASSERT_EQ(RunPlotiva({"convert", Kel, "-o", Text, "--form", "text"}).Status, 0);
  QFile TextFile(Text);
  ASSERT_TRUE(TextFile.open(QIODevice::ReadOnly));
  const QByteArray TextForm = TextFile.readAll();
  EXPECT_TRUE(TextForm.startsWith("object TDBChart\r\n"));
  EXPECT_TRUE(TextForm.contains("\r\nobject Connection1: TKelSQLConnection\r\n"));
  EXPECT_TRUE(TextForm.contains("\r\nobject DataSet1: TKelQuery\r\n"));
  // The row is added after the text form was written, so the 4 points below show that converting
  // back to binary ran the query again.
  ASSERT_TRUE(Python("d.execute(\"INSERT INTO sales VALUES ('West', 2)\")"));
  ASSERT_EQ(RunPlotiva({"convert", Text, "-o", Back, "--form", "binary"}).Status, 0);
  EXPECT_TRUE(RunPlotiva({"info", Back}).Out.contains("Series1, 4 points"));
  const TRun Data = RunPlotiva({"data", Back, "-o", "-", "--no-header"});
  // North 3 + 1 = 4, South 4, East 5, West 2, each as a label, a tab and the summed value.
  EXPECT_EQ(Data.Out, "North\t4\r\nSouth\t4\r\nEast\t5\r\nWest\t2\r\n\r\n");
  // The XML form is the chart alone, with the points the query gave.
  ASSERT_EQ(RunPlotiva({"convert", Back, "-o", Xml, "--form", "xml"}).Status, 0);
  QFile XmlFile(Xml);
  ASSERT_TRUE(XmlFile.open(QIODevice::ReadOnly));
  const QByteArray XmlForm = XmlFile.readAll();
  EXPECT_TRUE(XmlForm.contains("<TDBChart>"));
  // The XML form holds the chart with its points but not the query component.
  EXPECT_FALSE(XmlForm.contains("TKelQuery"));
}

// --language accepts a name, a short code or a number. A language with no texts falls back to
// English.
TEST(Cli, LanguageOptionTranslatesTheProgramsOwnTexts) {
  QTemporaryDir Dir;
  const QString Empty = Dir.filePath(QStringLiteral("empty.kel"));
  // The temporary QFile creates an empty file and closes it at the end of the statement.
  QFile(Empty).open(QIODevice::WriteOnly);
  const struct {
    const char* Language;
    const char* Message;
  } Cases[] = {
      {"German", "plotiva info: Leere *.kel-Datei\n"},
      {"de", "plotiva info: Leere *.kel-Datei\n"},
      {"21", "plotiva info: ملف *.kel فارغ\n"},
      {"36", "plotiva info: Empty *.kel file\n"}, // no texts: English
      {"English", "plotiva info: Empty *.kel file\n"},
  };
  for (const auto& C : Cases) {
    // The empty document always gives the same error, so only the language of the text changes
    // between cases.
    const TRun Run = RunPlotiva({"info", Empty, "--language", QString::fromUtf8(C.Language)});
    EXPECT_EQ(Run.Status, 1) << C.Language;
    EXPECT_EQ(Run.Err, QString::fromUtf8(C.Message)) << C.Language;
  }
  // The gallery list's descriptions are translated too; the class name stays as it is.
  const TRun Gallery = RunPlotiva({"gallery", "--list", "--language", "Japanese"});
  EXPECT_TRUE(Gallery.Out.contains(QStringLiteral("\t折れ線\tTLineSeries")))
      << Gallery.Out.left(300).toStdString();

  // An unknown language and a missing value are both usage errors that name --language.
  for (const QStringList& Bad : {QStringList{"info", Empty, "--language", "Klingon"},
                                 QStringList{"info", Empty, "--language"}}) {
    const TRun Run = RunPlotiva(Bad);
    EXPECT_EQ(Run.Status, 2);
    EXPECT_TRUE(Run.Err.startsWith(QStringLiteral("plotiva info: --language")))
        << Run.Err.toStdString();
  }
}
