// The check for a newer version of the program: the version file from the maker's
// server, the installer downloaded into a private folder, and its launch.
#pragma once

#include <QString>
#include <functional>

namespace plotiva {

class IDocumentPrompts;
class ISettingsStore;
class TDocumentController;

// What the program says it is; the last word is its version number.
inline constexpr const char* CurrentVersionText = "Plotiva Office 3.5";

// The setting holding the server address (a test points it at its own server).
QString UpdateServerName();
QString UpdateServer(const ISettingsStore& Settings);

struct TVersionFile {
  QString Latest;       // the version number
  QString Note;         // shown after it
  QString InstallerURL; // where the installer is
};

// Reads the version file's lines (LF or CR LF); raises "Wrong version number
// received." unless it has the magic lines, a number and an installer address.
TVersionFile ParseVersionFile(const QByteArray& Bytes);

// Whether Latest is a higher number than the last word of CurrentText; numbers
// are read with "." whatever the locale. Raises as ParseVersionFile for garbage.
bool IsNewerVersion(const QString& CurrentText, const QString& Latest);

// The file name an installer address is saved under: the piece after the last "/"
// of its path, without query. Empty when it would be unsafe.
QString InstallerFileName(const QString& URL);

// The steps of the update dialog. Each raises EChartException with the message to
// show when it fails.
class TVersionCheck {
public:
  explicit TVersionCheck(const QString& Server, const QString& CurrentText = CurrentVersionText);

  // Downloads the version file; returns the message for the dialog.
  QString Connect();
  bool UpdateOffered() const { return FUpdateOffered; }
  // Downloads the installer into a fresh private folder; returns the message.
  QString Update();
  // Where the installer was saved; empty before Update succeeded.
  const QString& InstallerFile() const { return FInstallerFile; }
  // Asks before installing, then the close question, then Launch. True only when
  // the installer started: then the program should end.
  bool Install(IDocumentPrompts& Prompts, TDocumentController& Document,
               const std::function<bool(const QString& Program)>& Launch);

private:
  QString FServer;
  QString FCurrentText;
  TVersionFile FFile;
  bool FUpdateOffered = false;
  QString FInstallerFile;
};

// Starts a saved installer detached from this program; false when it did not start.
bool LaunchInstaller(const QString& Program);

} // namespace plotiva
