/*
 * Provides the shared machinery for image filters: clamped rectangle arithmetic, a process-wide
 * pixel budget for filter images, and a persistent region type. A filter base class turns its
 * region into a pixel rectangle and builds a table of row pointers over the bitmap. A collection
 * holds filters and applies the enabled ones in order, and registry helpers find concrete filter
 * classes by name. A filter's optional region and its editor callback both report setting changes
 * through SettingChanged.
 */
#include "canvas/Filter.h"

#include "core/ClassRegistry.h"
#include "core/Messages.h"

#include <algorithm>
#include <limits>

namespace plotiva {

namespace {

std::int32_t Clamp32(std::int64_t Value) {
  return std::int32_t(std::clamp<std::int64_t>(Value, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// The sum is taken in 64 bits and then clamped, so overflow saturates instead of wrapping:
// INT32_MAX + 1 gives INT32_MAX.
std::int32_t SaturatingSum(std::int32_t A, std::int32_t B) {
  return Clamp32(std::int64_t(A) + B);
}

// Last column (or row) a region reaches: Left + Size when Size is set, else the edge.
std::int32_t RegionEnd(std::int32_t Start, std::int32_t Size, int Extent) {
  // With Size set, the end is capped at the last column: Start 10, Size 20, Extent 25 gives
  // min(24, 30) = 24. With Size 0 the region reaches the edge, but never ends before Start: Start
  // 30, Extent 25 gives 30, which ClipToBitmap trims later.
  if (Size != 0) return std::min(Extent - 1, SaturatingSum(Start, Size));
  return std::max(Extent - 1, Start);
}

} // namespace

// Clamps each side to the bitmap, so a 100x50 bitmap and R{-5,10,200,60} give {0,10,99,49}. An
// empty result is always returned as {0,0,-1,-1}.
TRect ClipToBitmap(const QImage& Bitmap, const TRect& R) {
  TRect A{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, Bitmap.width() - 1),
          std::min(R.Bottom, Bitmap.height() - 1)};
  if (IsEmptyArea(A)) A = TRect{0, 0, -1, -1};
  return A;
}

namespace {
// A function-local static, shared by every filter in the process, starting at 2^27 pixels.
std::int64_t& PixelBudget() {
  static std::int64_t Budget = std::int64_t(1) << 27;
  return Budget;
}
} // namespace

std::int64_t MaxFilterPixels() {
  return PixelBudget();
}

void SetMaxFilterPixels(std::int64_t Value) {
  // Values below 1 are raised to 1.
  PixelBudget() = std::max<std::int64_t>(Value, 1);
}

bool FitsFilterBudget(std::int64_t Width, std::int64_t Height, QString& Error) {
  // The size is tested by dividing instead of multiplying, so Width*Height can never overflow.
  // Height >= 1 is checked first, which keeps the division valid. With a budget of 2^27, a width
  // of 16384 allows heights up to 8192.
  if (Width >= 1 && Height >= 1 && Width <= MaxFilterPixels() / Height) return true;
  Error = FormatMsg(TMsg::FilterImageTooLarge, {Width, Height});
  return false;
}

QImage NewFilterImage(std::int64_t Width, std::int64_t Height, QImage::Format Format,
                      QString& Error) {
  if (!FitsFilterBudget(Width, Height, Error)) return QImage();
  QImage Result(int(Width), int(Height), Format);
  // The image can still fail to allocate within the budget, and it then comes back null with the
  // same message.
  if (Result.isNull()) Error = FormatMsg(TMsg::FilterImageTooLarge, {Width, Height});
  return Result;
}

// TFilterRegion -------------------------------------------------------------------------

const TClassInfo& TFilterRegion::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TFilterRegion>("TFilterRegion", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Integer("Left", &TFilterRegion::Left, &TFilterRegion::SetLeft, 0)
          .Integer("Top", &TFilterRegion::Top, &TFilterRegion::SetTop, 0)
          .Integer("Width", &TFilterRegion::Width, &TFilterRegion::SetWidth, 0)
          .Integer("Height", &TFilterRegion::Height, &TFilterRegion::SetHeight, 0)
          .Creatable()
          .Build();
  return Info;
}

TRect TFilterRegion::Rectangle() const {
  // Right and Bottom are Left+Width and Top+Height, saturated, so a zero width gives Right ==
  // Left.
  return TRect{FLeft, FTop, SaturatingSum(FLeft, FWidth), SaturatingSum(FTop, FHeight)};
}

void TFilterRegion::SetAll(int Left, int Top, int Width, int Height) {
  // The comparison is made before assigning, so Changed fires at most once and only when a value
  // really differs.
  const bool Differs = FLeft != Left || FTop != Top || FWidth != Width || FHeight != Height;
  FLeft = Left;
  FTop = Top;
  FWidth = Width;
  FHeight = Height;
  if (Differs) Changed();
}

void TFilterRegion::SetRectangle(const TRect& R) {
  // The width and height are clamped into the int range before they are stored.
  SetAll(R.Left, R.Top, Clamp32(R.Width()), Clamp32(R.Height()));
}

// TKelFilter ------------------------------------------------------------------------------

TKelFilter::TKelFilter(TCollection* Collection) : TCollectionItem(Collection) {}

TKelFilter::~TKelFilter() = default;

const TClassInfo& TKelFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelFilter>("TKelFilter", &TCollectionItem::StaticClassInfo())
          .Boolean("Enabled", &TKelFilter::Enabled, &TKelFilter::SetEnabled, true)
          .Object<TFilterRegion>("Region", &TKelFilter::Region, &TKelFilter::SetRegion)
          .ExistsWhen(&TKelFilter::ExistingRegion, TMissingPart::Free)
          .Build();
  return Info;
}

void TKelFilter::SetEnabled(bool Value) {
  SetSetting(FEnabled, Value);
}

TFilterRegion* TKelFilter::Region() {
  // The region is created on first read. Its OnChange forwards to SettingChanged, so edits reach
  // both the owner and the editor callback.
  if (!FRegion) {
    FRegion = std::make_unique<TFilterRegion>();
    FRegion->OnChange = [this] { SettingChanged(); };
  }
  return FRegion.get();
}

void TKelFilter::SetRegion(TFilterRegion* Value) {
  if (!Value) {
    // Clearing a region that doesn't exist sends no notification. A non-null value is copied into
    // this filter's own region through Assign and is never adopted, and passing the filter's own
    // region does nothing.
    if (!FRegion) return;
    FRegion.reset();
    SettingChanged();
  } else if (Value != FRegion.get()) {
    Region()->Assign(*Value);
  }
}

void TKelFilter::SettingChanged() {
  Changed();
  // FChanged is the callback stored by CreateEditor.
  if (FChanged) FChanged();
}

void TKelFilter::Apply(QImage& Bitmap) {
  // Without a region the whole bitmap is used. A zero width or height in the region reaches the
  // bitmap edge.
  TRect R{0, 0, Bitmap.width() - 1, Bitmap.height() - 1};
  if (FRegion) {
    R.Left = FRegion->Left();
    R.Top = FRegion->Top();
    R.Right = RegionEnd(R.Left, FRegion->Width(), Bitmap.width());
    R.Bottom = RegionEnd(R.Top, FRegion->Height(), Bitmap.height());
  }
  Apply(Bitmap, R);
}

void TKelFilter::Apply(QImage& Bitmap, const TRect& R) {
  FLastError.clear();
  PrepareLines(Bitmap, R);
}

TRect TKelFilter::PrepareLines(QImage& Bitmap, const TRect& R) {
  FLastError.clear();
  if (Bitmap.isNull()) {
    Lines.clear();
    LinesRGBA.clear();
    return TRect{0, 0, -1, -1};
  }
  // The existing table is reused only if ReuseLines is set, it has one row per bitmap line, and
  // its first row still points at the bitmap's first pixel.
  const std::size_t TableRows = RGBA ? LinesRGBA.size() : Lines.size();
  const void* FirstRow = TableRows == 0 ? nullptr
                         : RGBA         ? static_cast<const void*>(LinesRGBA[0])
                                        : static_cast<const void*>(Lines[0]);
  // A kept table is only used while it still describes this bitmap's memory.
  const bool TableFits =
      ReuseLines && TableRows == std::size_t(Bitmap.height()) && FirstRow == Bitmap.constBits();
  if (!TableFits) {
    Lines.clear();
    LinesRGBA.clear();
    if (RGBA) {
      // RGBA mode keeps RGB32 and ARGB32 as they are and converts anything else to ARGB32.
      // Otherwise the rows must be BGR888. The conversion may reallocate, so the table is built
      // only after it.
      if (Bitmap.format() != QImage::Format_RGB32 && Bitmap.format() != QImage::Format_ARGB32)
        Bitmap.convertTo(QImage::Format_ARGB32);
    } else if (Bitmap.format() != QImage::Format_BGR888) {
      Bitmap.convertTo(QImage::Format_BGR888);
    }
    // Each row through the stride: rows are padded and may be in any order in memory.
    for (int y = 0; y < Bitmap.height(); ++y) {
      // Non-const scanLine detaches shared image data, so the pointers refer to this bitmap's own
      // memory.
      uchar* Row = Bitmap.scanLine(y);
      if (RGBA)
        LinesRGBA.push_back(reinterpret_cast<TRGBA*>(Row));
      else
        Lines.push_back(reinterpret_cast<TRGB*>(Row));
    }
  }
  return ClipToBitmap(Bitmap, R);
}

void TKelFilter::CreateEditor(IFormCreator& Creator, std::function<void()> AChanged) {
  FChanged = std::move(AChanged);
  // Collects the classes from the most derived one up to, but not including, TKelFilter. Inserting
  // each at the front puts base-class controls first.
  std::vector<const TClassInfo*> Chain;
  for (const TClassInfo* C = &ClassInfo(); C && C != &StaticClassInfo(); C = C->Parent)
    Chain.insert(Chain.begin(), C);
  for (const TClassInfo* C : Chain)
    for (const TEditorControl& Control : C->Editor)
      AddEditorControl(Creator, Control);
}

void TKelFilter::AddEditorControl(IFormCreator& Creator, const TEditorControl& Control) {
  const auto [Min, Max] = Control.RangeFor(*this);
  switch (Control.Kind) {
  case TEditorKind::Scroll:
    Creator.AddScroll(Control.Property, Min, Max);
    break;
  case TEditorKind::Integer:
    Creator.AddInteger(Control.Property, Control.Caption, Max, Min);
    break;
  case TEditorKind::CheckBox: {
    std::function<void(bool)> OnClick;
    // A checkbox whose Rescales names another control writes its property on click, then
    // recomputes that control's range and updates its scroll. The callback keeps references to
    // Creator and Target, so both must outlive it.
    if (const TEditorControl* Target = FindEditorControl(Control.Rescales))
      OnClick = [this, &Creator, Target, Property = Control.Property](bool Checked) {
        WritePropertyPath(*this, Property, TPropValue(Checked));
        const auto [NewMin, NewMax] = Target->RangeFor(*this);
        Creator.SetScrollRange(Target->Property, NewMin, NewMax);
      };
    Creator.AddCheckBox(Control.Property, Control.Caption, std::move(OnClick));
    break;
  }
  case TEditorKind::Combo:
    Creator.AddCombo(Control.Property);
    break;
  case TEditorKind::Color:
    Creator.AddColor(Control.Property, Control.Caption);
    break;
  }
}

const TEditorControl* TKelFilter::FindEditorControl(const QString& Property) const {
  if (Property.isEmpty()) return nullptr;
  // Searches from the most derived class through every parent, and the first match wins.
  for (const TClassInfo* C = &ClassInfo(); C; C = C->Parent)
    for (const TEditorControl& Control : C->Editor)
      if (Control.Property == Property) return &Control;
  return nullptr;
}

QString TKelFilter::Description() const {
  const QString& Text = ClassInfo().Description;
  return Text.isEmpty() ? ClassName() : Text;
}

// TFilterItems ----------------------------------------------------------------------------

TFilterItems::TFilterItems(TPersistent* Owner)
    : TCollection(Owner, TKelFilter::StaticClassInfo(),
                  [](TCollection* C) -> std::unique_ptr<TCollectionItem> {
                    return std::make_unique<TKelFilter>(C);
                  }) {}

const TClassInfo& TFilterItems::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TFilterItems>("TFilterItems", &TCollection::StaticClassInfo()).Build();
  return Info;
}

TKelFilter* TFilterItems::Add(const TClassInfo& FilterClass) {
  // Abstract classes and classes that aren't filters yield null. The factory gets this collection
  // as its owner.
  if (FilterClass.IsAbstract() || !FilterClass.InheritsFrom(TKelFilter::StaticClassInfo()))
    return nullptr;
  std::unique_ptr<TPersistent> Made = FilterClass.Factory(this);
  return static_cast<TKelFilter*>(
      AddItem(std::unique_ptr<TCollectionItem>(static_cast<TKelFilter*>(Made.release()))));
}

TKelFilter* TFilterItems::Add(const QString& ClassName) {
  const TClassInfo* Class = FindFilterClass(ClassName);
  return Class ? Add(*Class) : nullptr;
}

void TFilterItems::ApplyTo(QImage& ABitmap) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Enabled()) Items(i)->Apply(ABitmap);
}

void TFilterItems::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TFilterItems*>(&Source);
  if (!Other) {
    TCollection::Assign(Source);
    return;
  }
  if (Other == this) return;
  // FUpdating holds back collection notifications while the list is rebuilt. Each source item is
  // recreated with its own class and then copied, and a single Changed follows.
  FUpdating = true;
  Clear();
  for (int i = 0; i < Other->Count(); ++i)
    Add(Other->Items(i)->ClassInfo())->Assign(*Other->Items(i));
  FUpdating = false;
  Changed();
}

void TFilterItems::Changed() {
  // The flag is set even while notifications are held back.
  FChangedFlag = true;
  if (!FUpdating) TCollection::Changed();
}

// Registry ---------------------------------------------------------------------------------

namespace {
bool IsFilterClass(const TClassInfo& Class) {
  return !Class.IsAbstract() && Class.InheritsFrom(TKelFilter::StaticClassInfo());
}
} // namespace

std::vector<const TClassInfo*> FilterClasses() {
  std::vector<const TClassInfo*> Result;
  for (const TClassInfo* Class : TClassRegistry::Instance().Classes())
    if (IsFilterClass(*Class)) Result.push_back(Class);
  return Result;
}

const TClassInfo* FindFilterClass(const QString& Name) {
  const TClassInfo* Class = TClassRegistry::Instance().Find(Name);
  return Class && IsFilterClass(*Class) ? Class : nullptr;
}

void ApplyFilter(const TClassInfo& FilterClass, QImage& Bitmap) {
  // Any class that isn't a concrete filter is ignored. Otherwise a temporary filter with no
  // collection and default settings is applied once and then destroyed.
  if (!IsFilterClass(FilterClass)) return;
  const std::unique_ptr<TPersistent> Filter = FilterClass.Factory(nullptr);
  static_cast<TKelFilter&>(*Filter).Apply(Bitmap);
}

} // namespace plotiva
