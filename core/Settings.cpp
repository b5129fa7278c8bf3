/*
 * Keeps settings as values addressed by a backslash-separated key plus a name. The typed reads and
 * writes all pass through ReadValue and WriteValue as text. The memory store keys a map by the
 * lower-cased path. The file store keeps an INI file and matches each path part to its stored
 * spelling ignoring case. One process-wide store, in memory until SetSettingsStore replaces it, is
 * reached through SettingsStore.
 */
#include "core/Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace plotiva {

const QString EditorSettingsKey = QStringLiteral("SOFTWARE\\Norvane Software\\Plotiva Pro\\Editor");
// The leading backslash is harmless, since KeyParts drops the empty part before it.
const QString ApplicationSettingsKey = QStringLiteral("\\Software\\Norvane Software\\Plotiva Office");

namespace {

// Key paths use backslashes and may start with one; compare ignoring case.
QStringList KeyParts(const QString& Key) {
  QStringList Parts = Key.split(u'\\', Qt::SkipEmptyParts);
  for (QString& P : Parts) P = P.trimmed();
  Parts.removeAll(QString());
  return Parts;
}

QString NormalisedPath(const QString& Key, const QString& Name) {
  // Example: Key "\Soft\X" with Name "Mode" gives "soft\x\mode", so spellings that differ only in
  // case or extra backslashes share one entry.
  return (KeyParts(Key).join(u'\\') + u'\\' + Name).toLower();
}

} // namespace

bool ISettingsStore::ReadBool(const QString& Key, const QString& Name, bool Default) const {
  const QVariant V = ReadValue(Key, Name);
  if (!V.isValid()) return Default;
  bool Ok = false;
  const int I = V.toString().toInt(&Ok);
  // Integer text is checked first: "0" is false and any other integer, such as "2", is true.
  // Otherwise only "true" or "false", in any case, are read.
  if (Ok) return I != 0;
  const QString S = V.toString().trimmed().toLower();
  if (S == u"true") return true;
  if (S == u"false") return false;
  return Default;
}

int ISettingsStore::ReadInteger(const QString& Key, const QString& Name, int Default) const {
  const QVariant V = ReadValue(Key, Name);
  if (!V.isValid()) return Default;
  bool Ok = false;
  const int I = V.toString().trimmed().toInt(&Ok);
  // Text that is not an integer or does not fit in int gives Default.
  return Ok ? I : Default;
}

QString ISettingsStore::ReadString(const QString& Key, const QString& Name, const QString& Default) const {
  const QVariant V = ReadValue(Key, Name);
  return V.isValid() ? V.toString() : Default;
}

void ISettingsStore::WriteBool(const QString& Key, const QString& Name, bool Value) {
  // Stored as "1" or "0", so ReadInteger reads the same value back.
  WriteValue(Key, Name, QString::number(Value ? 1 : 0));
}

void ISettingsStore::WriteInteger(const QString& Key, const QString& Name, int Value) {
  WriteValue(Key, Name, QString::number(Value));
}

void ISettingsStore::WriteString(const QString& Key, const QString& Name, const QString& Value) {
  WriteValue(Key, Name, Value);
}

// Memory ----------------------------------------------------------------------------

bool TMemorySettings::ValueExists(const QString& Key, const QString& Name) const {
  return FValues.count(NormalisedPath(Key, Name)) != 0;
}

void TMemorySettings::DeleteValue(const QString& Key, const QString& Name) {
  FValues.erase(NormalisedPath(Key, Name));
}

QVariant TMemorySettings::ReadValue(const QString& Key, const QString& Name) const {
  const auto It = FValues.find(NormalisedPath(Key, Name));
  return It == FValues.end() ? QVariant() : It->second;
}

void TMemorySettings::WriteValue(const QString& Key, const QString& Name, const QVariant& Value) {
  // Writing "A\B" and then "a\b" replaces the one entry rather than adding a second.
  FValues[NormalisedPath(Key, Name)] = Value;
}

// File ------------------------------------------------------------------------------

struct TFileSettings::TImpl {
  std::unique_ptr<QSettings> Settings;

  // INI keys are case-sensitive on this platform: walk the groups and keys
  // ignoring case, so "software\norvane software" finds "SOFTWARE\Norvane Software".
  // Returns the stored spelling of the path, or the given spelling where nothing
  // exists yet.
  QString ResolveKey(const QString& Key, const QString& Name) const {
    QStringList Path;
    bool Exists = true;
    for (const QString& Part : KeyParts(Key)) {
      QString Spelling = Part;
      // Once a part is not found, the groups below it cannot exist, so the remaining parts keep
      // the given spelling without a search.
      if (Exists) {
        Exists = false;
        for (const QString& G : Settings->childGroups())
          if (G.compare(Part, Qt::CaseInsensitive) == 0) {
            Spelling = G;
            Exists = true;
            break;
          }
      }
      Path << Spelling;
      // Entering each group lets the next childGroups call list its subgroups; the loop after the
      // name search leaves every group entered here.
      Settings->beginGroup(Spelling);
    }
    QString NameSpelling = Name;
    if (Exists)
      for (const QString& K : Settings->childKeys())
        if (K.compare(Name, Qt::CaseInsensitive) == 0) {
          NameSpelling = K;
          break;
        }
    for (qsizetype i = 0; i < Path.size(); ++i) Settings->endGroup();
    Path << NameSpelling;
    return Path.join(u'/');
  }
};

TFileSettings::TFileSettings(const QString& FileName) : FImpl(std::make_unique<TImpl>()) {
  QString Path = FileName;
  // An empty name selects plotiva/plotiva.ini under the user's generic configuration folder.
  if (Path.isEmpty())
    Path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/plotiva/plotiva.ini");
  FImpl->Settings = std::make_unique<QSettings>(Path, QSettings::IniFormat);
}

TFileSettings::~TFileSettings() = default;

QString TFileSettings::FileName() const { return FImpl->Settings->fileName(); }

bool TFileSettings::ValueExists(const QString& Key, const QString& Name) const {
  return FImpl->Settings->contains(FImpl->ResolveKey(Key, Name));
}

void TFileSettings::DeleteValue(const QString& Key, const QString& Name) {
  FImpl->Settings->remove(FImpl->ResolveKey(Key, Name));
}

void TFileSettings::Sync() { FImpl->Settings->sync(); }

QVariant TFileSettings::ReadValue(const QString& Key, const QString& Name) const {
  return FImpl->Settings->value(FImpl->ResolveKey(Key, Name));
}

void TFileSettings::WriteValue(const QString& Key, const QString& Name, const QVariant& Value) {
  FImpl->Settings->setValue(FImpl->ResolveKey(Key, Name), Value);
}

// The process store ----------------------------------------------------------------------

namespace {
std::unique_ptr<ISettingsStore>& CurrentStore() {
  // Starts as an empty memory store, so reads return defaults and writes live only in memory until
  // another store is installed.
  static std::unique_ptr<ISettingsStore> Store = std::make_unique<TMemorySettings>();
  return Store;
}
} // namespace

ISettingsStore& SettingsStore() { return *CurrentStore(); }

void SetSettingsStore(std::unique_ptr<ISettingsStore> Store) {
  // A null store installs a fresh empty memory store. Either way the previous store is destroyed,
  // so references taken earlier from SettingsStore must not be used afterwards.
  CurrentStore() = Store ? std::move(Store) : std::make_unique<TMemorySettings>();
}

} // namespace plotiva
