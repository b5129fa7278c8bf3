/*
 * Pulls the first "--language VALUE" pair out of the argument list, applies the language
 * ParseLanguage finds, and returns the remaining arguments for normal parsing.
 */
#include "cli/LanguageOption.h"

#include "cli/Arguments.h"
#include "translations/Languages.h"

namespace plotiva::cli {

QStringList TakeLanguageOption(const QStringList& Args) {
  const QString Option = QStringLiteral("--language");
  QStringList Rest = Args;
  const qsizetype At = Rest.indexOf(Option);
  if (At < 0) return Rest;
  if (At + 1 >= Rest.size())
    throw EUsageError(QStringLiteral("--language needs a value (CODE|NAME)"));
  const std::optional<int> Code = ParseLanguage(Rest.at(At + 1));
  if (!Code)
    throw EUsageError(
        QStringLiteral("--language: no language '%1' (0 to 37, or a name such as German)")
            .arg(Quoted(Rest.at(At + 1))));
  ApplyLanguage(*Code);
  // Drops the option and its value together. A later "--language" stays in the list.
  Rest.remove(At, 2);
  return Rest;
}

} // namespace plotiva::cli
