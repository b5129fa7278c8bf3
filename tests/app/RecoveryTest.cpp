// Recovery copies of the document: written after a change and a quiet second,
// removed by a save and a clean end, offered at the next start (newest first, each
// answered on its own), and damaged ones reported and kept aside.
#include "app/Recovery.h"
#include "app/DocumentController.h"
#include "functions/Registration.h"
#include "io/ChartFile.h"
#include "series/LineSeries.h"
#include "support/ScriptedPrompts.h"
#include "tools/Registration.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <deque>
#include <gtest/gtest.h>

using namespace plotiva;

namespace {

using test::TScriptedPrompts;

class TScriptedOffers : public IRecoveryPrompts {
public:
  std::deque<TRecoveryAnswer> Answers;
  std::vector<TRecoveryEntry> Offered;
  TRecoveryAnswer Offer(const TRecoveryEntry& Entry) override {
    Offered.push_back(Entry);
    if (Answers.empty()) return TRecoveryAnswer::Later;
    const TRecoveryAnswer Answer = Answers.front();
    Answers.pop_front();
    return Answer;
  }
};

bool WaitUntil(const std::function<bool()>& Done) {
  const QDeadlineTimer Deadline(20000);
  while (!Done()) {
    if (Deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
  File.write(Bytes);
}

// The points of every series of the chart in a recovery file, read with the chart
// reader after the header's blank line.
std::vector<std::pair<double, double>> PointsInRecoveryFile(const QString& Path) {
  const QByteArray Bytes = ReadAll(Path);
  const qsizetype Body = Bytes.indexOf("\n\n");
  EXPECT_GT(Body, 0);
  QByteArray Document = Bytes.mid(Body + 2);
  QBuffer Stream(&Document);
  Stream.open(QIODevice::ReadOnly);
  TComponent Owner;
  auto* Chart = new TChart(&Owner);
  RestoreChartDocument(*Chart, Owner, Stream);
  std::vector<std::pair<double, double>> Points;
  for (TChartSeries* S : Chart->SeriesList())
    for (int i = 0; i < S->Count(); ++i)
      Points.emplace_back(S->XValues().Value(i), S->YValues().Value(i));
  return Points;
}

class RecoveryTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    StartChartLibrary(1);
    RegisterTools();
  }

  // A saved chart with a line through (1, 10), (2, 20), (3, 5).
  QString SavedLine(const QString& Name) {
    TScriptedPrompts Prompts;
    TDocumentController Doc(Prompts);
    auto* Line = new TLineSeries(&Doc.Chart());
    Line->SetParentChart(&Doc.Chart());
    Line->AddXY(1, 10);
    Line->AddXY(2, 20);
    Line->AddXY(3, 5);
    Prompts.SaveName = FDir.filePath(Name);
    EXPECT_TRUE(Doc.SaveAs());
    return Doc.CurrentFile();
  }

  // A recovery file as an earlier run leaves it: a copy of File with (4, 40) added,
  // written at Saved.
  QString EarlierCopy(const QString& File, const QDateTime& Saved, const QString& Name) {
    TScriptedPrompts Prompts;
    TDocumentController Doc(Prompts);
    EXPECT_TRUE(Doc.Load(File));
    Doc.Chart().Series(0)->AddXY(4, 40);
    const QString Path = Folder().filePath(Name);
    QDir().mkpath(Folder().path());
    WriteAll(Path, RecoverySnapshot(Doc, Saved));
    return Path;
  }

  QDir Folder() const { return QDir(FDir.filePath(QStringLiteral("state/plotiva/recovery"))); }
  QStringList FilesIn(const QString& Sub = {}) const {
    return QDir(Folder().filePath(Sub)).entryList(QDir::Files);
  }

  QTemporaryDir FDir;
  TScriptedPrompts FPrompts;
};

} // namespace

TEST(RecoveryFolderTest, FollowsTheStateHomeOrFallsBackToTheHomeFolder) {
  const QByteArray Saved = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", "/tmp/state-home");
  EXPECT_EQ(RecoveryFolder(), QStringLiteral("/tmp/state-home/plotiva/recovery"));
  // Relative paths are to be ignored, as for every such variable.
  qputenv("XDG_STATE_HOME", "relative/state");
  EXPECT_EQ(RecoveryFolder(), QDir::homePath() + QStringLiteral("/.local/state/plotiva/recovery"));
  qunsetenv("XDG_STATE_HOME");
  EXPECT_EQ(RecoveryFolder(), QDir::homePath() + QStringLiteral("/.local/state/plotiva/recovery"));
  if (!Saved.isEmpty()) qputenv("XDG_STATE_HOME", Saved);
}

TEST_F(RecoveryTest, AChangeIsCopiedAfterAQuietSecondAndASaveRemovesTheCopy) {
  const QString File = SavedLine(QStringLiteral("line.kel"));
  TDocumentController Doc(FPrompts);
  ASSERT_TRUE(Doc.Load(File));
  TDocumentRecovery Recovery(Doc, FPrompts, Folder().path(), 2);
  const QString Copy = Recovery.SessionFile();

  // A point added, marked as the window marks every change.
  Doc.Chart().Series(0)->AddXY(4, 40);
  Doc.SetModified(true);
  // The change itself writes nothing: the copy waits for a quiet moment.
  Recovery.Flush();
  EXPECT_FALSE(QFile::exists(Copy));
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Copy); }));
  Recovery.Flush();

  const QList<QByteArray> Header = ReadAll(Copy).split('\n').mid(0, 2);
  ASSERT_EQ(Header.size(), 2);
  EXPECT_EQ(Header[0], QByteArray("Plotiva recovery 1"));
  EXPECT_EQ(Header[1], QByteArray("File: ") + File.toUtf8());
  const std::vector<std::pair<double, double>> Expected = {{1, 10}, {2, 20}, {3, 5}, {4, 40}};
  EXPECT_EQ(PointsInRecoveryFile(Copy), Expected);
  // Only the user may look into the folder.
  EXPECT_EQ(QFile::permissions(Folder().path()) & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());

  ASSERT_TRUE(Doc.Save());
  Recovery.Flush();
  EXPECT_FALSE(QFile::exists(Copy));
  EXPECT_TRUE(FilesIn().filter(QStringLiteral(".recovery")).isEmpty());
}

TEST_F(RecoveryTest, ACleanEndLeavesNothingBehind) {
  TDocumentController Doc(FPrompts);
  Doc.AddDefaultSeries();
  {
    TDocumentRecovery Recovery(Doc, FPrompts, Folder().path(), 2);
    Doc.SetModified(true);
    Recovery.SaveNow();
    Recovery.Flush();
    // The copy, and the lock that says a running program owns it.
    EXPECT_EQ(FilesIn().size(), 2u) << FilesIn().join(u' ').toStdString();
    ASSERT_TRUE(QFile::exists(Recovery.SessionFile()));
  }
  EXPECT_EQ(FilesIn(), QStringList());
}

TEST_F(RecoveryTest, EarlierFilesAreOfferedNewestFirstAndAnsweredOneByOne) {
  const QString First = SavedLine(QStringLiteral("first.kel"));
  const QString Second = SavedLine(QStringLiteral("second.kel"));
  const QDateTime Noon(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
  const QString Older = EarlierCopy(First, Noon, QStringLiteral("a.recovery"));
  const QString Newer = EarlierCopy(Second, Noon.addSecs(60), QStringLiteral("b.recovery"));
  // The copy of a program still running is not offered.
  const QString Running = EarlierCopy(First, Noon.addSecs(120), QStringLiteral("c.recovery"));
  const std::unique_ptr<TFileLock> RunningLock =
      TFileLock::Take(Folder().filePath(QStringLiteral("c.lock")));
  ASSERT_TRUE(RunningLock);

  TDocumentController Doc(FPrompts);
  Doc.AddDefaultSeries();
  TDocumentRecovery Recovery(Doc, FPrompts, Folder().path(), 2);
  TScriptedOffers Offers;
  Offers.Answers = {TRecoveryAnswer::Later, TRecoveryAnswer::Discard};
  Recovery.OfferEarlierFiles(Offers);
  ASSERT_EQ(Offers.Offered.size(), 2u);
  EXPECT_EQ(Offers.Offered[0].Path, Newer);
  EXPECT_EQ(Offers.Offered[0].OriginalFile, Second);
  EXPECT_EQ(Offers.Offered[0].Saved, Noon.addSecs(60));
  EXPECT_EQ(Offers.Offered[1].Path, Older);
  EXPECT_EQ(Offers.Offered[1].OriginalFile, First);
  EXPECT_TRUE(QFile::exists(Newer));  // later
  EXPECT_FALSE(QFile::exists(Older)); // discarded
  EXPECT_TRUE(QFile::exists(Running));
  EXPECT_FALSE(Doc.Modified());
  EXPECT_TRUE(FPrompts.Errors.isEmpty());

  // The next start recovers the one kept for later.
  TScriptedOffers Again;
  Again.Answers = {TRecoveryAnswer::Recover};
  Recovery.OfferEarlierFiles(Again);
  ASSERT_EQ(Again.Offered.size(), 1u);
  EXPECT_EQ(Doc.CurrentFile(), Second);
  EXPECT_TRUE(Doc.Modified());
  ASSERT_EQ(Doc.Chart().SeriesCount(), 1);
  const TChartSeries& Line = *Doc.Chart().Series(0);
  ASSERT_EQ(Line.Count(), 4);
  EXPECT_EQ(Line.YValues().Value(3), 40);
  // The copy now belongs to this run; the earlier file is gone.
  EXPECT_FALSE(QFile::exists(Newer));
  const std::vector<std::pair<double, double>> Expected = {{1, 10}, {2, 20}, {3, 5}, {4, 40}};
  EXPECT_EQ(PointsInRecoveryFile(Recovery.SessionFile()), Expected);
  EXPECT_TRUE(FPrompts.Errors.isEmpty()) << FPrompts.Errors.join(u'\n').toStdString();
}

TEST_F(RecoveryTest, DamagedFilesAreReportedAndKeptAside) {
  const QString File = SavedLine(QStringLiteral("line.kel"));
  const QDateTime Noon(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
  const QString Whole = EarlierCopy(File, Noon, QStringLiteral("whole.recovery"));
  const QByteArray WholeBytes = ReadAll(Whole);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
  };
  const TCase Cases[] = {
      {"noise.recovery", QByteArray("\x00\x01garbage\n\n", 11)},
      {"empty.recovery", QByteArray()},
      {"no-time.recovery", QByteArray("Plotiva recovery 1\nFile: x.kel\n\n")},
      // The header is whole; the chart stops in the middle.
      {"cut.recovery", WholeBytes.left(WholeBytes.size() * 2 / 3)},
  };
  QFile::remove(Whole);
  for (const TCase& C : Cases)
    WriteAll(Folder().filePath(QString::fromLatin1(C.Name)), C.Bytes);

  TDocumentController Doc(FPrompts);
  Doc.AddDefaultSeries();
  const QString Before = Doc.ChartText();
  TDocumentRecovery Recovery(Doc, FPrompts, Folder().path(), 2);
  TScriptedOffers Offers;
  Offers.Answers = {TRecoveryAnswer::Recover};
  Recovery.OfferEarlierFiles(Offers);

  // Only the file with a whole header was offered; none could be recovered.
  ASSERT_EQ(Offers.Offered.size(), 1u);
  EXPECT_TRUE(Offers.Offered[0].Path.endsWith(QStringLiteral("cut.recovery")));
  EXPECT_EQ(Doc.ChartText(), Before);
  EXPECT_FALSE(Doc.Modified());
  ASSERT_EQ(FPrompts.Errors.size(), 4) << FPrompts.Errors.join(u'\n').toStdString();
  EXPECT_TRUE(FilesIn().filter(QStringLiteral(".recovery")).isEmpty());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QString Kept =
        Folder().filePath(QStringLiteral("damaged/") + QString::fromLatin1(C.Name));
    EXPECT_EQ(ReadAll(Kept), C.Bytes);
    EXPECT_EQ(FPrompts.Errors.filter(Kept).size(), 1);
  }
}
