/*
 * Turns XML bytes or held text into chart series. XmlDocumentText chooses a decoding for the
 * bytes. ParseXmlDocument first scans the prolog, where external entities are refused and entity
 * expansion is bounded, and only then builds a QDomDocument. TKelXMLSource reads its text from its
 * XML lines, a file or a URL, parses it into FXMLDoc and collects the "series" elements. It checks
 * all of them before the chart is touched. It then fills its Series, or frees the chart's series
 * and creates one new series per element, mapping each point's attributes onto value lists through
 * the names AttributeNames resolves.
 */
#include "io/XMLSource.h"

#include "core/ClassRegistry.h"
#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Chart.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "engine/SeriesTypes.h"
#include "io/ChartFile.h"
#include "io/Download.h"
#include "io/TextEncoding.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

namespace plotiva {

namespace {

EChartException XmlError(const QString& Message) {
  return EChartException(FormatMsg(TMsg::XMLError, {Message}));
}

// The message carries the reader's own error text with the line and column where the reader
// stopped.
EChartException ParseError(const QXmlStreamReader& Reader) {
  return XmlError(FormatMsg(TMsg::XMLPosition,
                            {Reader.errorString(), Reader.lineNumber(), Reader.columnNumber()}));
}

// Internal entities may be declared, but what all their references expand to
// together is bounded, so that a small document cannot ask for gigabytes.
constexpr qint64 MaxEntityExpansion = qint64(16) << 20; // characters

// "&name;", the name captured.
const QRegularExpression& EntityReference() {
  // Built once, on first use. Names cannot hold ';', '&' or whitespace, so a match never spans two
  // references. Character references such as "&#65;" also match, and their captured name starts
  // with '#'.
  static const QRegularExpression Reference(QStringLiteral("&([^;&\\s]+);"));
  return Reference;
}

// The length each declared entity expands to (references inside counted by
// their own expansion), capped just above the bound. A reference to an entity
// declared later counts as the most the parser lets one entity expand to.
QHash<QString, qint64> EntityLengths(const QXmlStreamEntityDeclarations& Declarations,
                                     qint64 ParserLimit) {
  QHash<QString, qint64> Lengths;
  // Declarations are taken in order, so a reference can only find an entity already measured; any
  // other name counts as ParserLimit.
  for (const QXmlStreamEntityDeclaration& D : Declarations) {
    const QString Value = D.value().toString();
    qint64 Length = Value.size();
    for (auto It = EntityReference().globalMatch(Value); It.hasNext();) {
      const auto Match = It.next();
      const QString Name = Match.captured(1);
      const bool Character = Name.startsWith(u'#');
      // Each reference swaps its own text length for its expansion. Example: a = "xyz" gives 3; b
      // = "&a;&a;" gives 6 + (3 - 3) + (3 - 3) = 6. A character reference such as "&#65;" adds 1 -
      // 5.
      Length += (Character ? 1 : Lengths.value(Name, ParserLimit)) - Match.capturedLength();
    }
    // Capping at one past the bound keeps nested doubling from overflowing qint64 while still
    // counting as too large.
    Lengths.insert(D.name().toString(), std::min(Length, MaxEntityExpansion + 1));
  }
  return Lengths;
}

// Refuses external entities, and internal ones whose references in Text would
// expand past the bound.
void CheckEntities(const QXmlStreamReader& Reader, const QString& Text) {
  const QXmlStreamEntityDeclarations Declarations = Reader.entityDeclarations();
  // Any declaration with a system or public identifier is refused, whether or not it is
  // referenced.
  for (const QXmlStreamEntityDeclaration& D : Declarations)
    if (!D.systemId().isEmpty() || !D.publicId().isEmpty())
      throw XmlError(
          FormatMsg(TMsg::XMLExternalEntities, {Reader.lineNumber(), Reader.columnNumber()}));
  // Without declarations nothing can expand beyond a character, so the text need not be scanned.
  if (Declarations.isEmpty()) return;
  const QHash<QString, qint64> Lengths = EntityLengths(Declarations, Reader.entityExpansionLimit());
  // One pass over the text, whatever the number of declarations.
  qint64 Total = 0;
  for (auto It = EntityReference().globalMatch(Text); It.hasNext();) {
    // Names missing from Lengths add nothing, and this includes predefined entities and character
    // references. The running total is checked after each reference, so the scan stops as soon as
    // the bound is passed.
    Total += Lengths.value(It.next().captured(1), 0);
    if (Total > MaxEntityExpansion)
      throw XmlError(FormatMsg(TMsg::XMLEntityExpansion,
                               {MaxEntityExpansion, Reader.lineNumber(), Reader.columnNumber()}));
  }
}

// The encoding named by the XML declaration at the start of ASCII-compatible bytes.
QString DeclaredEncoding(const QByteArray& Bytes) {
  static const QRegularExpression Declaration(
      QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
  // Only the first 256 bytes are read, as Latin-1, which is enough for a declaration at the very
  // start.
  const QString Head = QString::fromLatin1(Bytes.left(256));
  const auto Match = Declaration.match(Head);
  return Match.hasMatch() ? Match.captured(1) : QString();
}

bool HasMark(const QByteArray& Bytes) {
  return Bytes.startsWith("\xEF\xBB\xBF") || Bytes.startsWith("\xFF\xFE") ||
         Bytes.startsWith("\xFE\xFF");
}

// Resolved attribute names of one target series.
struct TAttributeNames {
  // Mandatory and Other name the attributes of the mandatory and the not-mandatory list. Further
  // pairs each remaining list with its attribute.
  QString Mandatory, Other;
  std::vector<std::pair<TChartValueList*, QString>> Further;
};

TAttributeNames AttributeNames(const TChartSeries& Series, const QString& SourceValue) {
  const auto NameOf = [](const TChartValueList& List) {
    return List.ValueSource().isEmpty() ? List.Name() : List.ValueSource();
  };
  TAttributeNames Names;
  const TChartValueList& Mandatory = Series.MandatoryValueList();
  // The mandatory attribute is taken from the list's own ValueSource, then the source's
  // ValueSource, then the list's name.
  Names.Mandatory = !Mandatory.ValueSource().isEmpty() ? Mandatory.ValueSource()
                    : !SourceValue.isEmpty()           ? SourceValue
                                                       : Mandatory.Name();
  Names.Other = NameOf(Series.NotMandatoryValueList());
  // Lists from index 2 on are the further ones, read in index order.
  for (int i = 2; i < Series.ValuesList().Count(); ++i) {
    TChartValueList& List = Series.ValuesList()[i];
    Names.Further.emplace_back(&List, NameOf(List));
  }
  return Names;
}

// Tells an absent attribute apart from one present but empty, which attribute() alone does not.
std::optional<QString> Attribute(const QDomElement& Element, const QString& Name) {
  if (!Element.hasAttribute(Name)) return std::nullopt;
  return Element.attribute(Name);
}

// Case folding covers ASCII a–z only: "Sales" equals "SALES", but other letters must match
// exactly.
bool SameAsciiText(QStringView A, QStringView B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    char16_t X = A[i].unicode(), Y = B[i].unicode();
    if (X >= u'a' && X <= u'z') X -= 32;
    if (Y >= u'a' && Y <= u'z') Y -= 32;
    if (X != Y) return false;
  }
  return true;
}

// The series class a "type" text names: the first plain entry of the registry
// whose description (as shown, in English, or on one line) or class name matches
// it in upper case; bar series when none does.
const TClassInfo& SeriesClassOfType(const QString& Type) {
  const TKelSeriesTypes& Registry = SeriesTypeRegistry();
  const QString Wanted = Type.toUpper();
  const auto Matches = [&](const QString& Text) {
    // A carriage return in the registry text also matches a space, so a two-line description
    // matches the one-line type.
    return Text.toUpper() == Wanted || Text.toUpper().replace(QChar(13), QChar(u' ')) == Wanted;
  };
  if (!Wanted.isEmpty())
    for (int i = 0; i < Registry.Count(); ++i) {
      const TKelSeriesType& Entry = Registry.Get(i);
      // Function entries and entries without a series class are never chosen.
      if (Entry.FunctionClass || !Entry.SeriesClass) continue;
      if (Matches(Entry.Description()) || Matches(MsgEnglish(Entry.DescriptionId)) ||
          Entry.SeriesClass->Name.toUpper() == Wanted)
        return *Entry.SeriesClass;
    }
  const TClassInfo* Bar = TClassRegistry::Instance().Find(QStringLiteral("TBarSeries"));
  // An empty or unmatched type falls back to the bar class; the error is raised only when that
  // class is not registered either.
  if (!Bar) throw XmlError(FormatMsg(TMsg::XMLNoSeriesClass, {Type}));
  return *Bar;
}

QDomElement FirstElement(const QDomElement& Parent, const QString& Name) {
  // Searches all descendants, not only children, and yields a null element when there is none.
  return Parent.elementsByTagName(Name).item(0).toElement();
}

} // namespace

QString XmlDocumentText(const QByteArray& Bytes) {
  // NUL bytes with no byte-order mark are taken as UTF-16.
  if (!HasMark(Bytes) && Bytes.contains('\0')) {
    // UTF-16 without a mark: the first character, '<', tells the byte order.
    if (Bytes.size() >= 2 && Bytes[0] == '<' && Bytes[1] == '\0')
      return TextFromBytes(Bytes, TFileEncoding::Utf16LE);
    if (Bytes.size() >= 2 && Bytes[0] == '\0' && Bytes[1] == '<')
      return TextFromBytes(Bytes, TFileEncoding::Utf16BE);
    return TextFromFileBytes(Bytes);
  }
  if (!HasMark(Bytes)) {
    const QString Declared = DeclaredEncoding(Bytes);
    // An empty or unrecognised declaration counts as UTF-8 and goes to the default branch.
    switch (XmlEncodingOfName(Declared).value_or(TKelTextEncoding::teUTF8)) {
    case TKelTextEncoding::teLatin1:
      return QString::fromLatin1(Bytes);
    case TKelTextEncoding::teDefault:
    case TKelTextEncoding::teAscii:
      return FromCodePage(Bytes);
    default:
      // A name XmlEncodingOfName does not know is tried with Qt's decoder. If it is unknown there
      // or meets an error, decoding falls through to TextFromFileBytes.
      if (!Declared.isEmpty() && !XmlEncodingOfName(Declared)) {
        QStringDecoder Decoder(Declared.toLatin1().constData());
        if (Decoder.isValid()) {
          QString Text = Decoder.decode(Bytes);
          if (!Decoder.hasError()) return Text;
        }
      }
    }
  }
  return TextFromFileBytes(Bytes);
}

void ParseXmlDocument(const QString& Text, QDomDocument& Document) {
  {
    // The prolog first: the declarations are known before any of them is used.
    QXmlStreamReader Scan(Text);
    // The scan stops at the first element or invalid token, so only the prolog is read and the DTD
    // is checked before anything is expanded.
    while (!Scan.atEnd()) {
      const QXmlStreamReader::TokenType Token = Scan.readNext();
      if (Token == QXmlStreamReader::DTD) CheckEntities(Scan, Text);
      if (Token == QXmlStreamReader::StartElement || Token == QXmlStreamReader::Invalid) break;
    }
    // Malformed prolog text is reported here, with the scanner's position.
    if (Scan.hasError()) throw ParseError(Scan);
  }
  QXmlStreamReader Reader(Text);
  QString Message;
  int Line = 0, Column = 0;
  Document = QDomDocument();
  // The full parse runs with a second reader, because the scan has already consumed part of the
  // text.
  if (!Document.setContent(&Reader, false, &Message, &Line, &Column)) {
    // On failure the document is emptied, so no partial tree is left behind.
    Document = QDomDocument();
    throw XmlError(FormatMsg(TMsg::XMLPosition, {Message, Line, Column}));
  }
}

TColor XmlColor(const QString& Text) {
  const QString Color = Text.trimmed();
  if (!Color.startsWith(u'#')) return clAutoColor;
  TColor Result = 0;
  // The pairs fill bits 0–7, 8–15 and 16–23 in turn. Example: "#FF8000" gives 0xFF | 0x80 << 8 |
  // 0x00 << 16 = 0x0080FF. Characters after the sixth digit are ignored.
  for (int Pair = 0; Pair < 3; ++Pair) {
    const QString Hex = Color.mid(1 + 2 * Pair, 2);
    // A short text such as "#FF" gives an empty second pair, which fails this check and raises.
    bool Ok = Hex.size() == 2 && std::all_of(Hex.begin(), Hex.end(), [](QChar C) {
                return C.isDigit() || (C.toLower() >= u'a' && C.toLower() <= u'f');
              });
    const int Value = Ok ? Hex.toInt(&Ok, 16) : 0;
    if (!Ok) throw EConvertError(FormatMsg(TMsg::XMLInvalidHex, {Hex}));
    Result |= TColor(Value) << (8 * Pair);
  }
  return Result;
}

// ---- TKelXMLSource ---------------------------------------------------------------------

const TClassInfo& TKelXMLSource::StaticClassInfo() {
  using X = TKelXMLSource;
  // Publishes Chart, XML, SeriesNode and ValueSource as properties on top of the file source's
  // own.
  static const TClassInfo Info =
      TClassBuilder<X>("TKelXMLSource", &TKelSeriesSourceFile::StaticClassInfo())
          .Reference<TCustomChart>("Chart", &X::Chart, &X::SetChart)
          .Strings("XML", &X::XML, &X::SetXML)
          .String("SeriesNode", &X::SeriesNode, &X::SetSeriesNode)
          .String("ValueSource", &X::ValueSource, &X::SetValueSource)
          .Creatable()
          .Build();
  return Info;
}

TKelXMLSource::TKelXMLSource(TComponent* AOwner) : TKelSeriesSourceFile(AOwner) {}

void TKelXMLSource::SetChart(TCustomChart* Value) {
  FChart = Value;
}

QString TKelXMLSource::Description() const {
  return QStringLiteral("XML file");
}

void TKelXMLSource::SetSeriesNode(const QString& Value) {
  // Setting the same value does nothing. Any change closes the source, so the next load uses the
  // new title.
  if (Value == FSeriesNode) return;
  Close();
  FSeriesNode = Value;
}

void TKelXMLSource::SetValueSource(const QString& Value) {
  if (Value == FValueSource) return;
  Close();
  FValueSource = Value;
}

bool TKelXMLSource::ReadDocument(QString& Text) const {
  // Held text is already decoded, whatever its declaration says.
  if (!FXML.isEmpty()) {
    // Held lines are joined with '\n' and skip decoding entirely.
    Text = FXML.join(u'\n');
    return true;
  }
  const QString Name = FileName();
  if (Name.isEmpty()) return false;
  QByteArray Bytes;
  if (IsURL(Name)) {
    const QString URL = Name.trimmed();
    // The first callback builds the message for a failed download; the second collects the body.
    ReadURL(
        URL,
        [&](const TDownloadResult& R) {
          return FormatMsg(TMsg::SourceSeriesDownloadFailed, {R.Code, URL + u' ' + R.Text});
        },
        [&](QIODevice& Stream) { Bytes = Stream.readAll(); });
  } else {
    QFile File(Name);
    // A file that cannot be opened raises rather than returning false.
    if (!File.open(QIODevice::ReadOnly)) throw XmlError(FormatMsg(TMsg::XMLCannotLoad, {Name}));
    Bytes = File.readAll();
  }
  Text = XmlDocumentText(Bytes);
  return true;
}

void TKelXMLSource::Load() {
  // Loading is skipped at design time and when there is neither a series nor a chart to fill.
  if ((ComponentState() & csDesigning) || (!Series() && !Chart())) return;
  QString Text;
  if (ReadDocument(Text)) LoadText(Text);
}

void TKelXMLSource::LoadFromStream(QIODevice& AStream) {
  // Unlike Load, the design-time state is not checked here.
  if (Series() || Chart()) LoadText(XmlDocumentText(AStream.readAll()));
}

void TKelXMLSource::LoadText(const QString& Text) {
  FXMLDoc = QDomDocument();
  ParseXmlDocument(Text, FXMLDoc);
  // Everything that can be missing is checked before the chart loses its series.
  const std::vector<QDomElement> Elements = ElementsToLoad();
  if (TCustomChart* Target = Chart(); Target && !Series()) {
    // A source once bound to a series belongs to it: it moves to the chart before
    // the chart's series go.
    if (auto* Holder = dynamic_cast<TChartSeries*>(Owner());
        Holder && Target->SeriesList().IndexOf(Holder) >= 0)
      Target->InsertComponent(this);
    FreeChartSeries(*Target);
  }
  for (const QDomElement& Element : Elements)
    LoadSeriesElement(Element);
}

std::vector<QDomElement> TKelXMLSource::ElementsToLoad() const {
  const QDomNodeList All = FXMLDoc.elementsByTagName(QStringLiteral("series"));
  std::vector<QDomElement> Elements;
  if (!FSeriesNode.isEmpty()) {
    // Only the first element whose title matches is taken.
    for (int i = 0; i < All.count() && Elements.empty(); ++i) {
      const QDomElement E = All.item(i).toElement();
      if (const auto Title = Attribute(E, QStringLiteral("title"));
          Title && SameAsciiText(*Title, FSeriesNode))
        Elements.push_back(E);
    }
    if (Elements.empty()) throw XmlError(FormatMsg(TMsg::XMLSeriesNotFound, {FSeriesNode}));
  } else {
    if (All.isEmpty()) throw XmlError(MsgText(TMsg::XMLEmptySeries));
    // A source bound to a series reads only the first element; a chart source reads all of them.
    const int Count = Series() ? 1 : All.count();
    for (int i = 0; i < Count; ++i)
      Elements.push_back(All.item(i).toElement());
  }
  // Every chosen element needs a "points" descendant, or nothing is loaded.
  for (const QDomElement& E : Elements)
    if (FirstElement(E, QStringLiteral("points")).isNull())
      throw XmlError(MsgText(TMsg::XMLNoPoints));
  return Elements;
}

void TKelXMLSource::LoadSeriesElement(const QDomElement& Element) {
  TChartSeries* Target = Series();
  // In chart mode a new series is created under the source's owner, with its class, title and
  // colour taken from the element's attributes.
  if (!Target) {
    const auto Type = Attribute(Element, QStringLiteral("type"));
    const TClassInfo& Class = SeriesClassOfType(Type.value_or(QString()));
    Target = CreateSeriesOfClass(Owner(), Chart(), Class, nullptr);
    if (const auto Title = Attribute(Element, QStringLiteral("title"))) Target->SetTitle(*Title);
    if (const auto Color = Attribute(Element, QStringLiteral("color")))
      Target->SetSeriesColor(XmlColor(*Color));
  } else if (LoadMode() == TSourceLoadMode::lmClear) {
    Target->Clear();
  }
  const QDomElement Points = FirstElement(Element, QStringLiteral("points"));
  const QDomNodeList PointList = Points.elementsByTagName(QStringLiteral("point"));
  const TAttributeNames Names = AttributeNames(*Target, FValueSource);
  // A value missing on a point repeats the one of the previous point of this
  // element that had it, never a value from before this element.
  for (const auto& [List, Name] : Names.Further)
    List->SetTempValue(0);
  TSeriesUpdate Update(*Target);
  const QString TextName = QStringLiteral("text"), ColorName = QStringLiteral("color");
  // YMandatory decides which value is X. Example: a Y-mandatory series with mandatory 5 and other
  // 2 calls AddXY(2, 5, ...).
  const bool YMandatory = Target->YMandatory;
  for (int i = 0; i < PointList.count(); ++i) {
    const QDomElement Point = PointList.item(i).toElement();
    const QString Label = Point.attribute(TextName);
    const auto ColorText = Attribute(Point, ColorName);
    const TColor Color = ColorText ? XmlColor(*ColorText) : clAutoColor;
    for (const auto& [List, Name] : Names.Further)
      if (const auto Text = Attribute(Point, Name)) List->SetTempValue(ReadSourceNumber(*Text));
    const auto MText = Attribute(Point, Names.Mandatory);
    const auto OText = Attribute(Point, Names.Other);
    const std::optional<double> M = MText ? std::optional(ReadSourceNumber(*MText)) : std::nullopt;
    const std::optional<double> O = OText ? std::optional(ReadSourceNumber(*OText)) : std::nullopt;
    // Without either value a null point holds only the label. With just the other value, it is a
    // null point at that position. A point's colour is used only when its mandatory value is
    // present.
    if (!M && !O)
      Target->AddNull(Label);
    else if (!M)
      YMandatory ? Target->AddNullXY(*O, 0, Label) : Target->AddNullXY(0, *O, Label);
    else if (!O)
      Target->Add(*M, Label, Color);
    else
      YMandatory ? Target->AddXY(*O, *M, Label, Color) : Target->AddXY(*M, *O, Label, Color);
  }
}

// Parses into a local document, so FXMLDoc is left unchanged. Nothing to read yields an empty
// list, while parse errors raise.
QStringList TKelXMLSource::SeriesTitles() {
  QString Text;
  if (!ReadDocument(Text)) return {};
  QDomDocument Document;
  ParseXmlDocument(Text, Document);
  QStringList Titles;
  const QDomNodeList All = Document.elementsByTagName(QStringLiteral("series"));
  for (int i = 0; i < All.count(); ++i)
    if (const auto Title = Attribute(All.item(i).toElement(), QStringLiteral("title")))
      Titles << *Title;
  return Titles;
}

} // namespace plotiva
