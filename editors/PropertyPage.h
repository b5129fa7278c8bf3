// The generic element editor: an object's published properties as controls chosen
// by kind, every change written through the property table's setter. The chart
// editor's pages are laid out from these controls; objects no page lays out are
// edited by a whole page of them.
#pragma once

#include "core/Properties.h"
#include "core/Types.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QFormLayout;
class QLabel;

namespace plotiva {

class TCustomKelPanel;
class TComponent;

// Where an edit goes after the setter: the chart to repaint, and whoever wants to
// hear of it (other pages showing the same object).
struct TPropertyEditContext {
  TCustomKelPanel* Chart = nullptr;
  std::function<void()> Changed;
  // Components a reference property may link to; the chart's when empty.
  std::function<std::vector<TComponent*>()> Components;
};

// Writes Value through the table's setter and repaints; false, with the error's
// message in Error, when the setter refuses it.
bool EditProperty(const TPropertyEditContext& Context, TPersistent& Object,
                  const TPropInfo& Property, const TPropValue& Value, QString* Error = nullptr);

// "AutomaticMaximum" as "Automatic Maximum".
QString PropertyCaption(const QString& Name);

// A colour: a swatch that opens the colour dialog, with "Automatic" in its menu.
class TColorButton : public QToolButton {
public:
  explicit TColorButton(QWidget* Parent = nullptr);
  TColor Color() const { return FColor; }
  // Shows Value without telling anyone.
  void ShowColor(TColor Value);
  // Takes Value as if the user had chosen it.
  void ChooseColor(TColor Value);
  std::function<void(TColor)> OnChosen;

private:
  void OpenDialog();
  TColor FColor = 0;
};

// Lines of text, handed over when the editor loses the focus.
class TLinesEdit : public QPlainTextEdit {
public:
  using QPlainTextEdit::QPlainTextEdit;
  std::function<void()> OnCommit;
  void Commit() {
    if (OnCommit) OnCommit();
  }

protected:
  void focusOutEvent(QFocusEvent* Event) override;
};

class TPropertyPage : public QWidget {
public:
  // Shows Object's published properties (events left out), in the order the class's
  // editor controls give and then in table order; Only, when not empty, names the
  // properties shown, in that order.
  TPropertyPage(TPersistent& Object, TPropertyEditContext Context, QWidget* Parent = nullptr,
                const QStringList& Only = {});

  TPersistent& Object() const { return FObject; }
  // The control of a property, named after it; null when it has none.
  QWidget* Control(const QString& Property) const;
  // Reads every property again into its control.
  void Refresh();
  QStringList Shown() const { return FShown; }
  // The last refused edit's message; empty when the last edit took.
  QString LastError() const { return FLastError; }

protected:
  // Another page may have changed the object meanwhile.
  void showEvent(QShowEvent* Event) override;

private:
  struct TRow {
    const TPropInfo* Property;
    QWidget* Control;
  };
  QWidget* MakeControl(const TPropInfo& P);
  QWidget* MakeNumberField(const TPropInfo& P);
  QWidget* MakeSetButton(const TPropInfo& P);
  QWidget* MakeReferenceBox(const TPropInfo& P);
  QWidget* MakeObjectButton(const TPropInfo& P);
  void Show(const TRow& Row);
  void Write(const TPropInfo& P, const TPropValue& Value);
  std::pair<int, int> IntegerRange(const TPropInfo& P) const;
  std::vector<TComponent*> Candidates(const TPropInfo& P) const;

  TPersistent& FObject;
  TPropertyEditContext FContext;
  QFormLayout* FForm = nullptr;
  QLabel* FError = nullptr;
  std::vector<TRow> FRows;
  QStringList FShown;
  QString FLastError;
  bool FShowing = false;
};

// The property pages inside Root, in creation order (the pages are no Qt meta
// objects, so they are told apart by their C++ type).
std::vector<TPropertyPage*> PropertyPagesIn(const QWidget& Root);
// The first of them, or null.
TPropertyPage* FirstPropertyPage(const QWidget& Root);

// A page of Object's properties in a scroll area, with the extra buttons its kind
// wants (a font dialog for fonts, loading and clearing for pictures, the item list
// of a collection).
QWidget* MakeObjectEditor(TPersistent& Object, const TPropertyEditContext& Context,
                          QWidget* Parent = nullptr, const QStringList& Only = {});

// The sub-editor window of a nested object.
class TPropertyDialog : public QDialog {
public:
  TPropertyDialog(TPersistent& Object, const TPropertyEditContext& Context, const QString& Title,
                  QWidget* Parent = nullptr);
};

} // namespace plotiva
