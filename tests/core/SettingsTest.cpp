/*
 * Runs the same checks against an in-memory store and an ini-file store, each built fresh per test
 * in its own temporary folder. Absent values give the caller's default, keys and value names match
 * regardless of letter case, and a value stored as another type reads back as the default. A file
 * store's values are read by a second store on the same file after Sync. The last test checks only
 * that the process-wide store starts as the in-memory kind.
 */
#include "core/Settings.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace plotiva;

namespace {

// Name becomes the instantiated test's suffix; Make builds a store, and only the file backend uses
// the folder it is given.
struct Backend {
  const char* Name;
  std::function<std::unique_ptr<ISettingsStore>(const QString& Dir)> Make;
};

const Backend Backends[] = {
    {"memory", [](const QString&) { return std::make_unique<TMemorySettings>(); }},
    {"file", [](const QString& Dir) { return std::make_unique<TFileSettings>(Dir + "/settings.ini"); }},
};

class SettingsBackends : public ::testing::TestWithParam<Backend> {
protected:
  // Each test gets an empty folder of its own, so a file-backed store never sees values written by
  // another test.
  QTemporaryDir Dir;
};

} // namespace

TEST_P(SettingsBackends, AbsentValuesFallBackToTheDefault) {
  auto Store = GetParam().Make(Dir.path());
  EXPECT_TRUE(Store->ReadBool(EditorSettingsKey, "SmoothGallery", true));
  EXPECT_FALSE(Store->ReadBool(EditorSettingsKey, "SmoothGallery", false));
  EXPECT_EQ(Store->ReadInteger(EditorSettingsKey, "Language", -1), -1);
  EXPECT_EQ(Store->ReadString(ApplicationSettingsKey + "\\Config", "Folder", "none"), QStringLiteral("none"));
  EXPECT_FALSE(Store->ValueExists(EditorSettingsKey, "Language"));
}

TEST_P(SettingsBackends, ValuesRoundTripIgnoringCaseOfKeysAndNames) {
  auto Store = GetParam().Make(Dir.path());
  Store->WriteInteger(EditorSettingsKey, "GalleryWidth", 640);
  Store->WriteBool(EditorSettingsKey, "RememberGallerySize", true);
  Store->WriteString(ApplicationSettingsKey + "\\RecentFiles", "File0", "/tmp/ä chart.kel");
  // These lookups spell the key path and value name with different letter case from the writes
  // above, and must still find them.
  EXPECT_EQ(Store->ReadInteger("software\\NORVANE SOFTWARE\\plotiva pro\\editor", "gallerywidth", 0), 640);
  EXPECT_TRUE(Store->ReadBool(EditorSettingsKey, "REMEMBERGALLERYSIZE", false));
  EXPECT_EQ(Store->ReadString("Software\\Norvane Software\\Plotiva Office\\RecentFiles", "file0", ""),
            QStringLiteral("/tmp/ä chart.kel"));
  // Overwriting through another spelling replaces rather than duplicates.
  Store->WriteInteger(EditorSettingsKey, "GALLERYWIDTH", 800);
  EXPECT_EQ(Store->ReadInteger(EditorSettingsKey, "GalleryWidth", 0), 800);
  Store->DeleteValue(EditorSettingsKey, "galleryWidth");
  EXPECT_EQ(Store->ReadInteger(EditorSettingsKey, "GalleryWidth", 7), 7);
}

TEST_P(SettingsBackends, ValuesOfAnotherTypeFallBackToTheDefault) {
  auto Store = GetParam().Make(Dir.path());
  Store->WriteString(EditorSettingsKey, "Language", "not a number");
  EXPECT_EQ(Store->ReadInteger(EditorSettingsKey, "Language", -1), -1);
  // A non-numeric string is not a bool either, so the default true is returned.
  EXPECT_TRUE(Store->ReadBool(EditorSettingsKey, "Language", true));
  Store->WriteInteger(EditorSettingsKey, "Flag", 0);
  // An integer 0 counts as a bool and reads as false rather than falling back to the default true.
  EXPECT_FALSE(Store->ReadBool(EditorSettingsKey, "Flag", true));
}

INSTANTIATE_TEST_SUITE_P(Both, SettingsBackends, ::testing::ValuesIn(Backends),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FileSettings, ValuesSurviveANewStoreOnTheSameFile) {
  QTemporaryDir Dir;
  const QString File = Dir.path() + "/settings.ini";
  {
    TFileSettings Store(File);
    Store.WriteInteger(EditorSettingsKey, "DefaultPalette", 3);
    Store.WriteString(EditorSettingsKey, "GalleryMode", "x=y;z");
    // Sync writes the values out before the scope ends and the second store reads the same file.
    Store.Sync();
  }
  TFileSettings Again(File);
  EXPECT_EQ(Again.ReadInteger(EditorSettingsKey, "defaultpalette", 0), 3);
  EXPECT_EQ(Again.ReadString(EditorSettingsKey, "GalleryMode", ""), QStringLiteral("x=y;z"));
}

TEST(SettingsStore, ProcessStoreStartsInMemory) {
  // dynamic_cast yields null unless the process store really is a TMemorySettings.
  EXPECT_NE(dynamic_cast<TMemorySettings*>(&SettingsStore()), nullptr);
}
