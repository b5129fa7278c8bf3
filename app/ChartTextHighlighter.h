// The chart's text form as the Text tab shows it: binary data in braces italic navy
// (a block may run over several lines), the words of the form's structure bold.
// Quoted texts are left as they are, braces and words inside them included.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace plotiva {

class TChartTextHighlighter : public QSyntaxHighlighter {
public:
  explicit TChartTextHighlighter(QTextDocument* Document);

  // The words shown bold, compared ignoring case.
  static const QStringList& KnownWords();

protected:
  void highlightBlock(const QString& Text) override;

private:
  // Formats a word that starts at From when it is a known one; returns where it ends.
  qsizetype Word(const QString& Text, qsizetype From);

  QTextCharFormat FData;
  QTextCharFormat FKnown;
};

} // namespace plotiva
