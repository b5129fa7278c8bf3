// The plotiva subcommands.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace plotiva::cli {

struct TCommandContext {
  QTextStream& Out;
  QTextStream& Err;
};

struct TCommand {
  QString Name;
  QString Summary;
  QString Usage;
  // Empty while the subcommand is not built yet. Returns the exit status.
  std::function<int(const QStringList& Args, TCommandContext& Context)> Run;
};

const std::vector<TCommand>& Commands();

// Runs the whole command line (without the program name); returns the exit status:
// 0 success, 1 a user error, 2 bad usage.
int RunCommandLine(const QStringList& Args, TCommandContext& Context);

} // namespace plotiva::cli
