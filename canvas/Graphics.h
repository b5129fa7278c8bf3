// The graphics objects a drawing surface works with: pen, brush and font. They
// hold plain device state and tell their owner about every change; the chart's
// attribute classes derive from them.
#pragma once

#include "core/Component.h"
#include "core/Types.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace plotiva {

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum class TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum class TFontPitch { fpDefault, fpVariable, fpFixed };

// Members of a font style set (bit i = member i).
enum TFontStyle : std::uint32_t { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = std::uint32_t;

extern const TEnumInfo PenStyleInfo;
extern const TEnumInfo PenModeInfo;
extern const TEnumInfo BrushStyleInfo;
extern const TEnumInfo FontPitchInfo;
extern const TEnumInfo FontStyleInfo;

// Base of pen, brush and font: OnChange is called after every real change.
class TGraphicsObject : public TChangeNotifier {
  KEL_CLASS_INFO()
public:
  std::function<void(TGraphicsObject&)> OnChange;

protected:
  void SendChange() override;
};

class TPen : public TGraphicsObject {
  KEL_CLASS_INFO()
public:
  TPen() = default;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetField(FColor, Value); }
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value) { SetField(FMode, Value); }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value) { SetField(FStyle, Value); }
  int Width() const { return FWidth; }
  // Widths below 1 are stored as 1 (as a device does).
  void SetWidth(int Value) { SetField(FWidth, Value < 1 ? 1 : Value); }

  // Defaults deciding which properties are stored; derived pens change them.
  TColor DefaultColor() const { return FDefaultColor; }
  TPenStyle DefaultStyle() const { return FDefaultStyle; }
  int DefaultWidth() const { return FDefaultWidth; }

protected:
  // Sets a value together with its storing default (for pens with other defaults).
  void InitColor(TColor Value) { FColor = FDefaultColor = Value; }
  void InitStyle(TPenStyle Value) { FStyle = FDefaultStyle = Value; }
  void InitWidth(int Value) { FWidth = FDefaultWidth = Value; }

private:
  TColor FColor = clBlack;
  TPenMode FMode = TPenMode::pmCopy;
  TPenStyle FStyle = TPenStyle::psSolid;
  int FWidth = 1;
  TColor FDefaultColor = clBlack;
  TPenStyle FDefaultStyle = TPenStyle::psSolid;
  int FDefaultWidth = 1;
};

class TBrush : public TGraphicsObject {
  KEL_CLASS_INFO()
public:
  TBrush() = default;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetField(FColor, Value); }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value) { SetField(FStyle, Value); }
  // An optional pattern image that replaces the style when set.
  const QImage& Bitmap() const { return FBitmap; }
  void SetBitmap(const QImage& Value);

  TColor DefaultColor() const { return FDefaultColor; }
  TBrushStyle DefaultStyle() const { return FDefaultStyle; }

protected:
  void InitColor(TColor Value) { FColor = FDefaultColor = Value; }
  void InitStyle(TBrushStyle Value) { FStyle = FDefaultStyle = Value; }
  // The pattern image is no published property; copies take it too.
  void AssignProperties(const TPersistent& Source) override;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
  QImage FBitmap;
  TColor FDefaultColor = clWhite;
  TBrushStyle FDefaultStyle = TBrushStyle::bsSolid;
};

// A font described the device way: Height in pixels (negative = character height
// without internal leading), Size in points at PixelsPerInch.
class TFont : public TGraphicsObject {
  KEL_CLASS_INFO()
public:
  static constexpr int PixelsPerInch = 96;
  static const QString DefaultName; // "Arial"
  static constexpr int DefaultSize = 8;

  TFont();

  int Charset() const { return FCharset; }
  void SetCharset(int Value) { SetField(FCharset, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetField(FColor, Value); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetField(FHeight, Value); }
  QString Name() const { return FName; }
  // An empty name keeps the current one.
  void SetName(const QString& Value);
  int Orientation() const { return FOrientation; }
  void SetOrientation(int Value) { SetField(FOrientation, Value); }
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value) { SetField(FPitch, Value); }
  int Size() const;
  void SetSize(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value) { SetField(FStyle, Value); }

  int DefaultHeight() const { return FDefaultHeight; }
  TColor DefaultColor() const { return FDefaultColor; }
  TFontStyles DefaultStyle() const { return FDefaultStyle; }

  static int SizeToHeight(int Size);
  static int HeightToSize(int Height);

protected:
  void InitColor(TColor Value) { FColor = FDefaultColor = Value; }
  void InitStyle(TFontStyles Value) { FStyle = FDefaultStyle = Value; }
  void InitSize(int Size) { FHeight = FDefaultHeight = SizeToHeight(Size); }

private:
  int FCharset = 1;
  TColor FColor = clBlack;
  int FHeight;
  QString FName;
  int FOrientation = 0;
  TFontPitch FPitch = TFontPitch::fpDefault;
  TFontStyles FStyle = 0;
  int FDefaultHeight;
  TColor FDefaultColor = clBlack;
  TFontStyles FDefaultStyle = 0;
};

} // namespace plotiva
