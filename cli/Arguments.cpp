/*
 * Parses command-line arguments against a list of option definitions and reports every problem as
 * EUsageError. TArguments walks the arguments once. It stores each option's value under its long
 * name in FValues and every other argument in FPositional, then checks the required options; Value
 * looks names up in that map. The helper functions check sizes, whole numbers and comma lists.
 * Quoted shortens and masks user text before it is placed in a message.
 */
#include "cli/Arguments.h"

#include <QRegularExpression>

namespace plotiva::cli {

namespace {

// "-o OUT", "--size WxH", "--3d"
QString OptionUsage(const TOptionDef& Option) {
  // The short name is preferred when one exists. A short name "-o" with value name "OUT" gives "-o
  // OUT".
  const QString Name = Option.Short.isEmpty() ? Option.Long : Option.Short;
  return Option.TakesValue() ? Name + u' ' + Option.Value : Name;
}

} // namespace

TArguments::TArguments(const QStringList& Args, const std::vector<TOptionDef>& Options) {
  for (qsizetype i = 0; i < Args.size(); ++i) {
    const QString& Arg = Args[i];
    // Any argument not starting with '-', and a lone "-", is positional wherever it appears.
    if (!Arg.startsWith(u'-') || Arg == u"-") {
      FPositional << Arg;
      continue;
    }
    QString Name = Arg, Inline;
    bool HasInline = false;
    // Only the long form splits at '=', so "--size=10x10" works. "-o=x" is looked up whole and is
    // rejected as unknown.
    if (const qsizetype Eq = Arg.indexOf(u'='); Arg.startsWith(u"--") && Eq > 0) {
      Name = Arg.left(Eq);
      Inline = Arg.mid(Eq + 1);
      HasInline = true;
    }
    const TOptionDef* Option = nullptr;
    // When two definitions share a name, the last one in the list wins.
    for (const TOptionDef& S : Options)
      if (S.Long == Name || (!S.Short.isEmpty() && S.Short == Name)) Option = &S;
    if (!Option) throw EUsageError(QStringLiteral("unknown option '%1'").arg(Quoted(Arg)));
    if (!Option->TakesValue()) {
      if (HasInline)
        throw EUsageError(QStringLiteral("option '%1' takes no value").arg(Quoted(Name)));
      // A flag is stored as an empty string, and repeating a flag is accepted.
      FValues[Option->Long] = QString();
      continue;
    }
    // A second value would silently replace the first.
    if (Has(Option->Long))
      throw EUsageError(QStringLiteral("option '%1' given more than once").arg(Option->Long));
    if (HasInline) {
      FValues[Option->Long] = Inline;
    } else {
      // The next argument is taken as the value even if it starts with '-'. For example, "-o -x"
      // stores "-x".
      if (i + 1 >= Args.size())
        throw EUsageError(QStringLiteral("option '%1' needs a value").arg(Quoted(Name)));
      FValues[Option->Long] = Args[++i];
    }
  }
  // An empty value also counts as missing, so "--out=" fails a required option.
  for (const TOptionDef& Option : Options)
    if (Option.Required && Value(Option.Long).value_or(QString()).isEmpty())
      throw EUsageError(QStringLiteral("missing %1").arg(OptionUsage(Option)));
}

// Required options are listed first and optional ones second, each group in definition order. This
// gives text such as "-o OUT [--3d]".
QString OptionsUsage(const std::vector<TOptionDef>& Options) {
  QStringList Parts;
  for (const TOptionDef& Option : Options)
    if (Option.Required) Parts << OptionUsage(Option);
  for (const TOptionDef& Option : Options)
    if (!Option.Required) Parts << u'[' + OptionUsage(Option) + u']';
  return Parts.join(u' ');
}

std::optional<QString> TArguments::Value(const QString& LongName) const {
  const auto It = FValues.find(LongName);
  return It == FValues.end() ? std::nullopt : std::optional<QString>(It->second);
}

std::optional<TSize> ParseSize(const QString& Text) {
  // Each side takes 1 to 5 digits, separated by x or X. A sign or spaces fail the match, and
  // "0x10" fails the range check.
  static const QRegularExpression Form(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
  const QRegularExpressionMatch Match = Form.match(Text);
  if (!Match.hasMatch()) return std::nullopt;
  const int W = Match.captured(1).toInt(), H = Match.captured(2).toInt();
  if (W < 1 || H < 1 || W > MaxPictureSide || H > MaxPictureSide) return std::nullopt;
  return TSize{W, H};
}

long long ParseWholeNumber(const QString& Option, const QString& Text, long long Min,
                           long long Max) {
  // At most 18 digits always fit in long long. The bounds are inclusive, and text that fails the
  // pattern is reported with the same message as a number out of range.
  static const QRegularExpression Form(QStringLiteral("^-?[0-9]{1,18}$"));
  const bool Digits = Form.match(Text).hasMatch();
  const long long Value = Digits ? Text.toLongLong() : 0;
  if (!Digits || Value < Min || Value > Max)
    throw EUsageError(QStringLiteral("bad %1 '%2', expected a whole number from %3 to %4")
                          .arg(Option, Quoted(Text))
                          .arg(Min)
                          .arg(Max));
  return Value;
}

QStringList ParseList(const QString& Option, const QString& Text, int MaxCount) {
  // Entries are checked for emptiness before they are counted. A trailing comma or empty text
  // therefore fails as an empty entry. Entries are returned untrimmed.
  const QStringList Entries = Text.split(u',');
  for (const QString& Entry : Entries)
    if (Entry.trimmed().isEmpty())
      throw EUsageError(QStringLiteral("empty entry in %1 '%2'").arg(Option, Quoted(Text)));
  if (Entries.size() > MaxCount)
    throw EUsageError(QStringLiteral("%1 takes at most %2 entries, not %3")
                          .arg(Option)
                          .arg(MaxCount)
                          .arg(Entries.size()));
  return Entries;
}

QString Quoted(const QString& Text, qsizetype MaxLength) {
  // Long text is cut so the result, including "...", is MaxLength long: with MaxLength 10, a
  // 12-character text keeps 7 characters. Control and separator characters become '?' so they
  // cannot break a message's lines.
  QString Result = Text.size() > MaxLength
                       ? Text.left(std::max<qsizetype>(0, MaxLength - 3)) + QStringLiteral("...")
                       : Text;
  for (QChar& C : Result)
    if (C.category() == QChar::Other_Control || C == QChar::LineSeparator ||
        C == QChar::ParagraphSeparator)
      C = u'?';
  return Result;
}

TSize ParseSizeOption(const QString& Text) {
  // Wraps ParseSize, turning a rejected size into a usage error that states the allowed range.
  const auto Parsed = ParseSize(Text);
  if (!Parsed)
    throw EUsageError(QStringLiteral("bad --size '%1', expected WxH with W and H from 1 to %2")
                          .arg(Quoted(Text))
                          .arg(MaxPictureSide));
  return *Parsed;
}

} // namespace plotiva::cli
