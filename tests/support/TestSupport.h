// Helpers shared by the test programs: output folder, pixel probes, image comparison.
#pragma once

#include "core/Types.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace plotiva::test {

// A path for a file a test writes (pictures to look at), under the build folder.
QString TestOutputPath(const QString& FileName);

// The pixel at (X, Y) as a TColor (0x00BBGGRR); clNone outside the image.
TColor PixelColor(const QImage& Image, int X, int Y);

// Number of pixels of exactly Color.
int CountPixels(const QImage& Image, TColor Color);

// Equal sizes and every channel within Tolerance; names the first differing pixel.
::testing::AssertionResult ImagesMatch(const QImage& Expected, const QImage& Actual, int Tolerance = 0);

} // namespace plotiva::test
