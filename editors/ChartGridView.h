// The data grid on screen: a table model computed on demand from the value lists,
// a two-line header with each series' legend symbol and title, a delegate that
// paints the cells, and the table view that routes keys, mouse and the in-place
// editor through the grid's behaviour (TCustomChartGrid).
#pragma once

#include "core/Types.h"
#include "editors/ChartGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace plotiva {

class TChartGrid;

// What the grid asks the user; the default shows the platform's colour dialog.
class IChartGridPrompts {
public:
  virtual ~IChartGridPrompts() = default;
  virtual std::optional<TColor> PromptColor(QWidget* Parent, TColor Initial);
};

// One model row per data row and one model column per grid column right of the
// point index; nothing is copied, every cell is read when asked for.
class TChartGridModel : public QAbstractTableModel {
public:
  TChartGridModel(TCustomChartGrid& Grid, QObject* Parent);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation,
                      int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

  // Grid cell of a model index and back.
  int GridCol(const QModelIndex& Index) const { return Index.column() + 1; }
  int GridRow(const QModelIndex& Index) const { return Index.row() + FGrid.FirstRowNum(); }
  QModelIndex CellIndex(int Col, int Row) const;

  // The grid recounted its rows or columns.
  void Dimensions(bool ColumnsChanged);
  void CellChanged(int Col, int Row);
  void AllChanged();

private:
  bool Valid(const QModelIndex& Index) const;
  TCustomChartGrid& FGrid;
  int FRows = 0;
  int FCols = 0;
  bool FWriting = false;
};

// The fixed rows above the columns: the series header (symbol and title) and the
// field names.
class TChartGridHeader : public QHeaderView {
public:
  explicit TChartGridHeader(TChartGrid& Grid);
  // Whether a point in the header lies on a series' symbol box; the column when so.
  std::optional<int> SymbolBoxAt(const QPoint& Pos) const;
  // The top row of column Col shows a series header: the series, else null.
  TChartSeries* HeaderSeries(int Col) const;
  // One fixed row of 20 pixels, plus 16 for the field names.
  QSize sizeHint() const override;

protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;

private:
  TChartGrid& FGrid;
};

class TChartGridDelegate : public QStyledItemDelegate {
public:
  explicit TChartGridDelegate(TChartGrid& Grid);
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override;
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                        const QModelIndex& Index) const override;
  QWidget* Editor() const { return FEditor; }

private:
  TChartGrid& FGrid;
  mutable QPointer<QWidget> FEditor;
};

class TChartGrid : public QTableView, private IChartGridHost {
public:
  explicit TChartGrid(QWidget* Parent = nullptr);
  ~TChartGrid() override;

  TCustomChartGrid& Grid() { return FGrid; }
  const TCustomChartGrid& Grid() const { return FGrid; }
  TChartGridModel& Model() const { return *FModel; }
  // Not owned; null returns to the platform's colour dialog.
  void SetPrompts(IChartGridPrompts* Value) { FPrompts = Value; }
  // Called whenever the current cell, the editor or the dimensions change, until
  // Receiver goes.
  void AddStateListener(QObject* Receiver, std::function<void()> Listener);
  // The image behind the data cells of one size (the grid's gradient).
  const QImage& GradientImage(const QSize& Size) const;
  // Draws Series' legend symbol into a 12 by 12 box at Origin.
  static void PaintSeriesSymbol(QPainter& Painter, TChartSeries& Series, const QPoint& Origin,
                                const QColor& Back);
  static constexpr int SymbolBox = 12;
  // The grid's context menu, shown where it is asked for: the current point's
  // colour, its default colour, a null point, appending and deleting rows and the
  // grid's font, each enabled when it can act.
  QMenu* CreatePointMenu();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
  void commitData(QWidget* Editor) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
  // IChartGridHost
  void GridRepaint() override;
  void GridCellChanged(int Col, int Row) override;
  void GridDimensionsChanged(int OldColCount, int OldRowCount, bool ColumnsChanged) override;
  void GridCurrentChanged() override;
  void GridStateChanged() override;
  bool GridShowEditor() override;
  void GridHideEditor(bool Commit) override;
  std::optional<TColor> GridPromptColor(TColor Initial) override;
  void GridVisualMenu(TChartSeries& Series, int ValueIndex) override;

  void ApplySizes();
  void NotifyState();

  TCustomChartGrid FGrid;
  TChartGridModel* FModel;
  TChartGridHeader* FHeader;
  TChartGridDelegate* FDelegate;
  IChartGridPrompts* FPrompts = nullptr;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> FStateListeners;
  bool FSyncing = false;
  mutable QImage FGradientImage;
  mutable std::vector<std::uint32_t> FGradientKey;
};

} // namespace plotiva
