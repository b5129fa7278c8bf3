/*
 * Saves charts to object streams and restores them, in binary or text form. The binary form is a
 * header (stream tag and format stamp), the object signature and one nested record per component:
 * class, name, properties ended by a zero byte, then child records ended by another zero.
 * TObjectWriter produces these records. TChartReader with its TState consumes them, creating
 * registered classes and queuing named references that Finish resolves once every object exists.
 * Text input is turned into binary in memory before reading, text output is made from binary, and
 * a document adds a signature and record per data source after the chart.
 */
#include "io/ChartFile.h"

#include "core/ChangeRecorder.h"
#include "core/ClassRegistry.h"
#include "core/Color.h"
#include "core/Component.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/SaveFile.h"
#include "engine/Chart.h"
#include "engine/PaintGuards.h"
#include "engine/Series.h"
#include "engine/SeriesData.h"
#include "engine/SeriesSource.h"
#include "io/ObjectStream.h"
#include "io/ObjectText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cstring>
#include <limits>

namespace plotiva {

namespace {

QString Extension() { return QString::fromLatin1(ChartFileExtension); }

// ---- writing --------------------------------------------------------------------------

class TObjectWriter final : public IDefinedWriter {
public:
  TObjectWriter(TStreamWriter& W, const TComponent& Root) : W(W), FRoot(Root) {}

  // Writes one record in the layout ReadObject and ReadRootInto expect. A panel's children are its
  // written series, then tools and animations not marked DontSerialize; a series' child is its
  // function. Anything else gets an empty child list, so two zero bytes close its record.
  void WriteObject(const TComponent& Object, const QString& Name) {
    W.WriteShortString(Object.ClassName());
    W.WriteShortString(Name);
    WriteProps(Object, QString());
    W.WriteByte(0);
    if (const auto* Chart = dynamic_cast<const TCustomAxisPanel*>(&Object)) {
      for (TChartSeries* S : Chart->SeriesList().WrittenSeries()) WriteObject(*S, S->Name());
      for (TKelCustomTool* T : Chart->Tools())
        if (!T->DontSerialize) WriteObject(*T, T->Name());
      for (TKelCustomAnimation* A : Chart->Animations())
        if (!A->DontSerialize) WriteObject(*A, A->Name());
    } else if (const auto* Series = dynamic_cast<const TChartSeries*>(&Object)) {
      if (TKelFunction* F = Series->FunctionType()) WriteObject(*F, F->Name());
    }
    W.WriteByte(0);
  }

  // IDefinedWriter
  void WriteBytes(const void* Data, std::size_t Size) override {
    W.Write(Data, Size);
    FCounted += Size;
  }
  void WriteTag(std::uint8_t Tag) override { W.WriteByte(Tag); }
  void WriteStringProperty(const QString& Name, const QString& Value) override {
    W.WriteShortString(Name);
    W.WriteString(Value);
  }
  void WriteProperties(const TPersistent& Object) override { WriteProps(Object, QString()); }

private:
  // Names a referenced component in the forms Finish resolves: the root is "Owner", a component
  // without owner or owned by the root is its bare name, one owned by an unnamed component is
  // "Name.Owner", any other is "OwnerName.Name".
  QString ReferenceName(const TComponent& C) const {
    if (&C == &FRoot) return QStringLiteral("Owner");
    const TComponent* Owner = C.Owner();
    if (!Owner || Owner == &FRoot) return C.Name();
    if (Owner->Name().isEmpty()) return C.Name() + QStringLiteral(".Owner");
    return Owner->Name() + u'.' + C.Name();
  }

  // Writes a value in the form Convert reads back. Sets become the names of their set bits, e.g. 5
  // (binary 101) with names A, B, C writes [A, C]; colours and integers use an identifier when one
  // is mapped, otherwise a number; a character becomes a one-character string.
  void WriteValue(const TPropInfo& P, const TPropValue& V) {
    switch (P.Kind) {
    case TPropKind::Boolean:
      W.WriteTag(std::get<bool>(V) ? TValueType::vaTrue : TValueType::vaFalse);
      return;
    case TPropKind::Enumeration:
      W.WriteIdent(P.Enum->NameOf(std::get<std::int64_t>(V)));
      return;
    case TPropKind::Set: {
      QStringList Names;
      const auto Bits = std::uint64_t(std::get<std::int64_t>(V));
      // Only ordinals 0 to 31 are written, the same limit Convert enforces when reading.
      for (int i = 0; i < 32 && i < P.Enum->Names.size(); ++i)
        if (Bits & (std::uint64_t(1) << i)) Names << P.Enum->Names[i];
      W.WriteSet(Names);
      return;
    }
    case TPropKind::Color: {
      const auto C = TColor(std::get<std::int64_t>(V));
      if (const auto Ident = ColorToIdent(C))
        W.WriteIdent(*Ident);
      else
        W.WriteInteger(std::int32_t(C));
      return;
    }
    case TPropKind::Char:
      W.WriteString(QString(QChar(char16_t(std::get<std::int64_t>(V)))));
      return;
    case TPropKind::Float:
      W.WriteExtended(std::get<double>(V));
      return;
    case TPropKind::String:
      W.WriteString(std::get<QString>(V));
      return;
    case TPropKind::Reference: {
      // A reference is written by name and resolved only after loading; no component is written as
      // nil.
      const auto* C = dynamic_cast<const TComponent*>(std::get<TPersistent*>(V));
      if (C) W.WriteIdent(ReferenceName(*C));
      else W.WriteTag(TValueType::vaNil);
      return;
    }
    default: { // Integer, Int64
      const std::int64_t Value = std::get<std::int64_t>(V);
      if (const auto Name = P.Idents ? P.Idents->NameOf(Value) : std::nullopt)
        W.WriteIdent(*Name);
      else
        W.WriteInteger(Value);
    }
    }
  }

  // Writes every stored property, flattening nested objects into dotted paths such as "Pen.Color"
  // through Prefix; events are never written. Collections become a vaCollection of vaList items,
  // each item and the whole collection ended by a zero byte. String lists go under the list's name
  // plus StringListItems, which ReadProperties maps back to the list.
  void WriteProps(const TPersistent& Object, const QString& Prefix) {
    TDefinedProperties Defined;
    // DefineProperties takes a non-const object; here it only fills Defined, which decides below
    // which collections are left to a defined property.
    const_cast<TPersistent&>(Object).DefineProperties(Defined);
    for (const TPropInfo* P : Object.ClassInfo().Properties()) {
      switch (P->Kind) {
      case TPropKind::Event:
        continue;
      case TPropKind::Object: {
        if (!P->IsStored(Object)) continue;
        if (TPersistent* Nested = P->Existing ? P->Existing(Object) : P->ObjectValue(Object))
          WriteProps(*Nested, Prefix + P->Name + u'.');
        continue;
      }
      case TPropKind::Collection: {
        // A collection also handled by a defined property is written by that property alone, so it
        // is not stored twice.
        if (!P->IsStored(Object) || FindDefinedProperty(Defined, P->Name)) continue;
        const auto* C = dynamic_cast<const TCollection*>(P->ObjectValue(Object));
        if (!C || C->Count() == 0) continue;
        W.WriteShortString(Prefix + P->Name);
        W.WriteTag(TValueType::vaCollection);
        for (int i = 0; i < C->Count(); ++i) {
          W.WriteTag(TValueType::vaList);
          WriteProps(*C->Item(i), QString());
          W.WriteByte(0);
        }
        W.WriteByte(0);
        continue;
      }
      case TPropKind::StringList: {
        if (!P->ShouldWrite(Object)) continue;
        W.WriteShortString(Prefix + P->Name + u'.' + QLatin1StringView(StringListItems));
        WriteDefinedValue(std::get<QStringList>(P->GetValue(Object)));
        continue;
      }
      default:
        if (!P->ShouldWrite(Object)) continue;
        W.WriteShortString(Prefix + P->Name);
        WriteValue(*P, P->GetValue(Object));
      }
    }
    // Defined properties follow the class's properties under the same prefix; those without
    // HasData, or reporting no data, are left out.
    for (const TDefinedProperty& D : Defined)
      if (D.HasData && D.HasData()) WriteDefined(D, Prefix + D.Name);
  }

  // Lists of strings or integers are written as vaList items ended by a zero byte; ToDefined reads
  // them back into the same alternatives.
  void WriteDefinedValue(const TDefinedValue& Value) {
    if (const auto* I = std::get_if<std::int64_t>(&Value)) {
      W.WriteInteger(*I);
    } else if (const auto* S = std::get_if<QString>(&Value)) {
      W.WriteString(*S);
    } else if (const auto* B = std::get_if<bool>(&Value)) {
      W.WriteTag(*B ? TValueType::vaTrue : TValueType::vaFalse);
    } else if (const auto* L = std::get_if<QStringList>(&Value)) {
      W.WriteTag(TValueType::vaList);
      for (const QString& Item : *L) W.WriteString(Item);
      W.WriteByte(0);
    } else if (const auto* N = std::get_if<TDefinedIntegers>(&Value)) {
      W.WriteTag(TValueType::vaList);
      for (const std::int64_t Item : *N) W.WriteInteger(Item);
      W.WriteByte(0);
    }
  }

  // Three layouts: a plain value from D.Write; a collection stream writing its own tags; or a
  // vaBinary block of a 32-bit size and the bytes. A known size is announced first and checked
  // against what was written; an unknown size is measured by writing into memory first.
  void WriteDefined(const TDefinedProperty& D, const QString& Path) {
    W.WriteShortString(Path);
    if (!D.Stream.Write) {
      WriteDefinedValue(D.Write());
      return;
    }
    if (D.Stream.Collection) {
      D.Stream.Write(*this);
      return;
    }
    if (D.Stream.Size) {
      const std::uint64_t Size = D.Stream.Size();
      // The size field is a signed 32-bit integer and ReadProperties refuses negative sizes, so
      // larger blocks cannot be stored.
      if (Size > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        throw EKelError(FormatMsg(TMsg::CannotWriteFile, {Path, QStringLiteral("File too large")}));
      W.WriteTag(TValueType::vaBinary);
      W.WritePlain(std::int32_t(Size));
      // Only this block's bytes are counted, so the comparison below sees exactly what the
      // callback wrote.
      FCounted = 0;
      D.Stream.Write(*this);
      if (FCounted != Size) throw EKelError(MsgText(TMsg::StreamReadError));
      return;
    }
    // A block of unknown size is measured in memory first.
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    {
      TStreamWriter Nested(Buffer);
      // The inner writer shares the root, so references inside the block get the same names as
      // outside it.
      TObjectWriter Inner(Nested, FRoot);
      D.Stream.Write(Inner);
      // Flushing before the inner writers go out of scope puts every byte of the block into Buffer
      // before its size is written.
      Nested.Flush();
    }
    W.WriteTag(TValueType::vaBinary);
    W.WritePlain(std::int32_t(Buffer.data().size()));
    W.Write(Buffer.data().constData(), std::size_t(Buffer.data().size()));
  }

  TStreamWriter& W;
  const TComponent& FRoot;
  std::uint64_t FCounted = 0;
};

} // namespace

// ---- reading --------------------------------------------------------------------------

struct TChartReader::TState final : IDefinedReader {
  TStreamReader& R;
  // Owner of every component ReadObject creates, and the root Finish resolves names from.
  TComponent& Owner;
  TReadErrorHook Hook;
  // Self lets the IDefinedReader callbacks reach TChartReader::ReadProperties.
  TChartReader* Self = nullptr;
  // The root and each created object in reading order; Finish ends their loading in that order.
  std::vector<TComponent*> Loaded;
  struct TFixup {
    TPersistent* Object;
    const TPropInfo* Property;
    QString Name;
  };
  // References given by identifier are set only in Finish, once every object of the stream exists,
  // so a reference may name an object read later.
  std::vector<TFixup> Fixups;
  // Nesting of the ReadProperties in progress; defined-property callbacks read one level deeper,
  // and MaxDepth bounds it.
  int Depth = 0;

  TState(TStreamReader& Reader, TComponent& O, TReadErrorHook H)
      : R(Reader), Owner(O), Hook(std::move(H)) {}

  // IDefinedReader
  void ReadBytes(void* Data, std::size_t Size) override { R.Read(Data, Size); }
  std::uint64_t BytesLeft() const override { return R.BytesLeft(); }
  std::uint8_t ReadTag() override { return std::uint8_t(R.ReadTag()); }
  std::uint8_t PeekTag() override { return std::uint8_t(R.PeekTag()); }
  // Reads one pair written by WriteStringProperty; another name (case ignored) or a non-string
  // value ends the read with EReadError.
  QString ReadStringProperty(const QString& Name) override {
    const QString Read = R.ReadShortString();
    const TStreamValue V = R.ReadValue();
    if (Read.compare(Name, Qt::CaseInsensitive) != 0 || !IsString(V.Type))
      throw EReadError(MsgText(TMsg::InvalidPropertyValue));
    return V.Text;
  }
  void ReadProperties(TPersistent& Object) override { Self->ReadProperties(Object, Depth + 1); }
  void SkipProperties() override { R.SkipProperties(Depth + 1); }

  static bool IsString(TValueType T) {
    return T == TValueType::vaString || T == TValueType::vaLString ||
           T == TValueType::vaWString || T == TValueType::vaUTF8String;
  }
  static bool IsInteger(TValueType T) {
    return T == TValueType::vaInt8 || T == TValueType::vaInt16 || T == TValueType::vaInt32 ||
           T == TValueType::vaInt64;
  }
  static bool IsFloat(TValueType T) {
    return T == TValueType::vaExtended || T == TValueType::vaDouble ||
           T == TValueType::vaSingle || T == TValueType::vaCurrency || T == TValueType::vaDate;
  }

  // Turns a stored value into the property's kind or throws EPropertyError, which ReadProperties
  // reports through Error. Floats also take integers (a vaInt16 of 3 gives 3.0); integers take
  // identifiers from P.Idents; a character needs a string of exactly one character; each set name
  // must exist with an ordinal below 32.
  static TPropValue Convert(const TPropInfo& P, const TStreamValue& V) {
    const auto Invalid = [] { return EPropertyError(MsgText(TMsg::InvalidPropertyValue)); };
    switch (P.Kind) {
    case TPropKind::Boolean:
      if (V.Type == TValueType::vaTrue) return true;
      if (V.Type == TValueType::vaFalse) return false;
      throw Invalid();
    case TPropKind::Enumeration:
      if (V.Type == TValueType::vaIdent && P.Enum)
        if (const auto Ordinal = P.Enum->ValueOf(V.Text)) return *Ordinal;
      throw Invalid();
    case TPropKind::Set: {
      if (V.Type != TValueType::vaSet || !P.Enum) throw Invalid();
      std::int64_t Bits = 0;
      for (const QString& Name : V.Names) {
        const auto Ordinal = P.Enum->ValueOf(Name);
        if (!Ordinal || *Ordinal >= 32) throw Invalid();
        Bits |= std::int64_t(1) << *Ordinal;
      }
      return Bits;
    }
    case TPropKind::Color:
      if (V.Type == TValueType::vaIdent)
        if (const auto C = IdentToColor(V.Text)) return std::int64_t(*C);
      // A colour identifier IdentToColor does not know is tried next as an integer or through
      // P.Idents.
      [[fallthrough]];
    case TPropKind::Integer:
    case TPropKind::Int64:
      if (IsInteger(V.Type)) return V.Integer;
      if (V.Type == TValueType::vaIdent && P.Idents)
        if (const auto Value = P.Idents->ValueOf(V.Text)) return *Value;
      throw Invalid();
    case TPropKind::Char:
      if (IsString(V.Type) && V.Text.size() == 1) return std::int64_t(V.Text[0].unicode());
      throw Invalid();
    case TPropKind::Float:
      if (IsFloat(V.Type)) return V.Float;
      if (IsInteger(V.Type)) return double(V.Integer);
      throw Invalid();
    case TPropKind::String:
      if (IsString(V.Type)) return V.Text;
      throw Invalid();
    case TPropKind::StringList:
      return StringList(V);
    default:
      throw Invalid();
    }
  }

  // A list of strings; one string (older files' joined lines) is split by the setter.
  static TPropValue StringList(const TStreamValue& V) {
    if (IsString(V.Type)) return V.Text;
    if (V.Type != TValueType::vaList) throw EPropertyError(MsgText(TMsg::InvalidPropertyValue));
    QStringList Lines;
    for (const TStreamValue& Item : V.Items) {
      if (!IsString(Item.Type)) throw EPropertyError(MsgText(TMsg::InvalidPropertyValue));
      Lines << Item.Text;
    }
    return Lines;
  }

  // Converts a stored value for a defined property: integers, strings and identifiers (as text),
  // flags, and lists of only strings or only integers. A mixed list such as ('a', 1) or any other
  // type gives nullopt; an empty list gives an empty string list.
  static std::optional<TDefinedValue> ToDefined(const TStreamValue& V) {
    if (IsInteger(V.Type)) return TDefinedValue(V.Integer);
    if (IsString(V.Type) || V.Type == TValueType::vaIdent) return TDefinedValue(V.Text);
    if (V.Type == TValueType::vaTrue || V.Type == TValueType::vaFalse)
      return TDefinedValue(V.Type == TValueType::vaTrue);
    if (V.Type != TValueType::vaList) return std::nullopt;
    QStringList Texts;
    TDefinedIntegers Numbers;
    for (const TStreamValue& Item : V.Items) {
      if (IsString(Item.Type)) Texts << Item.Text;
      else if (IsInteger(Item.Type)) Numbers.push_back(Item.Integer);
      else return std::nullopt;
    }
    if (!Texts.isEmpty() && !Numbers.empty()) return std::nullopt;
    return Numbers.empty() ? TDefinedValue(Texts) : TDefinedValue(Numbers);
  }
};

TChartReader::TChartReader(TStreamReader& Reader, TComponent& Owner, TReadErrorHook Hook)
    : S(std::make_unique<TState>(Reader, Owner, std::move(Hook))) {
  S->Self = this;
}

TChartReader::~TChartReader() = default;

// Without a hook the error is passed over and reading goes on; a hook returning false turns the
// message into an EReadError that ends the read.
void TChartReader::Error(const QString& Message) {
  if (S->Hook && !S->Hook(Message)) throw EReadError(Message);
}

namespace {

// Reads the optional prefix; returns the flags.
std::uint8_t ReadPrefix(TStreamReader& R) {
  // A first byte whose high four bits are all set is a prefix, its low four bits the flags. Flag 2
  // adds a position as an 8-, 16- or 32-bit integer, checked and dropped; no other flag reads
  // anything more.
  if ((R.PeekByte() & 0xF0) != 0xF0) return 0;
  const std::uint8_t Flags = R.ReadByte() & 0x0F;
  if (Flags & 2) {
    const TStreamValue Position = R.ReadValue();
    if (Position.Type != TValueType::vaInt8 && Position.Type != TValueType::vaInt16 &&
        Position.Type != TValueType::vaInt32)
      ThrowReadError();
  }
  return Flags;
}

// Skips the rest of a record whose class and name are read: its properties, then each child
// record, up to the closing zero; Depth bounds the recursion.
void SkipObjectRest(TStreamReader& R, int Depth) {
  if (Depth > TStreamReader::MaxDepth) ThrowReadError();
  R.SkipProperties(Depth);
  while (R.PeekByte() != 0) {
    ReadPrefix(R);
    R.ReadShortString();
    R.ReadShortString();
    SkipObjectRest(R, Depth + 1);
  }
  R.ReadByte();
}

} // namespace

// Reads name-value pairs until a zero byte. Each path walks object properties, e.g. "Pen.Color"
// reaches Color on the Pen object; a part that is no object property leaves Target null, and the
// pair is skipped as not found. Class properties are set directly, identifier references queued,
// other names passed to Target's defined properties.
void TChartReader::ReadProperties(TPersistent& Object, int Depth) {
  TStreamReader& R = S->R;
  if (Depth > TStreamReader::MaxDepth) ThrowReadError();
  const int Saved = S->Depth;
  S->Depth = Depth;
  while (R.PeekByte() != 0) {
    const QString Path = R.ReadShortString();
    const QStringList Parts = Path.split(u'.');
    // Along the path to the property; a string list's "Strings" names the list itself.
    TPersistent* Target = &Object;
    const TPropInfo* P = nullptr;
    for (qsizetype i = 0; Target && i < Parts.size(); ++i) {
      P = Target->ClassInfo().FindProperty(Parts[i]);
      // The walk stops at the last part, or one earlier when the last part names the string-list
      // items, so P is the list itself.
      if (i + 1 == Parts.size() || (P && i + 2 == Parts.size() && NamesStringListItems(*P, Parts.back())))
        break;
      Target = P && P->Kind == TPropKind::Object ? P->ObjectValue(*Target) : nullptr;
      P = nullptr;
    }
    TDefinedProperties Defined;
    if (Target) Target->DefineProperties(Defined);
    // A collection taken over by a defined property is read through that property instead.
    if (P && P->Kind == TPropKind::Collection && FindDefinedProperty(Defined, P->Name)) P = nullptr;
    if (P && P->Kind != TPropKind::Event && P->Kind != TPropKind::Object) {
      if (P->Kind == TPropKind::Collection) {
        if (R.PeekTag() != TValueType::vaCollection) {
          R.SkipValue(Depth);
          // The value is skipped before reporting, so if the hook lets reading go on the stream
          // stays aligned on the next property.
          Error(MsgText(TMsg::InvalidPropertyValue));
          continue;
        }
        R.ReadByte();
        auto* Collection = dynamic_cast<TCollection*>(P->ObjectValue(*Target));
        // The collection is cleared only when its first stored item arrives; items of a collection
        // that cannot be reached are skipped.
        bool Cleared = false;
        while (R.PeekTag() != TValueType::vaNull) {
          const TValueType First = R.ReadTag();
          if (TState::IsInteger(First)) { // an order index, read and ignored
            // Skips the index by its tag's width: 1, 2 or 4 bytes, otherwise (vaInt64) 8.
            R.Skip(First == TValueType::vaInt8 ? 1 : First == TValueType::vaInt16 ? 2 : First == TValueType::vaInt32 ? 4 : 8);
            if (R.ReadTag() != TValueType::vaList) ThrowReadError();
          } else if (First != TValueType::vaList) {
            ThrowReadError();
          }
          if (!Collection) {
            R.SkipProperties(Depth + 1);
            continue;
          }
          if (!Cleared) {
            Collection->Clear();
            Cleared = true;
          }
          ReadProperties(*Collection->Add(), Depth + 1);
        }
        R.ReadByte();
        continue;
      }
      const TStreamValue V = R.ReadValue(Depth);
      if (P->Kind == TPropKind::Reference && V.Type == TValueType::vaIdent) {
        // A reference given by name waits for Finish, when every object of the stream exists;
        // vaNil below clears it at once.
        S->Fixups.push_back({Target, P, V.Text});
        continue;
      }
      try {
        if (P->Kind == TPropKind::Reference && V.Type == TValueType::vaNil)
          P->SetValue(*Target, static_cast<TPersistent*>(nullptr));
        else
          P->SetValue(*Target, TState::Convert(*P, V));
      } catch (const EReadError&) {
        throw;
      } catch (const EKelError& E) {
        Error(E.Message());
      }
      continue;
    }
    // Defined properties are looked up by the path's last part on the object the walk reached.
    const TDefinedProperty* D = FindDefinedProperty(Defined, Parts.back());
    if (!D) {
      R.SkipValue(Depth);
      Error(FormatMsg(TMsg::PropertyNotFound, {Path}));
      continue;
    }
    try {
      if (D->Stream.Read && D->Stream.Collection) {
        if (R.PeekTag() != TValueType::vaCollection) {
          R.SkipValue(Depth);
          Error(MsgText(TMsg::InvalidPropertyValue));
        } else {
          D->Stream.Read(*S);
        }
      } else if (D->Stream.Read) {
        if (R.PeekTag() != TValueType::vaBinary) {
          R.SkipValue(Depth);
          Error(MsgText(TMsg::InvalidPropertyValue));
          continue;
        }
        R.ReadByte();
        const auto Size = R.ReadPlain<std::int32_t>();
        if (Size < 0) ThrowReadError();
        // Reads are bounded to the declared size while the callback runs; the guard closes the
        // block even when the callback throws.
        R.BeginBlock(std::uint64_t(Size));
        auto Close = qScopeGuard([&R] { R.EndBlock(); });
        D->Stream.Read(*S);
      } else {
        // A plain value ToDefined refuses is reported; D->Read, when present, receives the others.
        const auto Value = TState::ToDefined(R.ReadValue(Depth));
        if (!Value) Error(MsgText(TMsg::InvalidPropertyValue));
        else if (D->Read) D->Read(*Value);
      }
    } catch (const EReadError&) {
      throw;
    } catch (const EKelError& E) {
      Error(E.Message());
    }
  }
  // Consumes the zero byte that ends the properties.
  R.ReadByte();
  S->Depth = Saved;
}

// Reads the stream's root record into the existing Root instead of creating one, without checking
// its class or name. Root joins Loaded so Finish ends its loading, and each child record becomes a
// new object under it.
void TChartReader::ReadRootInto(TComponent& Root) {
  TStreamReader& R = S->R;
  ReadPrefix(R);
  R.ReadShortString(); // the stored class is not compared
  R.ReadShortString(); // nor the stored name used
  Root.BeginLoading();
  S->Loaded.push_back(&Root);
  ReadProperties(Root, 0);
  while (R.PeekByte() != 0) ReadObject(&Root);
  R.ReadByte();
}

// Creates one component from a record, owned by the reader's Owner, and reads its properties and
// children. An unregistered, abstract or non-component class, one Accepts rejects, or a name
// already used in Owner skips the whole record, reports it and returns nullptr. An element under a
// panel gets it as parent chart; a function under a series becomes its function.
TComponent* TChartReader::ReadObject(TComponent* Parent,
                                     const std::function<bool(const TClassInfo&)>& Accepts) {
  TStreamReader& R = S->R;
  if (int(S->Loaded.size()) > 0 && S->Depth > TStreamReader::MaxDepth) ThrowReadError();
  ReadPrefix(R);
  const QString ClassName = R.ReadShortString();
  const QString Name = R.ReadShortString();
  const TClassInfo* Class = TClassRegistry::Instance().Find(ClassName);
  if (!Class || Class->IsAbstract() || !Class->InheritsFrom(TComponent::StaticClassInfo()) ||
      (Accepts && !Accepts(*Class))) {
    SkipObjectRest(R, 0);
    Error(FormatMsg(TMsg::ClassNotFound, {ClassName}));
    return nullptr;
  }
  if (!Name.isEmpty() && S->Owner.FindComponent(Name)) {
    SkipObjectRest(R, 0);
    Error(FormatMsg(TMsg::ComponentNameExists, {Name}));
    return nullptr;
  }
  TComponent* Object = TClassRegistry::Instance().CreateComponent(Class->Name, S->Owner);
  try {
    // A name SetName refuses is reported; the object is kept and read all the same.
    Object->SetName(Name);
  } catch (const EKelError& E) {
    Error(E.Message());
  }
  Object->BeginLoading();
  S->Loaded.push_back(Object);
  if (auto* Chart = dynamic_cast<TCustomAxisPanel*>(Parent)) {
    if (auto* Element = dynamic_cast<TCustomChartElement*>(Object)) Element->SetParentChart(Chart);
  } else if (auto* Series = dynamic_cast<TChartSeries*>(Parent)) {
    if (auto* Function = dynamic_cast<TKelFunction*>(Object))
      Series->SetFunction(std::unique_ptr<TKelFunction>(Function));
  }
  ++S->Depth;
  // The guard restores Depth however this record ends.
  auto Back = qScopeGuard([this] { --S->Depth; });
  if (S->Depth > TStreamReader::MaxDepth) ThrowReadError();
  ReadProperties(*Object, S->Depth);
  while (R.PeekByte() != 0) ReadObject(Object);
  R.ReadByte();
  return Object;
}

// Ends loading of every read object, then sets the queued references. Names take the forms
// ReferenceName writes: "Owner" is the root; a bare name is sought in the root, then in the root's
// owner; "A.Owner" is A in the root; "A.B" is B inside A, or B in the root's owner when that owner
// is named A. Unresolved names are reported.
void TChartReader::Finish() {
  for (TComponent* C : S->Loaded) C->EndLoading();
  const auto Find = [this](const QString& Name) -> TComponent* {
    TComponent& Root = S->Owner;
    if (Name.compare(u"Owner", Qt::CaseInsensitive) == 0) return &Root;
    const qsizetype Dot = Name.indexOf(u'.');
    if (Dot < 0) {
      if (TComponent* Found = Root.FindComponent(Name)) return Found;
      // The data sources of an application's document belong to the chart's owner.
      return Root.Owner() ? Root.Owner()->FindComponent(Name) : nullptr;
    }
    const QString First = Name.left(Dot), Second = Name.mid(Dot + 1);
    if (Second.compare(u"Owner", Qt::CaseInsensitive) == 0) return Root.FindComponent(First);
    if (TComponent* Owner = Root.FindComponent(First)) return Owner->FindComponent(Second);
    if (Root.Owner() && Root.Owner()->Name().compare(First, Qt::CaseInsensitive) == 0)
      return Root.Owner()->FindComponent(Second);
    return nullptr;
  };
  // The queue is taken out first, so a second Finish sets nothing again.
  for (const TState::TFixup& F : std::exchange(S->Fixups, {})) {
    TComponent* Target = Find(F.Name);
    try {
      if (!Target) throw EPropertyError(FormatMsg(TMsg::UnresolvedReference, {F.Name}));
      F.Property->SetValue(*F.Object, static_cast<TPersistent*>(Target));
    } catch (const EKelError& E) {
      Error(E.Message());
    }
  }
}

// ---- streams ------------------------------------------------------------------------------

namespace {

QByteArray PeekBytes(QIODevice& Stream, qint64 Size) { return Stream.peek(Size); }

// The series' save flags, set for one store and cleared however it ends.
class TSaveFlags {
public:
  // With IncludeData every series is forced to save its data, otherwise told not to; the
  // destructor clears both flags on every series even when writing throws.
  TSaveFlags(TCustomChart& Chart, bool IncludeData) : FChart(Chart) {
    for (TChartSeries* S : Chart.SeriesList()) {
      S->ForceSaveData = IncludeData;
      S->DontSaveData = !IncludeData;
    }
  }
  ~TSaveFlags() {
    for (TChartSeries* S : FChart.SeriesList()) S->ForceSaveData = S->DontSaveData = false;
  }
  TSaveFlags(const TSaveFlags&) = delete;
  TSaveFlags& operator=(const TSaveFlags&) = delete;

private:
  TCustomChart& FChart;
};

// Writes tag, stamp, signature and the chart record. References are named relative to the chart's
// owner when it has one, as StoreChartElement and StoreChartDocument also do.
void WriteBinaryChart(TCustomChart& Chart, QIODevice& Stream, bool IncludeData) {
  TStreamWriter W(Stream);
  W.WritePlain(ChartStreamTag);
  W.WritePlain(ChartFormatStamp);
  TSaveFlags Flags(Chart, IncludeData);
  const TComponent& Root = Chart.Owner() ? *Chart.Owner() : Chart;
  W.Write(ObjectSignature, 4);
  TObjectWriter(W, Root).WriteObject(Chart, QString());
  W.Flush();
}

void CheckSignature(TStreamReader& R) {
  char Signature[4];
  R.Read(Signature, 4);
  if (std::memcmp(Signature, ObjectSignature, 4) != 0)
    throw EReadError(MsgText(TMsg::InvalidStreamFormat));
}

// Text is recognised by a first character 'o' or 'O', after an optional UTF-8 byte order mark.
bool IsTextStart(const QByteArray& Head) {
  const QByteArray Rest = Head.startsWith("\xEF\xBB\xBF") ? Head.mid(3) : Head;
  return !Rest.isEmpty() && (Rest[0] == 'o' || Rest[0] == 'O');
}

// The binary form of a chart stream in memory, the text form parsed.
void TextToBinary(QIODevice& Input, QIODevice& Output) {
  TStreamWriter W(Output);
  W.WritePlain(ChartStreamTag);
  W.WritePlain(ChartFormatStamp);
  ObjectTextToBinary(Input.readAll(), W);
  W.Flush();
}

// Copies in 64 KiB pieces until the input is exhausted; a failed read is a read error, a short
// write throws with the output device's message.
void CopyRest(QIODevice& Input, QIODevice& Output) {
  char Buffer[1 << 16];
  for (;;) {
    const qint64 Got = Input.read(Buffer, sizeof Buffer);
    if (Got < 0) ThrowReadError();
    if (Got == 0) return;
    if (Output.write(Buffer, Got) != Got) throw EKelError(Output.errorString());
  }
}

std::vector<const TClassInfo*>& DocumentSourceBases() {
  // Starts with series sources; AddDocumentSourceClass adds further bases, and any subclass of a
  // listed base counts.
  static std::vector<const TClassInfo*> Bases{&TKelSeriesSource::StaticClassInfo()};
  return Bases;
}

bool IsDocumentSourceClass(const TClassInfo& Class) {
  const auto& Bases = DocumentSourceBases();
  return std::any_of(Bases.begin(), Bases.end(),
                     [&](const TClassInfo* Base) { return Class.InheritsFrom(*Base); });
}

// Reads a binary chart stream into Chart. The first 8 bytes are checked before anything changes:
// bytes 4 to 7 must be the signature after tag and stamp. Then the chart's series and tools are
// removed, owned ones deleted and others detached, and the root is read into Chart.
void ReadChart(TCustomChart& Chart, QIODevice& Binary, bool ReadTrailing, const TReadErrorHook& Hook,
               TComponent* SourceOwner) {
  // Nothing is touched until the object stream is known to begin.
  const QByteArray Head = Binary.peek(8);
  if (Head.size() < 8) ThrowReadError();
  if (std::memcmp(Head.constData() + 4, ObjectSignature, 4) != 0)
    throw EReadError(MsgText(TMsg::InvalidStreamFormat));
  TStreamReader R(Binary);
  R.Skip(4);
  // A chart read from a file is a new document, not a change to undo.
  TRecordingPause Loading;
  // Automatic repainting comes back and update brackets end however reading ends.
  TAutoRepaintOff Quiet(Chart);
  FreeChartSeries(Chart);
  // The tools are copied first, as deleting or detaching one may change the chart's list.
  for (TKelCustomTool* T : std::vector<TKelCustomTool*>(Chart.Tools().begin(), Chart.Tools().end())) {
    if (T->Owner()) delete T;
    else T->SetParentChart(nullptr);
  }
  CheckSignature(R);
  TChartReader Reader(R, Chart, Hook);
  Reader.ReadRootInto(Chart);
  if (SourceOwner) {
    // Data sources follow, one object stream each, to the end.
    while (!R.AtEnd()) {
      CheckSignature(R);
      TChartReader Sources(R, *SourceOwner, Hook);
      // Each data-source stream holds one record, accepted only for document-source classes, whose
      // references its own Finish sets at once.
      Sources.ReadObject(nullptr, IsDocumentSourceClass);
      Sources.Finish();
    }
  }
  // The chart's references are set after the data sources are read, so sources just created can be
  // found where the lookup searches.
  Reader.Finish();
  if (ReadTrailing && !R.AtEnd()) {
    // Series data blocks need only raw bytes and tags; any call that would read properties ends
    // the read.
    struct TBlockReader final : IDefinedReader {
      TStreamReader& R;
      explicit TBlockReader(TStreamReader& Reader) : R(Reader) {}
      void ReadBytes(void* Data, std::size_t Size) override { R.Read(Data, Size); }
      std::uint64_t BytesLeft() const override { return R.BytesLeft(); }
      std::uint8_t ReadTag() override { return std::uint8_t(R.ReadTag()); }
      std::uint8_t PeekTag() override { return std::uint8_t(R.PeekTag()); }
      QString ReadStringProperty(const QString&) override { ThrowReadError(); }
      void ReadProperties(TPersistent&) override { ThrowReadError(); }
      void SkipProperties() override { ThrowReadError(); }
    } Block(R);
    for (TChartSeries* S : Chart.SeriesList()) ReadSeriesData(*S, Block);
  }
  Chart.Invalidate();
}

void RestoreChecked(TCustomChart& Chart, QIODevice& Stream, bool ReadTrailing,
                    const TReadErrorHook& Hook, TComponent* SourceOwner) {
  // An exhausted stream, or one starting neither as binary nor as text, is refused before the
  // chart is touched.
  if (Stream.size() - Stream.pos() <= 0)
    throw EChartException(FormatMsg(TMsg::ChartFileEmpty, {Extension()}));
  if (!IsChartStream(Stream))
    throw EChartException(FormatMsg(TMsg::ChartFileWrongFormat, {Extension()}));
  if (IsBinaryChartStream(Stream)) {
    ReadChart(Chart, Stream, ReadTrailing, Hook, SourceOwner);
    return;
  }
  // Text is converted to binary in memory and read from the buffer's start.
  QBuffer Binary;
  Binary.open(QIODevice::ReadWrite);
  TextToBinary(Stream, Binary);
  Binary.seek(0);
  ReadChart(Chart, Binary, ReadTrailing, Hook, SourceOwner);
}

} // namespace

// The chart's own name is not stored; the text form is written as binary into memory first, then
// converted.
void StoreChartToStream(TCustomChart& Chart, QIODevice& Stream, bool IncludeData, bool TextForm) {
  // The root record carries no name; the chart gets its name back however writing ends.
  const QString Name = Chart.Name();
  Chart.SetName(QString());
  auto GiveBack = qScopeGuard([&] { Chart.SetName(Name); });
  if (!TextForm) {
    WriteBinaryChart(Chart, Stream, IncludeData);
    return;
  }
  QBuffer Temporary;
  Temporary.open(QIODevice::ReadWrite);
  WriteBinaryChart(Chart, Temporary, IncludeData);
  Temporary.seek(0);
  ChartStreamToText(Temporary, Stream);
}

// Writes one element record without header or signature, for RestoreChartElement; a series is
// forced to include its data for this write only.
QByteArray StoreChartElement(TCustomChart& Chart, TComponent& Element) {
  // References are written as the chart file writes them, with the chart unnamed.
  const QString Name = Chart.Name();
  Chart.SetName(QString());
  auto GiveBack = qScopeGuard([&] { Chart.SetName(Name); });
  auto* Series = dynamic_cast<TChartSeries*>(&Element);
  if (Series) Series->ForceSaveData = true;
  auto Unforce = qScopeGuard([Series] {
    if (Series) Series->ForceSaveData = false;
  });
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  TStreamWriter W(Buffer);
  const TComponent& Root = Chart.Owner() ? *Chart.Owner() : Chart;
  TObjectWriter(W, Root).WriteObject(Element, Element.Name());
  W.Flush();
  return Buffer.data();
}

// Reads one element record under Owner, attached to Chart. With no hook errors are passed over; an
// unknown class or taken name gives nullptr.
TComponent* RestoreChartElement(TCustomChart& Chart, TComponent& Owner, const QByteArray& Bytes) {
  QBuffer Buffer;
  Buffer.setData(Bytes);
  Buffer.open(QIODevice::ReadOnly);
  TStreamReader R(Buffer);
  TChartReader Reader(R, Owner, {});
  TComponent* Element = Reader.ReadObject(&Chart);
  Reader.Finish();
  return Element;
}

void StoreChartToFile(TCustomChart& Chart, const QString& FileName, bool IncludeData,
                      bool TextForm) {
  SaveFile(WithChartExtension(FileName),
           [&](QIODevice& Device) { StoreChartToStream(Chart, Device, IncludeData, TextForm); });
}

void StoreChartToXMLStream(TCustomChart& Chart, QIODevice& Stream, bool IncludeData,
                           bool WithHeader) {
  QBuffer Text;
  Text.open(QIODevice::ReadWrite);
  StoreChartToStream(Chart, Text, IncludeData, true);
  const QByteArray Xml = ChartTextToXML(Text.data(), WithHeader);
  if (Stream.write(Xml) != Xml.size()) throw EKelError(Stream.errorString());
}

void StoreChartToXMLFile(TCustomChart& Chart, const QString& FileName, bool IncludeData,
                         bool WithHeader) {
  SaveFile(WithChartExtension(FileName), [&](QIODevice& Device) {
    StoreChartToXMLStream(Chart, Device, IncludeData, WithHeader);
  });
}

void RestoreChartFromStream(TCustomChart& Chart, QIODevice& Stream, bool ReadTrailing,
                            const TReadErrorHook& Hook) {
  RestoreChecked(Chart, Stream, ReadTrailing, Hook, nullptr);
}

void RestoreChartFromFile(TCustomChart& Chart, const QString& FileName, const TReadErrorHook& Hook) {
  QFile File(WithChartExtension(FileName));
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("%1: %2").arg(File.fileName(), File.errorString()));
  // Trailing series data blocks are not read from files.
  RestoreChartFromStream(Chart, File, false, Hook);
}

// Writes the chart, then for each data source a signature and its record named after the source.
// The text form writes this binary document to memory and converts chart and data sources alike.
void StoreChartDocument(TCustomChart& Chart, const std::vector<TComponent*>& DataSources,
                        QIODevice& Stream, bool TextForm, bool IncludeData) {
  if (TextForm) {
    QBuffer Binary;
    Binary.open(QIODevice::ReadWrite);
    StoreChartDocument(Chart, DataSources, Binary, false, IncludeData);
    Binary.seek(0);
    ChartStreamToText(Binary, Stream);
    return;
  }
  StoreChartToStream(Chart, Stream, IncludeData, false);
  TStreamWriter W(Stream);
  const TComponent& Root = Chart.Owner() ? *Chart.Owner() : Chart;
  for (const TComponent* Source : DataSources) {
    W.Write(ObjectSignature, 4);
    TObjectWriter(W, Root).WriteObject(*Source, Source->Name());
  }
  W.Flush();
}

std::vector<TComponent*> DocumentSources(const TComponent& Owner) {
  std::vector<TComponent*> Sources;
  // Only Owner's direct components whose class derives from a document-source base are listed, in
  // component order.
  for (int i = 0; i < Owner.ComponentCount(); ++i)
    if (TComponent* C = Owner.Component(i); IsDocumentSourceClass(C->ClassInfo()))
      Sources.push_back(C);
  return Sources;
}

// Reads the root's class without moving the stream. In binary form byte 8 follows the 4-byte
// header and the signature and holds the class name's length; in text form a type after a colon
// wins, so "object Chart1: TChart" and "object TChart" both give TChart.
QString StoredChartClass(QIODevice& Stream) {
  if (IsBinaryChartStream(Stream)) {
    // Header, signature, then the root's class as a short string (a root with a
    // prefix byte names none here).
    const QByteArray Head = PeekBytes(Stream, 9 + 255);
    if (Head.size() < 9 || (std::uint8_t(Head[8]) & 0xF0) == 0xF0) return QString();
    return QString::fromUtf8(Head.mid(9, std::uint8_t(Head[8])));
  }
  static const QRegularExpression Start(
      QStringLiteral(R"(^(?:\x{FEFF})?\s*(?:object|inherited|inline)\s+(\w+)(?:\s*:\s*(\w+))?)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch Match = Start.match(QString::fromUtf8(PeekBytes(Stream, 1024)));
  if (!Match.hasMatch()) return QString();
  return Match.captured(2).isEmpty() ? Match.captured(1) : Match.captured(2);
}

void AddDocumentSourceClass(const TClassInfo& Base) {
  auto& Bases = DocumentSourceBases();
  // A base already listed is not added twice.
  if (std::find(Bases.begin(), Bases.end(), &Base) == Bases.end()) Bases.push_back(&Base);
}

void RestoreChartDocument(TCustomChart& Chart, TComponent& SourceOwner, QIODevice& Stream,
                          const TReadErrorHook& Hook) {
  // Data-source streams after the chart go to SourceOwner; trailing series data is not read.
  RestoreChecked(Chart, Stream, false, Hook, &SourceOwner);
}

bool IsBinaryChartStream(QIODevice& Stream) {
  const QByteArray Head = PeekBytes(Stream, 2);
  // The tag's low byte comes first, then its high byte.
  return Head.size() == 2 && std::uint8_t(Head[0]) == (ChartStreamTag & 0xFF) &&
         std::uint8_t(Head[1]) == (ChartStreamTag >> 8);
}

bool IsChartStream(QIODevice& Stream) {
  // Peeking leaves the stream position where it was.
  return IsBinaryChartStream(Stream) || IsTextStart(PeekBytes(Stream, 4));
}

void ChartStreamToBinary(QIODevice& Input, QIODevice& Output) {
  // Binary input is copied as it is from the current position, trailing blocks included.
  if (IsBinaryChartStream(Input)) CopyRest(Input, Output);
  else TextToBinary(Input, Output);
}

// Text input is copied unchanged. Binary input has its header skipped, then each record starting
// with the signature's first byte is converted; other trailing bytes, such as series data blocks,
// are not written.
void ChartStreamToText(QIODevice& Input, QIODevice& Output) {
  if (!IsBinaryChartStream(Input)) {
    CopyRest(Input, Output);
    return;
  }
  TStreamReader R(Input);
  R.Skip(4);
  // The chart, then a document's data sources (other trailing blocks stay behind).
  do {
    CheckSignature(R);
    const QByteArray Text = ObjectBinaryToText(R);
    if (Output.write(Text) != Text.size()) throw EKelError(Output.errorString());
  } while (!R.AtEnd() && R.PeekByte() == std::uint8_t(ObjectSignature[0]));
}

void FreeChartSeries(TCustomAxisPanel& Chart) {
  // Copied first, as deleting or detaching a series may change the list.
  for (TChartSeries* S : std::vector<TChartSeries*>(Chart.SeriesList().begin(), Chart.SeriesList().end())) {
    if (S->Owner()) delete S;
    else S->SetParentChart(nullptr);
  }
}

QString WithChartExtension(const QString& FileName) {
  // Any suffix is kept: "report.txt" stays, "report" gains the chart extension.
  if (!QFileInfo(FileName).suffix().isEmpty()) return FileName;
  return FileName + u'.' + Extension();
}

} // namespace plotiva
