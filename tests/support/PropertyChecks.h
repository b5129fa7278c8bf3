// Generic checks of property tables, used by the tests of every layer: what an
// instance would write, a changed value of each kind, and comparing two objects
// property by property.
#pragma once

#include "core/Properties.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace plotiva::test {

// Names of the plain (not nested) properties a writer would put in a file.
QStringList WrittenValues(const TPersistent& Object);

// The same, for Object and its existing nested objects, as dotted paths.
QStringList WrittenPaths(const TPersistent& Object, const QString& Path = {});

// Every plain property of Object and of its existing nested objects, as dotted
// paths (collections and events left out).
QStringList PropertyPaths(TPersistent& Object, const QString& Path = {});

// For every property path of Object not skipped: the value read writes back as
// itself, and (for plain values) a changed value reads back changed.
void ExpectPathsReadBack(TPersistent& Object, const QString& ClassName,
                         const std::function<bool(const QString& Path)>& Skip);

// A value of the property's kind that differs from Current.
TPropValue OtherValue(const TPropInfo& P, const TPropValue& Current);

// Changes every writable property of Object and of its nested objects.
void ChangeEverything(TPersistent& Object);

// Reads every nested object, making the lazily made ones: a picture without
// content stores nothing, so a loaded copy makes them as the original did.
void MakeNestedParts(TPersistent& Object);

// Compares every property of A and B that Assign copies, nested objects included;
// names the first difference.
::testing::AssertionResult SameProperties(const TPersistent& A, const TPersistent& B,
                                          const QString& Path = {});

} // namespace plotiva::test
