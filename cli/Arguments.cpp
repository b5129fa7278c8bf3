#include "cli/Arguments.h"

namespace plotiva::cli {

TArguments::TArguments(const QStringList& Args, const std::vector<TOptionDef>& Options) {
  for (qsizetype i = 0; i < Args.size(); ++i) {
    const QString& Arg = Args[i];
    if (!Arg.startsWith(u'-') || Arg == u"-") {
      FPositional << Arg;
      continue;
    }
    QString Name = Arg, Inline;
    bool HasInline = false;
    if (const qsizetype Eq = Arg.indexOf(u'='); Arg.startsWith(u"--") && Eq > 0) {
      Name = Arg.left(Eq);
      Inline = Arg.mid(Eq + 1);
      HasInline = true;
    }
    const TOptionDef* Option = nullptr;
    for (const TOptionDef& S : Options)
      if (S.Long == Name || (!S.Short.isEmpty() && S.Short == Name)) Option = &S;
    if (!Option) throw EUsageError(QStringLiteral("unknown option '%1'").arg(Arg));
    if (!Option->TakesValue) {
      if (HasInline) throw EUsageError(QStringLiteral("option '%1' takes no value").arg(Name));
      FValues[Option->Long] = QString();
      continue;
    }
    if (HasInline) {
      FValues[Option->Long] = Inline;
    } else {
      if (i + 1 >= Args.size()) throw EUsageError(QStringLiteral("option '%1' needs a value").arg(Name));
      FValues[Option->Long] = Args[++i];
    }
  }
}

std::optional<QString> TArguments::Value(const QString& LongName) const {
  const auto It = FValues.find(LongName);
  return It == FValues.end() ? std::nullopt : std::optional<QString>(It->second);
}

std::optional<TSize> ParseSize(const QString& Text) {
  const QStringList Parts = Text.toLower().split(u'x');
  if (Parts.size() != 2) return std::nullopt;
  bool OkW = false, OkH = false;
  const int W = Parts[0].toInt(&OkW), H = Parts[1].toInt(&OkH);
  if (!OkW || !OkH || W < 1 || H < 1 || W > 32767 || H > 32767) return std::nullopt;
  return TSize{W, H};
}

} // namespace plotiva::cli
