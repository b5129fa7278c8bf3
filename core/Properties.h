// Published property tables: every persistent class declares its properties once,
// and the file reader and writer, Assign, themes, the inspector and the editors
// all work from these tables.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace plotiva {

class TPersistent;
class TComponent;
class TCollection;
struct TClassInfo;
struct TPropInfo;

enum class TPropKind {
  Integer,     // 32-bit signed
  Int64,       // 64-bit signed
  Boolean,     //
  Enumeration, // ordinal with value names
  Set,         // bit mask of members 0..31 with member names
  Float,       // double
  String,      // text
  StringList,  // lines of text, stored as the list "<name>.Strings"
  Color,       // TColor, written by name when it has one
  Char,        // one character, held as its code
  Object,      // nested persistent object owned by the instance
  Collection,  // nested collection of items
  Reference,   // a component owned elsewhere
  Event        // a handler; its value says whether one is assigned
};

// A property value. Ordinals (integers, enumerations, sets, colours, characters)
// are int64; nested objects, collections and references are TPersistent*.
using TPropValue =
    std::variant<std::monostate, std::int64_t, bool, double, QString, TPersistent*, QStringList>;

// The record name under which a string list is stored: "Title.Text.Strings".
inline constexpr char StringListItems[] = "Strings";
// True when Prop is a string list and Next, the path component after it, names
// its stored lines.
bool NamesStringListItems(const TPropInfo& Prop, const QString& Next);

// Lines of a text broken at CR LF, CR or LF.
QStringList SplitTextLines(const QString& Text);

// Value names of an enumeration, or member names of a set.
struct TEnumInfo {
  QString TypeName;
  QStringList Names;

  QString NameOf(std::int64_t Ordinal) const;
  // Case-insensitive.
  std::optional<std::int64_t> ValueOf(const QString& Name) const;
};

// Names of some values of an integer type (cursors): files write a value that has
// one as an identifier, and read either form.
struct TIdentMap {
  struct TEntry {
    std::int64_t Value;
    const char* Name;
  };
  std::vector<TEntry> Entries;

  // The first name of Value, or none.
  std::optional<QString> NameOf(std::int64_t Value) const;
  // Case-insensitive.
  std::optional<std::int64_t> ValueOf(const QString& Name) const;
};

// What Assign does with a lazily made nested object the source has not made:
// leave the destination's alone, free it (set it to null), or give it back the
// values of a fresh one.
enum class TMissingPart { Keep, Free, Reset };

struct TPropInfo {
  QString Name;
  TPropKind Kind = TPropKind::Integer;
  const TEnumInfo* Enum = nullptr;                  // Enumeration and Set
  const TIdentMap* Idents = nullptr;                // Integer: named values
  std::function<const TClassInfo&()> ObjectClass;   // Object, Collection, Reference
  std::function<TPropValue(const TPersistent&)> Get;
  std::function<void(TPersistent&, const TPropValue&)> Set; // empty: read-only
  // For Object properties: the nested object only when it already exists, so that
  // copying or writing does not create lazily made sub-objects on the source.
  std::function<TPersistent*(const TPersistent&)> Existing;
  TMissingPart IfSourceLacks = TMissingPart::Keep;
  // Assign leaves it out: a view of other properties (a font's Size of its
  // Height), or one the class copies itself under a condition.
  bool NotCopied = false;
  std::optional<TPropValue> Default;                        // declared default
  std::function<TPropValue(const TPersistent&)> InstanceDefault; // per-instance default
  std::function<bool(const TPersistent&)> Stored;           // empty: always stored

  bool IsReadOnly() const { return !Set; }
  bool IsOrdinal() const;
  bool IsStored(const TPersistent& Instance) const;
  // True when the value equals what a writer may leave out: the declared (or the
  // instance's) default for ordinals, 0 for floats and 64-bit integers, empty for
  // strings, unassigned for references and events. A property without a default
  // is never "default". Nested objects and collections are never default: their
  // own properties decide.
  bool HasDefaultValue(const TPersistent& Instance) const;
  bool ShouldWrite(const TPersistent& Instance) const;

  TPropValue GetValue(const TPersistent& Instance) const;
  // Checks the value against the property's type (kind, enumeration range, set
  // members, reference class) and raises EPropertyError when it does not fit.
  void SetValue(TPersistent& Instance, const TPropValue& Value) const;
  // The nested object of an Object, Collection or Reference property, or null.
  TPersistent* ObjectValue(const TPersistent& Instance) const;
};

// One control a generic editor shows for a property, in the order the class lists
// them: a scroll bar or an integer box with a range, a check box, a list of the
// enumeration's values or a colour button.
enum class TEditorKind { Scroll, Integer, CheckBox, Combo, Color };

struct TEditorControl {
  TEditorKind Kind = TEditorKind::Scroll;
  QString Property;
  QString Caption;
  int Min = 0;
  int Max = 0;
  // A range that depends on the instance's settings, instead of Min and Max.
  std::function<std::pair<int, int>(const TPersistent&)> Range;
  // A check box whose property changes the range of this other control.
  QString Rescales;

  std::pair<int, int> RangeFor(const TPersistent& Instance) const {
    return Range ? Range(Instance) : std::pair{Min, Max};
  }
};

struct TClassInfo {
  // Creates an instance; Owner is the component or collection to join, or null.
  using TFactory = std::function<std::unique_ptr<TPersistent>(TPersistent* Owner)>;

  QString Name;
  const TClassInfo* Parent = nullptr;
  std::vector<TPropInfo> OwnProperties;
  TFactory Factory; // empty for abstract classes
  // What the class is for, in a word or two ("Blur"); the class name when empty.
  QString Description;
  // The controls an editor shows for the properties this class declares.
  std::vector<TEditorControl> Editor;
  // Assign copies between this class and every class derived from it.
  bool CopyRoot = false;

  // All published properties, the base class's first, each in declaration order.
  const std::vector<const TPropInfo*>& Properties() const;
  // Case-insensitive search among all published properties.
  const TPropInfo* FindProperty(const QString& PropName) const;
  bool InheritsFrom(const TClassInfo& Other) const;
  bool IsAbstract() const { return !Factory; }
  // The nearest class, this one or an ancestor, that Assign copies within; null
  // when Assign takes no source of the table's making.
  const TClassInfo* CopyRootClass() const;

private:
  mutable std::vector<const TPropInfo*> FAllProperties;
  mutable bool FAllPropertiesReady = false;
};

// The object and property a dotted path such as "BackWall.Brush.Gradient.EndColor"
// names, starting from Root.
struct TPropertyTarget {
  TPersistent* Object = nullptr;
  const TPropInfo* Property = nullptr;
};

std::optional<TPropertyTarget> FindPropertyPath(TPersistent& Root, const QString& Path);
// Raise EPropertyError "Property %s does not exist" for an unknown path.
TPropValue ReadPropertyPath(TPersistent& Root, const QString& Path);
void WritePropertyPath(TPersistent& Root, const QString& Path, const TPropValue& Value);

// Copies every published property that Dest and Source share through a common
// class, in table order through the setters: values directly, nested objects by
// their Assign, references as links. Read-only values are skipped; a nested object
// the source has not made is left, freed or reset as its property says.
void AssignPublishedProperties(TPersistent& Dest, const TPersistent& Source);
// The same for the properties Class itself declares, when both objects are of Class:
// for classes whose base copies by rules of its own.
void AssignDeclaredProperties(TPersistent& Dest, const TPersistent& Source,
                              const TClassInfo& Class);

// Sets every writable property that has a declared or instance default back to it.
void ResetPublishedProperties(TPersistent& Instance);

// The most derived class that both arguments inherit from.
const TClassInfo* CommonClass(const TClassInfo& A, const TClassInfo& B);

// Owner as the component or the collection a factory's new instance joins, or null.
TComponent* OwnerComponent(TPersistent* Owner);
TCollection* OwnerCollection(TPersistent* Owner);

namespace detail {

template <class T> TPropValue ToPropValue(const T& Value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>)
    return Value;
  else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>)
    return static_cast<std::int64_t>(Value);
  else if constexpr (std::is_floating_point_v<D>)
    return static_cast<double>(Value);
  else if constexpr (std::is_same_v<D, QString> || std::is_same_v<D, QStringList>)
    return Value;
  else if constexpr (std::is_pointer_v<D>)
    return static_cast<TPersistent*>(const_cast<std::remove_const_t<std::remove_pointer_t<D>>*>(Value));
  else
    static_assert(sizeof(D) == 0, "unsupported property type");
}

[[noreturn]] void ThrowInvalidValue();

template <class T> T FromPropValue(const TPropValue& Value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    if (const bool* B = std::get_if<bool>(&Value)) return *B;
    ThrowInvalidValue();
  } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
    const std::int64_t* I = std::get_if<std::int64_t>(&Value);
    if (!I) ThrowInvalidValue();
    using U = std::conditional_t<std::is_enum_v<D>, std::underlying_type<D>, std::type_identity<D>>;
    using R = typename U::type;
    if constexpr (std::is_same_v<R, bool>) {
      if (*I != 0 && *I != 1) ThrowInvalidValue();
    } else if (!std::in_range<R>(*I)) {
      ThrowInvalidValue();
    }
    return static_cast<D>(static_cast<R>(*I));
  } else if constexpr (std::is_floating_point_v<D>) {
    if (const double* F = std::get_if<double>(&Value)) return static_cast<D>(*F);
    if (const std::int64_t* I = std::get_if<std::int64_t>(&Value)) return static_cast<D>(*I);
    ThrowInvalidValue();
  } else if constexpr (std::is_same_v<D, QString>) {
    if (const QString* S = std::get_if<QString>(&Value)) return *S;
    ThrowInvalidValue();
  } else if constexpr (std::is_same_v<D, QStringList>) {
    if (const QStringList* L = std::get_if<QStringList>(&Value)) return *L;
    // One text, as files and command lines of single texts give it.
    if (const QString* S = std::get_if<QString>(&Value))
      return S->isEmpty() ? QStringList() : SplitTextLines(*S);
    ThrowInvalidValue();
  } else if constexpr (std::is_pointer_v<D>) {
    if (std::holds_alternative<std::monostate>(Value)) return nullptr;
    TPersistent* const* P = std::get_if<TPersistent*>(&Value);
    if (!P) ThrowInvalidValue();
    if (!*P) return nullptr;
    auto* Typed = dynamic_cast<D>(*P);
    if (!Typed) ThrowInvalidValue();
    return Typed;
  } else {
    static_assert(sizeof(D) == 0, "unsupported property type");
  }
}

template <class S> struct SetterArg;
template <class C, class A> struct SetterArg<void (C::*)(A)> {
  using Type = std::decay_t<A>;
};

} // namespace detail

// Fills a class's TClassInfo. Used inside the class's StaticClassInfo():
//
//   static const TClassInfo Info = TClassBuilder<TFoo>("TFoo", &TBase::StaticClassInfo())
//       .Integer("Size", &TFoo::Size, &TFoo::SetSize, 3)
//       .Boolean("Visible", &TFoo::Visible, &TFoo::SetVisible, true)
//       .Build();
template <class C> class TClassBuilder {
public:
  TClassBuilder(const char* Name, const TClassInfo* Parent) {
    FInfo.Name = QString::fromLatin1(Name);
    FInfo.Parent = Parent;
  }

  // Assign copies between this class and its descendants (see TPersistent::Assign).
  TClassBuilder& CopyRoot() {
    FInfo.CopyRoot = true;
    return *this;
  }

  // Concrete classes: the registry can create them by name, inside a component
  // or a collection when their constructor takes one.
  TClassBuilder& Creatable() {
    if constexpr (std::is_constructible_v<C, TComponent*>)
      FInfo.Factory = [](TPersistent* Owner) -> std::unique_ptr<TPersistent> {
        return std::make_unique<C>(OwnerComponent(Owner));
      };
    else if constexpr (std::is_constructible_v<C, TCollection*>)
      FInfo.Factory = [](TPersistent* Owner) -> std::unique_ptr<TPersistent> {
        return std::make_unique<C>(OwnerCollection(Owner));
      };
    else
      FInfo.Factory = [](TPersistent*) -> std::unique_ptr<TPersistent> {
        return std::make_unique<C>();
      };
    return *this;
  }

  TClassBuilder& Description(const char* Text) {
    FInfo.Description = QString::fromUtf8(Text);
    return *this;
  }
  // Editor controls for properties of this class, in the order an editor shows them.
  TClassBuilder& EditScroll(const char* Property, int Min, int Max) {
    return Edit(TEditorKind::Scroll, Property, "", Min, Max);
  }
  template <class R> TClassBuilder& EditScroll(const char* Property, R Range) {
    Edit(TEditorKind::Scroll, Property, "", 0, 0);
    FInfo.Editor.back().Range = [Range](const TPersistent& O) {
      return std::invoke(Range, static_cast<const C&>(O));
    };
    return *this;
  }
  TClassBuilder& EditInteger(const char* Property, const char* Caption, int Min, int Max) {
    return Edit(TEditorKind::Integer, Property, Caption, Min, Max);
  }
  TClassBuilder& EditCheckBox(const char* Property, const char* Caption,
                              const char* Rescales = "") {
    Edit(TEditorKind::CheckBox, Property, Caption, 0, 0);
    FInfo.Editor.back().Rescales = QString::fromLatin1(Rescales);
    return *this;
  }
  TClassBuilder& EditCombo(const char* Property) {
    return Edit(TEditorKind::Combo, Property, "", 0, 0);
  }
  TClassBuilder& EditColor(const char* Property, const char* Caption) {
    return Edit(TEditorKind::Color, Property, Caption, 0, 0);
  }

  template <class G, class S>
  TClassBuilder& Integer(const char* Name, G Getter, S Setter, std::optional<std::int64_t> Default) {
    return Add(TPropKind::Integer, Name, Getter, Setter, OrdinalDefault(Default));
  }
  template <class G, class S> TClassBuilder& Int64(const char* Name, G Getter, S Setter) {
    return Add(TPropKind::Int64, Name, Getter, Setter, std::nullopt);
  }
  template <class G, class S> TClassBuilder& Boolean(const char* Name, G Getter, S Setter, bool Default) {
    return Add(TPropKind::Boolean, Name, Getter, Setter, TPropValue(Default));
  }
  template <class G, class S, class E>
  TClassBuilder& Enumeration(const char* Name, G Getter, S Setter, const TEnumInfo& Enum, E Default) {
    Add(TPropKind::Enumeration, Name, Getter, Setter, TPropValue(std::int64_t(Default)));
    FInfo.OwnProperties.back().Enum = &Enum;
    return *this;
  }
  template <class G, class S>
  TClassBuilder& SetOf(const char* Name, G Getter, S Setter, const TEnumInfo& Members, std::uint32_t Default) {
    Add(TPropKind::Set, Name, Getter, Setter, TPropValue(std::int64_t(Default)));
    FInfo.OwnProperties.back().Enum = &Members;
    return *this;
  }
  template <class G, class S> TClassBuilder& Float(const char* Name, G Getter, S Setter) {
    return Add(TPropKind::Float, Name, Getter, Setter, std::nullopt);
  }
  // A float with a declared default other than 0.
  template <class G, class S>
  TClassBuilder& Float(const char* Name, G Getter, S Setter, double Default) {
    return Add(TPropKind::Float, Name, Getter, Setter, TPropValue(Default));
  }
  template <class G, class S> TClassBuilder& String(const char* Name, G Getter, S Setter) {
    return Add(TPropKind::String, Name, Getter, Setter, std::nullopt);
  }
  // Lines of text (a QStringList getter and setter); empty is the default.
  template <class G, class S> TClassBuilder& Strings(const char* Name, G Getter, S Setter) {
    return Add(TPropKind::StringList, Name, Getter, Setter, std::nullopt);
  }
  template <class G, class S>
  TClassBuilder& Color(const char* Name, G Getter, S Setter, std::optional<std::int64_t> Default) {
    return Add(TPropKind::Color, Name, Getter, Setter, OrdinalDefault(Default));
  }
  // A nested object owned by the instance. Setter (may be nullptr) usually assigns.
  template <class T, class G, class S> TClassBuilder& Object(const char* Name, G Getter, S Setter) {
    Add(TPropKind::Object, Name, Getter, Setter, std::nullopt);
    FInfo.OwnProperties.back().ObjectClass = [] () -> const TClassInfo& { return T::StaticClassInfo(); };
    return *this;
  }
  template <class T, class G> TClassBuilder& Collection(const char* Name, G Getter) {
    Add(TPropKind::Collection, Name, Getter, nullptr, std::nullopt);
    FInfo.OwnProperties.back().ObjectClass = [] () -> const TClassInfo& { return T::StaticClassInfo(); };
    return *this;
  }
  template <class T, class G, class S> TClassBuilder& Reference(const char* Name, G Getter, S Setter) {
    Add(TPropKind::Reference, Name, Getter, Setter, std::nullopt);
    FInfo.OwnProperties.back().ObjectClass = [] () -> const TClassInfo& { return T::StaticClassInfo(); };
    return *this;
  }

  // An event handler member (a std::function): the table tells whether one is
  // assigned; handlers are never copied or written.
  template <class M> TClassBuilder& Event(const char* Name, M Member) {
    TPropInfo Info;
    Info.Name = QString::fromLatin1(Name);
    Info.Kind = TPropKind::Event;
    Info.Get = [Member](const TPersistent& O) {
      return TPropValue(bool(static_cast<const C&>(O).*Member));
    };
    return Add(std::move(Info));
  }

  // Modifiers of the property added last.
  template <class P> TClassBuilder& Stored(P Predicate) {
    FInfo.OwnProperties.back().Stored = [Predicate](const TPersistent& O) {
      return std::invoke(Predicate, static_cast<const C&>(O));
    };
    return *this;
  }
  template <class P> TClassBuilder& DefaultFrom(P Function) {
    FInfo.OwnProperties.back().InstanceDefault = [Function](const TPersistent& O) {
      return detail::ToPropValue(std::invoke(Function, static_cast<const C&>(O)));
    };
    return *this;
  }
  // An integer type whose values may have names.
  TClassBuilder& Identifiers(const TIdentMap& Map) {
    FInfo.OwnProperties.back().Idents = &Map;
    return *this;
  }
  TClassBuilder& NotCopied() {
    FInfo.OwnProperties.back().NotCopied = true;
    return *this;
  }
  // For lazily created nested objects: how to see whether one exists yet, and what
  // Assign does when the source has none.
  template <class P>
  TClassBuilder& ExistsWhen(P Peek, TMissingPart IfSourceLacks = TMissingPart::Keep) {
    FInfo.OwnProperties.back().IfSourceLacks = IfSourceLacks;
    FInfo.OwnProperties.back().Existing = [Peek](const TPersistent& O) -> TPersistent* {
      const auto* Nested = std::invoke(Peek, static_cast<const C&>(O));
      return const_cast<TPersistent*>(static_cast<const TPersistent*>(Nested));
    };
    return *this;
  }
  TClassBuilder& Add(TPropInfo Info) {
    FInfo.OwnProperties.push_back(std::move(Info));
    return *this;
  }

  TClassInfo Build() { return std::move(FInfo); }

private:
  TClassBuilder& Edit(TEditorKind Kind, const char* Property, const char* Caption, int Min,
                      int Max) {
    TEditorControl Control;
    Control.Kind = Kind;
    Control.Property = QString::fromLatin1(Property);
    Control.Caption = QString::fromUtf8(Caption);
    Control.Min = Min;
    Control.Max = Max;
    FInfo.Editor.push_back(std::move(Control));
    return *this;
  }

  static std::optional<TPropValue> OrdinalDefault(std::optional<std::int64_t> D) {
    return D ? std::optional<TPropValue>(TPropValue(*D)) : std::nullopt;
  }

  template <class G, class S>
  TClassBuilder& Add(TPropKind Kind, const char* Name, G Getter, S Setter, std::optional<TPropValue> Default) {
    TPropInfo Info;
    Info.Name = QString::fromLatin1(Name);
    Info.Kind = Kind;
    Info.Default = std::move(Default);
    Info.Get = [Getter](const TPersistent& O) {
      // Getters may create sub-objects on first read, as the published getters do.
      C& Self = const_cast<C&>(static_cast<const C&>(O));
      return detail::ToPropValue(std::invoke(Getter, Self));
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      Info.Set = [Setter](TPersistent& O, const TPropValue& V) {
        using A = typename detail::SetterArg<S>::Type;
        std::invoke(Setter, static_cast<C&>(O), detail::FromPropValue<A>(V));
      };
    }
    FInfo.OwnProperties.push_back(std::move(Info));
    return *this;
  }

  TClassInfo FInfo;
};

} // namespace plotiva
