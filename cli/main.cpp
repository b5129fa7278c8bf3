// plotiva: the engine from the command line, headless.
#include "cli/Commands.h"
#include "cli/ProgressLine.h"
#include "core/ClassRegistry.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
// Qt's own diagnostics (missing runtime folder, font hints) are not the user's
// business: errors go to standard error as one line, nothing else does, unless
// PLOTIVA_DEBUG asks for them.
void QuietQtMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
  if (Type == QtFatalMsg || qEnvironmentVariableIsSet("PLOTIVA_DEBUG"))
    std::fprintf(stderr, "%s\n", qPrintable(Message));
}
} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qInstallMessageHandler(QuietQtMessages);
  QGuiApplication App(argc, argv);
  plotiva::RegisterCoreClasses();
  QTextStream Out(stdout), Err(stderr);
  plotiva::cli::TCommandContext Context{Out, Err};
  int Status = 0;
  { // the progress line ends before the messages come out
    plotiva::cli::TProgressLine Line(stderr, isatty(STDERR_FILENO) != 0);
    const plotiva::TProgressScope Progress(&Line);
    Status = plotiva::cli::RunCommandLine(App.arguments().mid(1), Context);
  }
  Out.flush();
  Err.flush();
  return Status;
}
