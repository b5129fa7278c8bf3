#include "app/ChartTextHighlighter.h"

namespace plotiva {

namespace {

// Block states: a line that ends inside braces hands that on to the next one.
enum TLineState { lsPlain = 0, lsInData = 1 };

bool StartsWord(QChar C) {
  return C.isLetter() || C == u'_';
}
bool InWord(QChar C) {
  return C.isLetterOrNumber() || C == u'_';
}

} // namespace

TChartTextHighlighter::TChartTextHighlighter(QTextDocument* Document)
    : QSyntaxHighlighter(Document) {
  FData.setForeground(QColor(0x00, 0x00, 0x80));
  FData.setFontItalic(true);
  FKnown.setFontWeight(QFont::Bold);
}

const QStringList& TChartTextHighlighter::KnownWords() {
  static const QStringList Words = {"object", "inherited", "inline", "end",
                                    "item",   "True",      "False",  "nil"};
  return Words;
}

void TChartTextHighlighter::highlightBlock(const QString& Text) {
  qsizetype At = 0;
  const qsizetype Size = Text.size();
  bool InData = previousBlockState() == lsInData;
  while (At < Size) {
    if (InData) {
      const qsizetype Close = Text.indexOf(u'}', At);
      const qsizetype End = Close < 0 ? Size : Close + 1;
      setFormat(int(At), int(End - At), FData);
      InData = Close < 0;
      At = End;
    } else if (Text[At] == u'{') {
      InData = true;
    } else if (Text[At] == u'\'') {
      // A quoted text ends at the next single quote; two in a row are one quote.
      At = Text.indexOf(u'\'', At + 1);
      At = At < 0 ? Size : At + 1;
    } else if (StartsWord(Text[At])) {
      At = Word(Text, At);
    } else {
      ++At;
    }
  }
  setCurrentBlockState(InData ? lsInData : lsPlain);
}

qsizetype TChartTextHighlighter::Word(const QString& Text, qsizetype From) {
  qsizetype End = From + 1;
  while (End < Text.size() && InWord(Text[End]))
    ++End;
  // A property path such as Marks.Visible is one name, not a word of the form.
  const bool PartOfPath =
      (From > 0 && Text[From - 1] == u'.') || (End < Text.size() && Text[End] == u'.');
  if (!PartOfPath && KnownWords().contains(Text.mid(From, End - From), Qt::CaseInsensitive))
    setFormat(int(From), int(End - From), FKnown);
  return End;
}

} // namespace plotiva
