// Parsing of one subcommand's arguments: positional values and --options.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <stdexcept>

namespace plotiva::cli {

// Bad usage: exit status 2.
class EUsageError : public std::runtime_error {
public:
  explicit EUsageError(const QString& Message) : std::runtime_error(Message.toStdString()) {}
};

struct TOptionDef {
  QString Long;      // "--size"
  QString Short;     // "-o" or empty
  bool TakesValue = false;
};

class TArguments {
public:
  // Raises EUsageError for unknown options and options missing their value.
  TArguments(const QStringList& Args, const std::vector<TOptionDef>& Options);

  bool Has(const QString& LongName) const { return FValues.count(LongName) != 0; }
  std::optional<QString> Value(const QString& LongName) const;
  const QStringList& Positional() const { return FPositional; }

private:
  std::map<QString, QString> FValues;
  QStringList FPositional;
};

struct TSize {
  int Width = 0;
  int Height = 0;
};

// "WxH" with both parts from 1 to 32767.
std::optional<TSize> ParseSize(const QString& Text);

} // namespace plotiva::cli
