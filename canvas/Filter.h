// Image filters: the base class with its optional region and row tables, the
// ordered filter collection, the editor protocol and the filter class registry.
#pragma once

#include "core/Component.h"
#include "core/Types.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plotiva {

class TKelFilter;
class TFilterItems;

// One pixel of a 24-bit row (blue, green, red in memory order) and of a 32-bit row.
struct TRGB {
  std::uint8_t Blue, Green, Red;
};
struct TRGBA {
  std::uint8_t Blue, Green, Red, Alpha;
};
static_assert(sizeof(TRGB) == 3 && sizeof(TRGBA) == 4);

// Limits a channel result to 0..255.
constexpr std::uint8_t ClampToByte(std::int64_t Value) {
  return std::uint8_t(Value < 0 ? 0 : (Value > 255 ? 255 : Value));
}

// Largest picture (in pixels) a filter may produce: bigger results are refused, so
// that a size read from a file cannot exhaust memory. 2^27 unless changed.
std::int64_t MaxFilterPixels();
void SetMaxFilterPixels(std::int64_t Value);

// Inclusive pixel rectangle (Right and Bottom are the last column and row) clipped to
// the bitmap; empty (Right < Left) when nothing of it lies inside.
TRect ClipToBitmap(const QImage& Bitmap, const TRect& R);
inline bool IsEmptyArea(const TRect& R) {
  return R.Right < R.Left || R.Bottom < R.Top;
}

// Whether a picture of Width by Height pixels is positive and within MaxFilterPixels;
// sets Error when not.
bool FitsFilterBudget(std::int64_t Width, std::int64_t Height, QString& Error);
// A new image of the given size and format, or a null image with Error set when the
// size does not fit the budget or the allocation fails.
QImage NewFilterImage(std::int64_t Width, std::int64_t Height, QImage::Format Format,
                      QString& Error);

// Part of a bitmap a filter works on. Width or Height 0 means up to the bitmap's edge.
class TFilterRegion : public TChangeNotifier {
  KEL_CLASS_INFO()
public:
  std::function<void()> OnChange;

  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetField(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetField(FTop, Value); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetField(FWidth, Value); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetField(FHeight, Value); }

  // (Left, Top, Left + Width, Top + Height), saturating at the integer range.
  TRect Rectangle() const;
  void SetRectangle(const TRect& R);

private:
  void SendChange() override {
    if (OnChange) OnChange();
  }
  void SetAll(int Left, int Top, int Width, int Height);
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
};

// What a filter asks the generic filter editor for. The editor turns the requests into
// controls and writes their values back to the filter's published properties.
class IFormCreator {
public:
  virtual ~IFormCreator() = default;
  virtual void AddScroll(const QString& Name, int Min, int Max) = 0;
  virtual void SetScrollRange(const QString& Name, int Min, int Max) = 0;
  virtual void AddInteger(const QString& Name, const QString& Caption, int Max, int Min) = 0;
  // OnClick runs after the user toggled the box, with its new state.
  virtual void AddCheckBox(const QString& Name, const QString& Caption,
                           std::function<void(bool)> OnClick = {}) = 0;
  virtual void AddCombo(const QString& Name) = 0;
  virtual void AddColor(const QString& Name, const QString& Caption) = 0;
};

// Put first in every filter class body (instead of KEL_CLASS_INFO).
#define KEL_FILTER_CLASS(T)                                                                        \
  KEL_CLASS_INFO()                                                                                 \
  using TKelFilter::Apply;

// Base of all filters. Apply(Bitmap) works on the whole bitmap or on the region;
// Apply(Bitmap, R) on the inclusive rectangle R, which is clipped to the bitmap.
class TKelFilter : public TCollectionItem {
  KEL_CLASS_INFO()
public:
  explicit TKelFilter(TCollection* Collection = nullptr);
  ~TKelFilter() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Created on first read; setting null frees it.
  TFilterRegion* Region();
  const TFilterRegion* ExistingRegion() const { return FRegion.get(); }
  void SetRegion(TFilterRegion* Value);
  bool AllowRegion() const { return FAllowRegion; }

  virtual void Apply(QImage& Bitmap, const TRect& R);
  void Apply(QImage& Bitmap);
  // Asks Creator for the controls the class tables list, base classes first.
  virtual void CreateEditor(IFormCreator& Creator, std::function<void()> AChanged);
  // The table's description of the class, or its name.
  virtual QString Description() const;

  // Keep the row table between calls (the caller guarantees the bitmap did not change).
  bool ReuseLines = false;
  // Work on 32-bit pixels instead of 24-bit ones.
  bool RGBA = false;
  // Why the last Apply left the bitmap unchanged although it should have changed it
  // (a result too large to allocate); empty otherwise.
  const QString& LastError() const { return FLastError; }

protected:
  // Tells the collection and the editor that a setting changed.
  void SettingChanged();
  template <class T> void SetSetting(T& Field, const T& Value) {
    SetIfChanged(Field, Value, [this] { SettingChanged(); });
  }

  // Converts the bitmap to the row format (unless ReuseLines keeps the table) and
  // returns R clipped to it; an empty rectangle when there is nothing to do.
  TRect PrepareLines(QImage& Bitmap, const TRect& R);
  // Calls Visit(pixel) for every pixel of the inclusive rectangle A, on the 24-bit
  // or the 32-bit table.
  template <class F> void ForEachPixel(const TRect& A, F&& Visit);
  void SetError(const QString& Message) { FLastError = Message; }
  void ClearError() { FLastError.clear(); }
  int PixelBytes() const { return RGBA ? 4 : 3; }
  // Address of pixel (X, Y) through the row table prepared last.
  std::uint8_t* PixelAt(int X, int Y) const {
    auto* Row = RGBA ? reinterpret_cast<std::uint8_t*>(LinesRGBA[std::size_t(Y)])
                     : reinterpret_cast<std::uint8_t*>(Lines[std::size_t(Y)]);
    return Row + std::ptrdiff_t(X) * PixelBytes();
  }

  std::vector<TRGB*> Lines;
  std::vector<TRGBA*> LinesRGBA;
  bool FAllowRegion = true;
  std::function<void()> FChanged;

private:
  void AddEditorControl(IFormCreator& Creator, const TEditorControl& Control);
  const TEditorControl* FindEditorControl(const QString& Property) const;
  bool FEnabled = true;
  std::unique_ptr<TFilterRegion> FRegion;
  QString FLastError;
};

template <class F> void TKelFilter::ForEachPixel(const TRect& A, F&& Visit) {
  if (IsEmptyArea(A)) return;
  for (int y = A.Top; y <= A.Bottom; ++y) {
    if (RGBA) {
      if (std::size_t(y) >= LinesRGBA.size()) return;
      for (TRGBA *P = LinesRGBA[y] + A.Left, *End = LinesRGBA[y] + A.Right; P <= End; ++P)
        Visit(*P);
    } else {
      if (std::size_t(y) >= Lines.size()) return;
      for (TRGB *P = Lines[y] + A.Left, *End = Lines[y] + A.Right; P <= End; ++P)
        Visit(*P);
    }
  }
}

// The ordered filters of a picture. ChangedFlag is set by every change of the list or
// of a filter and tells caches to recompute.
class TFilterItems : public TCollection {
  KEL_CLASS_INFO()
public:
  explicit TFilterItems(TPersistent* Owner = nullptr);

  TKelFilter* Items(int Index) const { return static_cast<TKelFilter*>(Item(Index)); }
  void SetItems(int Index, const TKelFilter& Value) { Items(Index)->Assign(Value); }
  // A new filter of a concrete filter class; null for any other class.
  TKelFilter* Add(const TClassInfo& FilterClass);
  template <class T> T* Add() { return static_cast<T*>(Add(T::StaticClassInfo())); }
  // By registered filter class name (ignoring case); null for an unknown name.
  TKelFilter* Add(const QString& ClassName);
  // Every enabled filter in order, each on the whole bitmap or its region.
  void ApplyTo(QImage& ABitmap) const;
  void Assign(const TPersistent& Source) override;

  bool ChangedFlag() const { return FChangedFlag; }
  void ClearChangedFlag() { FChangedFlag = false; }
  void Changed() override;

private:
  bool FChangedFlag = false;
  bool FUpdating = false;
};

// The concrete filter classes of the class registry, in the order they were
// registered, which is the order editors list them.
std::vector<const TClassInfo*> FilterClasses();
// Registers the standard filters (called at start-up).
void RegisterFilterClasses();
// A registered concrete filter class by name (ignoring case), or null.
const TClassInfo* FindFilterClass(const QString& Name);
// A filter of FilterClass with default settings, applied to the whole bitmap.
void ApplyFilter(const TClassInfo& FilterClass, QImage& Bitmap);

} // namespace plotiva
