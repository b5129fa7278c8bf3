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

std::int32_t SaturatingSum(std::int32_t A, std::int32_t B) {
  return Clamp32(std::int64_t(A) + B);
}

// Last column (or row) a region reaches: Left + Size when Size is set, else the edge.
std::int32_t RegionEnd(std::int32_t Start, std::int32_t Size, int Extent) {
  if (Size != 0) return std::min(Extent - 1, SaturatingSum(Start, Size));
  return std::max(Extent - 1, Start);
}

} // namespace

TRect ClipToBitmap(const QImage& Bitmap, const TRect& R) {
  TRect A{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, Bitmap.width() - 1),
          std::min(R.Bottom, Bitmap.height() - 1)};
  if (IsEmptyArea(A)) A = TRect{0, 0, -1, -1};
  return A;
}

namespace {
std::int64_t& PixelBudget() {
  static std::int64_t Budget = std::int64_t(1) << 27;
  return Budget;
}
} // namespace

std::int64_t MaxFilterPixels() {
  return PixelBudget();
}

void SetMaxFilterPixels(std::int64_t Value) {
  PixelBudget() = std::max<std::int64_t>(Value, 1);
}

bool FitsFilterBudget(std::int64_t Width, std::int64_t Height, QString& Error) {
  if (Width >= 1 && Height >= 1 && Width <= MaxFilterPixels() / Height) return true;
  Error = FormatMsg(TMsg::FilterImageTooLarge, {Width, Height});
  return false;
}

QImage NewFilterImage(std::int64_t Width, std::int64_t Height, QImage::Format Format,
                      QString& Error) {
  if (!FitsFilterBudget(Width, Height, Error)) return QImage();
  QImage Result(int(Width), int(Height), Format);
  if (Result.isNull()) Error = FormatMsg(TMsg::FilterImageTooLarge, {Width, Height});
  return Result;
}

// TFilterRegion -------------------------------------------------------------------------

const TClassInfo& TFilterRegion::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TFilterRegion>("TFilterRegion", &TPersistent::StaticClassInfo())
          .Integer("Left", &TFilterRegion::Left, &TFilterRegion::SetLeft, 0)
          .Integer("Top", &TFilterRegion::Top, &TFilterRegion::SetTop, 0)
          .Integer("Width", &TFilterRegion::Width, &TFilterRegion::SetWidth, 0)
          .Integer("Height", &TFilterRegion::Height, &TFilterRegion::SetHeight, 0)
          .Creatable()
          .Build();
  return Info;
}

void TFilterRegion::SetField(int& Field, int Value) {
  SetIfChanged(Field, Value, [this] {
    if (OnChange) OnChange();
  });
}

TRect TFilterRegion::Rectangle() const {
  return TRect{FLeft, FTop, SaturatingSum(FLeft, FWidth), SaturatingSum(FTop, FHeight)};
}

void TFilterRegion::SetAll(int Left, int Top, int Width, int Height) {
  const bool Differs = FLeft != Left || FTop != Top || FWidth != Width || FHeight != Height;
  FLeft = Left;
  FTop = Top;
  FWidth = Width;
  FHeight = Height;
  if (Differs && OnChange) OnChange();
}

void TFilterRegion::SetRectangle(const TRect& R) {
  SetAll(R.Left, R.Top, Clamp32(R.Width()), Clamp32(R.Height()));
}

void TFilterRegion::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TFilterRegion*>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  SetAll(Other->FLeft, Other->FTop, Other->FWidth, Other->FHeight);
}

// TKelFilter ------------------------------------------------------------------------------

TKelFilter::TKelFilter(TCollection* Collection) : TCollectionItem(Collection) {}

TKelFilter::~TKelFilter() = default;

const TClassInfo& TKelFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TKelFilter>("TKelFilter", &TCollectionItem::StaticClassInfo())
          .Boolean("Enabled", &TKelFilter::Enabled, &TKelFilter::SetEnabled, true)
          .Object<TFilterRegion>("Region", &TKelFilter::Region, &TKelFilter::SetRegion)
          .ExistsWhen(&TKelFilter::ExistingRegion)
          .Build();
  return Info;
}

void TKelFilter::SetEnabled(bool Value) {
  SetSetting(FEnabled, Value);
}

TFilterRegion* TKelFilter::Region() {
  if (!FRegion) {
    FRegion = std::make_unique<TFilterRegion>();
    FRegion->OnChange = [this] { SettingChanged(); };
  }
  return FRegion.get();
}

void TKelFilter::SetRegion(TFilterRegion* Value) {
  if (!Value) {
    if (!FRegion) return;
    FRegion.reset();
    SettingChanged();
  } else if (Value != FRegion.get()) {
    Region()->Assign(*Value);
  }
}

void TKelFilter::SettingChanged() {
  Changed();
  if (FChanged) FChanged();
}

void TKelFilter::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TKelFilter*>(&Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (Other == this) return;
  AssignPublishedProperties(*this, *Other);
  if (!Other->FRegion) SetRegion(nullptr);
}

void TKelFilter::Apply(QImage& Bitmap) {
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
      if (Bitmap.format() != QImage::Format_RGB32 && Bitmap.format() != QImage::Format_ARGB32)
        Bitmap.convertTo(QImage::Format_ARGB32);
    } else if (Bitmap.format() != QImage::Format_BGR888) {
      Bitmap.convertTo(QImage::Format_BGR888);
    }
    // Each row through the stride: rows are padded and may be in any order in memory.
    for (int y = 0; y < Bitmap.height(); ++y) {
      uchar* Row = Bitmap.scanLine(y);
      if (RGBA)
        LinesRGBA.push_back(reinterpret_cast<TRGBA*>(Row));
      else
        Lines.push_back(reinterpret_cast<TRGB*>(Row));
    }
  }
  return ClipToBitmap(Bitmap, R);
}

void TKelFilter::CreateEditor(IFormCreator&, std::function<void()> AChanged) {
  FChanged = std::move(AChanged);
}

QString TKelFilter::Description() const {
  return ClassName();
}

void TFilterClass::ApplyTo(QImage& Bitmap) const {
  const std::unique_ptr<TKelFilter> Filter = Create(nullptr);
  Filter->Apply(Bitmap);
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

TKelFilter* TFilterItems::Add(const TFilterClass& FilterClass) {
  return static_cast<TKelFilter*>(AddItem(FilterClass.Create(this)));
}

TKelFilter* TFilterItems::Add(const QString& ClassName) {
  const TFilterClass* Class = FindFilterClass(ClassName);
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
  FUpdating = true;
  Clear();
  for (int i = 0; i < Other->Count(); ++i)
    Add(Other->Items(i)->FilterClass())->Assign(*Other->Items(i));
  FUpdating = false;
  Changed();
}

void TFilterItems::Changed() {
  FChangedFlag = true;
  if (!FUpdating) TCollection::Changed();
}

// Registry ---------------------------------------------------------------------------------

namespace {
std::vector<const TFilterClass*>& FilterClassList() {
  static std::vector<const TFilterClass*> List;
  return List;
}
} // namespace

const std::vector<const TFilterClass*>& FilterClasses() {
  return FilterClassList();
}

void RegisterFilterClass(const TFilterClass& FilterClass) {
  auto& List = FilterClassList();
  if (std::find(List.begin(), List.end(), &FilterClass) != List.end()) return;
  List.push_back(&FilterClass);
  TClassRegistry::Instance().Register(FilterClass.Info());
}

const TFilterClass* FindFilterClass(const QString& Name) {
  for (const TFilterClass* Class : FilterClassList())
    if (Class->Name().compare(Name, Qt::CaseInsensitive) == 0) return Class;
  return nullptr;
}

} // namespace plotiva
