/*
 * Implements the property tables: name lookup for enumerations and identifier maps, default and
 * storage tests, type-checked setting, dotted-path lookup, and table-driven copying and resetting.
 * Class tables chain through Parent, and Properties flattens that chain once into a cached list
 * that lookup, Assign and reset all walk. Values are stored through SetRecorded, so checked
 * writes, copies and resets all take that route.
 */
#include "core/Properties.h"

#include "core/ChangeRecorder.h"
#include "core/Component.h"
#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QRegularExpression>

namespace plotiva {

QString TEnumInfo::NameOf(std::int64_t Ordinal) const {
  // Out-of-range ordinals, negatives included, give an empty name rather than failing.
  return Ordinal >= 0 && Ordinal < Names.size() ? Names[qsizetype(Ordinal)] : QString();
}

std::optional<std::int64_t> TEnumInfo::ValueOf(const QString& Name) const {
  for (qsizetype i = 0; i < Names.size(); ++i)
    if (Names[i].compare(Name, Qt::CaseInsensitive) == 0) return std::int64_t(i);
  return std::nullopt;
}

std::optional<QString> TIdentMap::NameOf(std::int64_t Value) const {
  for (const TEntry& E : Entries)
    if (E.Value == Value) return QString::fromLatin1(E.Name);
  return std::nullopt;
}

std::optional<std::int64_t> TIdentMap::ValueOf(const QString& Name) const {
  for (const TEntry& E : Entries)
    if (Name.compare(QLatin1StringView(E.Name), Qt::CaseInsensitive) == 0) return E.Value;
  return std::nullopt;
}

bool NamesStringListItems(const TPropInfo& Prop, const QString& Next) {
  return Prop.Kind == TPropKind::StringList &&
         Next.compare(QLatin1StringView(StringListItems), Qt::CaseInsensitive) == 0;
}

QStringList SplitTextLines(const QString& Text) {
  // Static so the pattern is built once; CR LF comes first so a Windows line end splits once, e.g.
  // "a\r\nb" gives {"a", "b"}. A trailing break leaves a final empty item.
  static const QRegularExpression Separator(QStringLiteral("\r\n|\r|\n"));
  return Text.split(Separator);
}

namespace detail {
void ThrowInvalidValue() { throw EPropertyError(MsgText(TMsg::InvalidPropertyValue)); }
} // namespace detail

bool TPropInfo::IsOrdinal() const {
  switch (Kind) {
  case TPropKind::Integer:
  case TPropKind::Boolean:
  case TPropKind::Enumeration:
  case TPropKind::Set:
  case TPropKind::Color:
  case TPropKind::Char:
    return true;
  default:
    return false;
  }
}

// A property without a Stored predicate is always stored.
bool TPropInfo::IsStored(const TPersistent& Instance) const { return !Stored || Stored(Instance); }

bool TPropInfo::HasDefaultValue(const TPersistent& Instance) const {
  const TPropValue Value = Get(Instance);
  std::optional<TPropValue> Declared = Default;
  // An instance default overrides the declared one when both are given.
  if (InstanceDefault) Declared = InstanceDefault(Instance);
  switch (Kind) {
  case TPropKind::Object:
  case TPropKind::Collection:
    return false;
  case TPropKind::Reference:
  case TPropKind::Event:
    // Unassigned means no value, a null object, or false, which is how an Event getter reports
    // that it has no handler.
    return std::holds_alternative<std::monostate>(Value) ||
           (std::holds_alternative<TPersistent*>(Value) && !std::get<TPersistent*>(Value)) ||
           (std::holds_alternative<bool>(Value) && !std::get<bool>(Value));
  case TPropKind::Float:
    // Compares whole variants, so a declared double 1.5 matches only a double, never an int64.
    if (Declared) return Value == *Declared;
    return std::holds_alternative<double>(Value) && std::get<double>(Value) == 0.0;
  case TPropKind::Int64:
    if (Declared) return Value == *Declared;
    return Value == TPropValue(std::int64_t(0));
  case TPropKind::String:
    if (Declared) return Value == *Declared;
    return std::holds_alternative<QString>(Value) && std::get<QString>(Value).isEmpty();
  case TPropKind::StringList:
    // String lists ignore any declared default; only an empty list counts.
    return std::holds_alternative<QStringList>(Value) && std::get<QStringList>(Value).isEmpty();
  default: // ordinals: written unless equal to a declared default
    // Without a declared or instance default an ordinal is always written, even 0.
    return Declared && Value == *Declared;
  }
}

bool TPropInfo::ShouldWrite(const TPersistent& Instance) const {
  return IsStored(Instance) && !HasDefaultValue(Instance);
}

TPropValue TPropInfo::GetValue(const TPersistent& Instance) const { return Get(Instance); }

TPersistent* TPropInfo::ObjectValue(const TPersistent& Instance) const {
  if (Kind != TPropKind::Object && Kind != TPropKind::Collection && Kind != TPropKind::Reference)
    return nullptr;
  const TPropValue Value = Get(Instance);
  const auto* P = std::get_if<TPersistent*>(&Value);
  return P ? *P : nullptr;
}

void TPropInfo::SetValue(TPersistent& Instance, const TPropValue& Value) const {
  // A read-only property is reported as not found.
  if (!Set) throw EPropertyError(FormatMsg(TMsg::PropertyNotFound, {Name}));
  const std::int64_t* Ordinal = std::get_if<std::int64_t>(&Value);
  switch (Kind) {
  case TPropKind::Enumeration:
    // With three names, ordinals 0 to 2 pass and 3 fails.
    if (!Ordinal || !Enum || *Ordinal < 0 || *Ordinal >= Enum->Names.size()) detail::ThrowInvalidValue();
    break;
  case TPropKind::Set:
    // Every set bit must name a member: with 3 members the mask 5 passes, while 8 still has a bit
    // left after shifting right by 3 and fails. Tables of more than 32 members are refused
    // outright.
    if (!Ordinal || !Enum || *Ordinal < 0 || Enum->Names.size() > 32 ||
        (std::uint64_t(*Ordinal) >> Enum->Names.size()) != 0)
      detail::ThrowInvalidValue();
    break;
  case TPropKind::Integer:
  case TPropKind::Color:
  case TPropKind::Char:
    // These kinds hold 32 bits, so an int64 outside the int32 range is refused here instead of
    // being truncated.
    if (!Ordinal || !std::in_range<std::int32_t>(*Ordinal)) detail::ThrowInvalidValue();
    break;
  case TPropKind::Reference:
  case TPropKind::Object:
    // A null object, or a property without ObjectClass, skips the class check.
    if (const auto* P = std::get_if<TPersistent*>(&Value); P && *P && ObjectClass &&
                                                           !(*P)->InheritsFrom(ObjectClass()))
      detail::ThrowInvalidValue();
    break;
  default:
    break;
  }
  // Other kinds are left to the setter's own conversion, which throws when the value's alternative
  // does not fit.
  SetRecorded(*this, Instance, Value);
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
  // Built on the first call and cached, so OwnProperties must not change afterwards; the cache
  // holds pointers into it. The parent's list is copied first.
  if (!FAllPropertiesReady) {
    if (Parent) FAllProperties = Parent->Properties();
    for (const TPropInfo& P : OwnProperties) FAllProperties.push_back(&P);
    FAllPropertiesReady = true;
  }
  return FAllProperties;
}

const TPropInfo* TClassInfo::FindProperty(const QString& PropName) const {
  for (const TPropInfo* P : Properties())
    if (P->Name.compare(PropName, Qt::CaseInsensitive) == 0) return P;
  return nullptr;
}

const TClassInfo* TClassInfo::CopyRootClass() const {
  for (const TClassInfo* C = this; C; C = C->Parent)
    if (C->CopyRoot) return C;
  return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
  for (const TClassInfo* C = this; C; C = C->Parent)
    if (C == &Other) return true;
  return false;
}

const TClassInfo* CommonClass(const TClassInfo& A, const TClassInfo& B) {
  // For A derived from X derived from R, and B derived from R, X is skipped and R is returned;
  // unrelated trees give null.
  for (const TClassInfo* C = &A; C; C = C->Parent)
    if (B.InheritsFrom(*C)) return C;
  return nullptr;
}

std::optional<TPropertyTarget> FindPropertyPath(TPersistent& Root, const QString& Path) {
  const QStringList Parts = Path.split(u'.');
  TPersistent* Object = &Root;
  for (qsizetype i = 0; i < Parts.size(); ++i) {
    const TPropInfo* Prop = Object->ClassInfo().FindProperty(Parts[i]);
    if (!Prop) return std::nullopt;
    // The last part ends the walk, and so does a string-list part followed by Strings:
    // "Title.Text.Strings" targets Text on the Title object.
    if (i == Parts.size() - 1 || (i == Parts.size() - 2 && NamesStringListItems(*Prop, Parts[i + 1])))
      return TPropertyTarget{Object, Prop};
    // References and plain values in mid-path make the path unknown.
    if (Prop->Kind != TPropKind::Object && Prop->Kind != TPropKind::Collection) return std::nullopt;
    // The getter may create a lazily made nested object on the way.
    Object = Prop->ObjectValue(*Object);
    if (!Object) return std::nullopt;
  }
  return std::nullopt;
}

TPropValue ReadPropertyPath(TPersistent& Root, const QString& Path) {
  const auto Target = FindPropertyPath(Root, Path);
  if (!Target) throw EPropertyError(FormatMsg(TMsg::PropertyNotFound, {Path}));
  return Target->Property->GetValue(*Target->Object);
}

void WritePropertyPath(TPersistent& Root, const QString& Path, const TPropValue& Value) {
  const auto Target = FindPropertyPath(Root, Path);
  if (!Target) throw EPropertyError(FormatMsg(TMsg::PropertyNotFound, {Path}));
  Target->Property->SetValue(*Target->Object, Value);
}

namespace {

void AssignOne(const TPropInfo& Prop, TPersistent& Dest, const TPersistent& Source) {
  // NotCopied properties are skipped whatever their kind.
  if (Prop.NotCopied) return;
  switch (Prop.Kind) {
  case TPropKind::Object:
  case TPropKind::Collection: {
    // Existing is preferred so that reading the source does not make its lazy sub-objects.
    TPersistent* From = Prop.Existing ? Prop.Existing(Source) : Prop.ObjectValue(Source);
    if (From) {
      // Copies into the destination's own nested object; nothing happens when it has none or
      // shares the source's object.
      if (TPersistent* To = Prop.ObjectValue(Dest); To && To != From) To->Assign(*From);
    } else if (Prop.IfSourceLacks == TMissingPart::Free && Prop.Set) {
      Prop.Set(Dest, static_cast<TPersistent*>(nullptr));
    } else if (Prop.IfSourceLacks == TMissingPart::Reset && Prop.Kind == TPropKind::Collection) {
      if (Prop.Existing)
        if (auto* To = static_cast<TCollection*>(Prop.Existing(Dest))) To->Clear();
    } else if (Prop.IfSourceLacks == TMissingPart::Reset && Prop.Existing && Prop.ObjectClass) {
      const TClassInfo& Class = Prop.ObjectClass();
      // Assigns from a freshly made instance, so the destination takes its defaults; the temporary
      // is destroyed when the statement ends.
      if (TPersistent* To = Prop.Existing(Dest); To && Class.Factory)
        To->Assign(*Class.Factory(nullptr));
    }
    return;
  }
  case TPropKind::Event:
    return; // handlers belong to whoever installed them
  default:
    // A reference is copied as the link it holds, so the destination points at the same target.
    if (Prop.Set) SetRecorded(Prop, Dest, Prop.Get(Source));
  }
}

} // namespace

void AssignPublishedProperties(TPersistent& Dest, const TPersistent& Source) {
  if (&Dest == &Source) return;
  const TClassInfo* Shared = CommonClass(Dest.ClassInfo(), Source.ClassInfo());
  // Objects with no shared class are left untouched.
  if (!Shared) return;
  for (const TPropInfo* Prop : Shared->Properties()) AssignOne(*Prop, Dest, Source);
}

TComponent* OwnerComponent(TPersistent* Owner) {
  return dynamic_cast<TComponent*>(Owner);
}

TCollection* OwnerCollection(TPersistent* Owner) {
  return dynamic_cast<TCollection*>(Owner);
}

void AssignDeclaredProperties(TPersistent& Dest, const TPersistent& Source,
                              const TClassInfo& Class) {
  // Inherited properties are left to the caller.
  if (&Dest == &Source || !Dest.InheritsFrom(Class) || !Source.InheritsFrom(Class)) return;
  for (const TPropInfo& Prop : Class.OwnProperties)
    AssignOne(Prop, Dest, Source);
}

void ResetPublishedProperties(TPersistent& Instance) {
  for (const TPropInfo* Prop : Instance.ClassInfo().Properties()) {
    // Existing avoids making a lazy nested object only to reset it.
    if (Prop->Kind == TPropKind::Object) {
      if (TPersistent* Nested = Prop->Existing ? Prop->Existing(Instance) : Prop->ObjectValue(Instance))
        ResetPublishedProperties(*Nested);
      continue;
    }
    if (!Prop->Set) continue;
    // A property with neither default keeps its value.
    if (Prop->InstanceDefault)
      SetRecorded(*Prop, Instance, Prop->InstanceDefault(Instance));
    else if (Prop->Default)
      SetRecorded(*Prop, Instance, *Prop->Default);
  }
}

} // namespace plotiva
