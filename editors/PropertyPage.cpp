/*
 * Builds editing forms for objects described by class information, with one control per shown
 * property chosen by the property's kind. The form sits in a scroll area and, when needed, in a
 * dialog. Each control writes through Write and EditProperty, which set the value, redraw the
 * chart and call the context's Changed hook. Refresh then reads every value back with FShowing
 * set, so the controls' own change signals during that load write nothing. Nested objects open
 * further pages in a dialog whose Changed hook refreshes the outer page. Collections, fonts and
 * pictures get their own list editor or buttons, and their edits are recorded as named undo steps.
 */
#include "editors/PropertyPage.h"

#include "canvas/KelFont.h"
#include "canvas/Picture.h"
#include "core/ChangeRecorder.h"
#include "core/Color.h"
#include "core/Component.h"
#include "core/Exceptions.h"
#include "engine/AxisPanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace plotiva {

bool EditProperty(const TPropertyEditContext& Context, TPersistent& Object,
                  const TPropInfo& Property, const TPropValue& Value, QString* Error) {
  // A setter failure of either exception type comes back as false with its message; the chart is
  // redrawn and Changed runs only after a successful set.
  try {
    Property.SetValue(Object, Value);
  } catch (const EKelError& E) {
    if (Error) *Error = E.Message();
    return false;
  } catch (const std::exception& E) {
    if (Error) *Error = QString::fromStdString(E.what());
    return false;
  }
  if (Context.Chart) Context.Chart->Invalidate();
  if (Context.Changed) Context.Changed();
  return true;
}

QString PropertyCaption(const QString& Name) {
  QString Caption;
  // A space goes before each word start and before the first digit of a run. "BackColor" gives
  // "Back Color", and "Axis3D" gives "Axis 3D". "HTMLText" gives "HTML Text", because its second T
  // is a capital after a capital and before a small letter.
  for (qsizetype i = 0; i < Name.size(); ++i) {
    const QChar C = Name[i];
    // A capital after a small letter, or the last capital of a run before a small
    // letter, starts a word ("XYValue" stays one word only at its start).
    const bool Starts = i > 0 && C.isUpper() &&
                        (Name[i - 1].isLower() ||
                         (i + 1 < Name.size() && Name[i + 1].isLower() && Name[i - 1].isUpper()));
    if (Starts || (i > 0 && C.isDigit() && !Name[i - 1].isDigit())) Caption += u' ';
    Caption += C;
  }
  return Caption;
}

// ---- colour button ---------------------------------------------------------------------

namespace {

QColor ToQColor(TColor C) {
  const TColor RGB = ColorToRGB(C);
  return QColor(RedOf(RGB), GreenOf(RGB), BlueOf(RGB));
}

QIcon Swatch(TColor C) {
  QPixmap Map(24, 14);
  // Automatic and no colour have no fill of their own, so both show white crossed by a diagonal
  // inside the frame.
  if (C == clAutoColor || C == clNone) {
    Map.fill(Qt::white);
    QPainter P(&Map);
    P.drawLine(0, 13, 23, 0);
    P.drawRect(0, 0, 23, 13);
  } else {
    Map.fill(ToQColor(C));
    QPainter P(&Map);
    P.drawRect(0, 0, 23, 13);
  }
  return QIcon(Map);
}

} // namespace

TColorButton::TColorButton(QWidget* Parent) : QToolButton(Parent) {
  // A click on the face opens the colour dialog; the arrow beside it offers the dialog, Automatic
  // and None.
  setPopupMode(QToolButton::MenuButtonPopup);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* Menu = new QMenu(this);
  Menu->addAction(QStringLiteral("&Edit..."), this, [this] { OpenDialog(); });
  Menu->addAction(QStringLiteral("&Automatic"), this, [this] { ChooseColor(clAutoColor); });
  Menu->addAction(QStringLiteral("&None"), this, [this] { ChooseColor(clNone); });
  setMenu(Menu);
  connect(this, &QToolButton::clicked, this, [this] { OpenDialog(); });
  ShowColor(0);
}

// ShowColor only displays and never calls OnChosen, so a page refresh does not write the colour
// back.
void TColorButton::ShowColor(TColor Value) {
  FColor = Value;
  setIcon(Swatch(Value));
  if (Value == clAutoColor)
    setText(QStringLiteral("Automatic"));
  else if (Value == clNone)
    setText(QStringLiteral("None"));
  else
    setText(ColorToIdent(Value).value_or(ToQColor(Value).name()));
}

void TColorButton::ChooseColor(TColor Value) {
  ShowColor(Value);
  if (OnChosen) OnChosen(Value);
}

void TColorButton::OpenDialog() {
  const QColor Chosen = QColorDialog::getColor(ToQColor(FColor), this);
  // A cancelled dialog returns an invalid colour and changes nothing.
  if (Chosen.isValid()) ChooseColor(RGBColor(Chosen.red(), Chosen.green(), Chosen.blue()));
}

void TLinesEdit::focusOutEvent(QFocusEvent* Event) {
  QPlainTextEdit::focusOutEvent(Event);
  // The lines are written when focus leaves the box, not on each keystroke.
  Commit();
}

// ---- the page --------------------------------------------------------------------------

namespace {

const TEditorControl* EditorControlOf(const TClassInfo& Class, const QString& Property) {
  // The class's own list is searched before its ancestors', so the nearest editor control for a
  // name wins; names match regardless of case.
  for (const TClassInfo* C = &Class; C; C = C->Parent)
    for (const TEditorControl& E : C->Editor)
      if (E.Property.compare(Property, Qt::CaseInsensitive) == 0) return &E;
  return nullptr;
}

// The properties to show: the editor controls' order first, then the table's.
std::vector<const TPropInfo*> OrderedProperties(const TClassInfo& Class, const QStringList& Only) {
  std::vector<const TPropInfo*> Order;
  auto Take = [&Order](const TPropInfo* P) {
    // Events never get a control, and a property already taken is not taken twice.
    if (P && P->Kind != TPropKind::Event && std::find(Order.begin(), Order.end(), P) == Order.end())
      Order.push_back(P);
  };
  if (!Only.isEmpty()) {
    // With a given list, only its properties show, in its order; names the class does not know
    // give null and are dropped.
    for (const QString& Name : Only)
      Take(Class.FindProperty(Name));
    return Order;
  }
  // The chain runs from the root ancestor down, so inherited editor controls come before the
  // class's own, and every remaining property follows in table order.
  std::vector<const TClassInfo*> Chain;
  for (const TClassInfo* C = &Class; C; C = C->Parent)
    Chain.insert(Chain.begin(), C);
  for (const TClassInfo* C : Chain)
    for (const TEditorControl& E : C->Editor)
      Take(Class.FindProperty(E.Property));
  for (const TPropInfo* P : Class.Properties())
    Take(P);
  return Order;
}

// The shortest text that reads back as the same number.
QString FloatText(double Value) {
  // For 0.1 this gives "0.1" rather than a long expansion, and the text still reads back as the
  // same double.
  return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

template <class T> T ValueAs(const TPropValue& V, T Fallback) {
  // A variant holding another type gives the fallback, so reading an ordinal from a float property
  // yields 0.
  if (const T* Got = std::get_if<T>(&V)) return *Got;
  return Fallback;
}

QString ObjectButtonText(const TPropInfo& P) {
  if (P.Kind == TPropKind::Collection) return QStringLiteral("Items...");
  return QStringLiteral("Edit...");
}

} // namespace

TPropertyPage::TPropertyPage(TPersistent& Object, TPropertyEditContext Context, QWidget* Parent,
                             const QStringList& Only)
    : QWidget(Parent), FObject(Object), FContext(std::move(Context)) {
  auto* Outer = new QVBoxLayout(this);
  FForm = new QFormLayout;
  FForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  Outer->addLayout(FForm);
  for (const TPropInfo* P : OrderedProperties(Object.ClassInfo(), Only)) {
    QWidget* Control = MakeControl(*P);
    // The object name is the property name, so the control can be found by name among the page's
    // children.
    Control->setObjectName(P->Name);
    // Read-only properties get disabled controls. Object and collection buttons stay usable, since
    // they edit the nested object and not the reference.
    Control->setEnabled(!P->IsReadOnly() || P->Kind == TPropKind::Object ||
                        P->Kind == TPropKind::Collection);
    const TEditorControl* E = EditorControlOf(Object.ClassInfo(), P->Name);
    const QString Caption = E && !E->Caption.isEmpty() ? E->Caption : PropertyCaption(P->Name);
    // A check box carries its caption itself, so its form row has no label.
    if (P->Kind == TPropKind::Boolean) {
      static_cast<QCheckBox*>(Control)->setText(Caption);
      FForm->addRow(QString(), Control);
    } else {
      FForm->addRow(Caption + u':', Control);
    }
    FRows.push_back({P, Control});
    FShown << P->Name;
  }
  // The error line stays hidden until a write or a parse fails.
  FError = new QLabel(this);
  FError->setWordWrap(true);
  FError->setStyleSheet(QStringLiteral("color: #a00000"));
  FError->hide();
  Outer->addWidget(FError);
  Outer->addStretch(1);
  // The first load runs with FShowing set, so filling the controls writes nothing back.
  Refresh();
}

QWidget* TPropertyPage::Control(const QString& Property) const {
  for (const TRow& R : FRows)
    if (R.Property->Name.compare(Property, Qt::CaseInsensitive) == 0) return R.Control;
  return nullptr;
}

std::pair<int, int> TPropertyPage::IntegerRange(const TPropInfo& P) const {
  if (const TEditorControl* E = EditorControlOf(FObject.ClassInfo(), P.Name)) {
    const auto Range = E->RangeFor(FObject);
    // A range counts only when its low end is below its high end; (0, 0), for instance, falls
    // through to the full int range.
    if (Range.first < Range.second) return Range;
  }
  return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

QWidget* TPropertyPage::MakeControl(const TPropInfo& P) {
  switch (P.Kind) {
  case TPropKind::Boolean: {
    auto* Box = new QCheckBox(this);
    // Each control writes on its own change signal; while Refresh runs, these writes are dropped
    // because FShowing is set.
    connect(Box, &QCheckBox::toggled, this, [this, &P](bool On) { Write(P, On); });
    return Box;
  }
  case TPropKind::Integer: {
    auto* Spin = new QSpinBox(this);
    const auto [Min, Max] = IntegerRange(P);
    Spin->setRange(Min, Max);
    // Without keyboard tracking, the spin box reports only finished entries, not each digit typed.
    Spin->setKeyboardTracking(false);
    connect(Spin, &QSpinBox::valueChanged, this,
            [this, &P](int Value) { Write(P, std::int64_t(Value)); });
    return Spin;
  }
  case TPropKind::Enumeration: {
    auto* Combo = new QComboBox(this);
    if (P.Enum) Combo->addItems(P.Enum->Names);
    // The list index is written as the ordinal, so entry i stands for value i.
    connect(Combo, &QComboBox::currentIndexChanged, this,
            [this, &P](int Index) { Write(P, std::int64_t(Index)); });
    return Combo;
  }
  case TPropKind::Set:
    return MakeSetButton(P);
  case TPropKind::Color: {
    auto* Button = new TColorButton(this);
    // The colour is written as its number, held in a 64-bit integer.
    Button->OnChosen = [this, &P](TColor C) { Write(P, std::int64_t(C)); };
    return Button;
  }
  case TPropKind::Float:
  case TPropKind::Int64:
  case TPropKind::String:
  case TPropKind::Char:
    return MakeNumberField(P);
  case TPropKind::StringList: {
    auto* Lines = new TLinesEdit(this);
    Lines->setFixedHeight(fontMetrics().height() * 4);
    Lines->OnCommit = [this, &P, Lines] {
      if (!FShowing) Write(P, SplitTextLines(Lines->toPlainText()));
    };
    return Lines;
  }
  case TPropKind::Reference:
    return MakeReferenceBox(P);
  default:
    // Object and collection properties, and any kind not listed above, get a button that opens the
    // nested editor.
    return MakeObjectButton(P);
  }
}

// Numbers, texts and characters in a line edit, taken when editing finishes.
QWidget* TPropertyPage::MakeNumberField(const TPropInfo& P) {
  auto* Edit = new QLineEdit(this);
  if (P.Kind == TPropKind::Char) Edit->setMaxLength(1);
  connect(Edit, &QLineEdit::editingFinished, this, [this, &P, Edit] {
    if (FShowing) return;
    const QString Text = Edit->text();
    bool Ok = true;
    TPropValue Value;
    switch (P.Kind) {
    case TPropKind::Float:
      // The C locale reads numbers the same way whatever the user's settings, so "1.5" always
      // works, and the surrounding spaces are trimmed.
      Value = QLocale::c().toDouble(Text.trimmed(), &Ok);
      break;
    case TPropKind::Int64:
      Value = std::int64_t(QLocale::c().toLongLong(Text.trimmed(), &Ok));
      break;
    case TPropKind::Char:
      // Anything but exactly one character fails, an empty field included.
      Ok = Text.size() == 1;
      if (Ok) Value = std::int64_t(Text[0].unicode());
      break;
    default:
      Value = Text;
    }
    // Bad input shows the error and refreshes, which puts the stored value back into the field.
    if (!Ok) {
      FLastError = QStringLiteral("\"%1\" is not a valid value").arg(Text);
      FError->setText(FLastError);
      FError->show();
      Refresh();
      return;
    }
    // Only a value that differs from the stored one is written, so leaving the field unchanged
    // records no change.
    if (Value != P.GetValue(FObject)) Write(P, Value);
  });
  return Edit;
}

QWidget* TPropertyPage::MakeSetButton(const TPropInfo& P) {
  auto* Button = new QToolButton(this);
  Button->setPopupMode(QToolButton::InstantPopup);
  auto* Menu = new QMenu(Button);
  const QStringList Names = P.Enum ? P.Enum->Names : QStringList();
  for (int i = 0; i < Names.size(); ++i) {
    QAction* A = Menu->addAction(Names[i]);
    A->setCheckable(true);
    connect(A, &QAction::triggered, this, [this, &P, i](bool On) {
      // The set is read afresh at each click and only bit i changes. With bits 0b101, unchecking
      // action 2 writes 0b001.
      const std::int64_t Bits = ValueAs<std::int64_t>(P.GetValue(FObject), 0);
      Write(P, On ? Bits | (std::int64_t(1) << i) : Bits & ~(std::int64_t(1) << i));
    });
  }
  Button->setMenu(Menu);
  return Button;
}

QWidget* TPropertyPage::MakeReferenceBox(const TPropInfo& P) {
  auto* Combo = new QComboBox(this);
  connect(Combo, &QComboBox::currentIndexChanged, this, [this, &P, Combo](int Index) {
    // Clearing the list reports index -1, which writes nothing.
    if (Index < 0) return;
    // Each entry's data holds the object pointer as void*; the first entry's null writes no
    // reference.
    auto* Target = static_cast<TPersistent*>(Combo->itemData(Index).value<void*>());
    Write(P, Target);
  });
  return Combo;
}

QWidget* TPropertyPage::MakeObjectButton(const TPropInfo& P) {
  auto* Button = new QPushButton(ObjectButtonText(P), this);
  connect(Button, &QPushButton::clicked, this, [this, &P] {
    TPersistent* Nested = P.ObjectValue(FObject);
    if (!Nested) return;
    TPropertyEditContext Context = FContext;
    // The nested dialog's Changed refreshes this page before passing the news outward, so an edit
    // made deep inside shows on every page above it.
    Context.Changed = [this, Outer = FContext.Changed] {
      Refresh();
      if (Outer) Outer();
    };
    TPropertyDialog Dialog(*Nested, Context, PropertyCaption(P.Name), this);
    // The dialog is modal and its edits apply as they are made, so there is nothing to apply on
    // closing.
    Dialog.exec();
  });
  return Button;
}

std::vector<TComponent*> TPropertyPage::Candidates(const TPropInfo& P) const {
  std::vector<TComponent*> All;
  // A Components callback replaces the search entirely. Otherwise the candidates are the chart's
  // components, its series and tools when it is an axis panel, and the components of the chart's
  // owner.
  if (FContext.Components) {
    All = FContext.Components();
  } else if (FContext.Chart) {
    for (int i = 0; i < FContext.Chart->ComponentCount(); ++i)
      All.push_back(FContext.Chart->Component(i));
    if (auto* Axes = dynamic_cast<TCustomAxisPanel*>(FContext.Chart)) {
      for (TChartSeries* S : Axes->SeriesList().Items())
        All.push_back(S);
      for (TKelCustomTool* T : Axes->Tools().Items())
        All.push_back(T);
    }
    if (TComponent* Owner = FContext.Chart->Owner())
      for (int i = 0; i < Owner->ComponentCount(); ++i)
        All.push_back(Owner->Component(i));
  }
  std::vector<TComponent*> Fit;
  const TClassInfo* Class = P.ObjectClass ? &P.ObjectClass() : nullptr;
  // Null entries, the edited object itself, objects outside the property's class and duplicates
  // are dropped; a property with no class keeps all kinds.
  for (TComponent* C : All)
    if (C && C != &FObject && (!Class || C->InheritsFrom(*Class)) &&
        std::find(Fit.begin(), Fit.end(), C) == Fit.end())
      Fit.push_back(C);
  return Fit;
}

void TPropertyPage::Write(const TPropInfo& P, const TPropValue& Value) {
  if (FShowing) return;
  QString Error;
  if (EditProperty(FContext, FObject, P, Value, &Error)) {
    FLastError.clear();
    FError->hide();
  } else {
    // The error text stays until the next successful write.
    FLastError = Error;
    FError->setText(Error);
    FError->show();
  }
  // The setter may have kept another value, or changed others with it.
  Refresh();
}

void TPropertyPage::showEvent(QShowEvent* Event) {
  // Values are read before the page appears, so changes made elsewhere while it was hidden show
  // up.
  Refresh();
  QWidget::showEvent(Event);
}

void TPropertyPage::Refresh() {
  FShowing = true;
  for (const TRow& R : FRows)
    Show(R);
  FShowing = false;
}

void TPropertyPage::Show(const TRow& Row) {
  const TPropInfo& P = *Row.Property;
  if (P.Kind == TPropKind::Object || P.Kind == TPropKind::Collection) return;
  const TPropValue V = P.GetValue(FObject);
  // Ordinal kinds read the value as a 64-bit integer; a value of another type gives 0.
  const std::int64_t Ordinal = ValueAs<std::int64_t>(V, 0);
  switch (P.Kind) {
  case TPropKind::Boolean:
    static_cast<QCheckBox*>(Row.Control)->setChecked(ValueAs<bool>(V, false));
    break;
  case TPropKind::Integer:
    static_cast<QSpinBox*>(Row.Control)->setValue(int(Ordinal));
    break;
  case TPropKind::Enumeration:
    static_cast<QComboBox*>(Row.Control)->setCurrentIndex(int(Ordinal));
    break;
  case TPropKind::Set: {
    auto* Button = static_cast<QToolButton*>(Row.Control);
    QStringList On;
    const QList<QAction*> Actions = Button->menu()->actions();
    for (int i = 0; i < Actions.size(); ++i) {
      // Checks follow the set's bits. With names A, B, C and bits 0 and 2 set, the button reads
      // "[A,C]".
      Actions[i]->setChecked((Ordinal >> i) & 1);
      if ((Ordinal >> i) & 1) On << Actions[i]->text();
    }
    Button->setText(u'[' + On.join(u',') + u']');
    break;
  }
  case TPropKind::Color:
    static_cast<TColorButton*>(Row.Control)->ShowColor(TColor(Ordinal));
    break;
  case TPropKind::Float:
    static_cast<QLineEdit*>(Row.Control)->setText(FloatText(ValueAs<double>(V, 0)));
    break;
  case TPropKind::Int64:
    static_cast<QLineEdit*>(Row.Control)->setText(QString::number(Ordinal));
    break;
  case TPropKind::Char:
    static_cast<QLineEdit*>(Row.Control)
        ->setText(Ordinal > 0 ? QString(QChar(char16_t(Ordinal))) : QString());
    break;
  case TPropKind::String:
    static_cast<QLineEdit*>(Row.Control)->setText(ValueAs<QString>(V, {}));
    break;
  case TPropKind::StringList: {
    auto* Lines = static_cast<TLinesEdit*>(Row.Control);
    const QString Text = ValueAs<QStringList>(V, {}).join(u'\n');
    // The text is replaced only when it differs, so an unchanged list does not reset the editor.
    if (Lines->toPlainText() != Text) Lines->setPlainText(Text);
    break;
  }
  case TPropKind::Reference: {
    auto* Combo = static_cast<QComboBox*>(Row.Control);
    std::vector<TComponent*> Choices{nullptr};
    for (TComponent* C : Candidates(P))
      Choices.push_back(C);
    // The list is rebuilt only when the candidates or their order changed.
    bool Same = Combo->count() == int(Choices.size());
    for (int i = 0; Same && i < Combo->count(); ++i)
      Same = Combo->itemData(i).value<void*>() == static_cast<TPersistent*>(Choices[size_t(i)]);
    if (!Same) {
      // Clearing and refilling fire index changes, which FShowing keeps from writing.
      Combo->clear();
      for (TComponent* C : Choices)
        Combo->addItem(!C                    ? QStringLiteral("(none)")
                       : C->Name().isEmpty() ? C->ClassName()
                                             : C->Name(),
                       QVariant::fromValue<void*>(static_cast<TPersistent*>(C)));
    }
    const auto* Current = ValueAs<TPersistent*>(V, nullptr);
    // The entry holding the current reference becomes current; a reference outside the candidates
    // leaves the selection as it was.
    for (int i = 0; i < Combo->count(); ++i)
      if (Combo->itemData(i).value<void*>() == Current) Combo->setCurrentIndex(i);
    break;
  }
  default:
    break;
  }
}

std::vector<TPropertyPage*> PropertyPagesIn(const QWidget& Root) {
  std::vector<TPropertyPage*> Pages;
  // All descendants count, not only direct children, in the order findChildren gives.
  for (QWidget* W : Root.findChildren<QWidget*>())
    if (auto* Page = dynamic_cast<TPropertyPage*>(W)) Pages.push_back(Page);
  return Pages;
}

TPropertyPage* FirstPropertyPage(const QWidget& Root) {
  const auto Pages = PropertyPagesIn(Root);
  return Pages.empty() ? nullptr : Pages.front();
}

// ---- editors of nested objects ---------------------------------------------------------

namespace {

// The font dialog on a font, its answer written property by property.
void ChooseFont(TKelFont& Font, const TPropertyEditContext& Context, QWidget* Parent) {
  // Name, size, bold and italic seed the dialog.
  QFont Initial(Font.Name(), Font.Size());
  Initial.setBold(Font.Style() & fsBold);
  Initial.setItalic(Font.Style() & fsItalic);
  bool Ok = false;
  const QFont Chosen = QFontDialog::getFont(&Ok, Initial, Parent);
  if (!Ok) return;
  const TClassInfo& Class = Font.ClassInfo();
  std::int64_t Style = 0;
  if (Chosen.bold()) Style |= fsBold;
  if (Chosen.italic()) Style |= fsItalic;
  if (Chosen.underline()) Style |= fsUnderline;
  if (Chosen.strikeOut()) Style |= fsStrikeOut;
  // Name, size and style are written one at a time through EditProperty, so each setter runs and
  // the chart is redrawn after each.
  EditProperty(Context, Font, *Class.FindProperty(QStringLiteral("Name")), Chosen.family());
  EditProperty(Context, Font, *Class.FindProperty(QStringLiteral("Size")),
               std::int64_t(Chosen.pointSize()));
  EditProperty(Context, Font, *Class.FindProperty(QStringLiteral("Style")), Style);
}

QWidget* CollectionEditor(TCollection& Items, const TPropertyEditContext& Context,
                          QWidget* Parent) {
  // The items are listed on the left with Add and Delete below them, and the editor of the current
  // item appears on the right.
  auto* Box = new QWidget(Parent);
  auto* Layout = new QHBoxLayout(Box);
  auto* Left = new QVBoxLayout;
  auto* List = new QListWidget(Box);
  List->setObjectName(QStringLiteral("Items"));
  Left->addWidget(List);
  auto* Buttons = new QHBoxLayout;
  auto* Add = new QPushButton(QStringLiteral("&Add"), Box);
  auto* Delete = new QPushButton(QStringLiteral("&Delete"), Box);
  Buttons->addWidget(Add);
  Buttons->addWidget(Delete);
  Left->addLayout(Buttons);
  Layout->addLayout(Left);
  auto* Holder = new QVBoxLayout;
  Layout->addLayout(Holder, 1);
  auto Fill = [&Items, List] {
    // Fill keeps the current row where it can, clamped to the last item; with an empty collection
    // the row becomes -1.
    const int Row = List->currentRow();
    List->clear();
    for (int i = 0; i < Items.Count(); ++i) {
      TCollectionItem* Item = Items.Item(i);
      const TPropInfo* Name = Item->ClassInfo().FindProperty(QStringLiteral("Name"));
      // An item's text is "index - Name", or the class name in place of Name when the item has no
      // string Name or it is empty.
      const QString Text = Name && Name->Kind == TPropKind::String
                               ? std::get<QString>(Name->GetValue(*Item))
                               : QString();
      List->addItem(
          QStringLiteral("%1 - %2").arg(i).arg(Text.isEmpty() ? Item->ClassName() : Text));
    }
    List->setCurrentRow(std::min(Row, Items.Count() - 1));
  };
  // Page holds the current item's editor; it is shared by the handler's copies and guarded, so it
  // can be deleted before the next editor is made.
  auto Page = std::make_shared<QPointer<QWidget>>();
  QObject::connect(List, &QListWidget::currentRowChanged, Box,
                   [&Items, Context, Holder, Box, Page](int Row) {
                     // The previous item's editor goes first, also when the new row is -1.
                     if (*Page) delete Page->data();
                     if (Row < 0 || Row >= Items.Count()) return;
                     *Page = MakeObjectEditor(*Items.Item(Row), Context, Box);
                     Holder->addWidget(*Page);
                   });
  QObject::connect(Add, &QPushButton::clicked, Box, [&Items, Context, List, Fill] {
    {
      // The group puts the noted change and the addition into one undo step named "Add Item", and
      // closes at the brace before the list is refilled.
      const TChangeGroup Step(QStringLiteral("Add Item"));
      NoteObjectChanging(Items);
      Items.Add();
    }
    Fill();
    List->setCurrentRow(Items.Count() - 1);
    if (Context.Chart) Context.Chart->Invalidate();
    if (Context.Changed) Context.Changed();
  });
  QObject::connect(Delete, &QPushButton::clicked, Box, [&Items, Context, List, Fill] {
    const int Row = List->currentRow();
    if (Row < 0 || Row >= Items.Count()) return;
    // Clearing the selection first destroys the item's editor before the item itself is deleted;
    // after Fill no row is selected.
    List->setCurrentRow(-1);
    {
      const TChangeGroup Step(QStringLiteral("Delete Item"));
      NoteObjectChanging(Items);
      Items.Delete(Row);
    }
    Fill();
    if (Context.Chart) Context.Chart->Invalidate();
    if (Context.Changed) Context.Changed();
  });
  Fill();
  if (Items.Count() > 0) List->setCurrentRow(0);
  return Box;
}

// A picture's image lies outside the tables: undo keeps its encoded bytes.
QVariant ReadPicture(TPersistent& Object) {
  auto* Picture = dynamic_cast<TPicture*>(&Object);
  // An empty picture records a null value, which WritePicture turns back into a cleared picture.
  if (!Picture || Picture->Empty()) return {};
  const TPicture::TEncoded& Encoded = Picture->Encoded();
  return QVariantList{Encoded.Format, Encoded.Bytes};
}

void WritePicture(TPersistent& Object, const QVariant& Value) {
  auto* Picture = dynamic_cast<TPicture*>(&Object);
  if (!Picture) return;
  const QVariantList Parts = Value.toList();
  // The format is in part 0 and the bytes in part 1; anything other than two parts clears the
  // picture.
  if (Parts.size() == 2)
    Picture->LoadFromBytes(Parts[1].toByteArray(), Parts[0].toByteArray());
  else
    Picture->Clear();
}

const TUntabledState& PictureContent() {
  // A single shared description names the state "Picture" and pairs the reader with the writer.
  static const TUntabledState State{QStringLiteral("Picture"), ReadPicture, WritePicture};
  return State;
}

QWidget* PictureButtons(TPicture& Picture, const TPropertyEditContext& Context, QWidget* Parent) {
  auto* Row = new QWidget(Parent);
  auto* Layout = new QHBoxLayout(Row);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Load = new QPushButton(QStringLiteral("&Load..."), Row);
  auto* Clear = new QPushButton(QStringLiteral("&Clear"), Row);
  Layout->addWidget(Load);
  Layout->addWidget(Clear);
  Layout->addStretch(1);
  auto Done = [Context] {
    if (Context.Chart) Context.Chart->Invalidate();
    if (Context.Changed) Context.Changed();
  };
  QObject::connect(Load, &QPushButton::clicked, Row, [&Picture, Row, Done] {
    const QString File = QFileDialog::getOpenFileName(
        Row, QStringLiteral("Open picture"), QString(),
        QStringLiteral("Pictures (*.png *.bmp *.jpg *.jpeg *.gif);;All files (*)"));
    // A cancelled file dialog gives an empty name and changes nothing.
    if (File.isEmpty()) return;
    // The undo group spans the note and the load; the chart is redrawn and Changed runs only if
    // the file loaded.
    const TChangeGroup Step(QStringLiteral("Load Picture"));
    NoteUntabledChanging(Picture, PictureContent());
    if (Picture.LoadFromFile(File)) Done();
  });
  QObject::connect(Clear, &QPushButton::clicked, Row, [&Picture, Done] {
    {
      const TChangeGroup Step(QStringLiteral("Clear Picture"));
      NoteUntabledChanging(Picture, PictureContent());
      Picture.Clear();
    }
    Done();
  });
  return Row;
}

} // namespace

QWidget* MakeObjectEditor(TPersistent& Object, const TPropertyEditContext& Context, QWidget* Parent,
                          const QStringList& Only) {
  // Collections get the item list editor instead of a property page.
  if (auto* Items = dynamic_cast<TCollection*>(&Object))
    return CollectionEditor(*Items, Context, Parent);
  auto* Box = new QWidget(Parent);
  auto* Layout = new QVBoxLayout(Box);
  Layout->setContentsMargins(0, 0, 0, 0);
  // Fonts get a font dialog button, and pictures get load and clear buttons, above the ordinary
  // property page.
  if (auto* Font = dynamic_cast<TKelFont*>(&Object)) {
    auto* Choose = new QPushButton(QStringLiteral("&Font..."), Box);
    QObject::connect(Choose, &QPushButton::clicked, Box,
                     [Font, Context, Box] { ChooseFont(*Font, Context, Box); });
    Layout->addWidget(Choose, 0, Qt::AlignLeft);
  }
  if (auto* Picture = dynamic_cast<TPicture*>(&Object))
    Layout->addWidget(PictureButtons(*Picture, Context, Box));
  auto* Scroll = new QScrollArea(Box);
  // The page follows the scroll area's width and scrolls when it is taller than the area.
  Scroll->setWidgetResizable(true);
  Scroll->setFrameShape(QFrame::NoFrame);
  auto* Page = new TPropertyPage(Object, Context, Scroll, Only);
  Scroll->setWidget(Page);
  Layout->addWidget(Scroll, 1);
  return Box;
}

TPropertyDialog::TPropertyDialog(TPersistent& Object, const TPropertyEditContext& Context,
                                 const QString& Title, QWidget* Parent)
    : QDialog(Parent) {
  setWindowTitle(Title);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(MakeObjectEditor(Object, Context, this), 1);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The only button, Close, sends rejected, which is wired to accept, so exec returns Accepted
  // when the dialog is closed by that button.
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  Layout->addWidget(Buttons);
  resize(420, 480);
}

} // namespace plotiva
