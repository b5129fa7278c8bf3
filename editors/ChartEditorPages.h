// The chart editor's pages, laid out from the generic property controls: the
// chart's settings pages (general, axis, titles, legend, panel, paging, walls,
// 3D), the series editor with its general, marks and data source pages, and the
// tools page. Each page also offers the element's whole property table, so that
// nothing published is out of reach.
#pragma once

#include "core/Component.h"
#include "editors/ChartEditorModel.h"
#include "editors/PropertyPage.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace plotiva {

class TCustomChart;
class TChartSeries;
class TKelCustomTool;

// A tab of an element page: a caption and the properties it shows (all when empty)
// of the object Part gives for the element.
struct TElementSection {
  QString Caption;
  std::function<TPersistent*(TPersistent& Element)> Part; // the element itself when empty
  QStringList Only;
};

// An element chosen by name (one axis, title or wall, or the only one) shown as
// tabs of sections.
class TElementPage : public QWidget {
public:
  using TElements = std::function<std::vector<std::pair<QString, TPersistent*>>()>;
  TElementPage(TElements Elements, std::vector<TElementSection> Sections,
               TPropertyEditContext Context, QWidget* Parent = nullptr);
  // Shows the element at Index of the chooser.
  void Choose(int Index);
  int Chosen() const;
  QComboBox* Chooser() const { return FChooser; }
  QTabWidget* Tabs() const { return FTabs; }
  // Reads the elements' names and every control again.
  void Refresh();

private:
  void Build();
  TElements FElements;
  std::vector<TElementSection> FSections;
  TPropertyEditContext FContext;
  QComboBox* FChooser = nullptr;
  QTabWidget* FTabs = nullptr;
  TPersistent* FShown = nullptr;
};

// The element pages of "Chart" from "General" on.
TElementPage* MakeChartSubPage(TChartSubPage Page, TCustomChart& Chart,
                               const TPropertyEditContext& Context, QWidget* Parent);

// The standard axes in tree order, then the custom ones.
std::vector<std::pair<QString, TPersistent*>> ChartAxes(TCustomChart& Chart);

// The editor of one series: "General" (format, sub-style and the series' own
// properties), "Marks" and "Data Source". It follows its series' destruction.
class TSeriesEditor : public QWidget {
public:
  TSeriesEditor(TCustomChart& Chart, const TPropertyEditContext& Context,
                const TChartEditorPages& Pages, bool DataSourcePage, QWidget* Parent = nullptr);
  ~TSeriesEditor() override;
  TChartSeries* Series() const { return FSeries.Get(); }
  void SetSeries(TChartSeries* Value);
  QTabWidget* Tabs() const { return FTabs; }
  QComboBox* SeriesChooser() const { return FChooser; }
  QComboBox* SubStyleBox() const { return FSubStyles; }
  QComboBox* SourceBox() const { return FSources; }
  // Opens the "General", "Marks" or "Data Source" page when shown.
  void OpenPage(const QString& Caption);
  // Fills the series chooser from the chart again.
  void RefreshChooser();
  std::function<void(TChartSeries*)> OnSeriesChosen;

private:
  void Build();
  QWidget* MakeGeneralPage(TChartSeries& S);
  QWidget* MakeSourcePage(TChartSeries& S);
  void ChooseSource(TChartSeries& S, int Index);

  TCustomChart& FChart;
  TPropertyEditContext FContext;
  TChartEditorPages FPages;
  bool FDataSourcePage;
  TComponentRef<TChartSeries> FSeries;
  QComboBox* FChooser = nullptr;
  QTabWidget* FTabs = nullptr;
  QComboBox* FSubStyles = nullptr;
  QComboBox* FSources = nullptr;
  // A kind of source with a page of its own, chosen and not applied yet.
  const TClassInfo* FChosenSource = nullptr;
};

// The chart's tools: add from the registry, delete, reorder, switch on and off,
// and the selected tool's properties.
class TToolsPage : public QWidget {
public:
  TToolsPage(TCustomChart& Chart, const TPropertyEditContext& Context, QWidget* Parent = nullptr);
  QListWidget* List() const { return FList; }
  QPushButton* AddButton() const { return FAdd; }
  // The page of the selected tool's properties; null without a selection.
  TPropertyPage* ToolPage() const;
  TKelCustomTool* Selected() const;
  void Select(const TKelCustomTool* Tool);
  void AddTool(const TClassInfo& ToolClass);
  void DeleteSelected();
  void MoveSelected(int Delta);
  void Fill();

private:
  void ShowSelected();
  TCustomChart& FChart;
  TPropertyEditContext FContext;
  QListWidget* FList = nullptr;
  QPushButton* FAdd = nullptr;
  QPushButton* FDelete = nullptr;
  QPushButton* FUp = nullptr;
  QPushButton* FDown = nullptr;
  QWidget* FHolder = nullptr;
  QWidget* FEditor = nullptr;
  bool FFilling = false;
};

} // namespace plotiva
