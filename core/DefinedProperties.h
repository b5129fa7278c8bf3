// Extra values an element stores in chart files beside its published properties
// (identifiers, bit sets, lists of names or indexes). The chart file reader and
// writer call these hooks by name.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace plotiva {

using TDefinedValue = std::variant<std::int64_t, QString, QStringList>;

struct TDefinedProperty {
  QString Name;
  // Written only when this holds.
  std::function<bool()> HasData;
  std::function<TDefinedValue()> Write;
  // Values from files are untrusted: a reader ignores a value of the wrong kind.
  std::function<void(const TDefinedValue&)> Read;
};

using TDefinedProperties = std::vector<TDefinedProperty>;

// The hook named Name (ignoring case), or null.
inline const TDefinedProperty* FindDefinedProperty(const TDefinedProperties& Props,
                                                   const QString& Name) {
  for (const TDefinedProperty& P : Props)
    if (P.Name.compare(Name, Qt::CaseInsensitive) == 0) return &P;
  return nullptr;
}

} // namespace plotiva
