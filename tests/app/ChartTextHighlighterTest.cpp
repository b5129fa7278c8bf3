// The Text tab's highlighting: data in braces italic navy over as many lines as it
// runs, the words of the text form bold, quoted texts untouched.
#include "app/ChartTextHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

enum class TLook { Plain, Data, Known };

// The look of each character of a line, as one letter per character.
QString Looks(const QTextBlock& Block) {
  QString Result(Block.text().size(), u'.');
  for (const QTextLayout::FormatRange& Range : Block.layout()->formats()) {
    const bool Data =
        Range.format.fontItalic() && Range.format.foreground().color() == QColor(0x00, 0x00, 0x80);
    const bool Known = Range.format.fontWeight() == QFont::Bold;
    for (int i = Range.start; i < Range.start + Range.length && i < Result.size(); ++i)
      Result[i] = Data ? u'd' : Known ? u'k' : u'?';
  }
  return Result;
}

} // namespace

TEST(ChartTextHighlighter, DataWordsAndQuotedTexts) {
  // Each line with the look of its characters: d data, k known word, . plain.
  const std::pair<const char*, const char*> Lines[] = {
      {"object Chart1: TChart", "kkkkkk..............."},
      {"  Title.Text.Strings = (", "........................"},
      {"    'end {of} object')", "......................"},
      {"  Marks.Visible = True", "..................kkkk"},
      {"  Data = {", ".........d"},
      {"    00060000", "dddddddddddd"},
      {"    0044}", "ddddddddd"},
      {"  Item.End = 'x''{'", "..................."},
      {"  end", "..kkk"},
      {"  Data = {0102} END", ".........dddddd.kkk"},
  };
  QStringList Text;
  for (const auto& [Line, Look] : Lines)
    Text << QString::fromLatin1(Line);
  QTextDocument Document;
  TChartTextHighlighter Highlighter(&Document);
  Document.setPlainText(Text.join(u'\n'));
  Highlighter.rehighlight();
  QTextBlock Block = Document.firstBlock();
  for (const auto& [Line, Look] : Lines) {
    ASSERT_TRUE(Block.isValid());
    EXPECT_EQ(Looks(Block).toStdString(), std::string(Look)) << Line;
    Block = Block.next();
  }
}
