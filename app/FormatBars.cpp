/*
 * Drives the font and border tool bars from the property paths of whichever chart element is
 * selected. ShowPart points the shared base at an object and a path through SetTarget. Each
 * control then reads and writes one named property below that path through Find, Read and Write,
 * which return nothing when the path is missing or the property is read-only, so that control is
 * disabled. Every write that takes goes through Changed, which refreshes all controls from the
 * target and then calls OnChanged. Refresh fills the controls under signal blockers, so showing a
 * value never writes it back.
 */
#include "app/FormatBars.h"

#include "app/MainForm.h"
#include "canvas/Graphics.h"
#include "core/Exceptions.h"
#include "editors/ChartGridView.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QSpinBox>

namespace plotiva {

namespace {

// The styles a border can be drawn with, as the bar names them.
const std::pair<const char*, TPenStyle> PenStyles[] = {{"Solid", TPenStyle::psSolid},
                                                       {"Dash", TPenStyle::psDash},
                                                       {"Dot", TPenStyle::psDot},
                                                       {"Dash Dot", TPenStyle::psDashDot},
                                                       {"Dash Dot Dot", TPenStyle::psDashDotDot},
                                                       {"Clear", TPenStyle::psClear}};

// Adds a spin box that Bar owns and shows; the caller connects its valueChanged to a write.
QSpinBox* AddSpinBox(QToolBar& Bar, const QString& Tip, int Minimum, int Maximum) {
  auto* Box = new QSpinBox(&Bar);
  Box->setRange(Minimum, Maximum);
  Box->setToolTip(Tip);
  // Typing 12 writes 12 once, not 1 and then 12.
  Box->setKeyboardTracking(false);
  Bar.addWidget(Box);
  return Box;
}

// Shows Value without telling the bar that the user changed it.
void ShowValue(QSpinBox& Box, std::int64_t Value) {
  // Blocking the box's signals keeps valueChanged from reaching Write. The value is clamped as a
  // 64-bit number before narrowing, so with no target ReadOrdinal's 0 shows as the font size
  // minimum of 1.
  const QSignalBlocker Quiet(&Box);
  Box.setValue(int(std::clamp<std::int64_t>(Value, Box.minimum(), Box.maximum())));
}

} // namespace

// ---- common ------------------------------------------------------------------------------

TFormatBar::TFormatBar(const QString& Title, QWidget* Parent) : QToolBar(Title, Parent) {
  setObjectName(Title);
  ChooseColor = [this](TColor Current) { return IChartGridPrompts().PromptColor(this, Current); };
}

void TFormatBar::SetTarget(TPersistent* Object, const char* Path) {
  FPath = QString::fromLatin1(Path);
  // The target is kept only when Path resolves on Object. A null object, or a null, empty or
  // unresolvable path, leaves FObject null, which disables every control at the next Refresh.
  FObject = Object && !FPath.isEmpty() && FindPropertyPath(*Object, FPath) ? Object : nullptr;
}

std::optional<TPropertyTarget> TFormatBar::Find(const QString& Name) const {
  if (!FObject) return std::nullopt;
  // Name is appended to the target's path: with the path "Shape.Pen" and the name "Width", this
  // looks up "Shape.Pen.Width".
  const auto Found = FindPropertyPath(*FObject, FPath + u'.' + Name);
  // A read-only property counts as missing, so its control is disabled as well as unwritable.
  if (!Found || !Found->Property || Found->Property->IsReadOnly()) return std::nullopt;
  return Found;
}

std::optional<TPropValue> TFormatBar::Read(const QString& Name) const {
  const auto Found = Find(Name);
  if (!Found) return std::nullopt;
  return Found->Property->GetValue(*Found->Object);
}

std::int64_t TFormatBar::ReadOrdinal(const QString& Name) const {
  const auto Value = Read(Name);
  // A missing property and a non-integer value both read as 0, so Refresh pairs this with Find to
  // decide whether a control is enabled.
  const std::int64_t* Ordinal = Value ? std::get_if<std::int64_t>(&*Value) : nullptr;
  return Ordinal ? *Ordinal : 0;
}

void TFormatBar::Write(const QString& Name, const TPropValue& Value) {
  const auto Found = Find(Name);
  // An equal value is not written, so showing a value again causes no Changed and no OnChanged.
  if (!Found || Found->Property->GetValue(*Found->Object) == Value) return;
  try {
    Found->Property->SetValue(*Found->Object, Value);
  } catch (const EKelError&) {
    // A value the property refuses leaves it as it was.
    Refresh();
    return;
  }
  Changed();
}

bool TFormatBar::PickColor(const QString& Name) {
  // Without a writable property or a chooser, nothing is asked and false is returned.
  if (!Find(Name) || !ChooseColor) return false;
  const std::optional<TColor> Chosen = ChooseColor(TColor(ReadOrdinal(Name)));
  if (Chosen) Write(Name, TPropValue(std::int64_t(*Chosen)));
  // True whenever a colour was chosen, even one equal to the current colour that Write skipped;
  // the border bar relies on this to make the border visible.
  return Chosen.has_value();
}

void TFormatBar::Changed() {
  // Refreshing first lets the OnChanged listener see the bar already matching the target.
  Refresh();
  if (OnChanged) OnChanged();
}

// ---- font bar ----------------------------------------------------------------------------

TFontBar::TFontBar(QWidget* Parent) : TFormatBar(QStringLiteral("Font"), Parent) {
  // The order of these calls is the order of the buttons on the bar.
  AddStyleToggles();
  AddAlignments();
  FColor = addAction(QStringLiteral("Font Color..."), this, [this] { PickColor("Color"); });
  // This action has no slot, and Refresh always disables it.
  FOutline = addAction(QStringLiteral("Outline..."));
  FOutline->setToolTip(MissingFeatureTip(ElementEditors()));
  FName = new QFontComboBox(this);
  FName->setToolTip(QStringLiteral("Font name"));
  FName->setMaximumWidth(160);
  addWidget(FName);
  connect(FName, &QFontComboBox::currentFontChanged, this,
          [this](const QFont& Font) { Write("Name", TPropValue(Font.family())); });
  FSize = AddSpinBox(*this, QStringLiteral("Font size"), 1, 999);
  connect(FSize, &QSpinBox::valueChanged, this,
          [this](int Size) { Write("Size", TPropValue(std::int64_t(Size))); });
  FSpacing = AddSpinBox(*this, QStringLiteral("Inter-character spacing"), -50, 100);
  connect(FSpacing, &QSpinBox::valueChanged, this,
          [this](int Size) { Write("InterCharSize", TPropValue(std::int64_t(Size))); });
  // With no target yet, this first Refresh disables every control.
  Refresh();
}

void TFontBar::AddStyleToggles() {
  // Each entry holds the action text, the letter on the button, and the style bit the action
  // flips.
  const std::tuple<const char*, const char*, std::uint32_t> Styles[] = {
      {"Bold", "B", fsBold},
      {"Italic", "I", fsItalic},
      {"Underline", "U", fsUnderline},
      {"Strike Out", "S", fsStrikeOut}};
  for (const auto& [Text, Letter, Bit] : Styles) {
    QAction* A =
        addAction(QString::fromLatin1(Text), this, [this, Bit = Bit] { ToggleStyle(Bit); });
    A->setCheckable(true);
    // The button shows the letter in its own style.
    A->setIconText(QString::fromLatin1(Letter));
    QFont Look = A->font();
    // Each flag is set explicitly, so a button shows only its own style and none inherited from
    // the bar's font.
    Look.setBold(Bit == fsBold);
    Look.setItalic(Bit == fsItalic);
    Look.setUnderline(Bit == fsUnderline);
    Look.setStrikeOut(Bit == fsStrikeOut);
    A->setFont(Look);
    FStyles.emplace_back(A, Bit);
  }
}

void TFontBar::AddAlignments() {
  const std::pair<const char*, const char*> Alignments[] = {
      {"Left", "taLeftJustify"}, {"Center", "taCenter"}, {"Right", "taRightJustify"}};
  // The exclusive group lets only one alignment be checked at a time.
  auto* Group = new QActionGroup(this);
  for (const auto& [Text, Value] : Alignments) {
    QAction* A = addAction(QString::fromLatin1(Text));
    A->setCheckable(true);
    Group->addAction(A);
    // The path is the selected element's; the item is completed in ShowPart.
    FAlignments.emplace_back(A, TPartMenuItem{Text, TPartItemKind::Choice, "", Value});
    // The lambda captures an index, not a reference, because later emplace_back calls may
    // reallocate FAlignments.
    const size_t At = FAlignments.size() - 1;
    connect(A, &QAction::triggered, this, [this, At] {
      const TPartMenuItem& Item = FAlignments[At].second;
      // With no alignment target, or with the alignment already in force, Refresh makes the check
      // marks follow the element again instead of writing.
      if (!FAlignmentObject || PartItemChecked(Item, *FAlignmentObject)) return Refresh();
      ApplyPartItem(Item, *FAlignmentObject);
      Changed();
    });
  }
}

void TFontBar::ToggleStyle(std::uint32_t Bit) {
  // XOR flips only Bit: a Style of 5 with Bit 4 gives 1, and with Bit 2 gives 7. With no writable
  // Style, ReadOrdinal gives 0 and Write does nothing.
  Write("Style", TPropValue(ReadOrdinal("Style") ^ std::int64_t(Bit)));
}

void TFontBar::ShowPart(const TSelectedPart& Part) {
  SetTarget(Part.Object, Part.FontPath);
  // Alignment is offered only when the font target resolved and the part's alignment path is
  // non-empty.
  FAlignmentObject = HasTarget() && *Part.AlignmentPath ? Part.Object : nullptr;
  for (auto& [Action, Item] : FAlignments)
    Item.Path = Part.AlignmentPath;
  // Only the first item is checked for availability, since all three items share one path.
  if (FAlignmentObject && !PartItemAvailable(FAlignments.front().second, *FAlignmentObject))
    FAlignmentObject = nullptr;
  Refresh();
}

QAction* TFontBar::Action(const QString& Text) const {
  for (QAction* A : actions())
    if (A->text() == Text) return A;
  return nullptr;
}

void TFontBar::Refresh() {
  const std::int64_t Style = ReadOrdinal("Style");
  for (auto& [Action, Bit] : FStyles) {
    Action->setEnabled(Find("Style").has_value());
    // A button is checked when its bit is set in the stored style.
    Action->setChecked(Style & Bit);
  }
  for (auto& [Action, Item] : FAlignments) {
    Action->setEnabled(FAlignmentObject != nullptr);
    Action->setChecked(FAlignmentObject && PartItemChecked(Item, *FAlignmentObject));
  }
  FColor->setEnabled(Find("Color").has_value());
  FOutline->setEnabled(false);
  {
    // Blocked so that setCurrentFont does not fire currentFontChanged and write the name back.
    const QSignalBlocker Quiet(FName);
    const auto Name = Read("Name");
    FName->setEnabled(Name.has_value());
    // A name that is not a string leaves the box on its previous font.
    if (const QString* Family = Name ? std::get_if<QString>(&*Name) : nullptr)
      FName->setCurrentFont(QFont(*Family));
  }
  FSize->setEnabled(Find("Size").has_value());
  ShowValue(*FSize, ReadOrdinal("Size"));
  FSpacing->setEnabled(Find("InterCharSize").has_value());
  ShowValue(*FSpacing, ReadOrdinal("InterCharSize"));
}

// ---- border bar --------------------------------------------------------------------------

TBorderBar::TBorderBar(QWidget* Parent) : TFormatBar(QStringLiteral("Border"), Parent) {
  FColor = addAction(QStringLiteral("Border Color..."), this, [this] {
    // Picking a colour also makes the border visible; a cancelled dialog leaves Visible alone.
    if (PickColor("Color")) Write("Visible", TPropValue(true));
  });
  FStyle = new QComboBox(this);
  FStyle->setToolTip(QStringLiteral("Border style"));
  for (const auto& [Text, Style] : PenStyles)
    FStyle->addItem(QString::fromLatin1(Text), int(Style));
  addWidget(FStyle);
  // activated fires only for the user's choice, not for Refresh's setCurrentIndex.
  connect(FStyle, &QComboBox::activated, this, [this](int Index) {
    WriteShown("Style", TPropValue(std::int64_t(FStyle->itemData(Index).toInt())));
  });
  FWidth = AddSpinBox(*this, QStringLiteral("Border width"), 1, 100);
  connect(FWidth, &QSpinBox::valueChanged, this,
          [this](int Width) { WriteShown("Width", TPropValue(std::int64_t(Width))); });
  Refresh();
}

void TBorderBar::ShowPart(const TSelectedPart& Part) {
  SetTarget(Part.Object, Part.BorderPath);
  Refresh();
}

void TBorderBar::WriteShown(const QString& Name, const TPropValue& Value) {
  Write(Name, Value);
  // Visible is written after the value. Each Write that takes calls Changed, so one edit can
  // notify OnChanged twice.
  Write("Visible", TPropValue(true));
}

void TBorderBar::Refresh() {
  FColor->setEnabled(Find("Color").has_value());
  FStyle->setEnabled(Find("Style").has_value());
  {
    const QSignalBlocker Quiet(FStyle);
    // A style not in the list gives findData -1, which leaves the box showing no item.
    FStyle->setCurrentIndex(FStyle->findData(int(ReadOrdinal("Style"))));
  }
  FWidth->setEnabled(Find("Width").has_value());
  ShowValue(*FWidth, ReadOrdinal("Width"));
}

} // namespace plotiva
