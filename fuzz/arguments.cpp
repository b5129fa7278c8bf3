// Command lines as a script might pass them: arguments separated by NUL bytes, read
// with the options of `plotiva new`, every value through its strict parser.
#include "cli/Arguments.h"
#include "FuzzSupport.h"

using namespace plotiva::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const QStringList Args = plotiva::fuzz::PartsOf(Data, Size);
  try {
    const TArguments Parsed(Args, {{QStringLiteral("--output"), QStringLiteral("-o"),
                                    QStringLiteral("OUT"), true},
                                   {QStringLiteral("--series"), QString(), QStringLiteral("CLASS")},
                                   {QStringLiteral("--samples"), QString(), QStringLiteral("N")},
                                   {QStringLiteral("--3d")},
                                   {QStringLiteral("--size"), QString(), QStringLiteral("WxH")}});
    if (const auto Size = Parsed.Value(QStringLiteral("--size"))) (void)ParseSize(*Size);
    if (const auto List = Parsed.Value(QStringLiteral("--series")))
      (void)ParseList(QStringLiteral("--series"), *List, 1000);
    if (const auto Samples = Parsed.Value(QStringLiteral("--samples")))
      (void)ParseWholeNumber(QStringLiteral("--samples"), *Samples, 1, 100000);
  } catch (const EUsageError&) {
  }
  for (const QString& Arg : Args)
    if (Quoted(Arg).size() > 80) __builtin_trap(); // a quoted text is never longer
  return 0;
}
