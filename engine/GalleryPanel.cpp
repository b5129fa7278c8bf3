/*
 * Lays out a grid of small sample charts, one for each gallery entry of a page, each listed class,
 * each search match or each sub-style of a series class, and lets the user pick one with the mouse
 * or the keys. The panel owns its TGalleryChart objects in FCharts, places them in row-major cells
 * computed from FNumCols, FNumRows and the panel size, and keeps the picked chart in FSelected,
 * which FocusFirst and SelectChart keep in step with each chart's focused look. The page builders
 * clear the old charts, build new ones through BuildChart and end with FocusFirst. Changes reach
 * the host only through the OnRepaint, OnChangeChart, OnSelectedChart, OnOpenSubGallery and
 * OnSubSelected callbacks, and ApplyGalleryChoice turns a finished choice into a series on a real
 * chart.
 */
#include "engine/GalleryPanel.h"

#include "canvas/DeviceContext.h"
#include "core/ClassRegistry.h"
#include "core/Math.h"
#include "core/Settings.h"
#include "engine/Axis.h"
#include "engine/KelFunction.h"
#include "engine/PaintGuards.h"
#include "engine/Series.h"
#include "engine/SeriesTypes.h"

#include <QtCore/qnamespace.h>
#include <algorithm>

namespace plotiva {

namespace {

constexpr TColor GalleryTitleColor = clNavy;
constexpr TColor DisabledGrey = clGray;
// View rotations used only while the panel's FocusRotation is on: the focused chart turns to 345,
// all others stay at 335.
constexpr int FocusedRotation = 345;
constexpr int UnfocusedRotation = 335;
constexpr int GalleryElevation = 350;
// The close bar above the sub-gallery's charts.
constexpr int SubGalleryBarHeight = 8;

// The class of function entries' sample series.
const TClassInfo& FunctionSampleClass() {
  // Function entries have no series class of their own, so CreateChart draws their sample with the
  // registered line series class.
  return TClassRegistry::Instance().Get(QStringLiteral("TLineSeries"));
}

// The gallery chart's fixed look.
void ApplyGalleryLook(TGalleryChart& Chart, bool FocusRotation) {
  Chart.Legend().SetVisible(false);
  for (TChartAxis* Axis : {Chart.LeftAxis(), Chart.BottomAxis()}) {
    Axis->SetLabelStyle(TAxisLabelStyle::talValue);
    Axis->Grid().SetSmallDots(true);
    Axis->Grid().SetSmallSpace(3);
  }
  Chart.Title().Font().SetColor(GalleryTitleColor);
  Chart.SetAnimatedZoom(true);
  TView3DOptions& View = Chart.View3DOptions();
  View.SetOrthogonal(false);
  View.SetZoom(90);
  View.SetPerspective(55);
  // Rotation and elevation are left at the view's own values unless FocusRotation is on; each
  // chart then starts at the unfocused rotation and SetFocused swaps it.
  if (FocusRotation) {
    View.SetRotation(UnfocusedRotation);
    View.SetElevation(GalleryElevation);
  }
  Chart.SetChart3DPercent(100);
  Chart.SetClipPoints(false);
  Chart.Frame().SetVisible(false);
  Chart.SetBevelWidth(2);
  Chart.SetBevelOuter(TPanelBevel::bvNone);
  Chart.SetColor(clWindow);
}

void SetMargins(TCustomChart& Chart, int Margin) {
  Chart.SetMarginLeft(Margin);
  Chart.SetMarginTop(Margin);
  Chart.SetMarginRight(Margin);
  Chart.SetMarginBottom(Margin);
}

int CeilDiv(int A, int B) {
  // Adding B - 1 before dividing makes the quotient round up for positive operands: 10 entries in
  // 4 columns give KelDiv(13, 4) = 3 rows.
  return KelDiv(A + B - 1, B);
}

} // namespace

// ---- TGalleryChart ----------------------------------------------------------------------

const TClassInfo& TGalleryChart::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TGalleryChart>("TGalleryChart", &TCustomChart::StaticClassInfo()).Build();
  return Info;
}

TGalleryChart::TGalleryChart(TChartGalleryPanel& Panel) : TCustomChart(&Panel), FPanel(Panel) {
  // The look is taken from the panel's FocusRotation at construction time.
  ApplyGalleryLook(*this, Panel.FocusRotation());
}

void TGalleryChart::SetDisabled(bool Value) {
  FDisabled = Value;
  // Only disabling recolours; the flag is stored either way, and SetFocused(false) keeps the grey
  // title while FDisabled is set.
  if (!Value) return;
  Title().Font().SetColor(DisabledGrey);
  LeftWall().Pen().SetColor(DisabledGrey);
  BottomWall().Pen().SetColor(DisabledGrey);
  for (TChartAxis* Axis : {LeftAxis(), BottomAxis()}) {
    Axis->Axis().SetColor(clWhite);
    Axis->Axis().SetWidth(1);
  }
}

void TGalleryChart::SetFocused(bool Value) {
  FFocused = Value;
  // The gradient background is shown only while focused; the focused title is bold, black, two
  // points larger and shadowed, with a raised bevel.
  TKelGradient& Back = *Gradient();
  Back.SetVisible(Value);
  TKelFont& Font = Title().Font();
  if (Value) {
    Back.SetDirection(TGradientDirection::gdFromTopLeft);
    Back.SetStartColor(clSilver);
    Back.SetEndColor(clWindow);
    Font.SetStyle(fsBold);
    Font.SetColor(clBlack);
    Font.SetSize(TFont::DefaultSize + 2);
    TKelShadow& Shadow = *Font.Shadow();
    Shadow.SetSize(1);
    Shadow.SetColor(clGray);
    Shadow.SetSmooth(true);
    Shadow.SetSmoothBlur(2);
    Shadow.SetVisible(true);
    SetBevelOuter(TPanelBevel::bvRaised);
  } else {
    Font.SetStyle(0);
    Font.SetColor(FDisabled ? DisabledGrey : GalleryTitleColor);
    Font.SetSize(TFont::DefaultSize);
    // Only a shadow that already exists is reset, so unfocusing never creates one.
    if (TKelShadow* Shadow = Font.ExistingShadow()) Shadow->SetSize(0);
    SetBevelOuter(TPanelBevel::bvNone);
  }
  // The gallery's 3D state is held by the first series, so it is applied again after the rotation
  // changes.
  if (FPanel.FocusRotation()) {
    View3DOptions().SetRotation(Value ? FocusedRotation : UnfocusedRotation);
    if (TChartSeries* First = SeriesList().First()) First->SetGallery3D(FPanel.View3D());
  }
  if (Value && Host()) Host()->SetFocus();
}

TPoint TGalleryChart::TriangleOrigin() const {
  int FrameWidth = Frame().Width();
  int Below = FrameWidth + Shadow().Size();
  // Smooth charts are drawn at twice the size and scaled down, so frame and shadow come out at
  // half width: frame 2, shadow 3, height 100 give (6, 95) normally and (5, 98) smooth.
  if (FSmooth) {
    FrameWidth = KelDiv(FrameWidth, 2);
    Below = KelDiv(Below, 2);
  }
  return {FrameWidth + 4, Height() - Below};
}

std::vector<TPoint> TGalleryChart::SubTriangle() const {
  const TPoint O = TriangleOrigin();
  // A downward triangle 7 pixels wide and 4 tall, 4 to 8 pixels above the origin.
  return {{O.X, O.Y - 8}, {O.X + 7, O.Y - 8}, {O.X + 3, O.Y - 4}};
}

bool TGalleryChart::InSubTriangle(int X, int Y) const {
  const TPoint O = TriangleOrigin();
  // The clickable box is 13 by 13 pixels above and right of the origin, larger than the drawn
  // triangle so near misses still count.
  return X >= O.X && X <= O.X + 12 && Y >= O.Y - 12 && Y <= O.Y;
}

void TGalleryChart::Draw(TDeviceContext* UserCanvas, const TRect& UserRect) {
  // DrawSmooth calls back into TCustomChart::Draw with FInSmoothPaint set, so the inner pass
  // neither recurses nor draws the overlay a second time.
  if (FSmooth && !FInSmoothPaint)
    DrawSmooth(UserCanvas, UserRect);
  else
    TCustomChart::Draw(UserCanvas, UserRect);
  if (UserCanvas && !FInSmoothPaint) DrawOverlay(*UserCanvas, UserRect);
}

void TGalleryChart::DrawSmooth(TDeviceContext* UserCanvas, const TRect& UserRect) {
  const int W = UserRect.Right - UserRect.Left, H = UserRect.Bottom - UserRect.Top;
  // Nothing is drawn without a canvas or into an empty rectangle.
  if (!UserCanvas || W <= 0 || H <= 0) return;
  // Text would shrink to half its size: the title steps aside for the picture.
  const bool TitleVisible = Title().Visible();
  const int TopMargin = MarginTop();
  FInSmoothPaint = true;
  Title().SetVisible(false);
  SetMarginTop(30);
  QImage Double(2 * W, 2 * H, QImage::Format_RGB888);
  // Unpainted areas of the double image stay white.
  Double.fill(Qt::white);
  {
    TDeviceContext DoubleDC(&Double);
    TCustomChart::Draw(&DoubleDC, TRect{0, 0, 2 * W, 2 * H});
    // Flushed inside the scope so the image is complete before it is scaled down into the user
    // rectangle.
    DoubleDC.Flush();
  }
  Title().SetVisible(TitleVisible);
  SetMarginTop(TopMargin);
  FInSmoothPaint = false;
  UserCanvas->Draw(UserRect.Left, UserRect.Top,
                   Double.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TGalleryChart::DrawOverlay(TDeviceContext& DC, const TRect& UserRect) {
  // The sub-gallery triangle appears only on the focused chart and only when the panel offers a
  // sub-gallery; its chart-relative points are shifted to the rectangle's origin.
  if (FFocused && FPanel.DisplaySub()) {
    std::vector<TPoint> Points = SubTriangle();
    for (TPoint& P : Points)
      P = {P.X + UserRect.Left, P.Y + UserRect.Top};
    // NotXor inverts what lies under the triangle; the mode is set back to copy afterwards so
    // later drawing on the same context is unaffected.
    DC.Pen().SetMode(TPenMode::pmNotXor);
    DC.Pen().SetColor(clBlack);
    DC.Pen().SetStyle(TPenStyle::psSolid);
    DC.Pen().SetWidth(1);
    DC.Brush().SetColor(clBlack);
    DC.Brush().SetStyle(TBrushStyle::bsSolid);
    DC.Polygon(Points);
    DC.Pen().SetMode(TPenMode::pmCopy);
  }
  // The hover edge is white on the top and left and grey on the right and bottom, a raised look;
  // disabled charts never get it.
  if (FMouseInside && !FDisabled) {
    const int L = UserRect.Left, T = UserRect.Top, R = UserRect.Right - 1, B = UserRect.Bottom - 1;
    DC.Pen().SetWidth(1);
    DC.Pen().SetStyle(TPenStyle::psSolid);
    DC.Pen().SetColor(clWhite);
    DC.MoveTo(L, B);
    DC.LineTo(L, T);
    DC.LineTo(R, T);
    DC.Pen().SetColor(clGray);
    DC.LineTo(R, B);
    DC.LineTo(L - 1, B);
  }
}

// ---- TChartGalleryPanel -------------------------------------------------------------------

const TClassInfo& TChartGalleryPanel::StaticClassInfo() {
  using P = TChartGalleryPanel;
  // Published properties with their defaults: DisplaySub true, FocusRotation true, NumCols 4,
  // NumRows 3, Smooth false, View3D true.
  static const TClassInfo Info =
      TClassBuilder<P>("TChartGalleryPanel", &TComponent::StaticClassInfo())
          .Creatable()
          .Boolean("DisplaySub", &P::DisplaySub, &P::SetDisplaySub, true)
          .Boolean("FocusRotation", &P::FocusRotation, &P::SetFocusRotation, true)
          .Integer("NumCols", &P::NumCols, &P::SetNumCols, 4)
          .Integer("NumRows", &P::NumRows, &P::SetNumRows, 3)
          .Boolean("Smooth", &P::Smooth, &P::SetSmooth, false)
          .Boolean("View3D", &P::View3D, &P::SetView3D, true)
          .Build();
  return Info;
}

TChartGalleryPanel::TChartGalleryPanel(TComponent* AOwner, ISettingsStore* Settings)
    : TComponent(AOwner), FSettings(Settings ? *Settings : SettingsStore()) {
  // Smooth starts from the stored preference; the start value is kept so the destructor writes the
  // preference only when it was changed.
  FSmooth = FSmoothAtStart = DefaultSmooth(FSettings);
}

TChartGalleryPanel::~TChartGalleryPanel() {
  if (FSmooth != FSmoothAtStart) SaveSmooth(FSettings, FSmooth);
  FSelected = nullptr;
}

bool TChartGalleryPanel::DefaultSmooth(const ISettingsStore& Store) {
  return Store.ReadBool(EditorSettingsKey, QStringLiteral("SmoothGallery"), false);
}

void TChartGalleryPanel::SaveSmooth(ISettingsStore& Store, bool Value) {
  Store.WriteBool(EditorSettingsKey, QStringLiteral("SmoothGallery"), Value);
}

// The gallery mode is stored as an integer under the editor key, 0 when absent; this file only
// reads and writes it.
int TChartGalleryPanel::DefaultMode(const ISettingsStore& Store) {
  return Store.ReadInteger(EditorSettingsKey, QStringLiteral("GalleryMode"), 0);
}

void TChartGalleryPanel::SaveMode(ISettingsStore& Store, int Value) {
  Store.WriteInteger(EditorSettingsKey, QStringLiteral("GalleryMode"), Value);
}

void TChartGalleryPanel::SetView3D(bool Value) {
  FView3D = Value;
  // Each chart's first series carries the 3D state.
  for (TGalleryChart* Chart : FCharts)
    if (TChartSeries* First = Chart->SeriesList().First()) First->SetGallery3D(Value);
  RequestRepaint();
}

void TChartGalleryPanel::SetSmooth(bool Value) {
  FSmooth = Value;
  for (TGalleryChart* Chart : FCharts)
    Chart->SetSmooth(Value);
  RequestRepaint();
}

void TChartGalleryPanel::SetPaletteIndex(int Index) {
  FPaletteIndex = Index;
  for (TGalleryChart* Chart : FCharts) {
    // Palette colours are explicit on the samples, so each series is dressed again; disabled
    // charts are dressed with false.
    TColorPalettes::ApplyPalette(*Chart, Index);
    // Samples carry explicit colours: they are dressed again in the new ones.
    if (TChartSeries* First = Chart->SeriesList().First()) First->SetGallery3D(FView3D);
    for (TChartSeries* Series : Chart->SeriesList())
      Series->DressForGallery(!Chart->Disabled());
  }
  RequestRepaint();
}

void TChartGalleryPanel::UseTheme(const TThemeHook& ApplyTheme) {
  for (TGalleryChart* Chart : FCharts) {
    ApplyTheme(*Chart);
    // Every series is dressed with true, whatever the chart's disabled state.
    for (TChartSeries* Series : Chart->SeriesList())
      Series->DressForGallery(true);
  }
  RequestRepaint();
}

void TChartGalleryPanel::RequestRepaint() {
  // Nothing is repainted unless the host has set OnRepaint.
  if (OnRepaint) OnRepaint(*this);
}

// ---- geometry -----------------------------------------------------------------------------

void TChartGalleryPanel::SetBounds(int AWidth, int AHeight) {
  // Negative sizes are clamped to 0 before the cells are recomputed.
  FWidth = std::max(0, AWidth);
  FHeight = std::max(0, AHeight);
  ResizeCharts();
}

void TChartGalleryPanel::PlaceChart(TGalleryChart& Chart, int Position) const {
  // Position counts row-major: with 4 columns, position 5 is column 1, row 1, and with an inset of
  // 2 and columns 100 wide its left edge is 102.
  const int Cols = std::max(1, FNumCols);
  const int Inset = FBevelWidth + FBorderWidth;
  const int Col = Position % Cols, Row = Position / Cols;
  // One pixel less than the cell leaves a gap between charts, and no chart is wider or taller than
  // the panel's inner size.
  const int W = std::min(FColWidth, FWidth - Inset) - 1;
  const int H = std::min(FRowHeight, FHeight - Inset) - 1;
  const int Left = Inset + Col * FColWidth, Top = Inset + Row * FRowHeight;
  // Bounds may collapse to nothing, but the chart itself is always given at least 1 by 1.
  Chart.Bounds = {Left, Top, Left + std::max(0, W), Top + std::max(0, H)};
  Chart.SetBounds(std::max(1, W), std::max(1, H));
}

void TChartGalleryPanel::ResizeCharts() {
  // Counts of 0 or less would divide by zero: one cell then.
  const int Inset = FBevelWidth + FBorderWidth;
  // Cell sizes come from the inner size, the panel minus bevel and border widths, divided by the
  // counts.
  FRowHeight = KelDiv(FHeight - Inset, std::max(1, FNumRows));
  FColWidth = KelDiv(FWidth - Inset, std::max(1, FNumCols));
  for (int i = 0; i < ChartCount(); ++i)
    PlaceChart(*FCharts[std::size_t(i)], i);
  RequestRepaint();
}

// ---- pages --------------------------------------------------------------------------------

bool TChartGalleryPanel::EntryOfKind(const TKelSeriesType& Entry) const {
  // FunctionsOnly makes pages list function entries only; otherwise only entries without a
  // function.
  return FunctionsOnly ? Entry.FunctionClass != nullptr : Entry.FunctionClass == nullptr;
}

void TChartGalleryPanel::ClearCharts() {
  FSelected = nullptr;
  // FSelected is cleared and FCharts emptied before the charts are deleted, so no list holds a
  // deleted chart.
  for (TGalleryChart* Chart : std::exchange(FCharts, {}))
    delete Chart;
}

TGalleryChart* TChartGalleryPanel::GetChart(int Index) const {
  return Index >= 0 && Index < ChartCount() ? FCharts[std::size_t(Index)] : nullptr;
}

void TChartGalleryPanel::CreateGalleryPage(const QString& PageName) {
  const TKelSeriesTypes& Types = SeriesTypeRegistry();
  std::vector<const TKelSeriesType*> Entries;
  for (int i = 0; i < Types.Count(); ++i)
    if (Types.Get(i).GalleryPage() == PageName && EntryOfKind(Types.Get(i)))
      Entries.push_back(&Types.Get(i));
  // At least 3 rows, more when the entries need them: 14 entries in 4 columns give 4 rows; set
  // before ResizeCharts so the row height reflects it.
  FNumRows = std::max(3, CeilDiv(int(Entries.size()), std::max(1, FNumCols)));
  ClearCharts();
  ResizeCharts();
  for (const TKelSeriesType* Entry : Entries)
    CreateChart(*Entry);
  FocusFirst();
}

void TChartGalleryPanel::CreateChartList(const std::vector<const TClassInfo*>& SeriesClasses) {
  ClearCharts();
  ResizeCharts();
  // Null classes and classes without a registry entry are skipped.
  for (const TClassInfo* Class : SeriesClasses)
    if (const TKelSeriesType* Entry = Class ? SeriesTypeRegistry().Find(*Class) : nullptr)
      CreateChart(*Entry);
  FocusFirst();
}

void TChartGalleryPanel::CreateSearchPage(const QString& Text) {
  // Matching is a case-insensitive substring test on the trimmed text; empty text matches every
  // description.
  const QString Wanted = Text.trimmed().toUpper();
  ClearCharts();
  ResizeCharts();
  const TKelSeriesTypes& Types = SeriesTypeRegistry();
  // At most one screen of charts is built; entries with no gallery series are left out.
  const int Room = std::max(1, FNumRows) * std::max(1, FNumCols);
  for (int i = 0; i < Types.Count() && ChartCount() < Room; ++i) {
    const TKelSeriesType& Entry = Types.Get(i);
    if (Entry.NumGallerySeries > 0 && EntryOfKind(Entry) &&
        Entry.Description().toUpper().contains(Wanted))
      CreateChart(Entry);
  }
  FocusFirst();
}

TGalleryChart* TChartGalleryPanel::CreateChart(const TKelSeriesType& Entry) {
  const TClassInfo& SeriesClass = Entry.SeriesClass ? *Entry.SeriesClass : FunctionSampleClass();
  return BuildChart(SeriesClass, Entry.FunctionClass, Entry.Description(), Entry.NumGallerySeries,
                    Entry.SubIndex);
}

TGalleryChart* TChartGalleryPanel::BuildChart(const TClassInfo& SeriesClass,
                                              const TClassInfo* FunctionClass,
                                              const QString& Description, int NumSeries,
                                              int SubIndex) {
  // The chart is appended before PlaceChart so that ChartCount() - 1 is its position; its tag
  // keeps the sub-style index of the entry.
  auto* Chart = new TGalleryChart(*this);
  FCharts.push_back(Chart);
  Chart->SetTag(SubIndex);
  TColorPalettes::ApplyPalette(*Chart, FPaletteIndex);
  Chart->SetAllowZoom(false);
  // Repaints are held back while the chart is built and turned back on at the end.
  Chart->SetAutoRepaint(false);
  // A carriage return in the description splits the title into lines.
  Chart->Title().SetText(Description.split(QChar(13)));
  Chart->SetName(MakeUniqueName(this, QStringLiteral("KelGalleryChart")));
  PlaceChart(*Chart, ChartCount() - 1);
  if (CanvasFactory) Chart->SetCanvas(CanvasFactory());

  // At least one series is made even when the entry asks for none; sub-style 0 stands for the
  // plain style and is not applied.
  for (int i = 0; i < std::max(1, NumSeries); ++i) {
    TChartSeries* Series = CreateSeriesOfClass(nullptr, Chart, SeriesClass, FunctionClass);
    if (SubIndex != 0) Series->ApplySubStyle(SubIndex);
  }
  const TChartSeries* Changing = SelectedSeries();
  // A chart is disabled only when the compatibility check is on, a series is being changed and the
  // sample's first series is not IsValidSourceOf it.
  Chart->SetDisabled(CheckCompatibility && Changing &&
                     !Chart->SeriesList().First()->IsValidSourceOf(*Changing));
  Chart->SeriesList().First()->SetGallery3D(FView3D);
  if (FunctionClass) {
    // A temporary function object is made only to dress the chart and is destroyed at the end of
    // the block; function charts skip DressForGallery.
    const std::unique_ptr<TPersistent> Function = FunctionClass->Factory(nullptr);
    static_cast<TKelFunction&>(*Function).DressGalleryChart(*Chart);
  } else {
    for (TChartSeries* Series : Chart->SeriesList())
      Series->DressForGallery(!Chart->Disabled());
  }
  // Margins are 4 pixels in 3D and 5 otherwise.
  SetMargins(*Chart, Chart->View3D() ? 4 : 5);
  Chart->SetSmooth(FSmooth);
  Chart->SetAutoRepaint(true);
  return Chart;
}

void TChartGalleryPanel::FocusFirst() {
  FSelected = nullptr;
  // The chart whose first series has the same class as the series being changed, and no function,
  // is preferred; otherwise the first enabled chart; otherwise none.
  if (const TChartSeries* Changing = SelectedSeries()) {
    const auto Same = std::find_if(FCharts.begin(), FCharts.end(), [&](TGalleryChart* Chart) {
      const TChartSeries* First = Chart->SeriesList().First();
      return First && &First->ClassInfo() == &Changing->ClassInfo() && !First->FunctionType();
    });
    if (Same != FCharts.end()) FSelected = *Same;
  }
  if (!FSelected) {
    const auto Enabled = std::find_if(FCharts.begin(), FCharts.end(),
                                      [](TGalleryChart* Chart) { return !Chart->Disabled(); });
    if (Enabled != FCharts.end()) FSelected = *Enabled;
  }
  for (TGalleryChart* Chart : FCharts)
    Chart->SetFocused(Chart == FSelected);
  // OnChangeChart fires only when a chart ends up selected.
  if (FSelected && OnChangeChart) OnChangeChart(*this);
  RequestRepaint();
}

void TChartGalleryPanel::SelectChart(TGalleryChart* Chart) {
  // Disabled charts are refused; null clears the selection.
  if (Chart && Chart->Disabled()) return;
  if (Chart == FSelected) {
    // Selecting the current chart again only restores a lost focus look, with no callback or
    // repaint.
    if (Chart && !Chart->Focused()) Chart->SetFocused(true);
    return;
  }
  if (FSelected) FSelected->SetFocused(false);
  FSelected = Chart;
  if (FSelected) FSelected->SetFocused(true);
  if (OnChangeChart) OnChangeChart(*this);
  RequestRepaint();
}

bool TChartGalleryPanel::GetSeriesClass(const TClassInfo*& SeriesClass,
                                        const TClassInfo*& FunctionClass, int& SubIndex) const {
  const TChartSeries* First = FSelected ? FSelected->SeriesList().First() : nullptr;
  if (!First) return false;
  SeriesClass = &First->ClassInfo();
  FunctionClass = First->FunctionType() ? &First->FunctionType()->ClassInfo() : nullptr;
  // The plain style of an entry is no choice of sub-style.
  SubIndex = FSelected->SubStyleChosen || FSelected->Tag() != 0 ? FSelected->Tag() : -1;
  return true;
}

// ---- sub-gallery --------------------------------------------------------------------------

void TChartGalleryPanel::FillSubGallery(TChartGalleryPanel& Sub) const {
  Sub.IsSubGallery = true;
  // The sub-gallery shows no triangle of its own and copies the main panel's look settings.
  Sub.SetDisplaySub(false);
  Sub.FView3D = FView3D;
  // The sub-gallery follows the main one and never stores the preference.
  Sub.FSmooth = Sub.FSmoothAtStart = FSmooth;
  Sub.FNumCols = FNumCols;
  Sub.FPaletteIndex = FPaletteIndex;
  Sub.FFocusRotation = FFocusRotation;
  Sub.CanvasFactory = CanvasFactory;
  Sub.ClearCharts();
  const TChartSeries* First = FSelected ? FSelected->SeriesList().First() : nullptr;
  if (!First) return;
  const int Count = int(SubStyleNames(First->ClassInfo()).size());
  // One row per NumCols sub-style names, at least one; the size uses the main panel's column width
  // and row height, so SetBounds recomputes the cells before the charts are built.
  Sub.FNumRows = std::max(1, CeilDiv(Count, std::max(1, FNumCols)));
  Sub.SetBounds(FColWidth * std::max(1, FNumCols), Sub.FNumRows * FRowHeight);
  Sub.CreateSubStyleList(First->ClassInfo());
}

void TChartGalleryPanel::CreateSubStyleList(const TClassInfo& SeriesClass) {
  ClearCharts();
  const QStringList Names = SubStyleNames(SeriesClass);
  for (int N = 0; N < Names.size(); ++N) {
    // Each sub-style chart gets one plain series, then style N and tag N, so the tag is the name's
    // index, including 0.
    TGalleryChart* Chart = BuildChart(SeriesClass, nullptr, Names[N], 1, 0);
    Chart->SeriesList().First()->ApplySubStyle(N);
    Chart->SetTag(N);
  }
  FocusFirst();
}

int TChartGalleryPanel::SubGalleryHeight(const TChartGalleryPanel& Sub) const {
  // The 8-pixel close bar is added above the charts.
  return Sub.NumRows() * FRowHeight + SubGalleryBarHeight;
}

void TChartGalleryPanel::SubSelected(int N) {
  if (!FSelected) return;
  FSelected->SetTag(N);
  FSelected->SubStyleChosen = true;
  // Styles above 0 are applied to every series; index 0 rebuilds the series in their plain form
  // instead.
  if (N > 0) {
    for (TChartSeries* Series : FSelected->SeriesList())
      Series->ApplySubStyle(N);
  } else {
    RecreatePlainSeries(*FSelected);
  }
  // The host hears of the choice before the chart is focused again.
  if (OnSubSelected) OnSubSelected(*this);
  FSelected->SetFocused(true);
  RequestRepaint();
}

void TChartGalleryPanel::RecreatePlainSeries(TGalleryChart& Chart) {
  const TChartSeries* First = Chart.SeriesList().First();
  if (!First) return;
  const TClassInfo& Class = First->ClassInfo();
  const TClassInfo* Function =
      First->FunctionType() ? &First->FunctionType()->ClassInfo() : nullptr;
  // Class, function and count are taken before the series are deleted; the loop walks a copy of
  // the list it empties.
  const int Count = Chart.SeriesCount();
  for (TChartSeries* Series : std::vector<TChartSeries*>(Chart.SeriesList().Items()))
    delete Series;
  for (int i = 0; i < Count; ++i)
    CreateSeriesOfClass(nullptr, &Chart, Class, Function);
  Chart.SeriesList().First()->SetGallery3D(FView3D);
  for (TChartSeries* Series : Chart.SeriesList())
    Series->DressForGallery(true);
}

// ---- input --------------------------------------------------------------------------------

TGalleryChart* TChartGalleryPanel::ChartAt(int X, int Y) const {
  for (TGalleryChart* Chart : FCharts) {
    const TRect& B = Chart->Bounds;
    // Bounds are half-open, so a point on the right or bottom edge belongs to no chart.
    if (X >= B.Left && X < B.Right && Y >= B.Top && Y < B.Bottom) return Chart;
  }
  return nullptr;
}

void TChartGalleryPanel::MouseDown(int X, int Y) {
  TGalleryChart* Chart = ChartAt(X, Y);
  if (!Chart || Chart->Disabled()) return;
  // A click on the selected chart's triangle, measured relative to the chart, opens the
  // sub-gallery instead of selecting.
  if (Chart == FSelected && FDisplaySub &&
      Chart->InSubTriangle(X - Chart->Bounds.Left, Y - Chart->Bounds.Top)) {
    if (OnOpenSubGallery) OnOpenSubGallery(*this);
    return;
  }
  SelectChart(Chart);
}

void TChartGalleryPanel::DblClick(int X, int Y) {
  TGalleryChart* Chart = ChartAt(X, Y);
  if (!Chart || Chart->Disabled()) return;
  SelectChart(Chart);
  // A double click both selects and reports the choice.
  if (OnSelectedChart) OnSelectedChart(*this);
}

void TChartGalleryPanel::MouseMove(int X, int Y) {
  const TGalleryChart* Under = ChartAt(X, Y);
  bool Changed = false;
  for (TGalleryChart* Chart : FCharts) {
    // Only the enabled chart under the pointer is marked; the repaint is requested only when some
    // mark changed.
    const bool Inside = Chart == Under && !Chart->Disabled();
    Changed |= Inside != Chart->MouseInside();
    Chart->SetMouseInside(Inside);
  }
  if (Changed) RequestRepaint();
}

void TChartGalleryPanel::MouseLeave() {
  // (-1, -1) lies outside every chart's bounds, so all hover marks are cleared.
  MouseMove(-1, -1);
}

void TChartGalleryPanel::MoveSelection(int DCol, int DRow) {
  if (!FSelected) return;
  const int Cols = std::max(1, FNumCols);
  const auto Position = int(std::find(FCharts.begin(), FCharts.end(), FSelected) - FCharts.begin());
  // With 4 columns the chart at index 6 is column 2, row 1; moving right selects index 7.
  const int Col = Position % Cols + DCol, Row = Position / Cols + DRow;
  if (Col < 0 || Row < 0 || Col >= Cols || Row >= std::max(1, FNumRows)) return;
  // A move to a cell beyond the last chart or onto a disabled chart leaves the selection where it
  // is.
  TGalleryChart* Target = GetChart(Row * Cols + Col);
  if (Target && !Target->Disabled()) SelectChart(Target);
}

void TChartGalleryPanel::KeyDown(int Key, TShiftState Shift) {
  switch (Key) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (FSelected && OnSelectedChart) OnSelectedChart(*this);
    break;
  case Qt::Key_Left:
    MoveSelection(-1, 0);
    break;
  case Qt::Key_Right:
    MoveSelection(1, 0);
    break;
  case Qt::Key_Up:
    MoveSelection(0, -1);
    break;
  case Qt::Key_Down:
    // Alt+Down opens the sub-gallery; plain Down moves the selection.
    if ((Shift & ssAlt) != 0) {
      if (FDisplaySub && FSelected && OnOpenSubGallery) OnOpenSubGallery(*this);
    } else {
      MoveSelection(0, 1);
    }
    break;
  default:
    break;
  }
}

// ---- painting -----------------------------------------------------------------------------

void TChartGalleryPanel::Paint(TDeviceContext& DC) {
  DC.Brush().SetStyle(TBrushStyle::bsSolid);
  DC.Brush().SetColor(clWindow);
  // The whole panel is filled with the window colour before each chart is drawn at its own bounds.
  DC.FillRect({0, 0, FWidth, FHeight});
  for (TGalleryChart* Chart : FCharts)
    Chart->Draw(&DC, Chart->Bounds);
  DC.Flush();
}

QImage TChartGalleryPanel::Render() {
  // The image is at least 1 by 1; 3780 dots per metre is 96 dots per inch.
  QImage Image(std::max(1, FWidth), std::max(1, FHeight), QImage::Format_RGB32);
  Image.setDotsPerMeterX(3780);
  Image.setDotsPerMeterY(3780);
  Image.fill(Qt::white);
  TDeviceContext DC(&Image);
  Paint(DC);
  return Image;
}

// ---- applying a choice --------------------------------------------------------------------

TChartSeries* ApplyGalleryChoice(TCustomChart& Chart, TChartSeries* Existing,
                                 const TGalleryChoice& Choice) {
  // Without a class the existing series is returned unchanged.
  if (!Choice.SeriesClass) return Existing;
  Chart.SetView3D(Choice.View3D);
  TColorPalettes::ApplyPalette(Chart, Choice.PaletteIndex);
  const TKelFunction* Function = Existing ? Existing->FunctionType() : nullptr;
  // View and palette are applied even when the existing series is kept, which happens only for the
  // same class and function with no sub-style chosen.
  if (Existing && &Existing->ClassInfo() == Choice.SeriesClass && Choice.SubIndex == -1 &&
      (Function ? &Function->ClassInfo() : nullptr) == Choice.FunctionClass)
    return Existing;
  // The new series gets the existing series' owner, or the chart's owner when there is none, and
  // takes the existing series' place before the sub-style is applied.
  TComponent* Owner = Existing ? Existing->Owner() : Chart.Owner();
  TChartSeries* Created =
      CreateSeriesOfClass(Owner, &Chart, *Choice.SeriesClass, Choice.FunctionClass);
  if (Existing) ReplaceSeries(*Existing, *Created);
  if (Choice.SubIndex != -1) Created->ApplySubStyle(Choice.SubIndex);
  return Created;
}

} // namespace plotiva
