/*
 * Shows chart galleries and turns the user's pick into a series. TGalleryPanelWidget paints a
 * TChartGalleryPanel's image and forwards mouse and key input to it. The panel calls back to
 * repaint or to open a TSubGalleryWindow, a popup with its own panel of sub-styles, placed inside
 * the screen's work area. TKelGallery wraps a panel with kind, page and search controls and keeps
 * its size in the settings store. TKelGalleryForm offers the same choice as a plain list.
 * ShowGalleryFor picks one of the two dialogs from the settings and hands the chosen result to
 * ApplyGalleryChoice.
 */
#include "editors/Gallery.h"

#include "core/ClassRegistry.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "editors/PanelInput.h"
#include "engine/Palettes.h"
#include "engine/SeriesTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace plotiva {

namespace {

constexpr int MinimumRememberedSize = 100;
const QSize DefaultDialogSize(560, 420);

// The palette names sorted, each carrying its index; Current selected (-1: 13).
void FillPaletteBox(QComboBox& Box, int Current) {
  TColorPalettes::TItems Items;
  ColorPaletteList().AddTo(Items, false);
  std::sort(Items.begin(), Items.end(), [](const auto& A, const auto& B) {
    return QString::localeAwareCompare(A.first, B.first) < 0;
  });
  for (const auto& [Name, Index] : Items)
    Box.addItem(Name, Index);
  // If no item carries the wanted index, findData returns -1 and the box is left with no
  // selection.
  Box.setCurrentIndex(Box.findData(Current < 0 ? NewChartPaletteIndex : Current));
}

QRect WorkAreaAt(const QPoint& Global) {
  const QScreen* Screen = QGuiApplication::screenAt(Global);
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  // Falls back to a fixed 1024 by 768 area when Qt reports no screen at all.
  return Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// ---- TGalleryPanelWidget ------------------------------------------------------------------

TGalleryPanelWidget::TGalleryPanelWidget(TChartGalleryPanel& Panel, QWidget* Parent)
    : QWidget(Parent), FPanel(Panel) {
  // The panel's image covers the whole widget, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tracking moves without a pressed button lets the panel show hover and lets mouseMoveEvent keep
  // the cursor up to date.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(FPanel.Width(), FPanel.Height());
  // The panel drives repaints and sub-gallery requests through these callbacks; the destructor
  // clears them so the panel never calls into a deleted widget.
  FPanel.OnRepaint = [this](TChartGalleryPanel&) { update(); };
  FPanel.OnOpenSubGallery = [this](TChartGalleryPanel&) { OpenSubGallery(); };
}

TGalleryPanelWidget::~TGalleryPanelWidget() {
  FPanel.OnRepaint = nullptr;
  FPanel.OnOpenSubGallery = nullptr;
}

void TGalleryPanelWidget::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.drawImage(0, 0, FPanel.Render());
}

void TGalleryPanelWidget::resizeEvent(QResizeEvent*) {
  // The panel's bounds follow the widget, so Render always produces an image of the widget's size.
  FPanel.SetBounds(width(), height());
}

void TGalleryPanelWidget::mousePressEvent(QMouseEvent* Event) {
  // Takes focus on any click so that later keys reach the panel through keyPressEvent.
  setFocus(Qt::MouseFocusReason);
  if (Event->button() == Qt::LeftButton)
    FPanel.MouseDown(int(Event->position().x()), int(Event->position().y()));
}

void TGalleryPanelWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton)
    FPanel.DblClick(int(Event->position().x()), int(Event->position().y()));
}

void TGalleryPanelWidget::mouseMoveEvent(QMouseEvent* Event) {
  const int X = int(Event->position().x()), Y = int(Event->position().y());
  FPanel.MouseMove(X, Y);
  const TGalleryChart* Chart = FPanel.ChartAt(X, Y);
  setCursor(!Chart              ? Qt::ArrowCursor
            : Chart->Disabled() ? Qt::ForbiddenCursor
                                : Qt::PointingHandCursor);
}

void TGalleryPanelWidget::leaveEvent(QEvent*) {
  FPanel.MouseLeave();
}

void TGalleryPanelWidget::keyPressEvent(QKeyEvent* Event) {
  // Escape belongs to the window around the panel.
  if (Event->key() == Qt::Key_Escape) {
    Event->ignore();
    return;
  }
  FPanel.KeyDown(Event->key(), KelShiftState(Event->modifiers(), Qt::NoButton));
}

void TGalleryPanelWidget::OpenSubGallery() {
  const TGalleryChart* Chart = FPanel.Selected();
  // Does nothing without a selection, and never opens one from inside a sub-gallery, so
  // sub-galleries do not nest.
  if (!Chart || FPanel.IsSubGallery) return;
  auto* Window = new TSubGalleryWindow(FPanel, this);
  // The popup frees itself when closed; as a child of this widget it is also destroyed with it.
  Window->setAttribute(Qt::WA_DeleteOnClose);
  Window->ShowAt(mapToGlobal(QPoint(Chart->Bounds.Left, Chart->Bounds.Bottom)));
}

// ---- sub-gallery window -------------------------------------------------------------------

TRect KeepInWorkArea(const TRect& Wanted, const TRect& WorkArea) {
  // Moves the rectangle without resizing it: the right and bottom edges are pulled in first, then
  // left and top are held at the area's left and top, so an oversized rectangle keeps its top-left
  // corner on the area and runs past the far edges. Example: Wanted 900,700 to 1100,900 in 0,0 to
  // 1024,768 gives Left min(900, 822) = 822 and Top min(700, 566) = 566, so the result is 822,566
  // to 1022,766.
  const int W = Wanted.Right - Wanted.Left, H = Wanted.Bottom - Wanted.Top;
  int Left = std::min(Wanted.Left, WorkArea.Right - 2 - W);
  int Top = std::min(Wanted.Top, WorkArea.Bottom - 2 - H);
  Left = std::max(Left, WorkArea.Left);
  Top = std::max(Top, WorkArea.Top);
  return {Left, Top, Left + W, Top + H};
}

TSubGalleryWindow::TSubGalleryWindow(TChartGalleryPanel& Main, QWidget* Parent)
    : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint), FMain(Main),
      FSub(std::make_unique<TChartGalleryPanel>()) {
  Main.FillSubGallery(*FSub);
  // Picking a sub-style in the sub-panel accepts at once.
  FSub->OnSelectedChart = [this](TChartGalleryPanel&) { Accept(); };
  FView = new TGalleryPanelWidget(*FSub, this);
  const int Height = Main.SubGalleryHeight(*FSub);
  // The view sits below the top bar; its height is kept at least 1 even when the sub-gallery is no
  // taller than the bar.
  FView->setGeometry(0, BarHeight, FSub->Width(), std::max(1, Height - BarHeight));
  resize(FSub->Width(), Height);
  setAutoFillBackground(true);
  QPalette Colours = palette();
  // The window's background takes the Base colour, the one used behind list and text views.
  Colours.setColor(QPalette::Window, Colours.color(QPalette::Base));
  setPalette(Colours);
}

// The view goes before the panel it shows (child widgets would outlive it).
TSubGalleryWindow::~TSubGalleryWindow() {
  // Deleting the view runs its destructor, which clears FSub's callbacks while FSub still exists.
  delete FView;
}

void TSubGalleryWindow::ShowAt(const QPoint& Global) {
  const TRect Wanted{Global.x(), Global.y(), Global.x() + width(), Global.y() + height()};
  const QRect Area = WorkAreaAt(Global);
  const TRect Placed =
      KeepInWorkArea(Wanted, {Area.left(), Area.top(), Area.right() + 1, Area.bottom() + 1});
  move(Placed.Left, Placed.Top);
  show();
  FView->setFocus(Qt::PopupFocusReason);
}

void TSubGalleryWindow::Accept() {
  // With no sub-style selected the window only closes and the main panel is left unchanged.
  if (const TGalleryChart* Chosen = FSub->Selected()) FMain.SubSelected(Chosen->Tag());
  close();
}

void TSubGalleryWindow::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.setPen(Qt::black);
  Painter.setBrush(Qt::black);
  // The close triangle in its 4,2 to 12,10 box.
  const QPoint Triangle[] = {{4, 10}, {8, 2}, {13, 10}};
  Painter.drawPolygon(Triangle, 3);
}

void TSubGalleryWindow::mousePressEvent(QMouseEvent* Event) {
  // Only clicks in the top bar arrive here; clicks below land on the child view.
  if (Event->position().y() < BarHeight) Accept();
}

void TSubGalleryWindow::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape)
    close();
  else
    QWidget::keyPressEvent(Event);
}

// ---- TKelGallery --------------------------------------------------------------------------

TKelGallery::TKelGallery(QWidget* Parent, ISettingsStore& Settings, bool Chart3D, int PaletteIndex,
                         TChartSeries* Changing)
    : QDialog(Parent), FSettings(Settings),
      FPanel(std::make_unique<TChartGalleryPanel>(nullptr, &Settings)) {
  setWindowTitle(QStringLiteral("Gallery"));
  FPanel->SetSelectedSeries(Changing);
  // Compatibility checks apply only when an existing series is being changed.
  FPanel->CheckCompatibility = Changing != nullptr;
  FPanel->SetView3D(Chart3D);
  // Alternative canvases draw smoothly on their own.
  if (Settings.ReadInteger(EditorSettingsKey, QStringLiteral("GalleryRender"), 0) != 0)
    FPanel->SetSmooth(false);

  FKinds = new QTabBar(this);
  FKinds->addTab(MsgText(TMsg::GallerySeries));
  FKinds->addTab(MsgText(TMsg::GalleryFunctions));
  FPages = new QTabBar(this);
  FView = new TGalleryPanelWidget(*FPanel, this);
  FView->setMinimumSize(200, 150);
  F3D = new QCheckBox(MsgText(TMsg::Gallery3D), this);
  F3D->setChecked(Chart3D);
  FSmooth = new QCheckBox(MsgText(TMsg::GallerySmooth), this);
  // Read after the GalleryRender setting was applied, so the box shows the panel's real smoothing.
  FSmooth->setChecked(FPanel->Smooth());
  FPalettes = new QComboBox(this);
  FillPaletteBox(*FPalettes, PaletteIndex);
  // Takes the palette from the box rather than from PaletteIndex, so the panel and the box agree
  // even when the box has no selection.
  FPanel->SetPaletteIndex(FPalettes->currentData().toInt());
  FSearch = new QLineEdit(this);
  FSearch->setPlaceholderText(MsgText(TMsg::GallerySearchHint));
  QPalette Hint = FSearch->palette();
  Hint.setColor(QPalette::PlaceholderText, QColor(0xC0, 0xC0, 0xC0));
  FSearch->setPalette(Hint);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* Options = new QHBoxLayout;
  Options->addWidget(F3D);
  Options->addWidget(FSmooth);
  Options->addWidget(FPalettes);
  Options->addWidget(FSearch, 1);
  Options->addWidget(Buttons);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(FKinds);
  Layout->addWidget(FPages);
  Layout->addWidget(FView, 1);
  Layout->addLayout(Options);

  connect(FKinds, &QTabBar::currentChanged, this, [this](int Index) {
    // Tab 1 is the functions tab.
    FPanel->FunctionsOnly = Index == 1;
    FillPageTabs();
    ShowPage();
  });
  connect(FPages, &QTabBar::currentChanged, this, [this](int) {
    // While searching, the single search tab stands for the search results, not for a gallery
    // page.
    if (!FSearching) ShowPage();
  });
  connect(F3D, &QCheckBox::toggled, this, [this](bool On) { FPanel->SetView3D(On); });
  connect(FSmooth, &QCheckBox::toggled, this, [this](bool On) { FPanel->SetSmooth(On); });
  connect(FPalettes, &QComboBox::currentIndexChanged, this, [this](int) { ApplyPalette(); });
  connect(FSearch, &QLineEdit::textChanged, this, [this](const QString& Text) { Search(Text); });
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A chart chosen directly in the panel closes the dialog as OK.
  FPanel->OnSelectedChart = [this](TChartGalleryPanel&) { accept(); };

  FillPageTabs();
  ShowPage();
  // showEvent compares against this size to tell whether a caller resized the dialog before
  // showing it.
  resize(DefaultDialogSize);
}

TKelGallery::~TKelGallery() {
  // The view is deleted first so its destructor can clear the panel's callbacks before FPanel is
  // destroyed.
  delete FView;
  FPanel->OnSelectedChart = nullptr;
}

void TKelGallery::FillPageTabs() {
  // Blocks currentChanged while the tabs are rebuilt; callers call ShowPage themselves once the
  // tabs are filled.
  const QSignalBlocker Block(FPages);
  while (FPages->count() > 0)
    FPages->removeTab(0);
  QStringList Pages;
  const TKelSeriesTypes& Types = SeriesTypeRegistry();
  for (int i = 0; i < Types.Count(); ++i) {
    const TKelSeriesType& Entry = Types.Get(i);
    const bool OfKind = FPanel->FunctionsOnly == (Entry.FunctionClass != nullptr);
    // Collects each gallery page once, in registry order, from the types of the current kind that
    // have samples.
    if (Entry.NumGallerySeries > 0 && OfKind && !Pages.contains(Entry.GalleryPage()))
      Pages << Entry.GalleryPage();
  }
  // The standard page always comes first.
  const int Standard = int(Pages.indexOf(MsgText(TMsg::GalleryStandard)));
  // A swap, not a shift: pages Extra, Basic, Standard become Standard, Basic, Extra.
  if (Standard > 0) Pages.swapItemsAt(0, Standard);
  for (const QString& Page : Pages)
    FPages->addTab(Page);
  FPages->setCurrentIndex(Pages.isEmpty() ? -1 : 0);
}

void TKelGallery::ShowPage() {
  if (FPages->currentIndex() < 0) {
    // With no page left, the panel is emptied and repainted.
    FPanel->ClearCharts();
    FView->update();
    return;
  }
  FPanel->CreateGalleryPage(FPages->tabText(FPages->currentIndex()));
}

void TKelGallery::Search(const QString& Text) {
  // Text made only of spaces counts as no search, though the panel is given the text as typed.
  FSearching = !Text.trimmed().isEmpty();
  FKinds->setVisible(!FSearching);
  if (!FSearching) {
    FillPageTabs();
    ShowPage();
    return;
  }
  {
    const QSignalBlocker Block(FPages);
    while (FPages->count() > 0)
      FPages->removeTab(0);
    // Under the blocker, adding this tab does not run ShowPage with the search tab's caption.
    FPages->addTab(MsgText(TMsg::GallerySearch));
  }
  FPanel->CreateSearchPage(Text);
}

void TKelGallery::ApplyPalette() {
  FPanel->SetPaletteIndex(FPalettes->currentData().toInt());
}

bool TKelGallery::RemembersSize() const {
  // Sizes are remembered unless the setting is switched off.
  return FSettings.ReadBool(EditorSettingsKey, QStringLiteral("RememberGallerySize"), true);
}

void TKelGallery::showEvent(QShowEvent* Event) {
  // A size other than the dialog's own was imposed by the caller.
  if (RemembersSize() && size() == DefaultDialogSize &&
      FSettings.ValueExists(EditorSettingsKey, QStringLiteral("GalleryWidth"))) {
    const QRect Area = WorkAreaAt(pos());
    const int W =
        std::max(MinimumRememberedSize,
                 FSettings.ReadInteger(EditorSettingsKey, QStringLiteral("GalleryWidth"), 0));
    const int H =
        std::max(MinimumRememberedSize,
                 FSettings.ReadInteger(EditorSettingsKey, QStringLiteral("GalleryHeight"), 0));
    // Each side is at least 100 pixels and at most the work area of the screen under the dialog's
    // position.
    resize(std::min(W, Area.width()), std::min(H, Area.height()));
  }
  QDialog::showEvent(Event);
}

void TKelGallery::done(int Result) {
  if (RemembersSize()) {
    // Stored on every close, whether OK or Cancel.
    FSettings.WriteInteger(EditorSettingsKey, QStringLiteral("GalleryWidth"), width());
    FSettings.WriteInteger(EditorSettingsKey, QStringLiteral("GalleryHeight"), height());
  }
  QDialog::done(Result);
}

TGalleryChoice TKelGallery::Choice() const {
  TGalleryChoice Result;
  // Without a chosen series class the default result is returned unchanged.
  if (!FPanel->GetSeriesClass(Result.SeriesClass, Result.FunctionClass, Result.SubIndex))
    return Result;
  // 3D only when the box is checked and the selected sample itself is a 3D one.
  Result.View3D = F3D->isChecked() && FPanel->Selected()->View3D();
  Result.PaletteIndex = FPalettes->currentData().toInt();
  return Result;
}

// ---- TKelGalleryForm ----------------------------------------------------------------------

TKelGalleryForm::TKelGalleryForm(QWidget* Parent, bool Chart3D, int PaletteIndex)
    : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Gallery"));
  FList = new QListWidget(this);
  const TKelSeriesTypes& Types = SeriesTypeRegistry();
  for (int i = 0; i < Types.Count(); ++i) {
    const TKelSeriesType& Entry = Types.Get(i);
    if (Entry.NumGallerySeries <= 0) continue;
    // Each entry reads kind, page and description joined by slashes; only types with gallery
    // samples are listed.
    auto* Item = new QListWidgetItem(
        (Entry.FunctionClass ? MsgText(TMsg::GalleryFunctions) : MsgText(TMsg::GallerySeries)) +
            QStringLiteral(" / ") + Entry.GalleryPage() + QStringLiteral(" / ") +
            Entry.DescriptionLine(),
        FList);
    // Keeps the registry index so Choice can find the type again.
    Item->setData(Qt::UserRole, i);
  }
  FList->setCurrentRow(FList->count() > 0 ? 0 : -1);
  F3D = new QCheckBox(MsgText(TMsg::Gallery3D), this);
  F3D->setChecked(Chart3D);
  FPalettes = new QComboBox(this);
  FillPaletteBox(*FPalettes, PaletteIndex);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* Options = new QHBoxLayout;
  Options->addWidget(F3D);
  Options->addWidget(FPalettes);
  Options->addWidget(Buttons, 1);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(FList, 1);
  Layout->addLayout(Options);
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TGalleryChoice TKelGalleryForm::Choice() const {
  TGalleryChoice Result;
  const QListWidgetItem* Item = FList->currentItem();
  if (!Item) return Result;
  const TKelSeriesType& Entry = SeriesTypeRegistry().Get(Item->data(Qt::UserRole).toInt());
  // Function entries compute a line series, as their gallery samples show.
  Result.SeriesClass = Entry.SeriesClass
                           ? Entry.SeriesClass
                           : TClassRegistry::Instance().Find(QStringLiteral("TLineSeries"));
  Result.FunctionClass = Entry.FunctionClass;
  // A stored sub-index of 0 is returned as -1.
  Result.SubIndex = Entry.SubIndex != 0 ? Entry.SubIndex : -1;
  Result.View3D = F3D->isChecked();
  Result.PaletteIndex = FPalettes->currentData().toInt();
  return Result;
}

TChartSeries* ShowGalleryFor(QWidget* Parent, TCustomChart& Chart, TChartSeries* Existing) {
  ISettingsStore& Settings = SettingsStore();
  TGalleryChoice Choice;
  // A gallery mode of 0 chooses the tabbed dialog; any other value chooses the list.
  if (TChartGalleryPanel::DefaultMode(Settings) == 0) {
    TKelGallery Dialog(Parent, Settings, Chart.View3D(), Chart.ColorPaletteIndex(), Existing);
    // Cancel returns null before anything is applied to the chart.
    if (Dialog.exec() != QDialog::Accepted) return nullptr;
    Choice = Dialog.Choice();
  } else {
    TKelGalleryForm Dialog(Parent, Chart.View3D(), Chart.ColorPaletteIndex());
    if (Dialog.exec() != QDialog::Accepted) return nullptr;
    Choice = Dialog.Choice();
  }
  return ApplyGalleryChoice(Chart, Existing, Choice);
}

} // namespace plotiva
