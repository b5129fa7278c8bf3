// The staged MIME package (XDG_DATA_DIRS points at it): a chart file is known by
// its name and, without one, by its first bytes.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates or truncates Name inside Dir, writes Bytes and returns the full path. A failed open is
// only recorded as a test failure, and the path is still returned for the lookup that follows.
QString Write(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes) {
  QFile File(Dir.filePath(Name));
  EXPECT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Bytes);
  return File.fileName();
}

QByteArray ChartBytes() {
  QFile Sample(QStringLiteral(PLOTIVA_DATA_DIR "/charts/TBarSeries.kel"));
  EXPECT_TRUE(Sample.open(QIODevice::ReadOnly));
  return Sample.readAll();
}

} // namespace

TEST(InstalledType, ChartFilesByNameAndByContent) {
  // Makes sure the test runs against the staged package; otherwise the system's MIME database
  // would answer and the cases would test something else.
  ASSERT_TRUE(qEnvironmentVariable("XDG_DATA_DIRS").contains(QStringLiteral("stage")));
  QTemporaryDir Dir;
  const QByteArray Chart = ChartBytes();
  // The sample must start with these two bytes and hold "TPF0" at offset 4. The "almost" case
  // imitates these markers, so a changed sample fails here rather than in the cases.
  ASSERT_EQ(Chart.left(2), QByteArray("\x60\x30"));
  ASSERT_EQ(Chart.mid(4, 4), QByteArray("TPF0"));
  const QMimeDatabase Types;
  const QString Expected = QStringLiteral("application/x-plotiva-chart");
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool Chart;
  } Cases[] = {
      {"sales.kel", Chart, true},
      {"unnamed", Chart, true},
      {"empty.kel", QByteArray(), true}, // the name says it
      {"notes", QByteArray("plain words, nothing more\n"), false},
      {"almost", QByteArray("\x60\x30\0\0TPFX", 8) + QByteArray(64, 'x'), false},
  };
  for (const auto& C : Cases) {
    const QString Path = Write(Dir, QString::fromLatin1(C.Name), C.Bytes);
    // mimeTypeForFile weighs both the name and the content. The empty ".kel" file is matched on
    // its name alone, and "unnamed" is matched on its content alone.
    EXPECT_EQ(Types.mimeTypeForFile(Path).name() == Expected, C.Chart)
        << C.Name << ": " << Types.mimeTypeForFile(Path).name().toStdString();
  }
  EXPECT_EQ(Types.mimeTypeForData(Chart).name(), Expected);
}
