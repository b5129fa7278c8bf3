// The object stream as indented readable text, and back.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace plotiva {

class TStreamReader;
class TStreamWriter;

// Converts one object record (after the "TPF0" signature) to text. Prefixes the
// UTF-8 mark when a name, class or identifier is not ASCII.
QByteArray ObjectBinaryToText(TStreamReader& Reader);

// Parses the text of one object (or of several, one after the other) and writes
// "TPF0" and the record of each. Syntax errors raise EReadError "<what> on line <n>".
void ObjectTextToBinary(const QByteArray& Text, TStreamWriter& Writer);

// The form a float takes in text: fixed with 18 decimals when that reads back to
// the same double, otherwise 17 significant digits.
QString FloatToText(double Value);

} // namespace plotiva
