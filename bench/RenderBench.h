// What the whole-process render programs share: their options, reading raw
// float64 arrays, the value-to-pixel sidecar and the exit codes.
#pragma once

#include <QByteArray>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plotiva {
class TChart;
}

namespace plotiva::bench {

constexpr int ExitInput = 1;
constexpr int ExitUsage = 2;

struct TUsageError {
  std::string Text;
};
struct TInputError {
  std::string Text;
};

struct TRenderOptions {
  std::string X, Y, Out;
  int Width = 0, Height = 0;
  std::optional<double> XMin, XMax, YMin, YMax;
  // A program's own options: valued ones with their value, flags with none.
  std::vector<std::pair<std::string, std::string>> Own;
  std::optional<std::string> OwnValue(const std::string& Name) const;
  bool HasFlag(const std::string& Name) const;
};

// --x --y --width --height --out [--xmin --xmax --ymin --ymax], then the
// program's Valued options (NAME VALUE) and Flags (NAME alone).
TRenderOptions ParseRenderOptions(int argc, char** argv, const std::set<std::string>& Valued = {},
                                  const std::set<std::string>& Flags = {});

// Both files as little-endian float64 values, read at once; equal lengths, not empty.
void ReadArrays(const TRenderOptions& O, std::vector<double>& X, std::vector<double>& Y);

// The pixel mapping of the bottom and left axes, as continuous pixel coordinates.
QByteArray SidecarJson(const TChart& Chart, const TRenderOptions& O, const char* Tool);
std::string SidecarPath(const std::string& Out);
void WriteFile(const std::string& Path, const QByteArray& Data);

using TClock = std::chrono::steady_clock;
double Ms(TClock::time_point From, TClock::time_point To);

// Runs Body and turns its errors into messages and exit codes.
int Guarded(const char* Tool, int (*Body)(int, char**), int argc, char** argv);

} // namespace plotiva::bench
