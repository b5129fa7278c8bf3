// Files are replaced only by complete new content; every failure names its cause.
#include "core/SaveFile.h"
#include "core/Exceptions.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace plotiva;

namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The message of the EKelError that Action raises, or an empty text.
template <class F> QString ErrorOf(F Action) {
  try {
    Action();
  } catch (const EKelError& E) {
    return E.Message();
  }
  return QString();
}

class SaveFileTest : public ::testing::Test {
protected:
  QString PathOf(const QString& Name) const { return FDir.filePath(Name); }
  // The folder holds exactly Names: no temporary file was left behind.
  QStringList Entries() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::System); }
  QTemporaryDir FDir;
};

} // namespace

TEST_F(SaveFileTest, WritesAndReplacesWholeFiles) {
  const QString Path = PathOf("a.bin");
  SaveFile(Path, QByteArray("first content"));
  EXPECT_EQ(ReadAll(Path), "first content");
  SaveFile(Path, [](QIODevice& Device) {
    Device.write("two ");
    Device.write("parts");
  });
  EXPECT_EQ(ReadAll(Path), "two parts") << "the old, longer content is gone entirely";
  EXPECT_EQ(Entries(), QStringList{"a.bin"});
}

TEST_F(SaveFileTest, LargeFilesReplaceLargeFilesWhole) {
  // Past the sizes at which the disk is started early and the replaced file is
  // let go of on another thread; written in pieces of uneven sizes.
  const QString Path = PathOf("large.bin");
  const auto Pattern = [](char First, qsizetype Size) {
    QByteArray Bytes(Size, Qt::Uninitialized);
    for (qsizetype i = 0; i < Size; ++i) Bytes[i] = char(First + i % 251);
    return Bytes;
  };
  const QByteArray Old = Pattern('a', 20 << 20), New = Pattern('z', (24 << 20) + 12345);
  SaveFile(Path, Old);
  ASSERT_EQ(ReadAll(Path), Old);
  SaveFile(Path, [&](QIODevice& Device) {
    for (qsizetype Done = 0, Piece = 1; Done < New.size(); Done += Piece, Piece = Piece * 3 + 1)
      ASSERT_EQ(Device.write(New.constData() + Done, std::min(Piece, New.size() - Done)),
                std::min(Piece, New.size() - Done));
  });
  EXPECT_TRUE(ReadAll(Path) == New);
  EXPECT_EQ(Entries(), QStringList{"large.bin"});
}

TEST_F(SaveFileTest, AWriterThatGivesUpLeavesTheOldFile) {
  const QString Path = PathOf("a.bin");
  SaveFile(Path, QByteArray("old"));
  EXPECT_THROW(SaveFile(Path,
                        [](QIODevice& Device) {
                          Device.write("partial new content");
                          throw EKelError("encoder failed");
                        }),
               EKelError);
  EXPECT_EQ(ReadAll(Path), "old");
  EXPECT_EQ(Entries(), QStringList{"a.bin"});
}

TEST_F(SaveFileTest, AFullDeviceIsReportedWithItsCause) {
  // /dev/full accepts the open and refuses the bytes when they are flushed.
  const QString Path = PathOf("full.png");
  ASSERT_TRUE(QFile::link("/dev/full", Path));
  const QString Error = ErrorOf([&] { SaveFile(Path, QByteArray(100, 'x')); });
  EXPECT_EQ(Error, QStringLiteral("Cannot write '%1': No space left on device").arg(Path));
  // The link and the device are still what they were.
  EXPECT_TRUE(QFileInfo(Path).isSymLink());
  struct stat Info {};
  ASSERT_EQ(stat("/dev/full", &Info), 0);
  EXPECT_TRUE(S_ISCHR(Info.st_mode));
}

TEST_F(SaveFileTest, AMissingFolderIsReported) {
  const QString Path = PathOf("no/such/folder/a.png");
  EXPECT_TRUE(ErrorOf([&] {
                SaveFile(Path, QByteArray("x"));
              }).startsWith(QStringLiteral("Cannot write '%1': ").arg(Path)));
}

TEST_F(SaveFileTest, AFileSizeLimitLeavesTheOldFileByteIdentical) {
  const QString Path = PathOf("limited.bin");
  const QByteArray Old(3000, 'o');
  SaveFile(Path, Old);
  const QByteArray Message = test::RunWithFileSizeLimit(
      8192, [&] { return ErrorOf([&] { SaveFile(Path, QByteArray(100000, 'n')); }).toUtf8(); });
  EXPECT_EQ(QString::fromUtf8(Message),
            QStringLiteral("Cannot write '%1': File too large").arg(Path));
  EXPECT_EQ(ReadAll(Path), Old);
  EXPECT_EQ(Entries(), QStringList{"limited.bin"});
}
