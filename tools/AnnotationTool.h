// Text in a framed box anywhere on the chart, with an optional callout line to a
// point.
#pragma once

#include "engine/ChartElement.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"

#include <functional>
#include <memory>

namespace plotiva {

enum class TAnnotationPosition { ppLeftTop, ppLeftBottom, ppRightTop, ppRightBottom, ppCenter };
extern const TEnumInfo AnnotationPositionInfo;

// The annotation's callout: the point the line runs to. Frame and arrow hidden
// until shown.
class TAnnotationCallout : public TCallout {
  KEL_CLASS_INFO()
public:
  explicit TAnnotationCallout(std::function<void()> AOnChange = {});
  int XPosition() const { return FX; }
  void SetXPosition(int Value);
  int YPosition() const { return FY; }
  void SetYPosition(int Value);
  int ZPosition() const { return FZ; }
  void SetZPosition(int Value);

private:
  std::function<void()> FOnChange;
  int FX = 0;
  int FY = 0;
  int FZ = 0;
};

class TAnnotationTool : public TKelCustomTool {
  KEL_CLASS_INFO()
public:
  explicit TAnnotationTool(TComponent* AOwner = nullptr);
  ~TAnnotationTool() override;

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TAnnotationCallout& Callout() const { return *FCallout; }
  void SetCallout(TAnnotationCallout* Value) { FCallout->Assign(*Value); }
  bool ClipText() const { return FClipText; }
  void SetClipText(bool Value);
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }
  bool Draw3D() const { return FDraw3D; }
  void SetDraw3D(bool Value);
  TAnnotationPosition Position() const { return FPosition; }
  void SetPosition(TAnnotationPosition Value);
  TKelUnits PositionUnits() const { return FPositionUnits; }
  void SetPositionUnits(TKelUnits Value);
  TKelShape& Shape() const { return *FShape; }
  void SetShape(TKelShape* Value) { FShape->Assign(*Value); }
  QString Text() const { return FText; }
  void SetText(const QString& Value);
  TAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TAlignment Value);
  // Setting Left or Top gives the annotation a custom position.
  int Left() const { return FLeft; }
  void SetLeft(int Value);
  int Top() const { return FTop; }
  void SetTop(int Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  int Z() const { return FZ; }
  void SetZ(int Value);
  bool CustomPosition() const { return FCustomPosition; }
  bool IsPositionStored() const { return FCustomPosition; }

  // The box as the last paint laid it out.
  const TRect& Bounds() const { return FShape->ShapeBounds; }
  // Lays the box out on the chart's canvas.
  TRect CalcBounds();
  bool Clicked(int X, int Y) const;

  void ChartStageEvent(TChartToolEvent Stage) override;
  void ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift, int X,
                  int Y) override;
  QString Description() const override;
  QString LongDescription() const override;

  using TClickEvent =
      std::function<void(TAnnotationTool& Sender, TMouseButton, TShiftState, int X, int Y)>;
  std::function<void(TAnnotationTool& Sender)> OnBeforeDraw;
  std::function<void(TAnnotationTool& Sender)> OnAfterDraw;
  TClickEvent OnClick;
  TClickEvent OnDblClick;

protected:
  // The size rule: measured from the text, or Width and Height.
  virtual bool SizedByText() const { return FAutoSize || !FCustomPosition; }
  // The text the box shows.
  virtual QString ShownText() const { return FText; }
  // Other defaults of AutoSize, Width and Height for boxes that derive from this one.
  void InitBoxDefaults(bool AutoSize, int Width, int Height);

private:
  void DrawAnnotation();
  void DrawCalloutLine(TCanvas3D& C, const TRect& R);

  bool FAutoSize = true;
  std::unique_ptr<TAnnotationCallout> FCallout;
  bool FClipText = true;
  int FCursor = 0;
  bool FDraw3D = false;
  TAnnotationPosition FPosition = TAnnotationPosition::ppLeftTop;
  TKelUnits FPositionUnits = TKelUnits::muPixels;
  std::unique_ptr<TKelShape> FShape;
  QString FText;
  TAlignment FTextAlignment = TAlignment::taLeftJustify;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  int FZ = 0;
  bool FCustomPosition = false;
  bool FDefaultAutoSize = true;
  int FDefaultWidth = 0;
  int FDefaultHeight = 0;
};

} // namespace plotiva
