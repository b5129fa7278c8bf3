/*
 * Lays out and paints an annotation, a text box placed on the chart with an optional callout line,
 * and routes mouse input on it. The chart's after-draw stage calls ChartStageEvent, which calls
 * DrawAnnotation, which calls CalcBounds for the box. CalcBounds sizes the box from the text or
 * from Width and Height, and places it at a preset corner, the centre, or a custom Left/Top in
 * pixels or percent. The result is stored in the shape's ShapeBounds, so Bounds() and Clicked()
 * always see the box as the last paint laid it out. TAnnotationCallout forwards each position
 * change to a callback, which the tool sets to Repaint.
 */
#include "tools/AnnotationTool.h"

#include "canvas/CanvasScopes.h"
#include "canvas/KelFont.h"
#include "core/Math.h"
#include "engine/AxisPanel.h"
#include "tools/ToolAxis.h"

#include <QStringList>
#include <algorithm>

namespace plotiva {

// The names follow the declaration order of TAnnotationPosition, so keep the two lists in step
// when adding a position.
const TEnumInfo AnnotationPositionInfo{
    "TAnnotationPosition",
    {"ppLeftTop", "ppLeftBottom", "ppRightTop", "ppRightBottom", "ppCenter"}};

// ---- callout ------------------------------------------------------------------------------

const TClassInfo& TAnnotationCallout::StaticClassInfo() {
  using T = TAnnotationCallout;
  static const TClassInfo Info =
      TClassBuilder<T>("TAnnotationCallout", &TCallout::StaticClassInfo())
          .Creatable()
          .Integer("XPosition", &T::XPosition, &T::SetXPosition, 0)
          .Integer("YPosition", &T::YPosition, &T::SetYPosition, 0)
          .Integer("ZPosition", &T::ZPosition, &T::SetZPosition, 0)
          .Build();
  return Info;
}

// The callout gets no owner. AOnChange may be empty because of the default argument, so each
// setter checks it before calling.
TAnnotationCallout::TAnnotationCallout(std::function<void()> AOnChange)
    : TCallout(nullptr), FOnChange(std::move(AOnChange)) {
  InitialVisible(false);
  Arrow().SetVisible(false);
}

void TAnnotationCallout::SetXPosition(int Value) {
  // The callback only requests a repaint of the owning tool; the stored position is read again at
  // the next DrawAnnotation.
  SetIfChanged(FX, Value, [this] {
    if (FOnChange) FOnChange();
  });
}
void TAnnotationCallout::SetYPosition(int Value) {
  SetIfChanged(FY, Value, [this] {
    if (FOnChange) FOnChange();
  });
}
void TAnnotationCallout::SetZPosition(int Value) {
  SetIfChanged(FZ, Value, [this] {
    if (FOnChange) FOnChange();
  });
}

// ---- annotation ---------------------------------------------------------------------------

const TClassInfo& TAnnotationTool::StaticClassInfo() {
  using T = TAnnotationTool;
  // AutoSize, Width and Height take their defaults from the per-instance fields that
  // InitBoxDefaults sets. Left and Top are stored only when the box has a custom position.
  static const TClassInfo Info =
      TClassBuilder<T>("TAnnotationTool", &TKelCustomTool::StaticClassInfo())
          .Creatable()
          .Boolean("AutoSize", &T::AutoSize, &T::SetAutoSize, true)
          .DefaultFrom([](const T& Self) { return Self.FDefaultAutoSize; })
          .Object<TAnnotationCallout>(
              "Callout", [](T& Self) { return &Self.Callout(); }, &T::SetCallout)
          .Boolean("ClipText", &T::ClipText, &T::SetClipText, true)
          .Integer("Cursor", &T::Cursor, &T::SetCursor, 0)
          .Identifiers(CursorIdents)
          .Boolean("Draw3D", &T::Draw3D, &T::SetDraw3D, false)
          .Enumeration("Position", &T::Position, &T::SetPosition, AnnotationPositionInfo,
                       TAnnotationPosition::ppLeftTop)
          .Enumeration("PositionUnits", &T::PositionUnits, &T::SetPositionUnits, KelUnitsInfo,
                       TKelUnits::muPixels)
          .Object<TKelShape>(
              "Shape", [](T& Self) { return &Self.Shape(); }, &T::SetShape)
          .String("Text", &T::Text, &T::SetText)
          .Enumeration("TextAlignment", &T::TextAlignment, &T::SetTextAlignment, AlignmentInfo,
                       TAlignment::taLeftJustify)
          .Integer("Left", &T::Left, &T::SetLeft, 0)
          .Stored(&T::IsPositionStored)
          .Integer("Top", &T::Top, &T::SetTop, 0)
          .Stored(&T::IsPositionStored)
          .Integer("Width", &T::Width, &T::SetWidth, 0)
          .DefaultFrom([](const T& Self) { return Self.FDefaultWidth; })
          .Integer("Height", &T::Height, &T::SetHeight, 0)
          .DefaultFrom([](const T& Self) { return Self.FDefaultHeight; })
          .Integer("Z", &T::Z, &T::SetZ, 0)
          .Event("OnAfterDraw", &T::OnAfterDraw)
          .Event("OnBeforeDraw", &T::OnBeforeDraw)
          .Event("OnClick", &T::OnClick)
          .Event("OnDblClick", &T::OnDblClick)
          .Build();
  return Info;
}

// The callout's callback captures this. It cannot outlive the tool because the tool owns it
// through FCallout.
TAnnotationTool::TAnnotationTool(TComponent* AOwner)
    : TKelCustomTool(AOwner),
      FCallout(std::make_unique<TAnnotationCallout>([this] { Repaint(); })),
      FShape(std::make_unique<TKelShape>()) {}

TAnnotationTool::~TAnnotationTool() = default;

QString TAnnotationTool::Description() const {
  return MsgText(TMsg::ToolAnnotation);
}
QString TAnnotationTool::LongDescription() const {
  return MsgText(TMsg::ToolAnnotationLong);
}

void TAnnotationTool::SetAutoSize(bool Value) {
  SetIfChanged(FAutoSize, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetClipText(bool Value) {
  SetIfChanged(FClipText, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetDraw3D(bool Value) {
  SetIfChanged(FDraw3D, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetPosition(TAnnotationPosition Value) {
  SetIfChanged(FPosition, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetPositionUnits(TKelUnits Value) {
  SetIfChanged(FPositionUnits, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetText(const QString& Value) {
  SetIfChanged(FText, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetTextAlignment(TAlignment Value) {
  SetIfChanged(FTextAlignment, Value, [this] { Repaint(); });
}
// FCustomPosition is set even when the value does not change, so setting Left to its current
// value, such as 0, still switches the box from the preset Position to custom placement. No shown
// code clears it again.
void TAnnotationTool::SetLeft(int Value) {
  FCustomPosition = true;
  SetIfChanged(FLeft, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetTop(int Value) {
  FCustomPosition = true;
  SetIfChanged(FTop, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetWidth(int Value) {
  SetIfChanged(FWidth, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetHeight(int Value) {
  SetIfChanged(FHeight, Value, [this] { Repaint(); });
}
void TAnnotationTool::SetZ(int Value) {
  SetIfChanged(FZ, Value, [this] { Repaint(); });
}

// Current and default values are set together, so a derived box starts out equal to its streamed
// defaults.
void TAnnotationTool::InitBoxDefaults(bool AutoSize, int Width, int Height) {
  FAutoSize = FDefaultAutoSize = AutoSize;
  FWidth = FDefaultWidth = Width;
  FHeight = FDefaultHeight = Height;
}

namespace {
// Split gives one entry per line, for example "a\nb" gives two lines, so an empty text still
// yields a one-line box one space wide.
QStringList TextLines(const QString& Text) {
  // An empty text still takes one line.
  return (Text.isEmpty() ? QStringLiteral(" ") : Text).split(QLatin1Char('\n'));
}

// Room between the text and the frame, so that neither the first and last letters
// nor the descenders touch it: a quarter of the line height at the sides, an eighth
// above and below.
TPoint TextPadding(int LineHeight) {
  // For example, a line height of 16 gives padding 4 across and 2 down, and a height of 6 is
  // clamped to 2 and 1.
  return TPoint{std::max(2, LineHeight / 4), std::max(1, LineHeight / 8)};
}
} // namespace

TRect TAnnotationTool::CalcBounds() {
  TCustomAxisPanel& Chart = *ParentChart();
  TCanvas3D& C = Chart.Canvas();
  FShape->SetParentChart(&Chart);
  int W = FWidth, H = FHeight;
  // SizedByText is true whenever no custom position is set, so preset placements always measure
  // the text. For example, two lines with the widest 50 px, font height 16 and a visible pen of
  // width 1 give W = 50+8+2 = 60 and H = 32+4+2 = 38.
  if (SizedByText()) {
    C.AssignFont(FShape->Font());
    const QStringList Lines = TextLines(ShownText());
    W = 0;
    for (const QString& Line : Lines)
      W = std::max(W, C.TextWidth(Line));
    H = C.FontHeight() * int(Lines.size());
    const TPoint Padding = TextPadding(C.FontHeight());
    W += 2 * Padding.X;
    H += 2 * Padding.Y;
    if (FShape->Pen().Visible()) {
      W += FShape->Pen().Width() + 1;
      H += FShape->Pen().Width() + 1;
    }
  }
  const TRect& B = Chart.ChartBounds();
  int X = 0, Y = 0;
  if (FCustomPosition) {
    // Percent is relative to the chart bounds. With Left 0, Right 400 and FLeft 25, X = 100. Pixel
    // values are taken as absolute canvas coordinates, not offsets from the bounds.
    if (FPositionUnits == TKelUnits::muPercent) {
      X = B.Left + KelRound(FLeft * (B.Right - B.Left) * 0.01);
      Y = B.Top + KelRound(FTop * (B.Bottom - B.Top) * 0.01);
    } else {
      X = FLeft;
      Y = FTop;
    }
  } else {
    // There is a 10 px margin inside the chart bounds. RightX and BottomY subtract the box size so
    // the far edge, not the origin, ends 10 px from the bound.
    const int LeftX = B.Left + 10, RightX = B.Right - W - 10;
    const int TopY = B.Top + 10, BottomY = B.Bottom - H - 10;
    switch (FPosition) {
    case TAnnotationPosition::ppLeftTop:
      X = LeftX;
      Y = TopY;
      break;
    case TAnnotationPosition::ppLeftBottom:
      X = LeftX;
      Y = BottomY;
      break;
    case TAnnotationPosition::ppRightTop:
      X = RightX;
      Y = TopY;
      break;
    case TAnnotationPosition::ppRightBottom:
      X = RightX;
      Y = BottomY;
      break;
    case TAnnotationPosition::ppCenter:
      X = (B.Left + B.Right) / 2 - W / 2;
      Y = (B.Top + B.Bottom) / 2 - H / 2;
      break;
    }
  }
  // Bounds() and Clicked() read this stored rectangle between paints.
  FShape->ShapeBounds = MakeRect(X, Y, X + W, Y + H);
  return FShape->ShapeBounds;
}

bool TAnnotationTool::Clicked(int X, int Y) const {
  const TRect& R = Bounds();
  // The width check rejects the empty rectangle held before the first paint lays the box out.
  return FShape->Visible() && R.Right > R.Left && PointInside(R, X, Y);
}

// From the side of the box that faces the callout point, shortened by the
// callout's distance.
void TAnnotationTool::DrawCalloutLine(TCanvas3D& C, const TRect& R) {
  // From starts at the box centre. Each coordinate moves to an edge only when the target lies
  // outside the box on that axis. For a box spanning X 100..200, To.X = 50 gives From.X = 100, and
  // To.X = 150 leaves 150.
  const TPoint To{FCallout->XPosition(), FCallout->YPosition()};
  TPoint From{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  if (To.X < R.Left)
    From.X = R.Left;
  else if (To.X > R.Right)
    From.X = R.Right;
  if (To.Y < R.Top)
    From.Y = R.Top;
  else if (To.Y > R.Bottom)
    From.Y = R.Bottom;
  TPoint End = To;
  const double DX = To.X - From.X, DY = To.Y - From.Y;
  const double Length = std::sqrt(DX * DX + DY * DY);
  // Keep is the fraction of the line that remains: Length 100 and Distance 20 give 0.8. A distance
  // at least as long as the line gives Keep 0, so the line collapses to From.
  if (FCallout->Distance() != 0 && Length > 0) {
    const double Keep = std::max(0.0, (Length - FCallout->Distance()) / Length);
    End = TPoint{From.X + KelRound(DX * Keep), From.Y + KelRound(DY * Keep)};
  }
  C.AssignVisiblePenColor(FCallout->Arrow(), FCallout->Arrow().Color());
  C.LineWithZ(From.X, From.Y, End.X, End.Y, FCallout->ZPosition());
}

void TAnnotationTool::DrawAnnotation() {
  TCustomAxisPanel& Chart = *ParentChart();
  TCanvas3D& C = Chart.Canvas();
  if (OnBeforeDraw) OnBeforeDraw(*this);
  const TRect R = CalcBounds();
  // When not Draw3D, the scope stays active for the line, the frame and the text, and is released
  // before OnAfterDraw runs.
  std::optional<TFrontPlaneScope> Front;
  if (!FDraw3D) Front.emplace(C);
  // The line is drawn before the frame, so the box covers its start at the edge.
  if (FCallout->Visible() || FCallout->Arrow().Visible()) DrawCalloutLine(C, R);
  if (FShape->Visible()) FShape->DrawRectRotated(Chart, R, 0, FZ);
  C.AssignFont(FShape->Font());
  C.SetBackMode(TCanvasBackMode::cbmTransparent);
  C.SetTextAlign(0);
  const QStringList Lines = TextLines(ShownText());
  const int LineHeight = C.FontHeight();
  // Half the pen width, rounded up, matches CalcBounds adding the pen width plus one across both
  // sides.
  const int Inset = FShape->Pen().Visible() ? (FShape->Pen().Width() + 1) / 2 : 0;
  const TPoint Padding = TextPadding(LineHeight);
  if (FClipText) C.ClipRectangle(R);
  for (int i = 0; i < Lines.size(); ++i) {
    const int LineWidth = C.TextWidth(Lines[i]);
    int X = R.Left + Inset + Padding.X;
    // Centred text ignores the inset and the padding and only centres within the box.
    if (FTextAlignment == TAlignment::taCenter)
      X = (R.Left + R.Right - LineWidth) / 2;
    else if (FTextAlignment == TAlignment::taRightJustify)
      X = R.Right - Inset - Padding.X - LineWidth;
    C.TextOut3D(X, R.Top + Inset + Padding.Y + i * LineHeight, FZ, Lines[i]);
  }
  if (FClipText) C.UnClipRectangle();
  Front.reset();
  if (OnAfterDraw) OnAfterDraw(*this);
}

void TAnnotationTool::ChartStageEvent(TChartToolEvent Stage) {
  if (Stage == TChartToolEvent::tsAfterDraw && ParentChart()) DrawAnnotation();
}

void TAnnotationTool::ChartMouse(TToolMouseAction Action, TMouseButton Button, TShiftState Shift,
                                 int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  // Clicks outside the box go to the chart. Single and double clicks are exclusive, and the mouse
  // is cancelled only when the matching handler exists. Hover changes the cursor only when Cursor
  // is nonzero.
  if (!Chart || !Clicked(X, Y)) return;
  if (Action == TToolMouseAction::tmDown) {
    const bool Double = (Shift & ssDouble) != 0;
    if (Double && OnDblClick) {
      Chart->SetCancelMouse(true);
      OnDblClick(*this, Button, Shift, X, Y);
    } else if (!Double && OnClick) {
      Chart->SetCancelMouse(true);
      OnClick(*this, Button, Shift, X, Y);
    }
  } else if (Action == TToolMouseAction::tmMove && FCursor != 0) {
    SetChartCursor(*Chart, FCursor);
    Chart->SetCancelMouse(true);
  }
}

} // namespace plotiva
