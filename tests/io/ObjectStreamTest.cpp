// The object stream's bytes and its text form, checked against values worked out
// by hand.
#include "core/Exceptions.h"
#include "io/ObjectStream.h"
#include "io/ObjectText.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace plotiva;

namespace {

QByteArray Hex(const char* Text) { return QByteArray::fromHex(Text); }

template <class F> QByteArray Written(F Write) {
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  {
    TStreamWriter W(Buffer);
    Write(W);
    W.Flush();
  }
  return Buffer.data();
}

// Reads an object record from Bytes (which begin with the signature) as text.
QByteArray AsText(const QByteArray& Bytes) {
  QBuffer Buffer;
  Buffer.setData(Bytes);
  Buffer.open(QIODevice::ReadOnly);
  TStreamReader R(Buffer);
  R.Skip(4);
  return ObjectBinaryToText(R);
}

QByteArray FromText(const QByteArray& Text) {
  return Written([&](TStreamWriter& W) { ObjectTextToBinary(Text, W); });
}

constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(ObjectStream, ExtendedEncodings) {
  struct Case {
    const char* Name;
    double Value;
    const char* Bytes; // mantissa little-endian, then sign and exponent
  };
  const Case Cases[] = {
      {"1.0", 1.0, "0000000000000080ff3f"},
      {"-2.5", -2.5, "00000000000000a000c0"},
      {"0.1", 0.1, "00d0ccccccccccccfb3f"},
      {"smallest subnormal", 4.9406564584124654e-324, "0000000000000080cd3b"},
      {"zero", 0.0, "00000000000000000000"},
      {"infinity", Inf, "0000000000000080ff7f"},
      {"minus infinity", -Inf, "0000000000000080ffff"},
      {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), "00000000000000c0ff7f"},
  };
  for (const Case& C : Cases) {
    const TExtended E = DoubleToExtended(C.Value);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(E.data()), 10).toHex(), Hex(C.Bytes).toHex())
        << C.Name;
    const double Back = ExtendedToDouble(E);
    if (std::isnan(C.Value))
      EXPECT_TRUE(std::isnan(Back)) << C.Name;
    else
      EXPECT_EQ(Back, C.Value) << C.Name;
  }
}

TEST(ObjectStream, ExtendedReadsRoundToNearestEven) {
  struct Case {
    const char* Name;
    const char* Bytes;
    double Expected;
  };
  // 1.0 with bit 10 of the mantissa set lies halfway between 1 and 1 + 2^-52.
  const Case Cases[] = {
      {"half below even", "0004000000000080ff3f", 1.0},
      {"half above odd", "000c000000000080ff3f", 1.0 + 2 * std::ldexp(1.0, -52)},
      {"more than half", "0104000000000080ff3f", 1.0 + std::ldexp(1.0, -52)},
      {"beyond the double range", "0000000000000080ff43", Inf},
      {"below the smallest subnormal", "00000000000000800000", 0.0},
      {"unnormal with zero mantissa", "0000000000000000ff3f", 0.0},
  };
  for (const Case& C : Cases) {
    TExtended E;
    const QByteArray B = Hex(C.Bytes);
    std::copy(B.begin(), B.end(), E.begin());
    EXPECT_EQ(ExtendedToDouble(E), C.Expected) << C.Name;
  }
}

TEST(ObjectStream, IntegerBooleanAndStringTags) {
  struct Case {
    const char* Name;
    std::function<void(TStreamWriter&)> Write;
    QByteArray Bytes;
  };
  const Case Cases[] = {
      {"592", [](TStreamWriter& W) { W.WriteInteger(592); }, Hex("035002")},
      {"-1", [](TStreamWriter& W) { W.WriteInteger(-1); }, Hex("02ff")},
      {"-129", [](TStreamWriter& W) { W.WriteInteger(-129); }, Hex("037fff")},
      {"40000", [](TStreamWriter& W) { W.WriteInteger(40000); }, Hex("04409c0000")},
      {"2^32", [](TStreamWriter& W) { W.WriteInteger(std::int64_t(1) << 32); },
       Hex("130000000001000000")},
      {"True", [](TStreamWriter& W) { W.WriteTag(TValueType::vaTrue); }, Hex("09")},
      {"ascii", [](TStreamWriter& W) { W.WriteString("abc"); }, Hex("0603616263")},
      {"empty", [](TStreamWriter& W) { W.WriteString(""); }, Hex("1200000000")},
      {"300 letters", [](TStreamWriter& W) { W.WriteString(QString(300, u'a')); },
       Hex("0c2c010000") + QByteArray(300, 'a')},
      // "café": 5 UTF-8 bytes against 4 code units, fewer than twice as many.
      {"accent", [](TStreamWriter& W) { W.WriteString(QString::fromUtf8("caf\xC3\xA9")); },
       Hex("1405000000636166c3a9")},
      // "é" alone: 2 UTF-8 bytes are not fewer than twice its one code unit.
      {"one accent", [](TStreamWriter& W) { W.WriteString(QString::fromUtf8("\xC3\xA9")); },
       Hex("1201000000e900")},
      {"set", [](TStreamWriter& W) { W.WriteSet({"a", "bc"}); }, Hex("0b0161026263" "00")},
  };
  for (const Case& C : Cases) EXPECT_EQ(Written(C.Write).toHex(), C.Bytes.toHex()) << C.Name;
}

TEST(ObjectStream, ShortStreamsAndLengthsPastTheEnd) {
  // Each stream claims more than it holds; nothing is allocated for the claim.
  const QByteArray Streams[] = {
      Hex("0c"),                // a long string without its length
      Hex("0cffffff7f61"),      // a long string of 2^31-1 bytes holding one
      Hex("0affffff7f"),        // a binary value of 2^31-1 bytes
      Hex("12ffffff3f6100"),    // a wide string of 2^30-1 units
      Hex("0c000000806162"),    // a negative length
      Hex("01010101"),          // lists that never close
      Hex("16"),                // an unknown tag
  };
  for (const QByteArray& Bytes : Streams) {
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TStreamReader R(Buffer);
    EXPECT_THROW(R.ReadValue(), EReadError) << Bytes.toHex().toStdString();
  }
  // Lists nested past the depth cap fail although they would close.
  QBuffer Deep;
  Deep.setData(QByteArray(200, '\x01') + QByteArray(201, '\0'));
  Deep.open(QIODevice::ReadOnly);
  TStreamReader R(Deep);
  EXPECT_THROW(R.ReadValue(), EReadError);
}

TEST(ObjectText, ValuesAsText) {
  // An object "object T" with one property named P holding the value.
  const auto Text = [](const QByteArray& Value) {
    const QByteArray Bytes = "TPF0" + Hex("01540001") + QByteArray("P") + Value + Hex("0000");
    return AsText(Bytes);
  };
  const auto Line = [](const QByteArray& Value) {
    return "object T\r\n  P = " + Value + "\r\nend\r\n";
  };
  struct Case {
    const char* Name;
    QByteArray Value;
    QByteArray Expected;
  };
  const Case Cases[] = {
      {"integer", Hex("035002"), "592"},
      {"1.5", Hex("0500000000000000c0ff3f"), "1.500000000000000000"},
      {"0.1", Hex("0500d0ccccccccccccfb3f"), "0.100000000000000000"},
      {"1e-20 keeps its digits", Hex("152342920ca19cc73b"),
       "9.9999999999999995e-21"},
      {"infinity", Hex("050000000000000080ff7f"), "INF"},
      {"apostrophe", Hex("0604") + "It's", "'It'#39's'"},
      {"set", Hex("0b0161026263" "00"), "[a, bc]"},
      {"empty string", Hex("1200000000"), "''"},
      {"identifier", Hex("0705636c526564"), "clRed"},
      {"list", Hex("01" "0201" "0202" "00"), "(\r\n    1\r\n    2)"},
      {"short binary", Hex("0a03000000a1b2c3"), "{A1B2C3}"},
      {"single", Hex("0f0000c03f"), "1.5s"},
      {"currency", Hex("1050c3000000000000"), "5c"},
      {"collection", Hex("0e01" "01" "43" "0201" "00" "00"),
       "<\r\n    item\r\n      C = 1\r\n    end>"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Text(C.Value).toStdString(), Line(C.Expected).toStdString()) << C.Name;
}

TEST(ObjectText, AnUnknownValueTagNamesTheObjectAndProperty) {
  // "object Chart1: T" whose property P holds tag 0x7F, a tag the format does not
  // have; inside a list the same.
  const QByteArray Head = "TPF0" + Hex("0154") + Hex("06") + "Chart1" + Hex("01") + "P";
  for (const QByteArray& Value : {Hex("7f"), Hex("01" "0201" "7f" "00")}) {
    try {
      AsText(Head + Value + Hex("0000"));
      ADD_FAILURE() << "no error for " << Value.toHex().toStdString();
    } catch (const EReadError& Error) {
      EXPECT_EQ(Error.Message(), QStringLiteral("Error reading Chart1.P: 127"))
          << Value.toHex().toStdString();
    }
  }
}

TEST(ObjectText, LongStringsAndBinariesBreakLines) {
  const auto Object = [](const QByteArray& Value) {
    return AsText("TPF0" + Hex("01540001") + QByteArray("P") + Value + Hex("0000"));
  };
  // 40 bytes: a line of 32 bytes (64 digits), the last 8 on the same line.
  QByteArray Bytes;
  for (int i = 0; i < 40; ++i) Bytes.append(char(i));
  const QByteArray Hex40 = Bytes.toHex().toUpper();
  EXPECT_EQ(Object(Hex("0a28000000") + Bytes).toStdString(),
            ("object T\r\n  P = {\r\n    " + Hex40 + "}\r\nend\r\n").toStdString());
  // 70 letters: a new line one level deeper, 64 letters, " +", then the rest.
  const QByteArray Letters(70, 'x');
  EXPECT_EQ(Object(Hex("0646") + Letters).toStdString(),
            ("object T\r\n  P = \r\n    '" + QByteArray(64, 'x') + "' +\r\n    'xxxxxx'\r\nend\r\n")
                .toStdString());
}

TEST(ObjectText, TextReadsBackToTheSameBytes) {
  // Every kind of value, prefixes and nested objects, through text and back.
  const QByteArray Binary =
      "TPF0" + Hex("f3" "0205") + QByteArray("\x06TChart", 7) + QByteArray("\x01" "A", 2) +
      QByteArray("\x01P", 2) + Hex("035002") + QByteArray("\x02Q1", 3) +
      Hex("0500d0ccccccccccccfb3f") + QByteArray("\x02Q2", 3) + Hex("1200000000") +
      QByteArray("\x02Q3", 3) + Hex("0b0161026263" "00") + QByteArray("\x02Q4", 3) +
      Hex("01" "0201" "0646") + QByteArray(70, 'y') + Hex("00") + QByteArray("\x02Q5", 3) +
      Hex("0a28000000") + QByteArray(40, '\x7f') + QByteArray("\x02Q6", 3) +
      Hex("0e01" "01" "43" "0201" "00" "00") + QByteArray("\x02Q7", 3) +
      Hex("1405000000636166c3a9") + QByteArray("\x02Q8", 3) + Hex("09") +
      QByteArray("\x02Q9", 3) + Hex("0d") + QByteArray("\x03Q10", 4) + Hex("0f0000c03f") +
      QByteArray("\x03Q11", 4) + Hex("050000000000000080ffff") + Hex("00") +
      QByteArray("\x05TLine", 6) + QByteArray("\x02" "B1", 3) + Hex("00") + Hex("00") + Hex("00");
  const QByteArray Text = AsText(Binary);
  EXPECT_EQ(FromText(Text).toHex().toStdString(), Binary.toHex().toStdString()) << Text.toStdString();
}

TEST(ObjectText, SyntaxErrorsNameTheLine) {
  struct Case {
    QByteArray Text;
    const char* Message;
  };
  const Case Cases[] = {
      {"o", "'object' expected on line 1"},
      {"object A: TChart\r\n  P = 'open\r\nend", "Invalid string constant on line 2"},
      {"object A: TChart\r\n  P = {ABC}\r\nend", "Invalid binary value on line 2"},
      {"object A: TChart\r\n  P = 1\r\n", "Identifier expected on line 3"},
      {"object A: TChart\r\nend\r\nx", "'end' expected on line 3"},
  };
  for (const Case& C : Cases) {
    try {
      FromText(C.Text);
      ADD_FAILURE() << C.Text.toStdString();
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message().toStdString(), C.Message) << C.Text.toStdString();
    }
  }
}
