/*
 * Keeps the rows of a property grid as owned items and draws each visible one into a two-column
 * table, the caption on the left and the value on the right according to the row's style. An item
 * tells the grid to lay out again when its caption or visibility changes, and to refill the values
 * when its value changes. Presses in the value column go through PressValue. It toggles the value
 * or opens a line edit, a drop-down list or a dialog, then runs the row's OnChange. For a row made
 * from a menu it also runs the menu command, and the rows are then read again from that menu.
 */
#include "editors/KelInspector.h"

#include "core/Component.h"
#include "editors/PropertyPage.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

namespace plotiva {

namespace {

constexpr int CaptionWidth = 82;
constexpr int RowHeight = 19;
// The check box, colour swatch or sample at the left of a value cell.
constexpr int LeftBox = 16;

// "&Left" shows as "Left", "Save && Close" as "Save & Close".
QString WithoutHotkey(QString Text) {
  // Removing a character moves the next one to position i, and the increment then steps over it,
  // so the second ampersand of a doubled "&&" is kept.
  for (qsizetype i = 0; i < Text.size(); ++i)
    if (Text[i] == u'&') Text.remove(i, 1);
  return Text;
}

bool IsRadio(const QAction& A) {
  return A.isCheckable() && A.actionGroup() && A.actionGroup()->isExclusive();
}

// The radio items of a selection row's menu.
QList<QAction*> RadioItems(const QAction& Item) {
  // Only the submenu's radio items count, in menu order; a row with no submenu gets no choices.
  QList<QAction*> Radios;
  if (QMenu* Sub = Item.menu())
    for (QAction* A : Sub->actions())
      if (IsRadio(*A)) Radios << A;
  return Radios;
}

} // namespace

// ---- rows -----------------------------------------------------------------------------------

void TInspectorItem::SetCaption(const QString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  FOwner.Rebuild();
}

void TInspectorItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FOwner.Rebuild();
}

void TInspectorItem::SetValue(const QVariant& Value) {
  if (FValue == Value) return;
  FValue = Value;
  FOwner.RefreshValues();
}

void TInspectorItem::SetData(TPersistent* Value) {
  if (FData == Value) return;
  FData = Value;
  // Only selection rows are redrawn at once when the object changes; other styles show the new
  // object at the next refresh.
  if (Style == TInspectorItemStyle::iiSelection) FOwner.RefreshValues();
}

int TInspectorItem::ImageIndex() const {
  using enum TInspectorItemStyle;
  // Selection and button rows share index 0; any style not listed, such as string, integer or
  // double, gets 10.
  switch (Style) {
  case iiBoolean:
    return 1;
  case iiSelection:
  case iiButton:
    return 0;
  case iiColor:
    return 2;
  case iiPen:
    return 3;
  case iiGradient:
    return 4;
  case iiBrush:
    return 9;
  case iiFont:
    return 7;
  case iiImage:
    return 8;
  default:
    return 10;
  }
}

QStringList TInspectorItem::Choices() const {
  QStringList Items;
  // A menu-made row takes its choices from the submenu's radio items, with hotkey marks removed.
  // Other rows are filled by OnGetItems, and with neither the list is empty.
  if (FMenuItem) {
    for (QAction* A : RadioItems(*FMenuItem))
      Items << WithoutHotkey(A->text());
  } else if (OnGetItems) {
    OnGetItems(const_cast<TInspectorItem&>(*this), Items);
  }
  return Items;
}

int TInspectorItem::ChoiceIndex() const {
  // For a menu row, the choice is the position of the checked radio item, or -1 when none is
  // checked. Other rows ask OnGetItemIndex, or fall back to the stored value read as an integer.
  if (FMenuItem) {
    const QList<QAction*> Radios = RadioItems(*FMenuItem);
    for (int i = 0; i < Radios.size(); ++i)
      if (Radios[i]->isChecked()) return i;
    return -1;
  }
  return OnGetItemIndex ? OnGetItemIndex(const_cast<TInspectorItem&>(*this)) : FValue.toInt();
}

// ---- the grid -------------------------------------------------------------------------------

TKelInspector::TKelInspector(QWidget* Parent) : QTableWidget(0, 2, Parent) {
  // Both headers are hidden; the optional caption row is an ordinary first table row instead (see
  // Rebuild).
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(CaptionWidth);
  verticalHeader()->setMinimumSectionSize(RowHeight);
  verticalHeader()->setDefaultSectionSize(RowHeight);
  setShowGrid(false);
  // Table editing is off: every edit goes through PressValue and the editors it places over the
  // cell.
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  QPalette Face = palette();
  Face.setColor(QPalette::Base, Face.color(QPalette::Button));
  setPalette(Face);
  setColumnWidth(0, CaptionWidth);
}

TKelInspector::~TKelInspector() = default;

TInspectorItem& TKelInspector::Add(TInspectorItemStyle Style, const QString& Caption,
                                   std::function<void(TInspectorItem&)> OnChange, TPersistent* Data,
                                   const QVariant& Value) {
  auto Item = std::make_unique<TInspectorItem>(*this);
  Item->Style = Style;
  Item->OnChange = std::move(OnChange);
  TInspectorItem& Added = *FItems.emplace_back(std::move(Item));
  {
    // Table signals are muted while the object and the value are set, since each of these setters
    // may refill rows.
    const QSignalBlocker Quiet(this);
    Added.SetData(Data);
    Added.SetValue(Value);
  }
  // SetCaption rebuilds only when the caption differs from the empty one the item starts with, so
  // the Rebuild below still gives the row its place when Caption is empty.
  Added.SetCaption(Caption);
  Rebuild();
  return Added;
}

void TKelInspector::SetHeaderVisible(bool Value) {
  FHeader.Visible = Value;
  Rebuild();
}

void TKelInspector::Clear() {
  FItems.clear();
  FMenu = nullptr;
  Rebuild();
}

void TKelInspector::SetProperties(QMenu* Menu) {
  // The old rows go first, then the old menu's connections, so that menu's destroyed signal no
  // longer reaches this grid.
  FItems.clear();
  if (FMenu) disconnect(FMenu, nullptr, this, nullptr);
  FMenu = Menu;
  if (!Menu) {
    Rebuild();
    setEnabled(false);
    return;
  }
  // A menu being destroyed is no QMenu any more: forget it before anything looks at it.
  connect(Menu, &QObject::destroyed, this, [this] {
    FMenu.clear();
    SetProperties(nullptr);
  });
  // Check marks and enabling as the menu would show them.
  emit Menu->aboutToShow();
  if (FMenu != Menu) return; // the pop-up event replaced the menu
  for (QAction* A : Menu->actions()) {
    // Separators, disabled or hidden commands, and commands whose help context is 5 get no row.
    if (A->isSeparator() || !A->isEnabled() || !A->isVisible() ||
        A->property(HelpContextProperty).toInt() == 5)
      continue;
    QString Caption = WithoutHotkey(A->text());
    // A trailing "..." turns the command into a button row and is dropped from the caption, so
    // "Edit..." shows as "Edit".
    const bool Dots = Caption.endsWith(QStringLiteral("..."));
    if (Dots) Caption.chop(3);
    auto Item = std::make_unique<TInspectorItem>(*this);
    Item->SetMenuItem(A);
    Item->Tag = A->data();
    // A command with a submenu becomes a drop-down of the submenu's radio items; a plain command
    // becomes a check box showing its checked state.
    if (A->menu()) {
      Item->Style = TInspectorItemStyle::iiSelection;
    } else if (Dots) {
      Item->Style = TInspectorItemStyle::iiButton;
    } else {
      Item->Style = TInspectorItemStyle::iiBoolean;
      Item->SetValue(A->isChecked());
    }
    FItems.push_back(std::move(Item));
    // The caption is set only after the item is stored, so the rebuild it may trigger already
    // counts this row.
    FItems.back()->SetCaption(Caption);
  }
  Rebuild();
  setEnabled(true);
}

TInspectorItem* TKelInspector::ItemAtRow(int Row) const {
  // Visible items are numbered from 1 when the caption row shows, else from 0, and hidden items
  // take no row. Example: with the header shown, A hidden and B visible, row 1 is B and row 0 is
  // null.
  int At = FHeader.Visible ? 1 : 0;
  for (const auto& Item : FItems) {
    if (!Item->Visible()) continue;
    if (At++ == Row) return Item.get();
  }
  return nullptr;
}

int TKelInspector::RowOf(const TInspectorItem& Item) const {
  for (int Row = 0; Row < rowCount(); ++Row)
    if (ItemAtRow(Row) == &Item) return Row;
  return -1;
}

void TKelInspector::CloseEditors() {
  // A list whose pop-up closed without a choice, or an editor left open.
  for (QWidget* Editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (qobject_cast<QComboBox*>(Editor) || qobject_cast<QLineEdit*>(Editor)) Editor->deleteLater();
}

void TKelInspector::Rebuild() {
  // Open editors go first, because the rows they cover may move once the rows change.
  CloseEditors();
  const int Visible =
      int(std::count_if(FItems.begin(), FItems.end(), [](const auto& I) { return I->Visible(); }));
  setRowCount(Visible + (FHeader.Visible ? 1 : 0));
  if (FHeader.Visible)
    for (int Column = 0; Column < 2; ++Column) {
      auto* Cell = new QTableWidgetItem(FHeader.Captions[Column]);
      Cell->setFont(FHeader.Font);
      // Header cells are enabled but not selectable, so a row selection never lands on them.
      Cell->setFlags(Qt::ItemIsEnabled);
      Cell->setBackground(palette().color(QPalette::Mid));
      setItem(0, Column, Cell);
    }
  RefreshValues();
  FitValueColumn();
}

void TKelInspector::RefreshValues() {
  for (int Row = FHeader.Visible ? 1 : 0; Row < rowCount(); ++Row)
    if (const TInspectorItem* Item = ItemAtRow(Row)) FillRow(Row, *Item);
}

void TKelInspector::FillRow(int Row, const TInspectorItem& Item) {
  using enum TInspectorItemStyle;
  auto* Caption = new QTableWidgetItem(Item.Caption());
  // A disabled row is neither enabled nor selectable, in both of its cells.
  const Qt::ItemFlags Flags =
      Item.Enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  Caption->setFlags(Flags);
  if (Item.MenuItem() && !Item.MenuItem()->icon().isNull())
    Caption->setIcon(Item.MenuItem()->icon());
  Caption->setData(Qt::UserRole, Item.ImageIndex());
  setItem(Row, 0, Caption);
  auto* Value = new QTableWidgetItem;
  Value->setFlags(Flags);
  switch (Item.Style) {
  case iiBoolean:
    Value->setData(Qt::CheckStateRole, Item.Value().toBool() ? Qt::Checked : Qt::Unchecked);
    break;
  case iiButton:
    Value->setText(QStringLiteral("..."));
    Value->setTextAlignment(Qt::AlignCenter);
    break;
  case iiSelection: {
    const QStringList Choices = Item.Choices();
    const int Chosen = Item.ChoiceIndex();
    // A choice index out of range, such as -1 for none, leaves the cell blank.
    if (Chosen >= 0 && Chosen < Choices.size()) Value->setText(Choices[Chosen]);
    break;
  }
  case iiColor: {
    // The swatch is 12 by 12, inside the 16-pixel box that a press must hit.
    QPixmap Swatch(LeftBox - 4, LeftBox - 4);
    Swatch.fill(Item.Value().value<QColor>());
    Value->setIcon(Swatch);
    break;
  }
  case iiString:
  case iiInteger:
  case iiDouble:
    Value->setText(Item.Value().toString());
    break;
  default:
    // Pen, gradient, brush, font and image rows show the class name of their object in brackets,
    // or nothing when there is no object.
    if (Item.Data()) Value->setText(QStringLiteral("(%1)").arg(Item.Data()->ClassName()));
    break;
  }
  setItem(Row, 1, Value);
}

void TKelInspector::FitValueColumn() {
  setColumnWidth(0, CaptionWidth);
  // The value column takes the rest of the viewport; a viewport narrower than the caption column
  // gives it width 0.
  setColumnWidth(1, std::max(0, viewport()->width() - CaptionWidth));
}

void TKelInspector::resizeEvent(QResizeEvent* Event) {
  QTableWidget::resizeEvent(Event);
  FitValueColumn();
}

// ---- editing --------------------------------------------------------------------------------

void TKelInspector::mousePressEvent(QMouseEvent* Event) {
  // A press anywhere first drops an open editor, so clicking elsewhere closes a list or a line
  // edit.
  CloseEditors();
  QTableWidget::mousePressEvent(Event);
  const QPoint At = Event->position().toPoint();
  const int Row = rowAt(At.y());
  // Only a left press on a real row's value cell counts. X is measured from that cell's left edge,
  // so an X below LeftBox means the box at the cell's left.
  if (Event->button() != Qt::LeftButton || columnAt(At.x()) != 1 || Row < 0) return;
  PressValue(Row, At.x() - columnViewportPosition(1));
}

void TKelInspector::keyPressEvent(QKeyEvent* Event) {
  TInspectorItem* Item = ItemAtRow(currentRow());
  // Space acts as a press at the cell's left edge: it toggles a check box, or opens a colour or
  // object editor, as a click on the box would.
  if (Item && Event->key() == Qt::Key_Space) return PressValue(currentRow(), 0);
  // Right only marks the row expanded and is not passed on, so the current cell stays where it is.
  if (Item && Event->key() == Qt::Key_Right) {
    Item->Expanded = true;
    return;
  }
  QTableWidget::keyPressEvent(Event);
}

void TKelInspector::PressValue(int Row, int X) {
  TInspectorItem* Item = ItemAtRow(Row);
  // A row whose menu item went (with the object it worked on) does nothing.
  if (!Item || !Item->Enabled || !isEnabled() || (Item->FromMenu() && !Item->MenuItem())) return;
  using enum TInspectorItemStyle;
  switch (Item->Style) {
  case iiString:
  case iiInteger:
  case iiDouble:
    return OpenTextEditor(Row, *Item);
  case iiSelection:
    return OpenChoices(Row, *Item);
  case iiButton:
    // The whole cell is the button's face.
    return Changed(*Item);
  default:
    // Check box, colour and object rows react only to presses within the leftmost 16 pixels, and
    // only when ChangeAtLeft reports a change.
    if (X < LeftBox && ChangeAtLeft(*Item)) Changed(*Item);
  }
}

bool TKelInspector::ChangeAtLeft(TInspectorItem& Item) {
  using enum TInspectorItemStyle;
  // Booleans flip at once. A colour counts only when the dialog returns a valid colour that
  // differs from the current one, so cancelling reports no change.
  if (Item.Style == iiBoolean) {
    Item.SetValue(!Item.Value().toBool());
    return true;
  }
  if (Item.Style == iiColor) {
    const QColor Chosen = QColorDialog::getColor(Item.Value().value<QColor>(), this);
    if (!Chosen.isValid() || Chosen == Item.Value().value<QColor>()) return false;
    Item.SetValue(Chosen);
    return true;
  }
  // Other styles need an object, which the property dialog edits directly. Its Close button
  // accepts, so closing the dialog that way counts as a change.
  if (!Item.Data()) return false;
  TPropertyDialog Dialog(*Item.Data(), {}, Item.Caption(), this);
  return Dialog.exec() == QDialog::Accepted;
}

void TKelInspector::OpenTextEditor(int Row, TInspectorItem& Item) {
  auto* Editor = new QLineEdit(Item.Value().toString(), viewport());
  Editor->setGeometry(visualRect(model()->index(Row, 1)));
  Editor->setFocus();
  Editor->show();
  // CloseEditors may remove the editor before it finishes; the guard turns a late signal from it
  // into nothing.
  QPointer<QLineEdit> Guard(Editor);
  connect(Editor, &QLineEdit::editingFinished, this, [this, Guard, &Item] {
    if (!Guard) return;
    const QString Text = Guard->text();
    Guard->deleteLater();
    // The rows may have been replaced while the editor was open, so Item is used only if its
    // address is still among the current rows.
    const bool Known = std::any_of(FItems.begin(), FItems.end(),
                                   [&Item](const auto& I) { return I.get() == &Item; });
    if (!Known || Text == Item.Value().toString()) return;
    using enum TInspectorItemStyle;
    bool Ok = true;
    // Integer and double rows parse the text. Text that does not parse, such as "12x" for an
    // integer, is dropped and the old value stays.
    const QVariant Value = Item.Style == iiInteger  ? QVariant(Text.toInt(&Ok))
                           : Item.Style == iiDouble ? QVariant(Text.toDouble(&Ok))
                                                    : QVariant(Text);
    if (!Ok) return;
    Item.SetValue(Value);
    Changed(Item);
  });
}

void TKelInspector::OpenChoices(int Row, TInspectorItem& Item) {
  const QStringList Choices = Item.Choices();
  if (Choices.isEmpty()) return;
  auto* List = new QComboBox(viewport());
  List->addItems(Choices);
  List->setCurrentIndex(Item.ChoiceIndex());
  List->setGeometry(visualRect(model()->index(Row, 1)));
  List->show();
  // The menu item is held weakly; for menu rows the row itself is not touched once a choice is
  // made.
  QPointer<QAction> Menu = Item.MenuItem();
  const bool MenuMade = Menu != nullptr;
  connect(List, &QComboBox::activated, this, [this, List, Menu, MenuMade, &Item](int Index) {
    List->deleteLater();
    if (MenuMade) {
      // The sub-item's own command; the rows follow the menu afterwards.
      const QList<QAction*> Radios = Menu ? RadioItems(*Menu) : QList<QAction*>();
      // The list was filled from the same radio items in the same order, so Index is the position
      // among them.
      if (Index >= 0 && Index < Radios.size()) Radios[Index]->trigger();
      if (FMenu) SetProperties(FMenu);
      return;
    }
    // A row without a menu hands the index to OnSetItemIndex, stores it as its value and reports
    // the change.
    if (Item.OnSetItemIndex) Item.OnSetItemIndex(Item, Index);
    Item.SetValue(Index);
    if (Item.OnChange) Item.OnChange(Item);
  });
  List->showPopup();
}

void TKelInspector::Changed(TInspectorItem& Item) {
  if (Item.OnChange) Item.OnChange(Item);
  // The command may rebuild the menu and with it these rows: nothing of the row is
  // used after it ran.
  const QPointer<QAction> Command = Item.MenuItem();
  // A row with no menu item only repaints; a value set through the item has already been refilled.
  if (!Command) {
    viewport()->update();
    return;
  }
  Command->trigger();
  // After the command the rows are read again from the menu, or emptied when no menu is attached.
  if (FMenu)
    SetProperties(FMenu);
  else
    Clear();
}

} // namespace plotiva
