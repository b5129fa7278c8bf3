// The filter base: regions from untrusted values, row tables, the filter list, the
// class registry, the editor protocol and the property tables; and a randomized
// chain of filters (run under the sanitizers in the sanitizer build).
#include "canvas/Filter.h"
#include "canvas/FilterConvolve.h"
#include "canvas/FilterGeometry.h"
#include "canvas/FilterPoint.h"
#include "canvas/Registration.h"
#include "core/ClassRegistry.h"
#include "core/Exceptions.h"
#include "core/Random.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Extreme int values used as hostile region settings.
constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

// Registration runs once per suite, before any test here, so that FilterClasses and the class
// registry are filled.
class FilterBase : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterCanvasClasses(); }
};

// The rectangle of pixels an invert filter changed.
TRect ChangedArea(const QImage& Before, const QImage& After) {
  // Starts as an empty sentinel with Left and Top at IntMax and Right and Bottom at -1. If no
  // pixel differs, it is returned unchanged and compares equal to None. Each differing pixel
  // widens the inclusive bounds.
  TRect R{IntMax, IntMax, -1, -1};
  for (int y = 0; y < Before.height(); ++y)
    for (int x = 0; x < Before.width(); ++x)
      if (Before.pixel(x, y) != After.pixel(x, y))
        R = TRect{std::min(R.Left, x), std::min(R.Top, y), std::max(R.Right, x),
                  std::max(R.Bottom, y)};
  return R;
}

} // namespace

// An invert filter shows exactly which pixels a region allows to change, so the changed area must
// equal the clipped region.
TEST_F(FilterBase, RegionsAreClippedToTheBitmap) {
  struct Case {
    int Left, Top, Width, Height;
    TRect Expected; // inclusive; Right -1 when nothing changes
  };
  // The value ChangedArea returns when nothing changed.
  const TRect None{IntMax, IntMax, -1, -1};
  // A 6 by 4 picture. Right = min(5, Left + Width) when Width is set, else the right edge.
  const Case Cases[] = {
      {0, 0, 0, 0, {0, 0, 5, 3}},
      {2, 1, 0, 0, {2, 1, 5, 3}},   // Width 0: up to the right edge
      {1, 1, 2, 1, {1, 1, 3, 2}},   // Left + Width is the last column
      {-5, -5, 0, 0, {0, 0, 5, 3}}, // negative origins start at the edge
      {-5, 0, 3, 0, None},          // ends left of the picture
      {6, 0, 0, 0, None},           // starts right of it
      {2, 2, IntMax, IntMax, {2, 2, 5, 3}},
      {IntMax, IntMax, IntMax, IntMax, None},
      {IntMax, 0, 0, 0, None},
      {IntMin, IntMin, IntMin, IntMin, None},
      {IntMin, IntMin, 0, 0, {0, 0, 5, 3}},
      {IntMin, IntMin, IntMax, IntMax, None}, // ends at -1
      {3, 1, -2, 0, {3, 1, 1, 3}},            // a negative width ends before it starts: nothing
  };
  // Each case runs on both pixel paths and always starts from a new numbered 6 by 4 picture.
  for (const Case& C : Cases) {
    for (bool RGBA : {false, true}) {
      const QImage Before = Numbered(6, 4);
      QImage After = Before;
      TInvertFilter Invert;
      Invert.RGBA = RGBA;
      // The region is set field by field, so the filter has to clip whatever combination it is
      // given.
      Invert.Region()->SetLeft(C.Left);
      Invert.Region()->SetTop(C.Top);
      Invert.Region()->SetWidth(C.Width);
      Invert.Region()->SetHeight(C.Height);
      Invert.Apply(After);
      // Any expected rectangle whose Right lies left of its Left stands for "no change". For
      // example, the negative-width case {3,1,1,3} is compared against None.
      const TRect Expected = C.Expected.Right < C.Expected.Left ? None : C.Expected;
      EXPECT_EQ(ChangedArea(Before, After), Expected)
          << C.Left << " " << C.Top << " " << C.Width << " " << C.Height;
    }
  }
}

// Each registered filter is run against every hostile region on both paths. The test only checks
// that the picture survives and that the run finishes.
TEST_F(FilterBase, EveryFilterSurvivesHostileRegions) {
  const int Regions[][4] = {{-5, -5, 0, 0},
                            {IntMax, IntMax, IntMax, IntMax},
                            {IntMin, IntMin, IntMin, IntMin},
                            {2, 2, IntMax, IntMax},
                            {IntMin, 0, IntMax, 1},
                            {3, 1, -7, -7},
                            {5, 3, 0, 0},
                            {0, 0, 1, 1}};
  for (const TClassInfo* Class : FilterClasses())
    for (const auto& R : Regions)
      for (bool RGBA : {false, true}) {
        QImage Image = Numbered(6, 4);
        auto Filter = NewFilter(*Class);
        Filter->RGBA = RGBA;
        Filter->Region()->SetLeft(R[0]);
        Filter->Region()->SetTop(R[1]);
        Filter->Region()->SetWidth(R[2]);
        Filter->Region()->SetHeight(R[3]);
        Filter->Apply(Image);
        EXPECT_FALSE(Image.isNull()) << Class->Name.toStdString();
        // Rectangles given directly are clipped as well.
        Filter->Apply(Image, TRect{R[0], R[1], R[2], R[3]});
        EXPECT_FALSE(Image.isNull()) << Class->Name.toStdString();
      }
  QImage Empty;
  for (const TClassInfo* Class : FilterClasses()) {
    // A null image is given to each filter class, and it must still be null afterwards.
    ApplyFilter(*Class, Empty); // a picture without pixels stays without
    EXPECT_TRUE(Empty.isNull()) << Class->Name.toStdString();
  }
}

// Rows are 16 bytes wide but hold only 9 bytes of pixels. The 7 padding bytes per row are filled
// with 0xAB and must come through untouched.
TEST_F(FilterBase, RowsAreReachedThroughTheStride) {
  // 3 pixels of 3 bytes in rows of 16 bytes: the padding must stay untouched.
  std::vector<uchar> Memory(16 * 3, 0xAB);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 9; ++i)
      Memory[std::size_t(y * 16 + i)] = uchar(y * 10 + i);
  // QImage uses Memory directly without copying it, so Memory has to outlive Image.
  QImage Image(Memory.data(), 3, 3, 16, QImage::Format_BGR888);
  TInvertFilter Invert;
  Invert.Apply(Image);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 16; ++i) {
      // Pixel bytes were set to y*10+i. Invert turns each into 255 minus that value, and padding
      // bytes stay 0xAB.
      const uchar Original = i < 9 ? uchar(y * 10 + i) : 0xAB;
      const uchar Expected = i < 9 ? uchar(255 - Original) : 0xAB;
      EXPECT_EQ(Image.constScanLine(y)[i], Expected) << y << " " << i;
    }

  // The expected (104,100,107) means the last pixel was (4,0,7) before brightness +100 in absolute
  // units was added to each channel.
  QImage Single = Numbered(5, 1); // one row: no second row to measure the stride from
  TBrightnessFilter Brightness;
  Brightness.SetPercent(false);
  Brightness.SetAmount(100);
  Brightness.Apply(Single);
  EXPECT_EQ(ColorsOf(Single)[4], RGBColor(104, 100, 107));
}

// With ReuseLines set, the filter keeps its row table between calls. The second picture has
// another size, and pixel 15 (row 1, column 7) lies outside the first picture.
TEST_F(FilterBase, ReusedRowTablesFollowTheBitmap) {
  TInvertFilter Invert;
  Invert.ReuseLines = true;
  QImage First = Numbered(4, 3);
  Invert.Apply(First);
  QImage Second = Numbered(8, 2); // another bitmap: the kept table must not be used
  Invert.Apply(Second);
  // The result must be the inverse of the second picture's own pixel, (7,1,7).
  EXPECT_EQ(ColorsOf(Second)[15], RGBColor(255 - 7, 255 - 1, 255 - 7));
}

// The order of this list is the order FilterClasses must report. Each name is paired with the
// Description of a new instance.
TEST_F(FilterBase, RegistryListsTheFiltersInOrderWithDescriptions) {
  const std::pair<const char*, const char*> Expected[] = {
      {"TInvertFilter", "Invert"},
      {"TGrayScaleFilter", "Gray scale"},
      {"TMosaicFilter", "Mosaic"},
      {"TFlipFilter", "Flip"},
      {"TReverseFilter", "Reverse"},
      {"TBrightnessFilter", "Brightness"},
      {"TContrastFilter", "Contrast"},
      {"TColorFilter", "Color"},
      {"THueLumSatFilter", "Hue,Lum,Sat"},
      {"TBlurFilter", "Blur"},
      {"TSharpenFilter", "Sharpen"},
      {"TGammaCorrectionFilter", "Gamma correction"},
      {"TEmbossFilter", "Emboss"},
      {"TSoftenFilter", "Antialias"},
      {"TCropFilter", "Crop"},
      {"TResizeFilter", "Resize"},
      {"TRotateFilter", "Rotate"},
      {"TMirrorFilter", "Mirror"},
      {"TTileFilter", "Tile"},
      {"TBevelFilter", "Bevel"},
      {"TZoomFilter", "Zoom"},
  };
  // Registering a second time must not change the count checked next.
  RegisterFilterClasses(); // a second registration lists nothing twice
  ASSERT_EQ(FilterClasses().size(), std::size(Expected));
  for (std::size_t i = 0; i < std::size(Expected); ++i) {
    const TClassInfo& Class = *FilterClasses()[i];
    EXPECT_EQ(Class.Name, QLatin1String(Expected[i].first));
    EXPECT_EQ(NewFilter(Class)->Description(), QLatin1String(Expected[i].second));
    // Chart files create filters by class name.
    const auto Made = TClassRegistry::Instance().Create(QLatin1String(Expected[i].first));
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->ClassName(), QLatin1String(Expected[i].first));
  }
  // The base filter has no description of its own, so it gives its class name.
  EXPECT_EQ(TKelFilter().Description(), QStringLiteral("TKelFilter"));
}

// A name counts as a filter class only if it is registered, concrete and a filter. The lookup
// ignores case.
TEST_F(FilterBase, OnlyConcreteFilterClassesAreFilterClasses) {
  struct Case {
    const char* Name;
    bool Filter;
  };
  const Case Cases[] = {
      {"tblurfilter", true},    // any case
      {"TAmountFilter", false}, // abstract
      {"TKelFilter", false},    // abstract
      {"TChartPen", false},     // registered, but no filter
      {"TNoSuchFilter", false}, // unknown
  };
  // Count 2 means only the blur filter was added, once by name and once through its class info.
  TFilterItems Items;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FindFilterClass(QLatin1String(C.Name)) != nullptr, C.Filter);
    EXPECT_EQ(Items.Add(QLatin1String(C.Name)) != nullptr, C.Filter);
    if (const TClassInfo* Class = TClassRegistry::Instance().Find(QLatin1String(C.Name)))
      EXPECT_EQ(Items.Add(*Class) != nullptr, C.Filter) << "added by class";
  }
  EXPECT_EQ(Items.Count(), 2);
  // An added item points back to the list that owns it.
  EXPECT_EQ(Items.Items(0)->Collection(), &Items);
}

// A copy that changes the rectangle sends OnChange once. Copying equal values sends nothing.
// Assigning from something that is not a region throws EPropertyError.
TEST_F(FilterBase, ARegionCopySendsOneNotice) {
  TFilterRegion Source, Target;
  Source.SetRectangle(TRect{1, 2, 11, 22});
  int Notices = 0;
  Target.OnChange = [&] { ++Notices; };
  Target.Assign(Source);
  EXPECT_EQ(Notices, 1);
  EXPECT_EQ(Target.Rectangle(), (TRect{1, 2, 11, 22}));
  Target.Assign(Source);
  EXPECT_EQ(Notices, 1) << "nothing changed, nothing said";
  EXPECT_THROW(Target.Assign(TBlurFilter()), EPropertyError);
}

// Adding filters and changing their settings set the list's changed flag. ApplyTo runs only
// enabled filters, in the order they were added.
TEST_F(FilterBase, FilterListAppliesEnabledFiltersInOrderAndReportsChanges) {
  TFilterItems Items;
  int Notices = 0;
  Items.OnChange = [&](TCollection&) { ++Notices; };
  auto* Color = Items.Add<TColorFilter>();
  Color->SetRed(10);
  auto* Invert = Items.Add<TInvertFilter>();
  auto* Rotate = Items.Add<TRotateFilter>();
  Rotate->SetAngle(90);
  Rotate->SetEnabled(false);
  EXPECT_TRUE(Items.ChangedFlag());
  // The flag is cleared here so the later check shows that ApplyTo itself does not set it.
  Items.ClearChangedFlag();

  QImage Image = Numbered(3, 2);
  Items.ApplyTo(Image);
  EXPECT_EQ(Image.size(), QSize(3, 2)); // the disabled rotation did not run
  // Pixel 5 was (2,1,7). The colour filter adds 10 to red, giving (12,1,7), and then invert
  // subtracts each channel from 255.
  EXPECT_EQ(ColorsOf(Image)[5], RGBColor(255 - 12, 255 - 1, 255 - 7)); // add, then invert
  EXPECT_FALSE(Items.ChangedFlag());

  Invert->SetEnabled(false);
  // Disabling a filter counts as a change to the list.
  EXPECT_TRUE(Items.ChangedFlag());

  TFilterItems Copy;
  int CopyNotices = 0;
  Copy.OnChange = [&](TCollection&) { ++CopyNotices; };
  // The bevel added here is replaced by Assign. The counter is reset afterwards, so only the
  // Assign notice is counted.
  Copy.Add<TBevelFilter>();
  CopyNotices = 0;
  Copy.Assign(Items);
  EXPECT_EQ(CopyNotices, 1);
  // Three items confirm that the bevel is gone and that the disabled flag and settings were copied
  // across.
  ASSERT_EQ(Copy.Count(), 3);
  EXPECT_EQ(static_cast<TColorFilter*>(Copy.Items(0))->Red(), 10);
  EXPECT_FALSE(Copy.Items(1)->Enabled());
  EXPECT_EQ(static_cast<TRotateFilter*>(Copy.Items(2))->Angle(), 90);
  EXPECT_GT(Notices, 0);
}

// For every filter class, checks that a new filter writes no default values, that each changed
// property is marked for writing, and that Assign copies every plain property and the region.
TEST_F(FilterBase, PropertyTablesRoundTripThroughAssign) {
  std::mt19937 Random(42);
  for (const TClassInfo* Class : FilterClasses()) {
    const auto Fresh = NewFilter(*Class);
    const auto Source = NewFilter(*Class);
    // A fresh filter stores nothing but what differs from its own defaults.
    for (const TPropInfo* Prop : Fresh->ClassInfo().Properties())
      if (Prop->Kind != TPropKind::Object)
        EXPECT_FALSE(Prop->ShouldWrite(*Fresh))
            << Class->Name.toStdString() << "." << Prop->Name.toStdString();
    // A new filter has no region object.
    EXPECT_EQ(Fresh->ExistingRegion(), nullptr);
    for (const TPropInfo* Prop : Source->ClassInfo().Properties()) {
      switch (Prop->Kind) {
      case TPropKind::Integer:
      case TPropKind::Color:
        // Integer and colour properties get a random value from 1 to 400, booleans are flipped,
        // enumerations take their last name and floats take 12.5.
        Prop->SetValue(*Source, std::int64_t(std::uniform_int_distribution<int>(1, 400)(Random)));
        break;
      case TPropKind::Boolean:
        Prop->SetValue(*Source, !std::get<bool>(Prop->GetValue(*Source)));
        break;
      case TPropKind::Enumeration:
        Prop->SetValue(*Source, std::int64_t(Prop->Enum->Names.size() - 1));
        break;
      case TPropKind::Float:
        Prop->SetValue(*Source, 12.5);
        break;
      default:
        break;
      }
      if (Prop->Kind != TPropKind::Object)
        EXPECT_TRUE(Prop->ShouldWrite(*Source))
            << Class->Name.toStdString() << "." << Prop->Name.toStdString();
    }
    // The region is set last, after the property loop, so Assign must carry the region object
    // along as well.
    Source->Region()->SetRectangle(TRect{1, 2, 4, 6});
    const auto Copy = NewFilter(*Class);
    Copy->Assign(*Source);
    for (const TPropInfo* Prop : Source->ClassInfo().Properties())
      if (Prop->Kind != TPropKind::Object)
        EXPECT_EQ(Prop->GetValue(*Copy), Prop->GetValue(*Source)) << Prop->Name.toStdString();
    ASSERT_NE(Copy->ExistingRegion(), nullptr);
    EXPECT_EQ(Copy->ExistingRegion()->Rectangle(), (TRect{1, 2, 4, 6}));
    // Assigning from a filter without a region removes the copy's region.
    Copy->Assign(*Fresh); // a source without region removes the copy's
    EXPECT_EQ(Copy->ExistingRegion(), nullptr);
  }
  // Amount defaults differ per class.
  EXPECT_EQ(TMosaicFilter().Amount(), 8);
  EXPECT_EQ(TGammaCorrectionFilter().Amount(), 70);
  EXPECT_EQ(TBrightnessFilter().Amount(), 5);
  TMosaicFilter Mosaic;
  Mosaic.SetAmount(5);
  // Mosaic's default amount is 8, so 5 differs from it and has to be written.
  EXPECT_TRUE(Mosaic.ClassInfo().FindProperty(QStringLiteral("Amount"))->ShouldWrite(Mosaic));
}

namespace {

// Records what a filter asks the editor for.
class TRecordingCreator : public IFormCreator {
public:
  // Each editor request is recorded as one readable line, in the order it was made.
  QStringList Log;
  // Holds the click handler of the most recently added check box, so a test can simulate a click
  // on it.
  std::function<void(bool)> LastClick;
  void AddScroll(const QString& Name, int Min, int Max) override {
    Log << QStringLiteral("scroll %1 %2..%3").arg(Name).arg(Min).arg(Max);
  }
  void SetScrollRange(const QString& Name, int Min, int Max) override {
    Log << QStringLiteral("range %1 %2..%3").arg(Name).arg(Min).arg(Max);
  }
  void AddInteger(const QString& Name, const QString& Caption, int Max, int Min) override {
    // Arrives as Max, Min but is logged as Min..Max.
    Log << QStringLiteral("integer %1 '%2' %3..%4").arg(Name, Caption).arg(Min).arg(Max);
  }
  void AddCheckBox(const QString& Name, const QString& Caption,
                   std::function<void(bool)> OnClick) override {
    Log << QStringLiteral("check %1 '%2'").arg(Name, Caption);
    LastClick = std::move(OnClick);
  }
  void AddCombo(const QString& Name) override { Log << QStringLiteral("combo %1").arg(Name); }
  void AddColor(const QString& Name, const QString& Caption) override {
    Log << QStringLiteral("color %1 '%2'").arg(Name, Caption);
  }
};

} // namespace

// Each filter must ask the editor for exactly the listed controls. A filter with nothing to edit
// must ask for none.
TEST_F(FilterBase, FiltersDescribeTheirEditors) {
  struct Case {
    std::unique_ptr<TKelFilter> Filter;
    QStringList Expected;
  };
  std::vector<Case> Cases;
  Cases.push_back({std::make_unique<TBrightnessFilter>(),
                   {"scroll Amount -100..100", "check Percent 'Percent'"}});
  Cases.push_back(
      {std::make_unique<TMosaicFilter>(), {"scroll Amount 0..100", "check Percent 'Percent'"}});
  Cases.push_back(
      {std::make_unique<TRotateFilter>(),
       {"scroll Angle 0..360", "color BackColor 'BackColor'", "check AutoSize 'Autosize'"}});
  Cases.push_back({std::make_unique<TTileFilter>(),
                   {"integer NumCols 'Columns' 1..1000", "integer NumRows 'Rows' 1..1000"}});
  Cases.push_back(
      {std::make_unique<TCropFilter>(),
       {"integer Width 'Width' 0..10000", "integer Height 'Height' 0..10000",
        "integer Left 'Left' 0..10000", "integer Top 'Top' 0..10000", "check Smooth 'Smooth'"}});
  Cases.push_back({std::make_unique<TBlurFilter>(), {"scroll Steps 1..20", "scroll Amount 0..50"}});
  Cases.push_back({std::make_unique<TInvertFilter>(), {}});
  for (Case& C : Cases) {
    TRecordingCreator Creator;
    int Changes = 0;
    // The callback must run once for each later change to the filter, not when the editor is
    // built.
    C.Filter->CreateEditor(Creator, [&] { ++Changes; });
    EXPECT_EQ(Creator.Log, C.Expected) << C.Filter->ClassName().toStdString();
    // Disabling the filter is a change, so the callback must run exactly once.
    C.Filter->SetEnabled(false); // the editor hears about changes
    EXPECT_EQ(Changes, 1);
  }

  TRecordingCreator Creator;
  TContrastFilter Contrast;
  // No change callback is given here. Only the logged range request is checked.
  Contrast.CreateEditor(Creator, {});
  // The Percent check box is contrast's last check box, so LastClick belongs to it. Clearing it
  // asks for the absolute range of -255..255.
  Creator.LastClick(false); // unticking Percent widens the range to absolute values
  EXPECT_EQ(Creator.Log.last(), QStringLiteral("range Amount -255..255"));
}

TEST_F(FilterBase, RandomChainsOnRandomPictures) {
  // Deterministic: each round builds a chain of up to four filters with random, often
  // hostile, settings and applies it to a small random picture.
  std::mt19937 Random(20261212);
  // Both bounds are included.
  auto Pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Random); };
  // Fourteen values, picked by indices 0..13.
  const std::int64_t Extremes[] = {0,   1,    -1,  2,    7,      100,    255,
                                   256, -255, 360, 1000, IntMax, IntMin, 10000};
  const double Floats[] = {0,
                           0.5,
                           -0.5,
                           45,
                           89.9999,
                           90,
                           180,
                           270,
                           359.9,
                           -720,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  // The pixel budget is lowered to 65536 and set back at the end, so later tests see the original
  // value.
  const std::int64_t SavedBudget = MaxFilterPixels();
  SetMaxFilterPixels(1 << 16);
  const QImage::Format Formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                    QImage::Format_RGB888, QImage::Format_Indexed8,
                                    QImage::Format_Mono};
  // Each round paints a picture of 1 to 24 pixels on each side with random RGBA values and
  // converts it to one of five formats, including indexed and one-bit formats.
  for (int Round = 0; Round < 1500; ++Round) {
    QImage Image(Pick(1, 24), Pick(1, 24), QImage::Format_ARGB32);
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x)
        Image.setPixel(x, y, qRgba(Pick(0, 255), Pick(0, 255), Pick(0, 255), Pick(0, 255)));
    Image = Image.convertToFormat(Formats[Pick(0, 4)]);
    TFilterItems Chain;
    for (int n = Pick(1, 4); n > 0; --n) {
      TKelFilter* Filter =
          Chain.Add(*FilterClasses()[std::size_t(Pick(0, int(FilterClasses().size()) - 1))]);
      Filter->RGBA = Pick(0, 1);
      for (const TPropInfo* Prop : Filter->ClassInfo().Properties()) {
        // About one property in three keeps its default value.
        if (Pick(0, 2) == 0) continue;
        switch (Prop->Kind) {
        case TPropKind::Integer:
          Prop->SetValue(*Filter, Pick(0, 1) ? Extremes[Pick(0, 13)] : std::int64_t(Pick(-20, 20)));
          break;
        case TPropKind::Color:
          // Either clNone or a random colour.
          Prop->SetValue(*Filter, std::int64_t(Pick(0, 1) ? clNone : Pick(0, 0xFFFFFF)));
          break;
        case TPropKind::Boolean:
          Prop->SetValue(*Filter, bool(Pick(0, 1)));
          break;
        case TPropKind::Enumeration:
          Prop->SetValue(*Filter, std::int64_t(Pick(0, int(Prop->Enum->Names.size()) - 1)));
          break;
        case TPropKind::Float:
          Prop->SetValue(*Filter, Floats[Pick(0, 13)]);
          break;
        // The region is the object property. Its four fields are set through its own property
        // table with extreme or small values.
        case TPropKind::Object:
          for (const char* Name : {"Left", "Top", "Width", "Height"})
            Filter->Region()
                ->ClassInfo()
                .FindProperty(QLatin1String(Name))
                ->SetValue(*Filter->Region(),
                           Pick(0, 1) ? Extremes[Pick(0, 13)] : std::int64_t(Pick(-3, 12)));
          break;
        default:
          break;
        }
      }
    }
    Chain.ApplyTo(Image);
    ASSERT_FALSE(Image.isNull()) << Round;
    // Whatever the chain does, for example repeated resizing or tiling, the result must stay
    // within the lowered budget.
    ASSERT_LE(std::int64_t(Image.width()) * Image.height(), std::int64_t(1) << 16) << Round;
  }
  SetMaxFilterPixels(SavedBudget);
}
