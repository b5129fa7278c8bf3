/*
 * Provides a toolbar for a chart panel: five exclusive mode buttons, a 3D toggle, edit, print,
 * copy and save buttons, and a label showing values. CommanderLayout computes every control's
 * offset along the bar, and LayOut places the controls across or down the bar from those offsets.
 * FModel holds the panel, mode, orientation and label setting, and reports back through callbacks
 * that keep the 3D button, the label and the enabled states in step. TKelCommander connects the
 * buttons to the actions, each of which works on the current panel only when it is of a fitting
 * kind.
 */
#include "editors/KelCommander.h"

#include "canvas/DeviceContext.h"
#include "canvas/KelCanvas3D.h"
#include "core/Settings.h"
#include "editors/ChartEditor.h"
#include "editors/ChartPreview.h"
#include "editors/ChartWidget.h"
#include "editors/PropertyPage.h"
#include "engine/Chart.h"
#include "export/PanelPicture.h"
#include "io/ChartFile.h"
#include "print/QtPrinter.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>

namespace plotiva {

namespace {

constexpr int ButtonSize = 25;
// A 25-pixel button plus a 4-pixel gap.
constexpr int ButtonStep = 29;
constexpr int SeparatorStep = 6;
constexpr int Edge = 4;

bool IsSeparator(int Index) {
  return Index == int(TCommanderButton::cbSeparator1) ||
         Index == int(TCommanderButton::cbSeparator2);
}

// Hint, icon of the desktop's theme and the letter shown without one, per control.
struct TButtonLook {
  const char* Hint;
  const char* Icon;
  const char* Letter;
};
// Indexed by control position; separators have empty entries since they are frames, not buttons.
const TButtonLook Looks[CommanderControlCount] = {{"Normal", "edit-select", "N"},
                                                  {"", "", ""},
                                                  {"Rotate", "object-rotate-right", "R"},
                                                  {"Move", "transform-move", "M"},
                                                  {"Zoom", "zoom-in", "Z"},
                                                  {"Depth", "zoom-fit-best", "D"},
                                                  {"3D", "view-3d", "3D"},
                                                  {"", "", ""},
                                                  {"Edit", "document-properties", "E"},
                                                  {"Print", "document-print-preview", "P"},
                                                  {"Copy", "edit-copy", "C"},
                                                  {"Save", "document-save", "S"}};

} // namespace

TCommanderLayout CommanderLayout() {
  TCommanderLayout L;
  int At = Edge;
  for (int i = 0; i < CommanderControlCount; ++i) {
    L.Positions[size_t(i)] = At;
    // Starting from the 4-pixel edge, each button advances 29 and each separator 6, so a button, a
    // separator and a button sit at 4, 33 and 39.
    At += IsSeparator(i) ? SeparatorStep : ButtonStep;
  }
  L.LabelPosition = At;
  return L;
}

// ---- the bar --------------------------------------------------------------------------------

TCustomKelCommander::TCustomKelCommander(QWidget* Parent) : QWidget(Parent) {
  // 33 is a button plus an edge on each side, the same height sizeHint gives a horizontal bar.
  resize(400, 33);
  CreateControls();
  // The destructor clears these callbacks so the model never calls into a destroyed bar.
  FModel.OnPanelGone = [this] { EnableControls(); };
  FModel.OnView3DChanged = [this](bool On) { Button(TCommanderButton::cb3D)->setChecked(On); };
  FModel.OnValues = [this](const QString& Text) { ShowText(Text); };
  LayOut();
  EnableControls();
}

TCustomKelCommander::~TCustomKelCommander() {
  FModel.OnPanelGone = nullptr;
  FModel.OnView3DChanged = nullptr;
  FModel.OnValues = nullptr;
}

void TCustomKelCommander::CreateControls() {
  FModes = new QButtonGroup(this);
  FModes->setExclusive(true);
  for (int i = 0; i < CommanderControlCount; ++i) {
    if (IsSeparator(i)) {
      auto* Line = new QFrame(this);
      Line->setFrameShadow(QFrame::Sunken);
      // Separators are plain frames, so Button returns null for their positions.
      FControls[size_t(i)] = Line;
      continue;
    }
    auto* B = new QToolButton(this);
    const TButtonLook& Look = Looks[i];
    B->setToolTip(QString::fromLatin1(Look.Hint));
    B->setAccessibleName(QString::fromLatin1(Look.Hint));
    const QIcon Icon = QIcon::fromTheme(QString::fromLatin1(Look.Icon));
    if (Icon.isNull())
      B->setText(QString::fromLatin1(Look.Letter));
    else
      B->setIcon(Icon);
    B->setAutoRaise(true);
    B->setFixedSize(ButtonSize, ButtonSize);
    FControls[size_t(i)] = B;
  }
  for (TCommanderButton Mode :
       {TCommanderButton::cbNormal, TCommanderButton::cbRotate, TCommanderButton::cbMove,
        TCommanderButton::cbZoom, TCommanderButton::cbDepth}) {
    QToolButton* B = Button(Mode);
    B->setCheckable(true);
    // The group's ids are the buttons' own positions, and the group keeps exactly one mode
    // checked.
    FModes->addButton(B, int(Mode));
  }
  Button(TCommanderButton::cbNormal)->setChecked(true);
  // The 3D button is checkable but outside the group, so it toggles on its own.
  Button(TCommanderButton::cb3D)->setCheckable(true);
  FLabel = new QLabel(this);
  QPalette Navy = FLabel->palette();
  Navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  FLabel->setPalette(Navy);
}

QToolButton* TCustomKelCommander::Button(TCommanderButton Which) const {
  return qobject_cast<QToolButton*>(FControls[size_t(Which)]);
}

void TCustomKelCommander::SetPanel(TCustomKelPanel* Value) {
  FModel.SetPanel(Value);
  EnableControls();
}

void TCustomKelCommander::SetVertical(bool Value) {
  if (FModel.Vertical == Value) return;
  FModel.Vertical = Value;
  LayOut();
  // Lets a parent layout ask for the new sizeHint.
  updateGeometry();
}

TKelGradient& TCustomKelCommander::Gradient() {
  if (!FGradient) {
    // Created on first use; any change to the gradient repaints the bar.
    FGradient = std::make_unique<TKelGradient>([this](TPersistent&) { update(); });
  }
  return *FGradient;
}

void TCustomKelCommander::LayOut() {
  const TCommanderLayout L = CommanderLayout();
  const bool V = Vertical();
  for (int i = 0; i < CommanderControlCount; ++i) {
    const int At = L.Positions[size_t(i)];
    // A separator is a 2-pixel line across the bar, so its shape flips with the orientation.
    const QSize Size = IsSeparator(i) ? (V ? QSize(ButtonSize, 2) : QSize(2, ButtonSize))
                                      : QSize(ButtonSize, ButtonSize);
    if (IsSeparator(i))
      static_cast<QFrame*>(FControls[size_t(i)])->setFrameShape(V ? QFrame::HLine : QFrame::VLine);
    FControls[size_t(i)]->setGeometry(V ? Edge : At, V ? At : Edge, Size.width(), Size.height());
  }
  FLabel->adjustSize();
  // The label follows the last control and is centred on the bar's height.
  FLabel->move(L.LabelPosition, (height() - FLabel->height()) / 2);
}

QSize TCustomKelCommander::sizeHint() const {
  const int Length = CommanderLayout().LabelPosition;
  if (Vertical()) return {ButtonSize + 2 * Edge, Length};
  // A vertical bar leaves the label out; a horizontal one adds its width plus one edge when it
  // shows.
  const int Text = FLabel->isVisible() ? FLabel->sizeHint().width() + Edge : 0;
  return {Length + Text, ButtonSize + 2 * Edge};
}

void TCustomKelCommander::EnableControls() {
  TCustomKelPanel* P = Panel();
  for (QWidget* W : FControls)
    W->setEnabled(P != nullptr);
  const bool Axes = FModel.HasAxes();
  // Set after the loop, so these two buttons depend on HasAxes even when a panel is present.
  Button(TCommanderButton::cbDepth)->setEnabled(Axes);
  Button(TCommanderButton::cbSave)->setEnabled(Axes);
  // The 3D check mirrors the panel and is cleared when there is none.
  Button(TCommanderButton::cb3D)->setChecked(P && P->View3D());
}

void TCustomKelCommander::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (Panel()) return;
  // The chart its parent shows, else the first one among the parent's children.
  QWidget* Parent = parentWidget();
  // Attaches to a chart only when no panel was set before the first show.
  if (auto* Shown = dynamic_cast<TChartWidget*>(Parent)) return SetPanel(&Shown->Panel());
  if (Parent)
    for (QObject* Child : Parent->children())
      if (auto* Shown = dynamic_cast<TChartWidget*>(Child)) return SetPanel(&Shown->Panel());
}

void TCustomKelCommander::paintEvent(QPaintEvent* Event) {
  QWidget::paintEvent(Event);
  if (!FGradient || !FGradient->Visible() || width() < 3 || height() < 3) return;
  // Inside the bevels: one pixel each side.
  const QSize Inner(width() - 2, height() - 2);
  // The gradient is drawn into an image one pixel smaller on each side and painted at 1,1.
  QImage Picture(Inner, QImage::Format_RGB32);
  {
    TDeviceContext Surface(&Picture);
    TKelCanvas3D Canvas;
    Canvas.SetReferenceCanvas(&Surface);
    FGradient->Draw(Canvas, TRect{0, 0, Inner.width(), Inner.height()});
    // The surface is flushed and destroyed at the end of this block, before the image is painted.
    Surface.Flush();
  }
  QPainter(this).drawImage(1, 1, Picture);
}

// ---- the published bar ----------------------------------------------------------------------

TKelCommander::TKelCommander(QWidget* Parent) : TCustomKelCommander(Parent) {
  using B = TCommanderButton;
  for (B Mode : {B::cbNormal, B::cbRotate, B::cbMove, B::cbZoom, B::cbDepth})
    connect(Button(Mode), &QToolButton::clicked, this,
            [this, Mode] { ChooseMode(TCommanderMode(int(Mode))); });
  connect(Button(B::cb3D), &QToolButton::clicked, this, [this](bool On) { Toggle3D(On); });
  connect(Button(B::cbEdit), &QToolButton::clicked, this, [this] { Edit(); });
  connect(Button(B::cbPrint), &QToolButton::clicked, this, [this] { Print(); });
  connect(Button(B::cbCopy), &QToolButton::clicked, this, [this] { Copy(); });
  connect(Button(B::cbSave), &QToolButton::clicked, this, [this] { Save(); });
}

void TKelCommander::SetLabelValues(bool Value) {
  FModel.LabelValues = Value;
  // Hiding takes effect at once; turning values on shows the label only at the next ShowText.
  if (!Value) Label()->hide();
  updateGeometry();
}

void TKelCommander::SetDefaultButton(int Value) {
  const int Modes[] = {0, 2, 3, 4, 5};
  // Values outside this list are ignored.
  if (std::find(std::begin(Modes), std::end(Modes), Value) == std::end(Modes)) return;
  Button(TCommanderButton(Value))->setChecked(true);
  ChooseMode(TCommanderMode(Value));
}

void TKelCommander::ShowText(const QString& Text) {
  QString Shown = Text;
  // OnSetLabel may rewrite the text before it is shown.
  if (OnSetLabel) OnSetLabel(*this, Shown);
  const bool Visible = FModel.LabelValues && !Vertical();
  // Emptied as well as hidden, so the label adds no width while it does not show.
  Label()->setText(Visible ? Shown : QString());
  Label()->setVisible(Visible);
  LayOut();
  updateGeometry();
}

void TKelCommander::ChooseMode(TCommanderMode Mode) {
  FModel.Mode = Mode;
  Button(TCommanderButton(int(Mode)))->setChecked(true);
  ShowText(FModel.ModeText(Mode));
}

void TKelCommander::Toggle3D(bool On) {
  // Goes through the property path; the model's OnView3DChanged then updates the button.
  if (TCustomKelPanel* P = Panel()) WritePropertyPath(*P, QStringLiteral("View3D"), On);
}

void TKelCommander::Edit() {
  TCustomKelPanel* P = Panel();
  if (!P) return;
  auto* Chart = dynamic_cast<TCustomChart*>(P);
  if (ChartEditor) {
    // A supplied editor keeps a chart it already has and gets this panel's chart only when it has
    // none.
    if (!ChartEditor->Chart) ChartEditor->Chart = Chart;
    ChartEditor->Execute(this);
  } else if (Chart) {
    TChartEditor Editor(SettingsStore());
    Editor.Chart = Chart;
    Editor.Execute(this);
  } else if (auto* Extended = dynamic_cast<TCustomKelPanelExtended*>(P)) {
    // Panels that are not charts but have a gradient get a property dialog for that gradient.
    TPropertyDialog Dialog(*Extended->Gradient(), {P, {}, {}}, QStringLiteral("Gradient"), this);
    Dialog.exec();
  }
  // The dialog's pages may have freed the panel meanwhile.
  if (Chart && Panel() == Chart && OnEditedChart) OnEditedChart(*this, *Chart);
  // Refreshes the buttons, since the dialog may have changed or removed the panel.
  EnableControls();
}

void TKelCommander::Print() {
  auto* Chart = dynamic_cast<TCustomAxisPanel*>(Panel());
  // Only panels with axes can be printed.
  if (!Chart) return;
  TQtPrinter Printer;
  if (!Previewer) return ShowChartPreview(this, *Chart, &Printer);
  TQtPrintPrompts Prompts(this);
  Previewer->Create(*Chart, &Printer, Prompts, this)->exec();
  // Redraws the chart on screen after the previewer's dialog closes.
  Chart->Invalidate();
}

void TKelCommander::Copy() {
  if (TCustomKelPanel* P = Panel()) CopyToClipboardBitmap(*P);
}

void TKelCommander::Save() {
  auto* Chart = dynamic_cast<TCustomChart*>(Panel());
  if (!Chart) return;
  const QString Name =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save as..."), QStringLiteral("Chart1"),
                                   QStringLiteral("Plotiva files (*.kel)"));
  // An empty name means the file dialog was cancelled.
  if (Name.isEmpty()) return;
  try {
    StoreChartToFile(*Chart, WithChartExtension(Name), true, false);
  } catch (const std::exception& Error) {
    // A failed save is shown as a warning and the bar stays usable.
    QMessageBox::warning(this, QStringLiteral("Save as..."), QString::fromUtf8(Error.what()));
  }
}

} // namespace plotiva
