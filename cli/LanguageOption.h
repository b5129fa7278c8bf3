// "--language CODE|NAME": the texts that come from the program (default titles,
// "Other" slices, gallery names, messages) in one of the program's languages.
#pragma once

#include <QStringList>

namespace plotiva::cli {

// Applies the language Args name with "--language" and returns Args without the
// option. Raises EUsageError when its value is missing or names no language.
QStringList TakeLanguageOption(const QStringList& Args);

} // namespace plotiva::cli
