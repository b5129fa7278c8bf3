/*
 * Supports the rendering benchmark tools. ParseRenderOptions turns the command line into
 * TRenderOptions, and ReadArrays loads the X and Y files it names as raw float64 values.
 * SidecarJson and SidecarPath record where the axis ends fell in pixels, WriteFile saves output,
 * and Ms times steps. Guarded runs a tool's body, turning TUsageError, TInputError and
 * std::exception throws into a message on stderr and an exit code.
 */
#include "bench/RenderBench.h"

#include "engine/Axis.h"
#include "engine/Chart.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace plotiva::bench {

namespace {

constexpr int MaxSide = 16384;
constexpr std::uintptr_t HugePage = 2u << 20;
constexpr std::size_t MapWindow = 2u << 20; // a multiple of the page size

double Number(const std::string& Name, const std::string& Text) {
  std::size_t Used = 0;
  double Value = 0;
  try {
    Value = std::stod(Text, &Used);
  } catch (const std::exception&) {
    Used = 0;
  }
  // Text.empty() is tested because stod throws on an empty string, which leaves Used at 0 and
  // equal to the size. A trailing remainder, as in "12px", leaves Used smaller than the size.
  if (Used != Text.size() || Text.empty())
    throw TUsageError{"bad number for " + Name + ": '" + Text + "'"};
  return Value;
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
    // Only whole 2 MiB pages inside the reserved block are advised. With data at 0x10001000 and 6
    // MiB, Start rounds up to 0x10200000, End rounds down to 0x10600000, and 4 MiB is advised.
    const auto Start =
        (reinterpret_cast<std::uintptr_t>(Values.data()) + HugePage - 1) & ~(HugePage - 1);
    const auto End = (reinterpret_cast<std::uintptr_t>(Values.data()) + Bytes) & ~(HugePage - 1);
    if (End > Start) ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
    // reserve above keeps insert from reallocating, so the advised range stays the vector's
    // storage. Each window starts at a multiple of MapWindow, as mmap offsets must be
    // page-aligned.
    for (std::size_t Offset = 0; Offset < Bytes && Error.empty(); Offset += MapWindow) {
      const std::size_t Length = std::min(MapWindow, Bytes - Offset);
      void* Mapped =
          ::mmap(nullptr, Length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, File, off_t(Offset));
      if (Mapped == MAP_FAILED) {
        Error = "cannot read " + Path + ": " + std::strerror(errno);
        break;
      }
      const auto* First = static_cast<const double*>(Mapped);
      // Each Length is a multiple of 8, because the file size and MapWindow both are, so no
      // partial value is copied.
      Values.insert(Values.end(), First, First + Length / 8);
      ::munmap(Mapped, Length);
    }
  }
  ::close(File);
  return Values;
}

} // namespace

std::optional<std::string> TRenderOptions::OwnValue(const std::string& Name) const {
  // Returns the first value given for Name. A flag stores an empty value, which HasFlag still
  // counts as present.
  for (const auto& [Key, Value] : Own)
    if (Key == Name) return Value;
  return std::nullopt;
}

bool TRenderOptions::HasFlag(const std::string& Name) const {
  return OwnValue(Name).has_value();
}

TRenderOptions ParseRenderOptions(int argc, char** argv, const std::set<std::string>& Valued,
                                  const std::set<std::string>& Flags) {
  std::map<std::string, std::string> Given;
  TRenderOptions O;
  static const std::set<std::string> Known = {"--x",    "--y",    "--width", "--height", "--out",
                                              "--xmin", "--xmax", "--ymin",  "--ymax"};
  for (int i = 1; i < argc; ++i) {
    const std::string Name = argv[i];
    // Flags are tested first and take no value. Names in Valued keep every occurrence in Own,
    // while known names go to Given, where a repeat overwrites the earlier value.
    if (Flags.contains(Name)) {
      O.Own.emplace_back(Name, "");
      continue;
    }
    if (!Known.contains(Name) && !Valued.contains(Name))
      throw TUsageError{"unknown option '" + Name + "'"};
    if (i + 1 >= argc) throw TUsageError{"missing value after " + Name};
    if (Valued.contains(Name))
      O.Own.emplace_back(Name, argv[i + 1]);
    else
      Given[Name] = argv[i + 1];
    ++i;
  }
  for (const char* Required : {"--x", "--y", "--width", "--height", "--out"})
    if (!Given.contains(Required)) throw TUsageError{std::string("missing ") + Required};
  O.X = Given["--x"];
  O.Y = Given["--y"];
  O.Out = Given["--out"];
  const double W = Number("--width", Given["--width"]), H = Number("--height", Given["--height"]);
  // A width of "800.5", "15" or "20000" is refused, while "16" and "16384" pass. NaN fails too,
  // since it never equals its floor.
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

void ReadArrays(const TRenderOptions& O, std::vector<double>& X, std::vector<double>& Y) {
  std::string XError, YError;
  // Y is read on a second thread while this one reads X. Each writes only its own vector and error
  // string, and the join comes before either is looked at.
  std::thread ReadY([&] { Y = ReadDoubles(O.Y, YError); });
  X = ReadDoubles(O.X, XError);
  ReadY.join();
  if (!XError.empty()) throw TInputError{XError};
  if (!YError.empty()) throw TInputError{YError};
  if (X.size() != Y.size()) throw TInputError{"the X and Y files hold different numbers of values"};
  if (X.empty()) throw TInputError{"no points"};
}

// Continuous pixel coordinates of the axis ends: column c spans [c, c + 1).
QByteArray SidecarJson(const TChart& Chart, const TRenderOptions& O, const char* Tool) {
  const TChartAxis& H = *Chart.BottomAxis();
  const TChartAxis& V = *Chart.LeftAxis();
  const auto Num = [](double D) { return QByteArray::number(D, 'g', 17); };
  QByteArray Json = QByteArray("{\"tool\": \"") + Tool +
                    "\", \"width\": " + QByteArray::number(O.Width) +
                    ", \"height\": " + QByteArray::number(O.Height);
  // Each axis pairs a data value with a pixel centre, so IStartPos 40 becomes 40.5, inside column
  // 40's span [40, 41). 17 significant digits let the doubles be read back exactly.
  Json += ", \"x\": [" + Num(H.IMinimum) + ", " + Num(H.IStartPos + 0.5) + ", " + Num(H.IMaximum) +
          ", " + Num(H.IEndPos + 0.5) + "]";
  // The vertical pairing is reversed: the minimum goes with IEndPos and the maximum with
  // IStartPos.
  Json += ", \"y\": [" + Num(V.IMinimum) + ", " + Num(V.IEndPos + 0.5) + ", " + Num(V.IMaximum) +
          ", " + Num(V.IStartPos + 0.5) + "]}\n";
  return Json;
}

std::string SidecarPath(const std::string& Out) {
  const std::string Suffix = ".png";
  // "plot.png" gives "plot.map.json"; any other name, including "PLOT.PNG", just gets ".map.json"
  // appended.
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

double Ms(TClock::time_point From, TClock::time_point To) {
  return std::chrono::duration<double, std::milli>(To - From).count();
}

int Guarded(const char* Tool, int (*Body)(int, char**), int argc, char** argv) {
  try {
    return Body(argc, argv);
  } catch (const TUsageError& E) {
    std::fprintf(stderr, "%s: %s\n", Tool, E.Text.c_str());
    return ExitUsage;
  } catch (const TInputError& E) {
    std::fprintf(stderr, "%s: %s\n", Tool, E.Text.c_str());
    return ExitInput;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s: %s\n", Tool, E.what());
    return ExitInput;
  }
}

} // namespace plotiva::bench
