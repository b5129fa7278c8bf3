#include "support/TestSupport.h"

#include "core/Color.h"

#include <QDir>
#include <cstdlib>

namespace plotiva::test {

QString TestOutputPath(const QString& FileName) {
  const char* Env = std::getenv("PLOTIVA_TEST_OUTPUT");
  const QString Dir = Env && *Env ? QString::fromLocal8Bit(Env) : QDir::tempPath() + QStringLiteral("/plotiva-tests");
  QDir().mkpath(Dir);
  return Dir + u'/' + FileName;
}

TColor PixelColor(const QImage& Image, int X, int Y) {
  if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return clNone;
  const QRgb P = Image.pixel(X, Y);
  return RGBColor(qRed(P), qGreen(P), qBlue(P));
}

int CountPixels(const QImage& Image, TColor Color) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (PixelColor(Image, X, Y) == Color) ++Count;
  return Count;
}

::testing::AssertionResult ImagesMatch(const QImage& Expected, const QImage& Actual, int Tolerance) {
  if (Expected.size() != Actual.size())
    return ::testing::AssertionFailure() << "sizes differ: " << Expected.width() << "x" << Expected.height()
                                         << " vs " << Actual.width() << "x" << Actual.height();
  for (int Y = 0; Y < Expected.height(); ++Y)
    for (int X = 0; X < Expected.width(); ++X) {
      const QRgb A = Expected.pixel(X, Y), B = Actual.pixel(X, Y);
      if (std::abs(qRed(A) - qRed(B)) > Tolerance || std::abs(qGreen(A) - qGreen(B)) > Tolerance ||
          std::abs(qBlue(A) - qBlue(B)) > Tolerance)
        return ::testing::AssertionFailure() << "pixel (" << X << "," << Y << ") expected #" << std::hex
                                             << (A & 0xFFFFFF) << " got #" << (B & 0xFFFFFF);
    }
  return ::testing::AssertionSuccess();
}

} // namespace plotiva::test
