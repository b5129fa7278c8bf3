#include "canvas/FilterGeometry.h"
#include "canvas/FilterPoint.h"
#include "canvas/Picture.h"
#include "canvas/Registration.h"
#include "core/Color.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace plotiva;
using plotiva::test::PixelColor;

namespace {

QImage Solid(int W, int H, QColor Color) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Color);
  return Image;
}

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

  QByteArray Bad("\x89PNG\r\n\x1a\n garbage", 20);
  QBuffer BadStream(&Bad);
  BadStream.open(QIODevice::ReadOnly);
  EXPECT_FALSE(Picture.LoadFromStream(BadStream));
  EXPECT_FALSE(Picture.LoadFromFile(QStringLiteral("/nonexistent/picture.png")));
  EXPECT_EQ(Picture.Width(), 3);
  EXPECT_EQ(Changes, 1);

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
  EXPECT_EQ(Picture.Filtered().cacheKey(), Image.cacheKey());
}

TEST(Picture, FilteredCacheFollowsImageAndFilterChanges) {
  TKelPicture Picture;
  int Changes = 0;
  Picture.OnChange = [&](TPicture&) { ++Changes; };
  Picture.SetGraphic(Solid(4, 3, QColor(10, 20, 30)));
  auto* Brightness = Picture.Filters()->Add<TBrightnessFilter>();
  Brightness->SetPercent(false);
  Brightness->SetAmount(100);
  const int AfterSetup = Changes;

  const QImage First = Picture.Filtered();
  EXPECT_EQ(PixelColor(First, 2, 1), RGBColor(110, 120, 130));
  EXPECT_EQ(Picture.Filtered().cacheKey(), First.cacheKey()); // cached

  Brightness->SetAmount(200); // a filter change drops the cache and tells the owner
  EXPECT_EQ(Changes, AfterSetup + 1);
  EXPECT_EQ(PixelColor(Picture.Filtered(), 0, 0), RGBColor(210, 220, 230));

  Brightness->SetEnabled(false);
  EXPECT_EQ(PixelColor(Picture.Filtered(), 0, 0), RGBColor(10, 20, 30));

  Brightness->SetEnabled(true);
  Picture.SetGraphic(Solid(2, 2, QColor(0, 0, 0))); // an image change drops it too
  EXPECT_EQ(PixelColor(Picture.Filtered(), 1, 1), RGBColor(200, 200, 200));
  EXPECT_EQ(Picture.Filtered().size(), QSize(2, 2));
}

TEST(Picture, FilterItemsAreStoredOnlyWhenPresentAndCopiedByClass) {
  RegisterCanvasClasses();
  TKelPicture Source;
  const TPropInfo* Prop = Source.ClassInfo().FindProperty(QStringLiteral("FilterItems"));
  ASSERT_NE(Prop, nullptr);
  EXPECT_FALSE(Prop->IsStored(Source));
  EXPECT_EQ(Source.ExistingFilters(), nullptr); // asking whether to store creates nothing

  Source.SetGraphic(Solid(2, 2, Qt::white));
  auto* Rotate = Source.Filters()->Add<TRotateFilter>();
  Rotate->SetAngle(90);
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
  EXPECT_EQ(Copy.Filtered().size(), QSize(2, 4)); // turned, then doubled downwards
  EXPECT_LE(Changes, 2);                          // the image, then the filter list once

  TKelPicture Plain;
  Copy.Assign(Plain);
  EXPECT_EQ(Copy.Filters()->Count(), 0);
  EXPECT_TRUE(Copy.Empty());
}
