// The XML form: a line-by-line rewrite of the text form. It is written, never read.
#include "io/ChartFile.h"

#include "core/Exceptions.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QStringList>

namespace plotiva {

namespace {

QString Escaped(const QString& Value) { return Value.toHtmlEscaped(); }

// Trimmed lines with continued strings joined: "X = 'a' +" and its next line
// become one, as does a property whose long string starts on the next line.
QStringList JoinedLines(const QString& Text) {
  QStringList Lines;
  // Only CR LF counts as a line break, so text whose lines end in a bare LF stays one long line.
  for (const QString& Raw : Text.split(QStringLiteral("\r\n"))) {
    const QString Line = Raw.trimmed();
    if (Line.isEmpty()) continue;
    if (!Lines.isEmpty()) {
      QString& Last = Lines.back();
      // Only a following line that starts with a quote or '#' is joined; a '+' at the end of a
      // line followed by anything else leaves both lines separate.
      if (Last.endsWith(u'+') && (Line.startsWith(u'\'') || Line.startsWith(u'#'))) {
        Last += u' ' + Line;
        continue;
      }
      if (Last.endsWith(u'=') && (Line.startsWith(u'\'') || Line.startsWith(u'#'))) {
        Last += u' ' + Line;
        continue;
      }
    }
    Lines << Line;
  }
  return Lines;
}

// Converts the joined lines in one pass using three stacks: FObjects holds open object elements,
// FPath holds open dotted-property elements, and FOut collects the output. FOut is never cleared,
// so each instance converts one document, as ChartTextToXML does with a fresh one.
class TXmlConverter {
public:
  QStringList Convert(const QStringList& Lines) {
    for (qsizetype i = 0; i < Lines.size(); ++i) {
      const QString& Line = Lines[i];
      // "object Name: TClass" becomes <TClass Name="Name">. Without a colon, the rest of the line
      // is used as the element name as it stands.
      if (Line.left(6).toUpper() == u"OBJECT") {
        // The parent's last dotted property ends where its first child begins.
        ClosePaths(0);
        const QString Rest = Line.mid(6).trimmed();
        const qsizetype Colon = Rest.indexOf(u':');
        QString Class, Element;
        if (Colon >= 0) {
          Class = Rest.mid(Colon + 1).trimmed();
          Element = Class + QStringLiteral(" Name=\"") + Escaped(Rest.left(Colon).trimmed()) + u'"';
        } else {
          Class = Element = Rest;
        }
        // An object whose next line is END becomes one self-closing element, and ++i consumes that
        // END. Otherwise its class is pushed so that the matching END can close it.
        if (i + 1 < Lines.size() && Lines[i + 1].toUpper() == u"END") {
          Out(u'<' + Element + QStringLiteral("/>"));
          ++i;
        } else {
          Out(u'<' + Element + u'>');
          FObjects << Class;
          FIndent += 2;
        }
        continue;
      }
      const qsizetype Eq = Line.indexOf(u'=');
      const QString Left = Eq >= 0 ? Line.left(Eq) : Line;
      QStringList Names = Left.split(u'.');
      const QString Last = Names.takeLast();
      // Dotted names share open elements. After "Pen.Color = x", the line "Pen.Width = 1" reuses
      // <Pen>, while "Brush.Style = y" differs at depth 0, so it closes </Pen> and opens <Brush>.
      for (qsizetype d = 0; d < Names.size(); ++d) {
        const QString Name = Names[d].trimmed();
        if (d < FPath.size() && FPath[d] == Name) continue;
        ClosePaths(d);
        Out(u'<' + Name + u'>');
        FPath << Name;
        FIndent += 2;
      }
      // Closes path elements deeper than this line's prefix, so a plain "Visible = True" after
      // "Pen.Color = x" closes </Pen>.
      ClosePaths(Names.size());
      if (Eq < 0) {
        // A line without '=' only matters as END. It closes any open paths and then the innermost
        // object. END with no open object, or any other such line, writes nothing.
        if (Last.trimmed().toUpper() == u"END" && !FObjects.isEmpty()) {
          ClosePaths(0);
          FIndent -= 2;
          Out(QStringLiteral("</") + FObjects.takeLast() + u'>');
        }
        continue;
      }
      const QString Name = Last.trimmed();
      const QString Value = Line.mid(Eq + 1).trimmed();
      if (IsBracketed(Value)) {
        Bracketed(Lines, i, Name);
      } else if (Value == u"<") {
        Out(u'<' + Name + u'>');
        FIndent += 2;
        QStringList Items;
        while (++i < Lines.size()) {
          const QString Item = Lines[i];
          const QString Upper = Item.toUpper();
          if (Item.contains(u'=')) {
            const qsizetype E = Item.indexOf(u'=');
            const QString ItemValue = Item.mid(E + 1).trimmed();
            if (IsBracketed(ItemValue))
              Bracketed(Lines, i, Item.left(E).trimmed());
            else
              Out(u'<' + Item.left(E).trimmed() + QStringLiteral(" value=\"") +
                  Escaped(ItemValue) + QStringLiteral("\"/>"));
          } else if (Upper == u"END" || Upper == u"END>") {
            if (!Items.isEmpty()) {
              FIndent -= 2;
              Out(QStringLiteral("</") + Items.takeLast() + u'>');
            }
            if (Upper == u"END>") break;
          } else {
            const QString Element = Item.section(u' ', 0, 0);
            Out(u'<' + Element + u'>');
            Items << Element;
            FIndent += 2;
          }
        }
        FIndent -= 2;
        Out(QStringLiteral("</") + Name + u'>');
      } else {
        // Other values become an element named after the last dotted part, with a value attribute;
        // "<>" gives an empty value.
        Out(u'<' + Left.mid(Left.lastIndexOf(u'.') + 1) + QStringLiteral("value=\"") +
            Escaped(Value == u"<>" ? QString() : Value) + QStringLiteral("\"/>"));
      }
    }
    return FOut;
  }

private:
  // '{' starts a binary value and '(' starts a list; both continue on the following lines.
  static bool IsBracketed(const QString& Value) { return Value == u"{" || Value == u"("; }

  // A binary value or a list: one String element per line up to the closing
  // bracket; i moves to that line.
  void Bracketed(const QStringList& Lines, qsizetype& i, const QString& Name) {
    Out(u'<' + Name + u'>');
    FIndent += 2;
    while (++i < Lines.size()) {
      QString Item = Lines[i];
      // A line ending in ')' or '}' is the last one; the bracket is cut off and the rest is still
      // written, so "'b')" gives the value 'b'.
      const bool End = Item.endsWith(u')') || Item.endsWith(u'}');
      if (End) Item.chop(1);
      Out(QStringLiteral("<String value=\"") + Escaped(Item.trimmed()) + QStringLiteral("\"/>"));
      if (End) break;
    }
    FIndent -= 2;
    Out(QStringLiteral("</") + Name + u'>');
  }

  // Each level adds two spaces of indent; a negative indent is treated as zero.
  void Out(const QString& Text) { FOut << QString(std::max(FIndent, 0), u' ') + Text; }
  // Closes dotted-path elements deeper than Depth, innermost first; Depth 0 closes them all.
  void ClosePaths(qsizetype Depth) {
    while (FPath.size() > Depth) {
      FIndent -= 2;
      Out(QStringLiteral("</") + FPath.takeLast() + u'>');
    }
  }

  // FOut holds the XML lines; FObjects holds class names waiting for END; FPath holds the open
  // dotted names by depth.
  QStringList FOut;
  QStringList FObjects;
  QStringList FPath;
  int FIndent = 0;
};

} // namespace

// Drops a UTF-8 byte order mark before decoding. Every line, the last included, ends in CR LF.
QByteArray ChartTextToXML(const QByteArray& Text, bool WithHeader) {
  const QByteArray Body = Text.startsWith("\xEF\xBB\xBF") ? Text.mid(3) : Text;
  QStringList Lines = TXmlConverter().Convert(JoinedLines(QString::fromUtf8(Body)));
  if (WithHeader) Lines.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  QByteArray Result;
  for (const QString& Line : Lines) Result += Line.toUtf8() + "\r\n";
  return Result;
}

// Rewrites the stream in place: it reads everything from the start, then writes the XML from the
// start over it. A short write throws EKelError with the device's error text.
void ChartTextToXML(QIODevice& Stream, bool WithHeader) {
  Stream.seek(0);
  const QByteArray Xml = ChartTextToXML(Stream.readAll(), WithHeader);
  Stream.seek(0);
  if (Stream.write(Xml) != Xml.size()) throw EKelError(Stream.errorString());
  // Whatever the text form held beyond the XML goes.
  if (auto* File = qobject_cast<QFileDevice*>(&Stream)) File->resize(Xml.size());
  // For a QBuffer, the byte array behind it is cut to the XML's length.
  if (auto* Buffer = qobject_cast<QBuffer*>(&Stream)) Buffer->buffer().resize(Xml.size());
}

} // namespace plotiva
