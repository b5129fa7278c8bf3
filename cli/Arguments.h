// Parsing of one subcommand's arguments: positional values and --options, and the
// strict forms of the values options take.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace plotiva::cli {

// Bad usage: exit status 2.
class EUsageError : public std::runtime_error {
public:
  explicit EUsageError(const QString& Message) : std::runtime_error(Message.toStdString()) {}
};

// One option of a command. The same list parses the arguments and writes the
// command's usage line, so the two cannot drift apart.
struct TOptionDef {
  QString Long;  // "--size"
  QString Short; // "-o" or empty
  // The value's form in the usage line ("WxH"); empty when the option is a switch.
  QString Value;
  // Missing from the arguments is a usage error ("missing -o OUT").
  bool Required = false;

  bool TakesValue() const { return !Value.isEmpty(); }
};

class TArguments {
public:
  // Raises EUsageError for unknown options, options missing their value, an
  // option with a value given twice and a required option missing or empty.
  TArguments(const QStringList& Args, const std::vector<TOptionDef>& Options);

  bool Has(const QString& LongName) const { return FValues.count(LongName) != 0; }
  std::optional<QString> Value(const QString& LongName) const;
  const QStringList& Positional() const { return FPositional; }

private:
  std::map<QString, QString> FValues;
  QStringList FPositional;
};

// "-o OUT [--size WxH] [--3d]": the options as a usage line shows them.
QString OptionsUsage(const std::vector<TOptionDef>& Options);

struct TSize {
  int Width = 0;
  int Height = 0;
};

// The largest picture side the command line draws: pictures up to 8192 by 8192
// pixels render in seconds and stay within the canvas' pixel budget.
constexpr int MaxPictureSide = 8192;

// "WxH": digits only, both from 1 to MaxPictureSide.
std::optional<TSize> ParseSize(const QString& Text);
// ParseSize for the --size option; a usage error stating the limits otherwise.
TSize ParseSizeOption(const QString& Text);

// Digits with an optional leading minus, from Min to Max; otherwise a usage error
// naming the option and the range.
long long ParseWholeNumber(const QString& Option, const QString& Text, long long Min,
                           long long Max);

// A comma-separated list in which every entry has text (a usage error naming the
// option otherwise) and there are at most MaxCount entries.
QStringList ParseList(const QString& Option, const QString& Text, int MaxCount);

// Text as a one-line message quotes it: control characters become '?' and a text
// longer than MaxLength is cut, ending in "...".
QString Quoted(const QString& Text, qsizetype MaxLength = 80);

} // namespace plotiva::cli
