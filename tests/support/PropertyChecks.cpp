/*
 * Walks the property tables of class info recursively and builds dotted paths by prefixing each
 * nested object's property name and a dot. Object properties are descended into. Collection
 * properties never yield a path, and events are left out of the full path list and out of changes.
 * `WrittenPaths` follows the writer's `IsStored` and `ShouldWrite` checks, while
 * `ChangeEverything` sets every writable plain value to `OtherValue`. `SameProperties` compares
 * two objects the same way, and `ExpectPathsReadBack` drives the path lookup, read and write
 * helpers over every path of `PropertyPaths`.
 */
#include "support/PropertyChecks.h"

#include "core/Component.h"

namespace plotiva::test {

namespace {
bool IsNested(const TPropInfo& P) {
  return P.Kind == TPropKind::Object || P.Kind == TPropKind::Collection;
}
// WrittenPaths and SameProperties reach nested objects through this, while PropertyPaths,
// ChangeEverything and MakeNestedParts use ObjectValue.
TPersistent* ExistingNested(const TPropInfo& P, const TPersistent& Object) {
  return P.Existing ? P.Existing(Object) : P.ObjectValue(Object);
}
} // namespace

// Only the object's own plain properties are checked, and the result holds bare names without a
// path.
QStringList WrittenValues(const TPersistent& Object) {
  QStringList Names;
  for (const TPropInfo* P : Object.ClassInfo().Properties())
    if (!IsNested(*P) && P->ShouldWrite(Object)) Names << P->Name;
  return Names;
}

// An Object property whose value is null contributes no paths. A nested pen, for example, yields
// paths such as "Marks.Callout.Arrow.Visible".
QStringList PropertyPaths(TPersistent& Object, const QString& Path) {
  QStringList Paths;
  for (const TPropInfo* P : Object.ClassInfo().Properties()) {
    if (P->Kind == TPropKind::Object) {
      if (TPersistent* Nested = P->ObjectValue(Object))
        Paths << PropertyPaths(*Nested, Path + P->Name + ".");
    } else if (P->Kind != TPropKind::Collection && P->Kind != TPropKind::Event) {
      Paths << Path + P->Name;
    }
  }
  return Paths;
}

QStringList WrittenPaths(const TPersistent& Object, const QString& Path) {
  QStringList Paths;
  for (const TPropInfo* P : Object.ClassInfo().Properties()) {
    if (P->Kind == TPropKind::Object) {
      // A nested object that is not stored is pruned with everything below it.
      if (!P->IsStored(Object)) continue;
      if (TPersistent* Nested = ExistingNested(*P, Object))
        Paths << WrittenPaths(*Nested, Path + P->Name + ".");
    } else if (P->Kind != TPropKind::Collection && P->ShouldWrite(Object)) {
      Paths << Path + P->Name;
    }
  }
  return Paths;
}

// Returns a value of the same kind that differs from Current. An enumeration with 3 names wraps
// from 2 to 0, and a set toggles its lowest bit.
TPropValue OtherValue(const TPropInfo& P, const TPropValue& Current) {
  switch (P.Kind) {
  case TPropKind::Boolean:
    return !std::get<bool>(Current);
  case TPropKind::Enumeration:
    return (std::get<std::int64_t>(Current) + 1) % P.Enum->Names.size();
  case TPropKind::Set:
    return std::get<std::int64_t>(Current) ^ 1;
  case TPropKind::Color:
    // XOR with a fixed nonzero mask always changes the colour, and the mask keeps the result
    // within 24 bits.
    return std::int64_t((std::get<std::int64_t>(Current) ^ 0x123456) & 0xFFFFFF);
  case TPropKind::Float: {
    // Fractions (weights, factors) stay fractions: their setters refuse more than 1.
    const double V = std::get<double>(Current);
    // For example, 0.8 becomes 0.4, while 0 becomes 2.5 and 3 becomes 5.5.
    return V > 0 && V <= 1 ? V / 2 : V + 2.5;
  }
  case TPropKind::String:
    return std::get<QString>(Current) + QStringLiteral("X");
  case TPropKind::StringList:
    // The list gains an item holding a quote and an empty item.
    return std::get<QStringList>(Current) + QStringList{QStringLiteral("It's"), QString()};
  default:
    // Any other kind is taken as an integer and raised by 7.
    return std::get<std::int64_t>(Current) + 7;
  }
}

// Nested objects are changed in place, depth first. References, events, collections and read-only
// properties keep their values.
void ChangeEverything(TPersistent& Object) {
  for (const TPropInfo* P : Object.ClassInfo().Properties()) {
    if (P->Kind == TPropKind::Object) {
      if (TPersistent* Nested = P->ObjectValue(Object)) ChangeEverything(*Nested);
    } else if (!IsNested(*P) && P->Kind != TPropKind::Reference && P->Kind != TPropKind::Event &&
               !P->IsReadOnly()) {
      P->SetValue(Object, OtherValue(*P, P->GetValue(Object)));
    }
  }
}

// Each path is first written back with its own value and then with OtherValue, and both must read
// back. Read-only paths only need to be found, and references only get the first write.
void ExpectPathsReadBack(TPersistent& Object, const QString& ClassName,
                         const std::function<bool(const QString& Path)>& Skip) {
  for (const QString& Path : PropertyPaths(Object)) {
    if (Skip(Path)) continue;
    SCOPED_TRACE((ClassName + "." + Path).toStdString());
    const auto Target = FindPropertyPath(Object, Path);
    // An ASSERT failure returns from this whole function, so the object's remaining paths go
    // unchecked.
    ASSERT_TRUE(Target);
    const TPropValue Before = ReadPropertyPath(Object, Path);
    if (Target->Property->IsReadOnly()) continue;
    WritePropertyPath(Object, Path, Before);
    EXPECT_EQ(ReadPropertyPath(Object, Path), Before) << "the value read, written back";
    if (Target->Property->Kind == TPropKind::Reference) continue;
    const TPropValue Changed = OtherValue(*Target->Property, Before);
    WritePropertyPath(Object, Path, Changed);
    EXPECT_EQ(ReadPropertyPath(Object, Path), Changed) << "a changed value";
  }
}

namespace {

// The name of the component a reference property links to; empty when none.
QString ReferencedName(const TPropInfo& P, const TPersistent& Object) {
  // A value that is not an object pointer, or not a component, gives the empty name.
  const TPropValue Value = P.GetValue(Object);
  TPersistent* const* Linked = std::get_if<TPersistent*>(&Value);
  const auto* Component = Linked ? dynamic_cast<const TComponent*>(*Linked) : nullptr;
  return Component ? Component->Name() : QString();
}

} // namespace

// Visits every nested object reachable through ObjectValue, depth first, and reads nothing else.
void MakeNestedParts(TPersistent& Object) {
  for (const TPropInfo* P : Object.ClassInfo().Properties())
    if (P->Kind == TPropKind::Object)
      if (TPersistent* Nested = P->ObjectValue(Object)) MakeNestedParts(*Nested);
}

::testing::AssertionResult SameProperties(const TPersistent& A, const TPersistent& B,
                                          const QString& Path) {
  // The properties come from A's class, so B must have the same class info for the getters to
  // apply to it.
  for (const TPropInfo* P : A.ClassInfo().Properties()) {
    const QString Name = Path + P->Name;
    if (P->NotCopied) continue;
    if (P->Kind == TPropKind::Object) {
      TPersistent* NA = ExistingNested(*P, A);
      TPersistent* NB = ExistingNested(*P, B);
      // A nested object missing on both sides counts as equal; collections are never compared. The
      // first difference returns at once, with its dotted path.
      if (!NA && !NB) continue;
      if (!NA || !NB)
        return ::testing::AssertionFailure() << Name.toStdString() << " exists on one side only";
      if (auto R = SameProperties(*NA, *NB, Name + "."); !R) return R;
    } else if (P->Kind == TPropKind::Reference) {
      // Links between copies in different owners match by the linked component's name.
      if (ReferencedName(*P, A) != ReferencedName(*P, B))
        return ::testing::AssertionFailure() << Name.toStdString() << " links elsewhere";
    } else if (P->Kind != TPropKind::Collection && P->GetValue(A) != P->GetValue(B)) {
      return ::testing::AssertionFailure() << Name.toStdString() << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

} // namespace plotiva::test
