// Helpers shared by the test programs: output folder, pixel probes, image comparison.
#pragma once

#include "core/Types.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace plotiva::test {

// A path for a file a test writes (pictures to look at), under the build folder.
QString TestOutputPath(const QString& FileName);

// The pixel at (X, Y) as a TColor (0x00BBGGRR); clNone outside the image.
TColor PixelColor(const QImage& Image, int X, int Y);

// Number of pixels of exactly Color.
int CountPixels(const QImage& Image, TColor Color);

// Equal sizes and every channel within Tolerance; names the first differing pixel.
::testing::AssertionResult ImagesMatch(const QImage& Expected, const QImage& Actual,
                                       int Tolerance = 0);

// Runs Body in a child process whose files may not grow beyond Limit bytes (the
// signal for exceeding it ignored, so writes fail instead) and returns what Body
// returned. The limit would stop the test program's own files: it stays in the child.
QByteArray RunWithFileSizeLimit(long Limit, const std::function<QByteArray()>& Body);

} // namespace plotiva::test
