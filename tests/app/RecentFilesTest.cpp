// The recent files list and the window options in a real INI settings file,
// read back by an independent INI reader.
#include "app/RecentFiles.h"
#include "app/Configuration.h"
#include "app/MainForm.h"
#include "core/Settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

class RecentFilesTest : public ::testing::Test {
protected:
  // An existing file of that name in the test's folder.
  QString Touch(const QString& Name) const {
    QFile File(FDir.filePath(Name));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    return QFileInfo(File).canonicalFilePath();
  }
  QString IniPath() const { return FDir.filePath(QStringLiteral("settings.ini")); }

  // What the INI reader finds, by lower-case "key\path\name".
  QJsonObject ReadIni() const {
    QProcess Python;
    Python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PLOTIVA_TESTS_DIR "/app/read_ini.py"), IniPath()});
    EXPECT_TRUE(Python.waitForFinished(30000));
    EXPECT_EQ(Python.exitCode(), 0) << Python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(Python.readAllStandardOutput()).object();
  }
  static QString Value(const QJsonObject& Ini, const QString& Key, const QString& Name) {
    return Ini.value((Key.mid(1) + u'\\' + Name).toLower()).toString();
  }

  static QStringList Captions(const TRecentFiles& Recent) {
    QStringList Result;
    for (const auto& Item : Recent.Items())
      Result << Item.Caption;
    return Result;
  }

  QTemporaryDir FDir;
};

} // namespace

TEST_F(RecentFilesTest, WrittenOldestFirstAndReadBackNewestOnTop) {
  const QString A = Touch("a.kel"), B = Touch("b.kel"), C = Touch("c.kel");
  {
    TRecentFiles Recent;
    for (const QString& F : {A, B, C})
      Recent.Add(F);
    TFileSettings Store(IniPath());
    Recent.WriteRegistry(Store, RecentFilesKey());
    Store.Sync();
  }
  const QJsonObject Ini = ReadIni();
  EXPECT_EQ(Value(Ini, RecentFilesKey(), "Count"), "3");
  EXPECT_EQ(Value(Ini, RecentFilesKey(), "File1"), A);
  EXPECT_EQ(Value(Ini, RecentFilesKey(), "File2"), B);
  EXPECT_EQ(Value(Ini, RecentFilesKey(), "File3"), C);

  TRecentFiles Read;
  const TFileSettings Store(IniPath());
  Read.ReadRegistry(Store, RecentFilesKey());
  ASSERT_EQ(Read.Items().size(), 3u);
  EXPECT_EQ(Read.Items()[0].FileName, C);
  // The number is the count of items there were when it was added.
  EXPECT_EQ(Captions(Read), (QStringList{"&2 " + C, "&1 " + B, "&0 " + A}));
}

TEST_F(RecentFilesTest, TwelveAdditionsKeepTenAndTheOldest) {
  TRecentFiles Recent;
  QStringList Files;
  for (int i = 1; i <= 12; ++i) {
    Files << Touch(QStringLiteral("f%1.kel").arg(i));
    Recent.Add(Files.last());
  }
  // Worked by hand: from the 11th on, the ninth item gives way (f2, then f3), so the
  // oldest stays at the bottom; captions keep the numbers they were given.
  const struct {
    int File;
    int Number;
  } Expected[] = {{12, 9}, {11, 9}, {10, 9}, {9, 8}, {8, 7},
                  {7, 6},  {6, 5},  {5, 4},  {4, 3}, {1, 0}};
  ASSERT_EQ(Recent.Items().size(), std::size(Expected));
  for (size_t i = 0; i < std::size(Expected); ++i) {
    const QString File = Files[Expected[i].File - 1];
    EXPECT_EQ(Recent.Items()[i].FileName, File) << i;
    EXPECT_EQ(Recent.Items()[i].Caption, QStringLiteral("&%1 %2").arg(Expected[i].Number).arg(File))
        << i;
  }
}

TEST_F(RecentFilesTest, NamesThatAreNotAddedAndNamesThatAre) {
  const QString Upper = Touch("X.kel"), Lower = Touch("x.kel"), Amp = Touch("R&D.kel");
  TRecentFiles Recent;
  QStringList Reopened;
  int Changes = 0;
  Recent.OnReopen = [&](const QString& Name) { Reopened << Name; };
  Recent.OnChanged = [&] { ++Changes; };
  const struct {
    QString Name;
    bool Added;
  } Cases[] = {
      {QString(), false},
      {FDir.filePath("missing.kel"), false},
      {FDir.path(), false}, // a folder is no chart file
      {Upper, true},
      {Upper, false},
      {FDir.path() + "/./X.kel", false}, // the same file by another spelling
      {Lower, true},                     // names differ by case here
      {Amp, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name.toStdString());
    const size_t Before = Recent.Items().size();
    Recent.Add(C.Name);
    EXPECT_EQ(Recent.Items().size(), Before + (C.Added ? 1 : 0));
  }
  EXPECT_EQ(Changes, 3);
  // "&" is doubled in the caption, and the item opens the file itself.
  EXPECT_EQ(Recent.Items()[0].Caption, "&2 " + QString(Amp).replace("&", "&&"));
  Recent.Choose(0);
  Recent.Choose(7); // no such item
  EXPECT_EQ(Reopened, QStringList{Amp});
}

TEST_F(RecentFilesTest, ReadingSkipsMissingFilesAndAMissingKeyChangesNothing) {
  const QString A = Touch("a.kel"), C = Touch("c.kel");
  {
    QFile Ini(IniPath());
    ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
    // Written by hand as the settings file of an earlier run.
    Ini.write(
        QStringLiteral("[Software]\nNorvane%20Software\\Plotiva%20Office\\RecentFiles\\Count=3\n"
                       "Norvane%20Software\\Plotiva%20Office\\RecentFiles\\File1=%1\n"
                       "Norvane%20Software\\Plotiva%20Office\\RecentFiles\\File2=%2\n"
                       "Norvane%20Software\\Plotiva%20Office\\RecentFiles\\File3=%3\n")
            .arg(A, FDir.filePath("gone.kel"), C)
            .toUtf8());
  }
  const TFileSettings Store(IniPath());
  TRecentFiles Recent;
  Recent.ReadRegistry(Store, RecentFilesKey());
  ASSERT_EQ(Recent.Items().size(), 2u);
  EXPECT_EQ(Recent.Items()[0].FileName, C);
  EXPECT_EQ(Recent.Items()[1].FileName, A);

  Recent.ReadRegistry(Store, RecentFilesKey() + QStringLiteral("\\Nothing"));
  EXPECT_EQ(Recent.Items().size(), 2u);
}

TEST_F(RecentFilesTest, AHugeStoredCountIsNotTrusted) {
  TMemorySettings Store;
  Store.WriteInteger(RecentFilesKey(), QStringLiteral("Count"), 2000000000);
  Store.WriteString(RecentFilesKey(), QStringLiteral("File1"), Touch("a.kel"));
  TRecentFiles Recent;
  Recent.ReadRegistry(Store, RecentFilesKey());
  EXPECT_EQ(Recent.Items().size(), 1u);
}

TEST_F(RecentFilesTest, ConfigurationItemsAreStoredAsIntegers) {
  QAction Legend, Gallery;
  Legend.setCheckable(true);
  Gallery.setCheckable(true);
  Legend.setChecked(true);
  Gallery.setChecked(false);
  {
    TFileSettings Store(IniPath());
    TKelConfiguration Config(Store, ConfigKey());
    Config.Add(QStringLiteral("ToolFont"), "checked", &Legend);
    Config.Add(QStringLiteral("Gallery"), "checked", &Gallery);
    Config.Save();
    Store.Sync();
  }
  const QJsonObject Ini = ReadIni();
  EXPECT_EQ(Value(Ini, ConfigKey(), "ToolFont"), "1");
  EXPECT_EQ(Value(Ini, ConfigKey(), "Gallery"), "0");

  // Loading puts stored values back; a value that is not there leaves its item.
  QAction Font, Hidden, Other;
  for (QAction* A : {&Font, &Hidden, &Other}) {
    A->setCheckable(true);
    A->setChecked(A != &Font);
  }
  TFileSettings Store(IniPath());
  TKelConfiguration Config(Store, ConfigKey());
  Config.Add(QStringLiteral("ToolFont"), "checked", &Font);
  Config.Add(QStringLiteral("Gallery"), "checked", &Hidden);
  Config.Add(QStringLiteral("StatusBar"), "checked", &Other);
  Config.Load();
  EXPECT_TRUE(Font.isChecked());
  EXPECT_FALSE(Hidden.isChecked());
  EXPECT_TRUE(Other.isChecked());
}

TEST(WindowPlacement, StoredPlacementIsKeptOnTheDesktop) {
  const QRect Desktop(0, 0, 1920, 1080);
  const QRect Current(100, 100, 800, 600);
  struct TCase {
    const char* Name;
    TStoredPlacement Stored;
    QRect Expected;
  };
  const TCase Cases[] = {
      {"nothing stored", {}, Current},
      {"inside", {10, 20, 640, 480}, QRect(10, 20, 640, 480)},
      {"left beyond the width", {5000, 20, 640, 480}, QRect(0, 20, 640, 480)},
      {"top beyond the height", {10, 3000, 640, 480}, QRect(10, 0, 640, 480)},
      {"left of the desktop", {-700, 20, 640, 480}, QRect(0, 20, 640, 480)},
      {"hanging over the right edge", {1800, 20, 640, 480}, QRect(1280, 20, 640, 480)},
      {"larger than the desktop", {0, 0, 4000, 3000}, QRect(0, 0, 1920, 1080)},
      {"smaller than the minimum",
       {10, 20, 5, -3},
       QRect(10, 20, MinimumFormWidth, MinimumFormHeight)},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(PlacedGeometry(Current, C.Stored, Desktop), C.Expected) << C.Name;
  // A desktop of two screens side by side, the second on the left.
  EXPECT_EQ(PlacedGeometry(Current, {-1500, 20, 640, 480}, QRect(-1920, 0, 3840, 1080)),
            QRect(-1500, 20, 640, 480));
}
