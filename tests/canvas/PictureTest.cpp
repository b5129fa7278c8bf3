/*
 * Checks picture handling. TPicture loads from streams and files, fires OnChange only on success,
 * and keeps its image when a load fails. TKelPicture caches its filtered image, and a filter
 * change or a new image drops that cache and notifies the owner. Filter items are stored and
 * copied by class name. The last test renders a sample through every registered filter onto one
 * sheet and saves it as filters.png for viewing.
 */
#include "canvas/Picture.h"
#include "canvas/FilterConvolve.h"
#include "canvas/FilterGeometry.h"
#include "canvas/FilterPoint.h"
#include "canvas/Registration.h"
#include "core/Color.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

using namespace plotiva;
using plotiva::test::PixelColor;

namespace {

QImage Solid(int W, int H, QColor Color) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Color);
  return Image;
}

// Encodes an image as PNG in memory so that LoadFromStream can read it back through a QBuffer.
QByteArray PngBytes(const QImage& Image) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, "PNG");
  return Bytes;
}

} // namespace

TEST(Picture, LoadsFromStreamAndKeepsImageOnBadData) {
  TPicture Picture;
  int Changes = 0;
  Picture.OnChange = [&](TPicture&) { ++Changes; };
  EXPECT_TRUE(Picture.Empty());

  QByteArray Good = PngBytes(Solid(3, 2, Qt::red));
  QBuffer GoodStream(&Good);
  GoodStream.open(QIODevice::ReadOnly);
  ASSERT_TRUE(Picture.LoadFromStream(GoodStream));
  EXPECT_EQ(Picture.Width(), 3);
  EXPECT_EQ(Picture.Height(), 2);
  EXPECT_EQ(Changes, 1);

  // Starts with the PNG signature but is invalid after it, so decoding must fail.
  QByteArray Bad("\x89PNG\r\n\x1a\n garbage");
  QBuffer BadStream(&Bad);
  BadStream.open(QIODevice::ReadOnly);
  EXPECT_FALSE(Picture.LoadFromStream(BadStream));
  EXPECT_FALSE(Picture.LoadFromFile(QStringLiteral("/nonexistent/picture.png")));
  // Both failed loads leave the 3x2 image and the change count as they were.
  EXPECT_EQ(Picture.Width(), 3);
  EXPECT_EQ(Changes, 1);

  // Clearing counts as a change.
  Picture.Clear();
  EXPECT_TRUE(Picture.Empty());
  EXPECT_EQ(Changes, 2);
}

TEST(Picture, FilteredIsTheImageWithoutFiltersAndNullWithoutImage) {
  TKelPicture Picture;
  EXPECT_TRUE(Picture.Filtered().isNull());
  Picture.Filters()->Add<TInvertFilter>();
  EXPECT_TRUE(Picture.Filtered().isNull()); // filters but no image
  Picture.Filters()->Clear();
  const QImage Image = Solid(4, 4, QColor(10, 20, 30));
  Picture.SetGraphic(Image);
  // Same cacheKey: with no filters, Filtered hands back the very image that was set, not a
  // processed copy.
  EXPECT_EQ(Picture.Filtered().cacheKey(), Image.cacheKey());
}

TEST(Picture, FilteredCacheFollowsImageAndFilterChanges) {
  TKelPicture Picture;
  int Changes = 0;
  Picture.OnChange = [&](TPicture&) { ++Changes; };
  Picture.SetGraphic(Solid(4, 3, QColor(10, 20, 30)));
  auto* Brightness = Picture.Filters()->Add<TBrightnessFilter>();
  // With percent off, the amount is added to each channel: 10 + 100, 20 + 100 and 30 + 100 give
  // (110, 120, 130).
  Brightness->SetPercent(false);
  Brightness->SetAmount(100);
  const int AfterSetup = Changes;

  const QImage First = Picture.Filtered();
  EXPECT_EQ(PixelColor(First, 2, 1), RGBColor(110, 120, 130));
  EXPECT_EQ(Picture.Filtered().cacheKey(), First.cacheKey()); // cached

  // 10 + 200, 20 + 200 and 30 + 200 give (210, 220, 230).
  Brightness->SetAmount(200); // a filter change drops the cache and tells the owner
  EXPECT_EQ(Changes, AfterSetup + 1);
  EXPECT_EQ(PixelColor(Picture.Filtered(), 0, 0), RGBColor(210, 220, 230));

  // A disabled filter is skipped, so the original colours return.
  Brightness->SetEnabled(false);
  EXPECT_EQ(PixelColor(Picture.Filtered(), 0, 0), RGBColor(10, 20, 30));

  Brightness->SetEnabled(true);
  // Black plus 200 on each channel gives (200, 200, 200) at the new 2x2 size.
  Picture.SetGraphic(Solid(2, 2, QColor(0, 0, 0))); // an image change drops it too
  EXPECT_EQ(PixelColor(Picture.Filtered(), 1, 1), RGBColor(200, 200, 200));
  EXPECT_EQ(Picture.Filtered().size(), QSize(2, 2));
}

TEST(Picture, FilterItemsAreStoredOnlyWhenPresentAndCopiedByClass) {
  // Registers the canvas classes so that filters can be created from class names.
  RegisterCanvasClasses();
  TKelPicture Source;
  const TPropInfo* Prop = Source.ClassInfo().FindProperty(QStringLiteral("FilterItems"));
  ASSERT_NE(Prop, nullptr);
  EXPECT_FALSE(Prop->IsStored(Source));
  // Checking IsStored must not create the filter list as a side effect.
  EXPECT_EQ(Source.ExistingFilters(), nullptr); // asking whether to store creates nothing

  Source.SetGraphic(Solid(2, 2, Qt::white));
  auto* Rotate = Source.Filters()->Add<TRotateFilter>();
  Rotate->SetAngle(90);
  // The lookup accepts the lower-case name and yields a TMirrorFilter, while an unknown name gives
  // nullptr and adds nothing.
  Source.Filters()->Add(QStringLiteral("tmirrorfilter"));
  EXPECT_EQ(Source.Filters()->Add(QStringLiteral("TNoSuchFilter")), nullptr);
  EXPECT_TRUE(Prop->IsStored(Source));

  TKelPicture Copy;
  int Changes = 0;
  Copy.OnChange = [&](TPicture&) { ++Changes; };
  Copy.Assign(Source);
  ASSERT_EQ(Copy.Filters()->Count(), 2);
  EXPECT_EQ(Copy.Filters()->Items(0)->ClassName(), QStringLiteral("TRotateFilter"));
  EXPECT_EQ(static_cast<TRotateFilter*>(Copy.Filters()->Items(0))->Angle(), 90);
  EXPECT_EQ(Copy.Filters()->Items(1)->ClassName(), QStringLiteral("TMirrorFilter"));
  // Rotating the 2x2 by 90 degrees keeps it 2x2, and the mirror then doubles its height.
  EXPECT_EQ(Copy.Filtered().size(), QSize(2, 4)); // turned, then doubled downwards
  EXPECT_LE(Changes, 2);                          // the image, then the filter list once

  TKelPicture Plain;
  // Assigning from an empty picture removes both the filters and the image.
  Copy.Assign(Plain);
  EXPECT_EQ(Copy.Filters()->Count(), 0);
  EXPECT_TRUE(Copy.Empty());
}

namespace {

// A sample picture: a colour ramp, shapes and a caption.
QImage SamplePicture() {
  QImage Image(160, 120, QImage::Format_RGB32);
  QPainter Painter(&Image);
  QLinearGradient Ramp(0, 0, 160, 0);
  Ramp.setColorAt(0, QColor(220, 40, 40));
  Ramp.setColorAt(0.5, QColor(240, 220, 60));
  Ramp.setColorAt(1, QColor(40, 90, 220));
  Painter.fillRect(Image.rect(), Ramp);
  Painter.setBrush(QColor(30, 160, 70));
  Painter.setPen(QPen(Qt::black, 2));
  Painter.drawEllipse(QRect(15, 45, 60, 60));
  Painter.setBrush(Qt::white);
  Painter.drawRect(QRect(90, 55, 55, 45));
  Painter.setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
  Painter.drawText(QRect(0, 5, 160, 30), Qt::AlignCenter, QStringLiteral("Plotiva"));
  return Image;
}

} // namespace

TEST(Picture, RendersTheSampleThroughEveryFilterToLookAt) {
  RegisterCanvasClasses();
  const QImage Sample = SamplePicture();
  const int CellW = 180, CellH = 150, Columns = 6;
  const int Count = int(FilterClasses().size()) + 1;
  // Rows are Count divided by 6, rounded up. For example, 20 filters give Count 21 and (21 + 5) /
  // 6 = 4 rows.
  QImage Sheet(CellW * Columns, CellH * ((Count + Columns - 1) / Columns), QImage::Format_RGB32);
  Sheet.fill(QColor(235, 235, 235));
  QPainter Painter(&Sheet);
  Painter.setFont(QFont(QStringLiteral("Arial"), 9));
  for (int i = 0; i < Count; ++i) {
    // A fresh picture per cell, so each cell shows one filter on its own.
    TKelPicture Picture;
    Picture.SetGraphic(Sample);
    QString Caption = QStringLiteral("Original");
    if (i > 0) {
      TKelFilter* Filter = Picture.Filters()->Add(*FilterClasses()[std::size_t(i - 1)]);
      Caption = Filter->Description();
      // Settings that show each filter clearly.
      if (auto* Gray = dynamic_cast<TGrayScaleFilter*>(Filter)) Gray->SetMethod(TGrayMethod::gmEye);
      // Every amount filter except mosaic and gamma gets 40.
      if (auto* Amount = dynamic_cast<TAmountFilter*>(Filter);
          Amount && !dynamic_cast<TMosaicFilter*>(Filter) &&
          !dynamic_cast<TGammaCorrectionFilter*>(Filter))
        Amount->SetAmount(40);
      if (auto* Color = dynamic_cast<TColorFilter*>(Filter)) Color->SetBlue(120);
      if (auto* Hls = dynamic_cast<THueLumSatFilter*>(Filter)) Hls->SetHue(80);
      if (auto* Rotate = dynamic_cast<TRotateFilter*>(Filter)) Rotate->SetAngle(30);
      // Because of the else-if, a crop filter gets only the crop settings.
      if (auto* Crop = dynamic_cast<TCropFilter*>(Filter)) {
        Crop->SetLeft(10);
        Crop->SetTop(40);
        Crop->SetWidth(80);
        Crop->SetHeight(70);
        Crop->SetSmooth(true);
      } else if (auto* Resize = dynamic_cast<TResizeFilter*>(Filter)) {
        Resize->SetWidth(80);
        Resize->SetHeight(60);
      }
      if (auto* Zoom = dynamic_cast<TZoomFilter*>(Filter)) Zoom->SetPercent(40);
      if (auto* Blur = dynamic_cast<TBlurFilter*>(Filter)) Blur->SetSteps(4);
    }
    const QImage Result = Picture.Filtered();
    ASSERT_FALSE(Result.isNull()) << Caption.toStdString();
    const QRect Cell((i % Columns) * CellW, (i / Columns) * CellH, CellW, CellH);
    // Scales each result to fit its cell, keeping the aspect ratio, without ever enlarging a small
    // result.
    const QSize Fit =
        Result.size().scaled(CellW - 10, CellH - 25, Qt::KeepAspectRatio).boundedTo(Result.size());
    Painter.drawImage(
        QRect(Cell.left() + (CellW - Fit.width()) / 2, Cell.top() + 3, Fit.width(), Fit.height()),
        Result);
    Painter.setPen(Qt::black);
    Painter.drawText(QRect(Cell.left(), Cell.bottom() - 20, CellW, 18), Qt::AlignCenter, Caption);
  }
  // The painter must finish before the sheet is saved. Only the save itself is checked; the sheet
  // is there to be looked at.
  Painter.end();
  EXPECT_TRUE(Sheet.save(test::TestOutputPath(QStringLiteral("filters.png"))));
}
