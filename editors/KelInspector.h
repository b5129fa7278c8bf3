// The property inspector: a two-column grid of named values, each row showing and
// editing one value by its style. Filled from a context menu, its rows are that
// menu's commands: changing a row performs the command.
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace plotiva {

class TPersistent;
class TKelInspector;

enum class TInspectorItemStyle {
  iiBoolean,
  iiString,
  iiSelection,
  iiColor,
  iiPen,
  iiGradient,
  iiBrush,
  iiFont,
  iiImage,
  iiButton,
  iiInteger,
  iiDouble
};

// The dynamic property of a menu command that holds its help context; commands
// with help context 5 stay out of the inspector.
inline constexpr char HelpContextProperty[] = "helpContext";

class TInspectorItem {
public:
  explicit TInspectorItem(TKelInspector& Owner) : FOwner(Owner) {}

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  TInspectorItemStyle Style = TInspectorItemStyle::iiBoolean;
  const QVariant& Value() const { return FValue; }
  void SetValue(const QVariant& Value);
  // The object the row edits (pen, gradient, brush, font, picture), or null.
  TPersistent* Data() const { return FData; }
  void SetData(TPersistent* Value);
  // A menu-made row: the menu item's tag.
  QVariant Tag;
  bool Expanded = false;
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Enabled = true;

  std::function<void(TInspectorItem& Sender)> OnChange;
  // The choices of a selection row that no menu made.
  std::function<void(TInspectorItem& Sender, QStringList& Items)> OnGetItems;
  std::function<int(TInspectorItem& Sender)> OnGetItemIndex;
  std::function<void(TInspectorItem& Sender, int Index)> OnSetItemIndex;

  // The menu item that made the row; null for other rows, and once the item is gone.
  QAction* MenuItem() const { return FMenuItem; }
  void SetMenuItem(QAction* Value) {
    FMenuItem = Value;
    FFromMenu = Value != nullptr;
  }
  bool FromMenu() const { return FFromMenu; }
  // The image the row shows, in the application's image list, by style.
  int ImageIndex() const;
  // A selection row's choices and the chosen one (-1 for none).
  QStringList Choices() const;
  int ChoiceIndex() const;

private:
  TKelInspector& FOwner;
  QString FCaption;
  QVariant FValue = 0;
  TPersistent* FData = nullptr;
  bool FVisible = true;
  QPointer<QAction> FMenuItem;
  bool FFromMenu = false;
};

// The optional caption row above the items.
struct TInspectorHeader {
  bool Visible = false;
  QFont Font;
  QString Captions[2] = {QStringLiteral("Property"), QStringLiteral("Value")};
};

class TKelInspector : public QTableWidget {
public:
  explicit TKelInspector(QWidget* Parent = nullptr);
  ~TKelInspector() override;

  int ItemCount() const { return int(FItems.size()); }
  TInspectorItem& Item(int Index) const { return *FItems[size_t(Index)]; }
  TInspectorItem& Add(TInspectorItemStyle Style, const QString& Caption,
                      std::function<void(TInspectorItem&)> OnChange = {},
                      TPersistent* Data = nullptr, const QVariant& Value = 0);
  TInspectorHeader& Header() { return FHeader; }
  void SetHeaderVisible(bool Value);

  // Replaces the rows by the commands of Menu; none empties and disables the grid.
  void SetProperties(QMenu* Menu);
  void Clear();
  // Lays out the rows again after items changed.
  void Rebuild();
  // Shows the values again.
  void RefreshValues();

  // The item shown at a grid row (the header row counts), or null.
  TInspectorItem* ItemAtRow(int Row) const;
  int RowOf(const TInspectorItem& Item) const;
  // A press in the value cell of Row, X pixels from the cell's left.
  void PressValue(int Row, int X);

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void FillRow(int Row, const TInspectorItem& Item);
  // Opens the editor or performs the change of a press at the value's left.
  bool ChangeAtLeft(TInspectorItem& Item);
  void OpenTextEditor(int Row, TInspectorItem& Item);
  void OpenChoices(int Row, TInspectorItem& Item);
  // OnChange, then the menu command; the rows are rebuilt afterwards.
  void Changed(TInspectorItem& Item);
  void FitValueColumn();
  void CloseEditors();

  std::vector<std::unique_ptr<TInspectorItem>> FItems;
  TInspectorHeader FHeader;
  QPointer<QMenu> FMenu;
};

} // namespace plotiva
