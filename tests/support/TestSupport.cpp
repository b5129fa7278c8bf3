/*
 * Implements the shared test helpers, which share no state. The output folder comes from
 * PLOTIVA_TEST_OUTPUT or the temp folder. The pixel probes turn QImage pixels into TColor values,
 * and the image comparison checks each channel and reports the first mismatch.
 * RunWithFileSizeLimit forks a child that runs Body under RLIMIT_FSIZE and sends its bytes back to
 * the parent through a pipe.
 */
#include "support/TestSupport.h"

#include "core/Color.h"

#include <QDir>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plotiva::test {

QString TestOutputPath(const QString& FileName) {
  const char* Env = std::getenv("PLOTIVA_TEST_OUTPUT");
  // A variable that is set but empty counts as unset.
  const QString Dir = Env && *Env ? QString::fromLocal8Bit(Env)
                                  : QDir::tempPath() + QStringLiteral("/plotiva-tests");
  // mkpath also makes missing parent folders; its result is not checked.
  QDir().mkpath(Dir);
  return Dir + u'/' + FileName;
}

TColor PixelColor(const QImage& Image, int X, int Y) {
  // Out-of-range coordinates return clNone before QImage::pixel is reached.
  if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return clNone;
  const QRgb P = Image.pixel(X, Y);
  // Alpha is dropped, so a half-transparent pixel compares by its RGB channels only.
  return RGBColor(qRed(P), qGreen(P), qBlue(P));
}

int CountPixels(const QImage& Image, TColor Color) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (PixelColor(Image, X, Y) == Color) ++Count;
  return Count;
}

::testing::AssertionResult ImagesMatch(const QImage& Expected, const QImage& Actual,
                                       int Tolerance) {
  // The size check comes first, so the loop below may index both images with the same coordinates.
  if (Expected.size() != Actual.size())
    return ::testing::AssertionFailure()
           << "sizes differ: " << Expected.width() << "x" << Expected.height() << " vs "
           << Actual.width() << "x" << Actual.height();
  for (int Y = 0; Y < Expected.height(); ++Y)
    for (int X = 0; X < Expected.width(); ++X) {
      const QRgb A = Expected.pixel(X, Y), B = Actual.pixel(X, Y);
      // The test is strict: with Tolerance 2, red 100 against 102 passes and against 103 fails.
      // Alpha is never compared.
      if (std::abs(qRed(A) - qRed(B)) > Tolerance || std::abs(qGreen(A) - qGreen(B)) > Tolerance ||
          std::abs(qBlue(A) - qBlue(B)) > Tolerance)
        return ::testing::AssertionFailure()
               << "pixel (" << X << "," << Y << ") expected #" << std::hex << (A & 0xFFFFFF)
               << " got #" << (B & 0xFFFFFF);
    }
  return ::testing::AssertionSuccess();
}

QByteArray RunWithFileSizeLimit(long Limit, const std::function<QByteArray()>& Body) {
  int Pipe[2];
  if (pipe(Pipe) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit Limits{rlim_t(Limit), rlim_t(Limit)};
    setrlimit(RLIMIT_FSIZE, &Limits);
    const QByteArray Result = Body();
    [[maybe_unused]] const auto Written = write(Pipe[1], Result.data(), size_t(Result.size()));
    // _exit skips the exit handlers and static destructors that the child copied from the test
    // program.
    _exit(0);
  }
  // The parent must close its write end, or read would never see end of file.
  close(Pipe[1]);
  QByteArray Result;
  char Buffer[512];
  // The parent reads before waitpid, so a child whose result fills the pipe is not left blocked.
  // If fork failed, Child is -1 and nothing is read.
  for (ssize_t N; Child > 0 && (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Result.append(Buffer, N);
  close(Pipe[0]);
  int Status = 0;
  EXPECT_GT(Child, 0) << "no child process";
  if (Child > 0) waitpid(Child, &Status, 0);
  EXPECT_TRUE(WIFEXITED(Status)) << "the child ended abnormally";
  return Result;
}

} // namespace plotiva::test
