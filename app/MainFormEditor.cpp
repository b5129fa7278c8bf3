// The chart editor from the window: "Properties...", "Chart Tools...", the series
// list's "Edit..." and "Datasource...", a double click on a chart element, and the
// element menus' editor items.
#include "app/MainForm.h"

#include "core/Settings.h"
#include "editors/ChartEditor.h"
#include "editors/ChartEditorPages.h"
#include "editors/PropertyPage.h"
#include "tools/AnnotationTool.h"
#include "tools/SelectorTool.h"

#include <QInputDialog>
#include <QTimer>

namespace plotiva {

namespace {

// Matches by pointer identity and gives -1 when Item is absent; for example, with Items {a, b, c},
// c gives 2.
int IndexIn(const std::vector<const TPersistent*>& Items, const TPersistent* Item) {
  const auto At = std::find(Items.begin(), Items.end(), Item);
  return At == Items.end() ? -1 : int(At - Items.begin());
}

// Which tab the editor opens for a selected element, and which of the page's
// elements it shows (-1 for the first).
std::pair<std::optional<TChartEditorTab>, int> EditorPlace(const TSelectedPart& Part,
                                                           TCustomChart& Chart) {
  using enum TChartEditorTab;
  // Legend, Series, Marks and Annotation give -1, so their page opens on its first element; any
  // other menu opens the panel tab.
  switch (Part.Menu) {
  case TPartMenu::Legend:
    return {cetLegend, -1};
  case TPartMenu::Axis: {
    std::vector<const TPersistent*> Axes;
    // The axis index counts in ChartAxes order and uses the second of each pair as the axis
    // object.
    for (const auto& Axis : ChartAxes(Chart))
      Axes.push_back(Axis.second);
    return {cetAxis, IndexIn(Axes, Part.Object)};
  }
  case TPartMenu::Title:
    // The order is Title, SubTitle, SubFoot, Foot, so a selected foot gives 3.
    return {cetTitles, IndexIn({&Chart.Title(), &Chart.SubTitle(), &Chart.SubFoot(), &Chart.Foot()},
                               Part.Object)};
  case TPartMenu::Wall:
    return {cetWalls,
            IndexIn({&Chart.LeftWall(), &Chart.RightWall(), &Chart.BottomWall(), &Chart.BackWall()},
                    Part.Object)};
  case TPartMenu::Series:
    return {cetSeriesGeneral, -1};
  case TPartMenu::Marks:
    return {cetSeriesMarks, -1};
  case TPartMenu::Annotation:
    return {cetTools, -1};
  default:
    return {cetPanel, -1};
  }
}

// Relies on each tab sharing its numeric value with the sub-page of the same place.
TChartSubPage SubPageOf(TChartEditorTab Tab) {
  return TChartSubPage(int(Tab));
}

} // namespace

// Runs the editor modally. OnShow holds Ready by reference, which works only because OnShow runs
// inside Execute while Ready is still alive. Form.Prepare is called only when a Ready callback is
// given. The window is marked and notified only when the editor reports a change.
void TMainForm::OpenChartEditor(std::optional<TChartEditorTab> Tab, TChartSeries* Series,
                                TKelCustomTool* Tool, std::function<void(TChartEditForm&)> Ready) {
  TChartEditor Editor(FSettings);
  Editor.Chart = &FDocument->Chart();
  Editor.Series = Series;
  Editor.Tool = Tool;
  Editor.TreeView = FSettings.ReadBool(EditorSettingsKey, QStringLiteral("TreeMode"), true);
  Editor.RememberPosition = true;
  if (Tab) Editor.DefaultTab = *Tab;
  Editor.OnShow = [&Ready](TChartEditor&, TChartEditForm& Form) {
    if (!Ready) return;
    Form.Prepare();
    Ready(Form);
  };
  Editor.Execute(this);
  if (!Editor.Modified) return;
  MarkModified();
  DocumentChanged();
}

void TMainForm::EditSelectedPart() {
  TCustomChart& Chart = FDocument->Chart();
  const auto [Tab, Element] = EditorPlace(FSelection, Chart);
  // Only an annotation selection passes a tool; the cast gives null when the selected object is
  // not a tool.
  auto* Tool = FSelection.Menu == TPartMenu::Annotation
                   ? dynamic_cast<TKelCustomTool*>(FSelection.Object)
                   : nullptr;
  // Tab and Element are copied into the callback. An element is chosen only when both are known
  // and the form has a page for that tab.
  OpenChartEditor(Tab, FSelection.Series, Tool, [Tab, Element](TChartEditForm& Form) {
    if (Element < 0 || !Tab) return;
    if (TElementPage* Page = Form.ElementPage(SubPageOf(*Tab))) Page->Choose(Element);
  });
}

// Does nothing when there is no current series. An empty Page leaves the editor on the series'
// general tab.
void TMainForm::EditCurrentSeries(const QString& Page) {
  TChartSeries* Series = CurrentSeries();
  if (!Series) return;
  OpenChartEditor(TChartEditorTab::cetSeriesGeneral, Series, nullptr, [Page](TChartEditForm& Form) {
    if (!Page.isEmpty() && Form.SeriesEditor()) Form.SeriesEditor()->OpenPage(Page);
  });
}

void TMainForm::ChartDoubleClicked() {
  // A double click on an annotation edits its text in place, and any other selection opens the
  // editor; Cancel leaves the note unchanged.
  if (auto* Note = dynamic_cast<TAnnotationTool*>(FSelection.Object);
      Note && FSelection.Menu == TPartMenu::Annotation) {
    bool Ok = false;
    const QString Text = QInputDialog::getMultiLineText(this, QStringLiteral("Annotation"),
                                                        QStringLiteral("Text"), Note->Text(), &Ok);
    if (!Ok) return;
    // The text is written through the property table. If the class has no "Text" property, nothing
    // is written, yet the document is still marked modified.
    if (const TPropInfo* P = Note->ClassInfo().FindProperty(QStringLiteral("Text")))
      EditProperty({&FDocument->Chart(), {}, {}}, *Note, *P, Text);
    MarkModified();
    return;
  }
  EditSelectedPart();
}

QAction* TMainForm::AddElementEditor(QMenu* Menu, const QString& Text, TPersistent* Object) {
  // Strips the accelerator and the ellipsis, so "&Border..." becomes "Border".
  QString Name = QString(Text).remove(u'&').remove(QStringLiteral("..."));
  if (Name == u"Edit") return AddCommand(Menu, Text, [this] { EditSelectedPart(); });
  // "Border..." edits the pen the border bar edits; other items name the nested
  // object they edit ("Gradient...", "Font...", "Shadow...").
  TPersistent* Target = nullptr;
  // Used only when the selection names a non-empty border path and has an object.
  if (Name == u"Border" && *FSelection.BorderPath && FSelection.Object)
    if (auto Found =
            FindPropertyPath(*FSelection.Object, QString::fromLatin1(FSelection.BorderPath)))
      Target = Found->Property->ObjectValue(*Found->Object);
  // Otherwise the item names an object-valued property of Object itself, for example "Font" for a
  // Font property.
  if (!Target && Object)
    if (const TPropInfo* P = Object->ClassInfo().FindProperty(Name);
        P && P->Kind == TPropKind::Object)
      Target = P->ObjectValue(*Object);
  // With nothing to edit, the item becomes a disabled placeholder.
  if (!Target) return AddHook(Menu, Text, ElementEditors());
  // Target is captured as a raw pointer, so it must still exist when the item is chosen; every
  // change in the dialog marks the document modified.
  return AddCommand(Menu, Text, [this, Target, Name] {
    TPropertyDialog Dialog(*Target, {&FDocument->Chart(), [this] { MarkModified(); }, {}}, Name,
                           this);
    Dialog.exec();
  });
}

} // namespace plotiva
