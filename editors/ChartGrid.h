// The data grid's behaviour without a window: the column layout over the shown
// series, the cell texts and their write-back into the value lists, inserting,
// deleting and appending rows, the editing state, the keyboard rules and the
// chart events the grid follows. Rows and columns are numbered as on screen:
// column 0 holds the point index, the first FixedRows rows the headers, and
// data row r shows point r - FirstRowNum. A window shows it through IChartGridHost.
#pragma once

#include "core/Component.h"
#include "core/Types.h"
#include "engine/PanelEvents.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plotiva {

class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;
class TSeriesVisual;
class TKelGradient;

enum class TChartGridShow { cgsAuto, cgsNo, cgsYes };

// What the window showing a grid does for it.
class IChartGridHost {
public:
  virtual ~IChartGridHost() = default;
  // Everything may look different.
  virtual void GridRepaint() {}
  // One cell's text or colour changed.
  virtual void GridCellChanged(int Col, int Row) {}
  // Rows or columns were recounted; ColumnsChanged when the columns now show
  // other series or lists (or the fixed rows changed).
  virtual void GridDimensionsChanged(int OldColCount, int OldRowCount, bool ColumnsChanged) {}
  // The current cell was moved by the grid itself.
  virtual void GridCurrentChanged() {}
  // Something the navigator's buttons depend on changed.
  virtual void GridStateChanged() {}
  // Opens the in-place editor on the current cell; false when it did not open.
  virtual bool GridShowEditor() { return true; }
  // Closes the in-place editor, storing its text first when Commit.
  virtual void GridHideEditor(bool Commit) {}
  // Asks the user for a colour; empty when cancelled.
  virtual std::optional<TColor> GridPromptColor(TColor Initial) { return std::nullopt; }
  // Offers "Edit", "&Cambiar..." and "Delete" for a point's visual.
  virtual void GridVisualMenu(TChartSeries& Series, int ValueIndex) {}
};

// The application's hooks for per-point visuals; unset, their commands do nothing.
struct TChartGridVisualHooks {
  // A new visual for a point (a replacement when it has one); null for none.
  std::function<std::unique_ptr<TSeriesVisual>(TChartSeries& Series, int ValueIndex)> Create;
  // Shows the visual's editor dialog modally.
  std::function<void(TSeriesVisual& Visual)> Edit;
};
TChartGridVisualHooks& ChartGridVisualHooks();

class TCustomChartGrid : public IKelEventListener {
public:
  TCustomChartGrid();
  ~TCustomChartGrid() override;
  TCustomChartGrid(const TCustomChartGrid&) = delete;
  TCustomChartGrid& operator=(const TCustomChartGrid&) = delete;

  IChartGridHost* Host() const { return FHost; }
  void SetHost(IChartGridHost* Value) { FHost = Value; }

  // ---- published ------------------------------------------------------------------
  TCustomAxisPanel* Chart() const { return FChart.Get(); }
  void SetChart(TCustomAxisPanel* Value);
  TChartSeries* Series() const { return FSeries.Get(); }
  // Also shows the series' chart.
  void SetSeries(TChartSeries* Value);
  bool ShowLabels() const { return FShowLabels; }
  void SetShowLabels(bool Value);
  bool ShowColors() const { return FShowColors; }
  void SetShowColors(bool Value);
  TChartGridShow ShowXValues() const { return FShowXValues; }
  void SetShowXValues(TChartGridShow Value);
  TChartGridShow ShowVisuals() const { return FShowVisuals; }
  void SetShowVisuals(TChartGridShow Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  std::function<void(TCustomChartGrid& Sender)> OnChangeColor;
  std::function<void(TCustomChartGrid& Sender, int Col, int Row, bool& CanEdit)> OnEditingCell;
  std::function<void(TCustomChartGrid& Sender, int Col, const QString& Value, int Row)>
      OnSetEditText;
  std::function<void(TCustomChartGrid& Sender)> OnTopLeftChanged;

  // ---- state ----------------------------------------------------------------------
  // The field-name row (row 1 under the series headers).
  bool ShowFields() const { return FShowFields; }
  void SetShowFields(bool Value);
  bool AllowAppend() const { return FAllowAppend; }
  void SetAllowAppend(bool Value);
  bool AllowInsertSeries() const { return FAllowInsertSeries; }
  void SetAllowInsertSeries(bool Value);
  bool SeriesSymbolClickable() const { return FSeriesSymbolClickable; }
  void SetSeriesSymbolClickable(bool Value) { FSeriesSymbolClickable = Value; }
  bool Grid3DMode() const { return FGrid3DMode; }
  void SetGrid3DMode(bool Value);
  // The gradient behind the data cells, made on first use.
  TKelGradient& GradientCell();
  TKelGradient* ExistingGradientCell() const { return FGradientCell.get(); }
  bool WasNull() const { return FWasNull; }
  const QString& OldValue() const { return FOldValue; }
  // The chart the shown series belonged to when set (the grid listens to it).
  TCustomAxisPanel* SeriesChart() const { return ISeriesChart; }

  // ---- dimensions -----------------------------------------------------------------
  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  int FixedRows() const { return FShowFields || FGrid3DMode ? 2 : 1; }
  int FirstRowNum() const { return FixedRows(); }
  int LabelsColumn() const;
  int ColorsColumn() const;
  int ColWidth(int Col) const;
  void SetColWidth(int Col, int Width);
  static constexpr int DefaultRowHeight = 16;
  static constexpr int DefaultColWidth = 64;
  static constexpr int HeaderRowHeight = 20;
  static constexpr int IndexColWidth = 30;
  static constexpr int ColorsColWidth = 40;
  // The series shown, in column order.
  const std::vector<TChartSeries*>& ShownSeries() const { return FShown; }
  // Whether series number Index of ShownSeries shows its X column.
  bool HasNo(int Index) const { return Index >= 0 && Index < int(IHasNo.size()) && IHasNo[Index]; }
  void RecalcDimensions();

  // ---- current cell ---------------------------------------------------------------
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  // Moves the current cell (clamped to the data cells).
  void SetCurrent(int ACol, int ARow);
  // Cells of column 0 and above FirstRowNum are not selectable.
  bool CanSelect(int ACol, int ARow) const;

  // ---- cells ----------------------------------------------------------------------
  // The series and value list of a column; a visuals column gives the series and
  // no list, columns left of the first series neither.
  struct TColumnTarget {
    TChartSeries* Series = nullptr;
    TChartValueList* List = nullptr;
    bool Visuals = false;
  };
  TColumnTarget ColumnTarget(int ACol) const;
  QString GetEditText(int ACol, int ARow) const;
  // The series title a header cell shows (line breaks as spaces).
  QString HeaderTitle(int ACol) const;
  // The text the in-place editor opens with: numbers in full precision.
  QString EditorText(int ACol, int ARow) const;
  void SetEditText(int ACol, int ARow, const QString& Value);
  // Whether a write to the cell is accepted at all (read-only grids, colours and
  // visuals columns, series filled by a data source refuse).
  bool CellWritable(int ACol, int ARow) const;
  // The colours column's fill: the point's colour, or empty (grid colour).
  std::optional<TColor> CellColor(int ARow) const;
  // The point a data cell shows (3D: the point the search finds); -1 for none.
  int PointIndex(int ACol, int ARow) const;
  // The point in 3D mode at a value column and data row; -1 for none.
  int XYZSearch(int ACol, int ARow) const;
  // The 3D series shown, when in 3D mode.
  TChartSeries* Series3D() const { return F3DSeries; }

  // ---- operations -----------------------------------------------------------------
  bool Editing() const { return FEditorMode; }
  bool CanStartEditing() const;
  // Opens the editor on the current cell when allowed.
  void StartEditing();
  // The window's editor opened on the current cell (the checks passed).
  bool BeginEditor();
  // The window's editor closed; a commit is about to write its text.
  void EditorClosed();
  void StopEditing(bool Cancel);
  void AppendRow();
  void Insert();
  void Delete();
  // Stores Color on the current row's point of the current column's series.
  void ChangeColor(TColor Color);
  // Asks for a colour for the current cell and stores it.
  void EditCellColor();
  // Asks for the colour of the series heading column ACol.
  void EditSeriesColor(int ACol);
  // Creates or offers to replace the current cell's visual.
  void EditCellVisual();
  // Keyboard rules that come before the window's own; true when the key is used up.
  bool KeyDown(int Key, bool Ctrl);
  // Whether the grid may add, edit or delete (navigator enabling).
  bool CanInsert() const;
  bool CanDelete() const;

  // IKelEventListener
  void HandleEvent(TKelEvent& Event) override;

private:
  void Listen(TCustomAxisPanel* Value);
  void ChartGone();
  void SeriesGone();
  void Changed(); // repaint
  // Tells the chart's listeners that the grid changed S's points.
  void DataChanged(TChartSeries& S);
  void StateChanged();
  void MoveToFirstCell();
  bool ComputeHasNo(const TChartSeries& S) const;
  bool ShowsVisuals(const TChartSeries& S) const;
  int SeriesColumns(int Index) const;
  int ValueColumnsStart() const;
  void Recalc3D();
  void CollectShown();
  // Creates a bar series on a chart without series.
  TChartSeries* NewBarSeries();
  TChartSeries* NewSeriesLike(const TChartSeries& Last);
  // The series of the current column (of the next one on the colours column).
  TChartSeries* CurrentRowSeries() const;
  void SetRowCount(int Value, bool ColumnsChanged = false);
  bool WritableSeries(const TChartSeries* S) const;
  void PadTo(TChartSeries& S, int Index) const;
  void CloseEditorOf(TChartSeries* S);

  IChartGridHost* FHost = nullptr;
  TComponentRef<TCustomAxisPanel> FChart;
  TComponentRef<TChartSeries> FSeries;
  TComponentRef<TChartSeries> FEditSeries;
  TCustomAxisPanel* ISeriesChart = nullptr;
  TCustomAxisPanel* IListening = nullptr;
  const TChartSeries* IRemoving = nullptr;
  bool IOwnChange = false;
  bool FShowLabels = true;
  bool FShowColors = false;
  TChartGridShow FShowXValues = TChartGridShow::cgsAuto;
  TChartGridShow FShowVisuals = TChartGridShow::cgsAuto;
  bool FReadOnly = false;
  bool FShowFields = true;
  bool FAllowAppend = true;
  bool FAllowInsertSeries = false;
  bool FSeriesSymbolClickable = true;
  bool FGrid3DMode = false;
  bool FWasNull = false;
  bool FEditorMode = false;
  QString FOldValue;
  std::unique_ptr<TKelGradient> FGradientCell;
  std::vector<TChartSeries*> FShown;
  std::vector<bool> IHasNo;
  std::vector<bool> IVisuals;
  // Series added by the grid itself (Right arrow), the only ones Left may remove.
  std::vector<TComponentRef<TChartSeries>> FAdded;
  TChartSeries* F3DSeries = nullptr;
  std::vector<double> F3DX, F3DZ;
  int FColCount = 2;
  int FRowCount = 3;
  std::vector<int> FColWidths;
  int FLastFixedRows = 2;
  std::vector<std::pair<const TChartSeries*, const TChartValueList*>> FColumnMap;
  int FCol = 1;
  int FRow = 2;
};

} // namespace plotiva
