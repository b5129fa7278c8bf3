// Renders one fast line of raw float64 data to a PNG as a whole process, for
// timing against other plotting programs:
//   bench_render_line --x X.bin --y Y.bin --width W --height H --out OUT.png
//                     [--xmin A --xmax B --ymin C --ymax D]
// The arrays are read straight into the series' value lists. Writes OUT.png, a
// sidecar OUT.map.json with the pixel mapping of both axes, and the phase times
// on standard error. Exit 1 on bad input, 2 on bad usage.
#include "canvas/KelCanvas3D.h"
#include "canvas/PngWriter.h"
#include "core/Color.h"
#include "core/Exceptions.h"
#include "engine/Axis.h"
#include "engine/Chart.h"
#include "engine/HeadlessHost.h"
#include "engine/Legend.h"
#include "engine/Titles.h"
#include "series/FastLineSeries.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace plotiva;

namespace {

constexpr int ExitInput = 1;
constexpr int ExitUsage = 2;
constexpr int MaxSide = 16384;
constexpr std::uintptr_t HugePage = 2u << 20;
constexpr std::size_t MapWindow = 2u << 20; // a multiple of the page size

struct TUsageError {
  std::string Text;
};
struct TInputError {
  std::string Text;
};

struct TOptions {
  std::string X, Y, Out;
  int Width = 0, Height = 0;
  std::optional<double> XMin, XMax, YMin, YMax;
};

double Number(const std::string& Name, const std::string& Text) {
  std::size_t Used = 0;
  double Value = 0;
  try {
    Value = std::stod(Text, &Used);
  } catch (const std::exception&) {
    Used = 0;
  }
  if (Used != Text.size() || Text.empty())
    throw TUsageError{"bad number for " + Name + ": '" + Text + "'"};
  return Value;
}

TOptions ParseOptions(int argc, char** argv) {
  std::map<std::string, std::string> Given;
  static const char* const Known[] = {"--x",    "--y",    "--width", "--height", "--out",
                                      "--xmin", "--xmax", "--ymin",  "--ymax"};
  for (int i = 1; i < argc; i += 2) {
    const std::string Name = argv[i];
    if (std::find(std::begin(Known), std::end(Known), Name) == std::end(Known))
      throw TUsageError{"unknown option '" + Name + "'"};
    if (i + 1 >= argc) throw TUsageError{"missing value after " + Name};
    Given[Name] = argv[i + 1];
  }
  for (const char* Required : {"--x", "--y", "--width", "--height", "--out"})
    if (!Given.contains(Required)) throw TUsageError{std::string("missing ") + Required};
  TOptions O;
  O.X = Given["--x"];
  O.Y = Given["--y"];
  O.Out = Given["--out"];
  const double W = Number("--width", Given["--width"]), H = Number("--height", Given["--height"]);
  if (W != std::floor(W) || H != std::floor(H) || W < 16 || H < 16 || W > MaxSide || H > MaxSide)
    throw TInputError{"sizes must be whole numbers from 16 to " + std::to_string(MaxSide)};
  O.Width = int(W);
  O.Height = int(H);
  const auto Bound = [&](const char* Name, std::optional<double>& Into) {
    if (!Given.contains(Name)) return;
    Into = Number(Name, Given[Name]);
    if (!std::isfinite(*Into)) throw TInputError{std::string(Name) + " is not a finite number"};
  };
  Bound("--xmin", O.XMin);
  Bound("--xmax", O.XMax);
  Bound("--ymin", O.YMin);
  Bound("--ymax", O.YMax);
  if (O.XMin.has_value() != O.XMax.has_value() || O.YMin.has_value() != O.YMax.has_value())
    throw TUsageError{"--xmin/--xmax and --ymin/--ymax come in pairs"};
  if ((O.XMin && *O.XMin >= *O.XMax) || (O.YMin && *O.YMin >= *O.YMax))
    throw TInputError{"a minimum must lie below its maximum"};
  return O;
}

// The whole file as little-endian float64 values (the machine's order on x86-64),
// copied once from the mapped file into memory backed by huge pages: no zero
// fill before the copy and few page faults.
std::vector<double> ReadDoubles(const std::string& Path, std::string& Error) {
  const int File = ::open(Path.c_str(), O_RDONLY);
  if (File < 0) {
    Error = "cannot read " + Path + ": " + std::strerror(errno);
    return {};
  }
  std::vector<double> Values;
  struct stat Info {};
  if (::fstat(File, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    Error = "cannot read " + Path + ": not a regular file";
  } else if (Info.st_size % 8 != 0) {
    Error = Path + ": length is not a multiple of 8 bytes";
  } else if (std::uint64_t(Info.st_size / 8) > std::uint64_t(std::numeric_limits<int>::max())) {
    Error = Path + ": too many values";
  } else if (Info.st_size > 0) {
    // Window by window, so the mapped file never stands beside the whole copy.
    const std::size_t Bytes = std::size_t(Info.st_size);
    Values.reserve(Bytes / 8);
    const auto Start =
        (reinterpret_cast<std::uintptr_t>(Values.data()) + HugePage - 1) & ~(HugePage - 1);
    const auto End = (reinterpret_cast<std::uintptr_t>(Values.data()) + Bytes) & ~(HugePage - 1);
    if (End > Start) ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
    for (std::size_t Offset = 0; Offset < Bytes && Error.empty(); Offset += MapWindow) {
      const std::size_t Length = std::min(MapWindow, Bytes - Offset);
      void* Mapped =
          ::mmap(nullptr, Length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, File, off_t(Offset));
      if (Mapped == MAP_FAILED) {
        Error = "cannot read " + Path + ": " + std::strerror(errno);
        break;
      }
      const auto* First = static_cast<const double*>(Mapped);
      Values.insert(Values.end(), First, First + Length / 8);
      ::munmap(Mapped, Length);
    }
  }
  ::close(File);
  return Values;
}

void Load(TFastLineSeries& Series, const TOptions& O) {
  std::string XError, YError;
  std::vector<double> X, Y;
  std::thread ReadY([&] { Y = ReadDoubles(O.Y, YError); });
  X = ReadDoubles(O.X, XError);
  ReadY.join();
  if (!XError.empty()) throw TInputError{XError};
  if (!YError.empty()) throw TInputError{YError};
  if (X.size() != Y.size()) throw TInputError{"the X and Y files hold different numbers of values"};
  if (X.empty()) throw TInputError{"no points"};
  Series.TakeArrays(std::move(X), std::move(Y));
}

// A chart that shows the line alone: no axes, walls, legend, title or bevels.
void PrepareChart(TChart& Chart, TFastLineSeries& Series, const TOptions& O) {
  ShowSeriesAlone(Chart);
  Chart.SetColor(clWhite);
  // The host's picture is the only one: no second buffer.
  Chart.Canvas().SetUseBuffer(false);
  Series.SetParentChart(&Chart);
  Series.SetSeriesColor(RRGGBB(0x0000FF));
  if (O.XMin) Chart.BottomAxis()->SetMinMax(*O.XMin, *O.XMax);
  if (O.YMin) Chart.LeftAxis()->SetMinMax(*O.YMin, *O.YMax);
}

// Continuous pixel coordinates of the axis ends: column c spans [c, c + 1).
QByteArray SidecarJson(const TChart& Chart, const TOptions& O) {
  const TChartAxis& H = *Chart.BottomAxis();
  const TChartAxis& V = *Chart.LeftAxis();
  const auto Num = [](double D) { return QByteArray::number(D, 'g', 17); };
  QByteArray Json = "{\"tool\": \"bench_render_line\", \"width\": " + QByteArray::number(O.Width) +
                    ", \"height\": " + QByteArray::number(O.Height);
  Json += ", \"x\": [" + Num(H.IMinimum) + ", " + Num(H.IStartPos + 0.5) + ", " + Num(H.IMaximum) +
          ", " + Num(H.IEndPos + 0.5) + "]";
  Json += ", \"y\": [" + Num(V.IMinimum) + ", " + Num(V.IEndPos + 0.5) + ", " + Num(V.IMaximum) +
          ", " + Num(V.IStartPos + 0.5) + "]}\n";
  return Json;
}

std::string SidecarPath(const std::string& Out) {
  const std::string Suffix = ".png";
  if (Out.size() >= Suffix.size() &&
      Out.compare(Out.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
    return Out.substr(0, Out.size() - Suffix.size()) + ".map.json";
  return Out + ".map.json";
}

void WriteFile(const std::string& Path, const QByteArray& Data) {
  QFile File(QString::fromStdString(Path));
  if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size())
    throw TInputError{"cannot write " + Path + ": " + File.errorString().toStdString()};
}

using TClock = std::chrono::steady_clock;

double Ms(TClock::time_point From, TClock::time_point To) {
  return std::chrono::duration<double, std::milli>(To - From).count();
}

int Run(int argc, char** argv) {
  const TClock::time_point Start = TClock::now();
  const TOptions O = ParseOptions(argc, argv);
  // Drawing a line on a picture needs no window system and, with every text
  // hidden, no font database: the process stays without a GUI application.
  const TClock::time_point AppDone = TClock::now();
  TChart Chart;
  auto* Series = new TFastLineSeries(&Chart);
  Load(*Series, O);
  const TClock::time_point Loaded = TClock::now();
  PrepareChart(Chart, *Series, O);
  THeadlessHost Host(Chart, O.Width, O.Height);
  const QImage& Image = Host.Render();
  const TClock::time_point Rendered = TClock::now();
  // Written plainly, as other plotting programs write their pictures: the
  // comparison is of making the picture, not of syncing the disk.
  WriteFile(O.Out, EncodePng(Image));
  WriteFile(SidecarPath(O.Out), SidecarJson(Chart, O));
  const TClock::time_point Saved = TClock::now();
  std::fprintf(stderr,
               "PHASES app_ms=%.1f load_ms=%.1f render_ms=%.1f save_ms=%.1f total_ms=%.1f\n",
               Ms(Start, AppDone), Ms(AppDone, Loaded), Ms(Loaded, Rendered), Ms(Rendered, Saved),
               Ms(Start, Saved));
  std::fflush(stderr);
  // Handing the memory back page by page would only add to the measured time.
  std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const TUsageError& E) {
    std::fprintf(stderr, "bench_render_line: %s\n", E.Text.c_str());
    return ExitUsage;
  } catch (const TInputError& E) {
    std::fprintf(stderr, "bench_render_line: %s\n", E.Text.c_str());
    return ExitInput;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "bench_render_line: %s\n", E.what());
    return ExitInput;
  }
}
