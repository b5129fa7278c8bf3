/*
 * Puts the grid behaviour of TCustomChartGrid into a Qt table view. TChartGridModel maps model
 * cells onto grid cells: model column c is grid column c + 1, because grid column 0 is shown by
 * the vertical header. Model row r is grid row r + FirstRowNum. TChartGridHeader draws the fixed
 * rows with series symbols and handles column selection and series colour clicks.
 * TChartGridDelegate paints the colours column and a gradient behind the other cells. TChartGrid
 * is the grid's IChartGridHost: it turns grid notifications into model signals and view updates,
 * and routes user moves, keys and edits back into the grid. FSyncing keeps these two directions
 * from echoing each other.
 */
#include "editors/ChartGridView.h"

#include "canvas/DeviceContext.h"
#include "canvas/Gradient.h"
#include "canvas/KelCanvas3D.h"
#include "core/Color.h"
#include "core/Messages.h"
#include "engine/AxisPanel.h"
#include "engine/Series.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace plotiva {

namespace {

// TColor goes through ColorToRGB first, so the conversion receives an RGB value.
QColor ToQColor(TColor Color) {
  return TDeviceContext::ToQColor(ColorToRGB(Color));
}

// Lends a chart's canvas another surface for one drawing, however it ends.
class TSurfaceLoan {
public:
  // Saves the canvas's current reference surface and swaps in Surface; the destructor restores the
  // saved one even when drawing throws.
  TSurfaceLoan(TCanvas3D& Canvas, TDeviceContext& Surface)
      : FCanvas(Canvas), FOld(Canvas.ReferenceCanvas()) {
    FCanvas.SetReferenceCanvas(&Surface);
  }
  TSurfaceLoan(const TSurfaceLoan&) = delete;
  TSurfaceLoan& operator=(const TSurfaceLoan&) = delete;
  ~TSurfaceLoan() { FCanvas.SetReferenceCanvas(FOld); }

private:
  TCanvas3D& FCanvas;
  TDeviceContext* FOld;
};

} // namespace

// QColorDialog returns an invalid colour on cancel, which becomes an empty result.
std::optional<TColor> IChartGridPrompts::PromptColor(QWidget* Parent, TColor Initial) {
  const QColor C = QColorDialog::getColor(ToQColor(Initial), Parent);
  if (!C.isValid()) return std::nullopt;
  return TDeviceContext::FromQRgb(C.rgb());
}

// ---- model --------------------------------------------------------------------------------

TChartGridModel::TChartGridModel(TCustomChartGrid& Grid, QObject* Parent)
    : QAbstractTableModel(Parent), FGrid(Grid) {
  // Both counts are clamped at zero: the model has no fixed rows and no index column.
  FRows = std::max(0, FGrid.RowCount() - FGrid.FirstRowNum());
  FCols = std::max(0, FGrid.ColCount() - 1);
}

int TChartGridModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FRows;
}

int TChartGridModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FCols;
}

bool TChartGridModel::Valid(const QModelIndex& Index) const {
  // Rejects indexes from another model and indexes past the cached counts, which can lag the grid
  // until Dimensions runs.
  return Index.isValid() && Index.model() == this && Index.row() < FRows && Index.column() < FCols;
}

QModelIndex TChartGridModel::CellIndex(int Col, int Row) const {
  // With FirstRowNum 2, grid cell (1, 2) becomes model (0, 0). Grid column 0 or a fixed row gives
  // a negative position, and index() returns an invalid index for it.
  return index(Row - FGrid.FirstRowNum(), Col - 1);
}

QVariant TChartGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Valid(Index)) return QVariant();
  const int Col = GridCol(Index), Row = GridRow(Index);
  switch (Role) {
  case Qt::DisplayRole:
    return FGrid.GetEditText(Col, Row);
  case Qt::EditRole:
    // The editor opens with EditorText, which keeps full precision, while DisplayRole shows
    // GetEditText.
    return FGrid.EditorText(Col, Row);
  case Qt::TextAlignmentRole:
    return int(Col == FGrid.LabelsColumn() ? Qt::AlignLeft | Qt::AlignTop
                                           : Qt::AlignRight | Qt::AlignTop);
  case Qt::BackgroundRole:
    // A colours cell without its own colour gives no background, so the view's default shows
    // through.
    if (Col == FGrid.ColorsColumn())
      if (const std::optional<TColor> C = FGrid.CellColor(Row)) return ToQColor(*C);
    return QVariant();
  default:
    return QVariant();
  }
}

QVariant TChartGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role != Qt::DisplayRole || Section < 0) return QVariant();
  if (Orientation == Qt::Vertical)
    return Section < FRows ? FGrid.GetEditText(0, Section + FGrid.FirstRowNum()) : QVariant();
  if (Section >= FCols) return QVariant();
  // Each column header stacks every fixed row's text, for example the series row and the
  // field-name row when FixedRows is 2.
  QStringList Lines;
  for (int Row = 0; Row < FGrid.FixedRows(); ++Row)
    Lines << FGrid.GetEditText(Section + 1, Row);
  return Lines.join(u'\n');
}

Qt::ItemFlags TChartGridModel::flags(const QModelIndex& Index) const {
  if (!Valid(Index)) return Qt::NoItemFlags;
  Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only cells the grid accepts writes for open an editor; the others stay selectable.
  if (FGrid.CellWritable(GridCol(Index), GridRow(Index))) Flags |= Qt::ItemIsEditable;
  return Flags;
}

bool TChartGridModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (Role != Qt::EditRole || !Valid(Index)) return false;
  const int Col = GridCol(Index), Row = GridRow(Index);
  if (!FGrid.CellWritable(Col, Row)) return false;
  // FWriting tells Dimensions that the write is the view's own, so a recount it triggers does not
  // re-emit every cell. The flag is cleared before an exception passes on.
  FWriting = true;
  try {
    FGrid.SetEditText(Col, Row, Value.toString());
  } catch (...) {
    FWriting = false;
    throw;
  }
  FWriting = false;
  return true;
}

void TChartGridModel::Dimensions(bool ColumnsChanged) {
  const int Rows = std::max(0, FGrid.RowCount() - FGrid.FirstRowNum());
  const int Cols = std::max(0, FGrid.ColCount() - 1);
  // A change of column meaning or column count resets the whole model. Row-only changes insert or
  // remove at the end: FRows 5 and Rows 7 inserts model rows 5 and 6.
  if (ColumnsChanged || Cols != FCols) {
    beginResetModel();
    FRows = Rows;
    FCols = Cols;
    endResetModel();
    return;
  }
  if (Rows > FRows) {
    beginInsertRows(QModelIndex(), FRows, Rows - 1);
    FRows = Rows;
    endInsertRows();
  } else if (Rows < FRows) {
    beginRemoveRows(QModelIndex(), Rows, FRows - 1);
    FRows = Rows;
    endRemoveRows();
  }
  // The values may have changed under the grid; an edit of our own reports its cell.
  if (!FWriting) AllChanged();
}

void TChartGridModel::CellChanged(int Col, int Row) {
  const QModelIndex I = CellIndex(Col, Row);
  // CellIndex is invalid for fixed rows and column 0, which are skipped.
  if (I.isValid()) emit dataChanged(I, I);
}

void TChartGridModel::AllChanged() {
  // Each signal is skipped when its range would be empty.
  if (FRows > 0 && FCols > 0) emit dataChanged(index(0, 0), index(FRows - 1, FCols - 1));
  if (FCols > 0) emit headerDataChanged(Qt::Horizontal, 0, FCols - 1);
  if (FRows > 0) emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
}

// ---- header -------------------------------------------------------------------------------

TChartGridHeader::TChartGridHeader(TChartGrid& Grid)
    : QHeaderView(Qt::Horizontal, &Grid), FGrid(Grid) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setMouseTracking(true);
  setDefaultSectionSize(TCustomChartGrid::DefaultColWidth);
  setMinimumSectionSize(1);
}

QSize TChartGridHeader::sizeHint() const {
  const TCustomChartGrid& G = FGrid.Grid();
  // One header-height row plus a default-height row per further fixed row: FixedRows 2 gives 20 +
  // 16 = 36 pixels, and FixedRows 1 gives 20.
  const int Height =
      TCustomChartGrid::HeaderRowHeight + (G.FixedRows() - 1) * TCustomChartGrid::DefaultRowHeight;
  return QSize(QHeaderView::sizeHint().width(), Height);
}

TChartSeries* TChartGridHeader::HeaderSeries(int Col) const {
  const TCustomChartGrid& G = FGrid.Grid();
  // Column 0, the labels column and the colours column carry no series symbol.
  if (Col <= 0 || Col == G.LabelsColumn() || Col == G.ColorsColumn()) return nullptr;
  // In 3D mode only column 1 carries the header, for the single 3D series.
  if (G.Grid3DMode() && Col != 1) return nullptr;
  TChartSeries* S = G.ColumnTarget(Col).Series;
  // One header per series, over its first column.
  if (!S || (!G.Grid3DMode() && G.ColumnTarget(Col - 1).Series == S)) return nullptr;
  return S;
}

std::optional<int> TChartGridHeader::SymbolBoxAt(const QPoint& Pos) const {
  const int Section = logicalIndexAt(Pos);
  if (Section < 0 || !HeaderSeries(Section + 1)) return std::nullopt;
  // The symbol occupies a SymbolBox square, 4 pixels in from the section's left edge and 4 pixels
  // from the top. The result is a grid column, one more than the section.
  const QRect Box(sectionViewportPosition(Section) + 4, 4, TChartGrid::SymbolBox,
                  TChartGrid::SymbolBox);
  if (!Box.contains(Pos)) return std::nullopt;
  return Section + 1;
}

void TChartGridHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
  const TCustomChartGrid& G = FGrid.Grid();
  const int Col = LogicalIndex + 1;
  const QPalette& Pal = palette();
  Painter->save();
  Painter->fillRect(Rect, Pal.color(QPalette::Button));
  Painter->setPen(Pal.color(QPalette::Dark));
  Painter->drawLine(Rect.topRight(), Rect.bottomRight());
  Painter->drawLine(Rect.bottomLeft(), Rect.bottomRight());
  // FieldRow is the last fixed row; it is 0 when the field-name row is hidden and not in 3D mode.
  const int FieldRow = G.FixedRows() - 1;
  const QRect Top(Rect.left(), Rect.top(), Rect.width(), TCustomChartGrid::HeaderRowHeight);
  // With two fixed rows, a line separates the title strip from the field-name strip below it.
  if (FieldRow > 0) Painter->drawLine(Top.bottomLeft(), Top.bottomRight());
  Painter->setPen(Pal.color(QPalette::ButtonText));
  if (G.Chart() || G.Series()) {
    if (TChartSeries* S = HeaderSeries(Col)) {
      TChartGrid::PaintSeriesSymbol(*Painter, *S, Top.topLeft() + QPoint(4, 4),
                                    Pal.color(QPalette::Button));
      // The title starts 18 pixels in, clear of the symbol drawn at offset 4.
      Painter->drawText(QRect(Top.left() + 18, Top.top() + 4, Top.width() - 18, Top.height() - 4),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, G.HeaderTitle(Col));
    }
    // With a single fixed row the field text shares the whole section with the title.
    const QRect Field(Rect.left(), Rect.top() + (FieldRow > 0 ? Top.height() : 0), Rect.width(),
                      FieldRow > 0 ? Rect.height() - Top.height() : Rect.height());
    const QString Text = G.GetEditText(Col, FieldRow);
    // When the only fixed row already carries a series title, its field text is not drawn over it.
    if (!Text.isEmpty() && !(FieldRow == 0 && HeaderSeries(Col))) {
      if (Col == G.ColorsColumn() || Col == G.LabelsColumn())
        Painter->drawText(Field.adjusted(2, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, Text);
      else
        Painter->drawText(Field.adjusted(0, 2, -2, 0), Qt::AlignRight | Qt::AlignTop, Text);
    }
  }
  Painter->restore();
}

void TChartGridHeader::mousePressEvent(QMouseEvent* Event) {
  // A press while the resize cursor shows is left to QHeaderView, so column resizing keeps
  // working.
  if (Event->button() != Qt::LeftButton || cursor().shape() == Qt::SplitHCursor) {
    QHeaderView::mousePressEvent(Event);
    return;
  }
  const int Section = logicalIndexAt(Event->position().toPoint());
  // Near a section edge the press starts a resize.
  const int X = int(Event->position().x());
  // Within 3 pixels of either section edge counts as a resize grab.
  const bool OnEdge =
      Section >= 0 && (std::abs(X - sectionViewportPosition(Section)) < 3 ||
                       std::abs(X - sectionViewportPosition(Section) - sectionSize(Section)) < 3);
  if (Section < 0 || OnEdge) {
    QHeaderView::mousePressEvent(Event);
    return;
  }
  // Past this point the press is taken from QHeaderView. A press on the first section or on a
  // symbol box selects nothing; a symbol box acts on double-click.
  Event->accept();
  const int Col = Section + 1;
  if (Col < 2 || SymbolBoxAt(Event->position().toPoint())) return;
  QItemSelectionModel* Selection = FGrid.selectionModel();
  TChartGridModel& Model = FGrid.Model();
  if (Model.rowCount() == 0) return;
  const QItemSelection Whole(Model.index(0, Section), Model.index(Model.rowCount() - 1, Section));
  // Read from the selection's ranges: a column may hold millions of rows.
  const QItemSelection Current = Selection->selection();
  // Clicking a fully selected column collapses it to the current row's cell; otherwise the whole
  // column is selected while the current row is kept.
  const bool AllSelected =
      std::any_of(Current.begin(), Current.end(), [&](const QItemSelectionRange& R) {
        return R.left() <= Section && R.right() >= Section && R.top() == 0 &&
               R.bottom() == Model.rowCount() - 1;
      });
  const int CurrentRow = std::max(0, FGrid.currentIndex().row());
  if (AllSelected) {
    const QModelIndex Cell = Model.index(CurrentRow, Section);
    Selection->setCurrentIndex(Cell, QItemSelectionModel::ClearAndSelect);
  } else {
    // The current index moves without changing the selection, so the selection step below replaces
    // it in one step.
    Selection->setCurrentIndex(Model.index(CurrentRow, Section), QItemSelectionModel::NoUpdate);
    Selection->select(Whole, QItemSelectionModel::ClearAndSelect);
  }
}

void TChartGridHeader::mouseDoubleClickEvent(QMouseEvent* Event) {
  // A double-click on a series symbol edits the series colour, but only while symbols are
  // clickable.
  if (const std::optional<int> Col = SymbolBoxAt(Event->position().toPoint());
      Col && FGrid.Grid().SeriesSymbolClickable()) {
    FGrid.Grid().EditSeriesColor(*Col);
    return;
  }
  QHeaderView::mouseDoubleClickEvent(Event);
}

void TChartGridHeader::mouseMoveEvent(QMouseEvent* Event) {
  QHeaderView::mouseMoveEvent(Event);
  // The cursor only changes while no button is held, so a drag keeps the header's own cursor.
  if (Event->buttons() != Qt::NoButton) return;
  if (SymbolBoxAt(Event->position().toPoint()) && FGrid.Grid().SeriesSymbolClickable())
    setCursor(Qt::PointingHandCursor);
  else if (cursor().shape() == Qt::PointingHandCursor)
    unsetCursor();
}

// ---- delegate -----------------------------------------------------------------------------

TChartGridDelegate::TChartGridDelegate(TChartGrid& Grid)
    : QStyledItemDelegate(&Grid), FGrid(Grid) {}

void TChartGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
  const TCustomChartGrid& G = FGrid.Grid();
  // Without a chart or series there is nothing of the grid's own to draw, so the standard painting
  // is used.
  if (!G.Chart() && !G.Series()) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  const int Col = Index.column() + 1, Row = Index.row() + G.FirstRowNum();
  const QRect R = Option.rect;
  const bool Selected = Option.state & QStyle::State_Selected;
  Painter->save();
  // The colours column shows only a fill: the point's colour or the base colour. A dotted outline
  // marks focus, since no text is drawn.
  if (Col == G.ColorsColumn()) {
    const std::optional<TColor> C = G.CellColor(Row);
    Painter->fillRect(R, C ? ToQColor(*C) : Option.palette.color(QPalette::Base));
    if (Option.state & QStyle::State_HasFocus) {
      Painter->setPen(QPen(Option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
      Painter->drawRect(R.adjusted(0, 0, -1, -1));
    }
    Painter->restore();
    return;
  }
  const TKelGradient* Gradient = G.ExistingGradientCell();
  if (Gradient && Gradient->Visible())
    Painter->drawImage(R.topLeft(), FGrid.GradientImage(R.size()));
  else
    Painter->fillRect(R, Option.palette.color(QPalette::Base));
  if (Selected) {
    QColor H = Option.palette.color(QPalette::Highlight);
    // The highlight is made partly transparent over a gradient so the gradient shows through
    // selected cells.
    if (Gradient && Gradient->Visible()) H.setAlpha(160);
    Painter->fillRect(R, H);
  }
  Painter->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
  Painter->setFont(Option.font);
  const QString Text = G.GetEditText(Col, Row);
  if (Col == G.LabelsColumn())
    Painter->drawText(R.adjusted(2, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      Text);
  else
    Painter->drawText(R.adjusted(0, 2, -2, 0), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                      Text);
  Painter->restore();
}

QWidget* TChartGridDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                          const QModelIndex& Index) const {
  // Keeps the last editor created so that GridHideEditor can commit and close it.
  FEditor = QStyledItemDelegate::createEditor(Parent, Option, Index);
  return FEditor;
}

// ---- view ---------------------------------------------------------------------------------

QMenu* TChartGrid::CreatePointMenu() {
  auto* Menu = new QMenu(this);
  // Shows the menu on a right click at the click position; the view's context menu policy changes
  // here.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, Menu,
          [this, Menu](const QPoint& At) { Menu->popup(viewport()->mapToGlobal(At)); });
  TCustomChartGrid& G = FGrid;
  QAction* EditColor =
      Menu->addAction(QStringLiteral("&Edit Color..."), this, [&G] { G.EditCellColor(); });
  QAction* DefaultColor =
      Menu->addAction(QStringLiteral("Default &Color"), this, [&G] { G.ChangeColor(clAutoColor); });
  // An empty value cell is a null point: the grid's own rule for cleared cells.
  QAction* MakeNull = Menu->addAction(QStringLiteral("Make &null point"), this,
                                      [&G] { G.SetEditText(G.Col(), G.Row(), QString()); });
  Menu->addSeparator();
  QAction* Append = Menu->addAction(QStringLiteral("&Append row"), this, [&G] { G.AppendRow(); });
  QAction* Delete = Menu->addAction(QStringLiteral("&Delete row"), this, [&G] { G.Delete(); });
  Menu->addSeparator();
  Menu->addAction(QStringLiteral("&Text font..."), this, [this] {
    bool Ok = false;
    const QFont Chosen = QFontDialog::getFont(&Ok, font(), this);
    if (Ok) setFont(Chosen);
  });
  // Enabling is recomputed when the menu opens, so it follows the current cell. Make null point
  // needs a value column, an existing point and a writable cell.
  connect(Menu, &QMenu::aboutToShow, this, [&G, EditColor, DefaultColor, MakeNull, Append, Delete] {
    // Colours go to the current row's point, also from the colours and labels columns.
    EditColor->setEnabled(G.CanInsert());
    DefaultColor->setEnabled(G.CanInsert());
    MakeNull->setEnabled(G.ColumnTarget(G.Col()).List && G.PointIndex(G.Col(), G.Row()) >= 0 &&
                         G.CellWritable(G.Col(), G.Row()));
    Append->setEnabled(G.CanInsert());
    Delete->setEnabled(G.CanDelete());
  });
  return Menu;
}

TChartGrid::TChartGrid(QWidget* Parent) : QTableView(Parent) {
  // The model, header and delegate all hold references to this view or its grid, so they are
  // created here after FGrid exists.
  FModel = new TChartGridModel(FGrid, this);
  FHeader = new TChartGridHeader(*this);
  FDelegate = new TChartGridDelegate(*this);
  setHorizontalHeader(FHeader);
  setModel(FModel);
  setItemDelegate(FDelegate);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(true);
  setCornerButtonEnabled(false);
  // The corner shows the index column's title ("#" over the point numbers).
  if (auto* Corner = findChild<QAbstractButton*>()) Corner->installEventFilter(this);
  setMouseTracking(true);
  setWordWrap(false);
  QHeaderView* Rows = verticalHeader();
  Rows->setMinimumSectionSize(1);
  Rows->setDefaultSectionSize(TCustomChartGrid::DefaultRowHeight);
  Rows->setSectionResizeMode(QHeaderView::Interactive);
  Rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignTop);
  FHeader->setSectionResizeMode(QHeaderView::Interactive);
  connect(FHeader, &QHeaderView::sectionResized, this, [this](int Section, int, int Size) {
    // Widths set by ApplySizes come back through this signal; FSyncing keeps them from being
    // written into the grid a second time.
    if (!FSyncing) FGrid.SetColWidth(Section + 1, Size);
  });
  const auto TopLeft = [this] {
    if (FGrid.OnTopLeftChanged) FGrid.OnTopLeftChanged(FGrid);
  };
  // Scrolling either way reports a new top-left cell through OnTopLeftChanged.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, TopLeft);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, TopLeft);
  // The grid reports to this view from here on, and ApplySizes then copies the grid's column
  // widths into the headers.
  FGrid.SetHost(this);
  ApplySizes();
}

TChartGrid::~TChartGrid() {
  // Detaching first keeps the grid from calling back into a view being destroyed.
  FGrid.SetHost(nullptr);
  // The model reads the grid's behaviour, which goes before the view's base does.
  setModel(nullptr);
}

void TChartGrid::AddStateListener(QObject* Receiver, std::function<void()> Listener) {
  FStateListeners.emplace_back(Receiver, std::move(Listener));
}

void TChartGrid::NotifyState() {
  // Entries whose receiver is gone are removed. The loop runs over a copy, so a listener can add
  // listeners while being notified.
  std::erase_if(FStateListeners, [](const auto& L) { return L.first.isNull(); });
  const auto Listeners = FStateListeners;
  for (const auto& L : Listeners)
    if (!L.first.isNull()) L.second();
}

void TChartGrid::ApplySizes() {
  FSyncing = true;
  // The vertical header takes grid column 0's width, and grid column c sizes header section c − 1.
  verticalHeader()->setFixedWidth(FGrid.ColWidth(0));
  for (int Col = 1; Col < FGrid.ColCount(); ++Col)
    FHeader->resizeSection(Col - 1, FGrid.ColWidth(Col));
  FHeader->setFixedHeight(FHeader->sizeHint().height());
  FSyncing = false;
}

const QImage& TChartGrid::GradientImage(const QSize& Size) const {
  TKelGradient* G = FGrid.ExistingGradientCell();
  // The cache key holds the size and every gradient property that changes the drawing; any
  // difference redraws the image.
  const std::vector<std::uint32_t> Key{
      std::uint32_t(Size.width()),  std::uint32_t(Size.height()), std::uint32_t(G->StartColor()),
      std::uint32_t(G->MidColor()), std::uint32_t(G->EndColor()), std::uint32_t(G->Direction()),
      std::uint32_t(G->Angle())};
  if (Key == FGradientKey) return FGradientImage;
  FGradientKey = Key;
  // Zero sizes are expanded to 1 by 1, so the image is never null.
  FGradientImage = QImage(Size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  FGradientImage.fill(Qt::white);
  TDeviceContext Surface(&FGradientImage);
  TKelCanvas3D Canvas;
  Canvas.SetReferenceCanvas(&Surface);
  G->Draw(Canvas, TRect{0, 0, Size.width(), Size.height()});
  Surface.Flush();
  // The reference stays valid until the next call with a different key replaces the cached image.
  return FGradientImage;
}

void TChartGrid::PaintSeriesSymbol(QPainter& Painter, TChartSeries& Series, const QPoint& Origin,
                                   const QColor& Back) {
  TCustomAxisPanel* Chart = Series.ParentChart();
  // A series without a chart has no canvas to draw with, so no symbol is painted.
  if (!Chart) return;
  // The series draws its own symbol through its chart's canvas, lent a small surface.
  QImage Symbol(SymbolBox, SymbolBox, QImage::Format_RGB32);
  Symbol.fill(Back);
  {
    TDeviceContext Surface(&Symbol);
    const TSurfaceLoan Loan(Chart->Canvas(), Surface);
    // Index -1 draws the series' own legend symbol rather than one point's.
    Series.DrawLegend(-1, TRect{0, 0, SymbolBox, SymbolBox});
    // Flushed inside the scope, before the loan ends and the canvas gets its old surface back.
    Surface.Flush();
  }
  Painter.drawImage(Origin, Symbol);
}

void TChartGrid::GridRepaint() {
  viewport()->update();
  FHeader->viewport()->update();
}

void TChartGrid::GridCellChanged(int Col, int Row) {
  FModel->CellChanged(Col, Row);
  // A point's colour change also affects its colours cell in the same row.
  if (FGrid.ShowColors()) FModel->CellChanged(FGrid.ColorsColumn(), Row);
}

void TChartGrid::GridDimensionsChanged(int, int, bool ColumnsChanged) {
  // The view drops an editor whose cell goes away without telling anyone: close it first.
  const int Rows = std::max(0, FGrid.RowCount() - FGrid.FirstRowNum());
  // The editor is cancelled through the grid, so the grid's editing state stays in step with the
  // view.
  if (FGrid.Editing() && (ColumnsChanged || Rows < FModel->rowCount())) FGrid.StopEditing(true);
  FSyncing = true;
  // FSyncing covers the model reset, whose current and section changes must not write back into
  // the grid.
  FModel->Dimensions(ColumnsChanged);
  FSyncing = false;
  ApplySizes();
  GridCurrentChanged();
  GridRepaint();
}

void TChartGrid::GridCurrentChanged() {
  const QModelIndex I = FModel->CellIndex(FGrid.Col(), FGrid.Row());
  // Fixed-row or index-column cells give an invalid index; an unchanged index needs no move.
  if (!I.isValid() || I == currentIndex()) return;
  FSyncing = true;
  // FSyncing stops currentChanged from sending this move back to the grid.
  setCurrentIndex(I);
  FSyncing = false;
}

void TChartGrid::GridStateChanged() {
  NotifyState();
}

bool TChartGrid::GridShowEditor() {
  GridCurrentChanged();
  setFocus();
  // AllEditTriggers makes the edit override below treat this call as a request to open.
  return edit(currentIndex(), AllEditTriggers, nullptr);
}

void TChartGrid::GridHideEditor(bool Commit) {
  QWidget* Editor = FDelegate->Editor();
  // Nothing happens unless an editor was created.
  if (!Editor) return;
  if (Commit) commitData(Editor);
  closeEditor(Editor, QAbstractItemDelegate::NoHint);
}

std::optional<TColor> TChartGrid::GridPromptColor(TColor Initial) {
  IChartGridPrompts Default;
  // FPrompts, when set, replaces the standard colour dialog.
  return (FPrompts ? FPrompts : &Default)->PromptColor(this, Initial);
}

void TChartGrid::GridVisualMenu(TChartSeries& Series, int ValueIndex) {
  QMenu Menu(this);
  QAction* EditAction = Menu.addAction(MsgText(TMsg::GridVisualEdit));
  QAction* ChangeAction = Menu.addAction(MsgText(TMsg::GridVisualChange));
  QAction* DeleteAction = Menu.addAction(MsgText(TMsg::GridVisualDelete));
  const QRect Cell = visualRect(currentIndex());
  // The menu opens below the current cell; exec returns null when dismissed.
  QAction* Chosen = Menu.exec(viewport()->mapToGlobal(Cell.bottomLeft()));
  const TChartGridVisualHooks& Hooks = ChartGridVisualHooks();
  if (Chosen == EditAction) {
    // Edit acts only on a stored visual and only when an Edit hook is set.
    if (TSeriesVisual* V = Series.Visuals().Stored(ValueIndex); V && Hooks.Edit) Hooks.Edit(*V);
  } else if (Chosen == ChangeAction) {
    if (Hooks.Create)
      if (auto V = Hooks.Create(Series, ValueIndex))
        Series.Visuals().SetVisual(ValueIndex, std::move(V));
  } else if (Chosen == DeleteAction) {
    Series.Visuals().SetVisual(ValueIndex, nullptr);
  } else {
    // A dismissed menu changes nothing, so nothing is refreshed.
    return;
  }
  // A visual belongs to the series' points: the chart's listeners hear of it.
  Series.RefreshSeries();
  viewport()->update();
}

void TChartGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTableView::currentChanged(Current, Previous);
  // Moves made by GridCurrentChanged or during a model reset are not echoed back.
  if (FSyncing || !Current.isValid()) return;
  FGrid.SetCurrent(FModel->GridCol(Current), FModel->GridRow(Current));
}

bool TChartGrid::eventFilter(QObject* Watched, QEvent* Event) {
  // Paint events of other children go to the base class.
  if (Event->type() != QEvent::Paint || Watched->parent() != this)
    return QTableView::eventFilter(Watched, Event);
  auto* Corner = static_cast<QWidget*>(Watched);
  QPainter Painter(Corner);
  const QRect R = Corner->rect();
  Painter.fillRect(R, palette().color(QPalette::Button));
  Painter.setPen(palette().color(QPalette::Dark));
  Painter.drawLine(R.topRight(), R.bottomRight());
  Painter.drawLine(R.bottomLeft(), R.bottomRight());
  Painter.setPen(palette().color(QPalette::ButtonText));
  const int FieldRow = FGrid.FixedRows() - 1;
  // With two fixed rows the title sits in the field-name strip, below the header-height strip.
  const int Top = FieldRow > 0 ? TCustomChartGrid::HeaderRowHeight : 0;
  Painter.drawText(R.adjusted(0, Top + 4, -2, 0), Qt::AlignRight | Qt::AlignTop,
                   FGrid.GetEditText(0, FieldRow));
  return true;
}

void TChartGrid::keyPressEvent(QKeyEvent* Event) {
  // Escape cancels through the grid rather than the view, so the grid's editing state is updated
  // too.
  if (state() == EditingState && Event->key() == Qt::Key_Escape) {
    FGrid.StopEditing(true);
    Event->accept();
    return;
  }
  if (state() != EditingState) {
    if (currentIndex().isValid())
      FGrid.SetCurrent(FModel->GridCol(currentIndex()), FModel->GridRow(currentIndex()));
    if (FGrid.KeyDown(Event->key(), Event->modifiers() & Qt::ControlModifier)) {
      Event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(Event);
}

void TChartGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QModelIndex I = indexAt(Event->position().toPoint());
  if (I.isValid() && Event->button() == Qt::LeftButton) {
    const int Col = FModel->GridCol(I);
    const bool Colors = Col == FGrid.ColorsColumn();
    // Colours and visuals cells have no text to edit; a double-click prompts for a colour or a
    // visual instead.
    if (Colors || FGrid.ColumnTarget(Col).Visuals) {
      setCurrentIndex(I);
      if (Colors)
        FGrid.EditCellColor();
      else
        FGrid.EditCellVisual();
      Event->accept();
      return;
    }
  }
  QTableView::mouseDoubleClickEvent(Event);
}

void TChartGrid::mouseMoveEvent(QMouseEvent* Event) {
  QTableView::mouseMoveEvent(Event);
  const QModelIndex I = indexAt(Event->position().toPoint());
  // The hand cursor shows only over colours cells that have their own colour.
  const bool Hand = I.isValid() && FModel->GridCol(I) == FGrid.ColorsColumn() &&
                    FGrid.CellColor(FModel->GridRow(I));
  if (Hand)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
}

bool TChartGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  if (!Index.isValid() || state() == EditingState) return QTableView::edit(Index, Trigger, Event);
  // Only a trigger the view enables, or an explicit open request, on an editable cell reaches the
  // grid's editing checks.
  const bool Opens = Trigger == AllEditTriggers || (editTriggers() & Trigger);
  if (!Opens || !(FModel->flags(Index) & Qt::ItemIsEditable))
    return QTableView::edit(Index, Trigger, Event);
  FGrid.SetCurrent(FModel->GridCol(Index), FModel->GridRow(Index));
  // The grid can refuse before any editor exists, and the call then returns false.
  if (!FGrid.BeginEditor()) return false;
  const bool Opened = QTableView::edit(Index, Trigger, Event);
  // When the view fails to open an editor after the grid agreed, the grid is told it closed again.
  if (!Opened) FGrid.EditorClosed();
  return Opened;
}

void TChartGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  QTableView::closeEditor(Editor, Hint);
  // The grid hears of the close after the view has removed the editor.
  FGrid.EditorClosed();
}

void TChartGrid::commitData(QWidget* Editor) {
  // The editor is done before its text is written: an empty text makes the point null.
  FGrid.EditorClosed();
  QTableView::commitData(Editor);
}

} // namespace plotiva
