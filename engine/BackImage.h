// The picture behind a panel or inside a shape: stretched, tiled, centred or
// placed at an offset.
#pragma once

#include "canvas/Picture.h"
#include "core/Types.h"

namespace plotiva {

class TCustomKelPanelExtended;

enum class TKelBackImageMode { pbmStretch, pbmTile, pbmCenter, pbmCustom };
extern const TEnumInfo KelBackImageModeInfo;

class TBackImage : public TKelPicture {
  KEL_CLASS_INFO()
public:
  explicit TBackImage(std::function<void(TPicture&)> AOnChange = {})
      : TKelPicture(std::move(AOnChange)) {}

  // For the panel's image: draw it inside the back wall instead of over the whole panel.
  bool Inside() const { return FInside; }
  void SetInside(bool Value) { Change(FInside, Value); }
  // Offsets of the custom mode.
  int Left() const { return FLeft; }
  void SetLeft(int Value) { Change(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { Change(FTop, Value); }
  TKelBackImageMode Mode() const { return FMode; }
  void SetMode(TKelBackImageMode Value) { Change(FMode, Value); }

  // Draws the filtered picture over Rect at depth Z.
  void Draw(TCustomKelPanelExtended& Panel, const TRect& Rect, int Z);

private:
  template <class T> void Change(T& Field, T Value) {
    SetIfChanged(Field, Value, [this] { Repaint(); });
  }
  void DrawStretched(TCustomKelPanelExtended& Panel, const QImage& Graphic, const TRect& Rect,
                     int Z);
  void DrawTiled(TCustomKelPanelExtended& Panel, const QImage& Graphic, const TRect& Rect, int Z);

  bool FInside = false;
  int FLeft = 0;
  int FTop = 0;
  TKelBackImageMode FMode = TKelBackImageMode::pbmStretch;
};

} // namespace plotiva
