// The per-user settings store: Boolean, integer and string values under key
// paths such as "SOFTWARE\Norvane Software\Plotiva Pro\Editor". Key paths and
// value names compare ignoring case; reads fall back to the given default.
#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <memory>

namespace plotiva {

extern const QString EditorSettingsKey;      // the editors' and gallery's key
extern const QString ApplicationSettingsKey; // the application's key

class ISettingsStore {
public:
  virtual ~ISettingsStore() = default;

  bool ReadBool(const QString& Key, const QString& Name, bool Default) const;
  int ReadInteger(const QString& Key, const QString& Name, int Default) const;
  QString ReadString(const QString& Key, const QString& Name, const QString& Default) const;
  void WriteBool(const QString& Key, const QString& Name, bool Value);
  void WriteInteger(const QString& Key, const QString& Name, int Value);
  void WriteString(const QString& Key, const QString& Name, const QString& Value);

  virtual bool ValueExists(const QString& Key, const QString& Name) const = 0;
  virtual void DeleteValue(const QString& Key, const QString& Name) = 0;

protected:
  // An invalid QVariant when the value is absent.
  virtual QVariant ReadValue(const QString& Key, const QString& Name) const = 0;
  virtual void WriteValue(const QString& Key, const QString& Name, const QVariant& Value) = 0;
};

// Keeps values in memory: the store of tests and the command line.
class TMemorySettings : public ISettingsStore {
public:
  bool ValueExists(const QString& Key, const QString& Name) const override;
  void DeleteValue(const QString& Key, const QString& Name) override;

protected:
  QVariant ReadValue(const QString& Key, const QString& Name) const override;
  void WriteValue(const QString& Key, const QString& Name, const QVariant& Value) override;

private:
  std::map<QString, QVariant> FValues; // by normalised "key\name"
};

// Keeps values in an INI file (by default the user's, under the config folder).
class TFileSettings : public ISettingsStore {
public:
  // FileName empty: the user's own settings file.
  explicit TFileSettings(const QString& FileName = QString());
  ~TFileSettings() override;
  QString FileName() const;
  bool ValueExists(const QString& Key, const QString& Name) const override;
  void DeleteValue(const QString& Key, const QString& Name) override;
  void Sync();

protected:
  QVariant ReadValue(const QString& Key, const QString& Name) const override;
  void WriteValue(const QString& Key, const QString& Name, const QVariant& Value) override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// The store the process uses. Until the application installs its file store it is
// an in-memory one, so tests never touch the user's real settings.
ISettingsStore& SettingsStore();
void SetSettingsStore(std::unique_ptr<ISettingsStore> Store);

} // namespace plotiva
