/*
 * Implements the chart editor dialog and the component that runs it. The form's constructor lays
 * out a splitter holding a hidden tree and a main tab widget, whose first page holds the chart's
 * sub-page tabs; every other page's contents are built on its first visit, and extension hooks are
 * called as pages appear. The series list, its buttons and the optional group panel all edit the
 * chart through the property system or under a named change group, then refill the lists. FFilling
 * stops signal handlers from acting while lists are refilled, FEdited records that anything
 * changed, and Prepare runs once, on the first show after SetChart has given the form a chart.
 */
#include "editors/ChartEditor.h"

#include "core/ChangeRecorder.h"
#include "core/Color.h"
#include "core/Settings.h"
#include "editors/ChartEditorPages.h"
#include "editors/ChartGridNavigator.h"
#include "editors/ChartGridView.h"
#include "editors/ChartPreview.h"
#include "editors/ExportDialog.h"
#include "editors/Gallery.h"
#include "engine/Chart.h"
#include "engine/SeriesGroups.h"
#include "engine/SeriesTypes.h"
#include "print/QtPrinter.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace plotiva {

// Only the Yes button counts as consent; No, or closing the box, gives false.
bool IChartEditorPrompts::Confirm(QWidget* Parent, const QString& Question) {
  return QMessageBox::question(Parent, QApplication::applicationName(), Question) ==
         QMessageBox::Yes;
}

// Returns nullopt when the dialog is cancelled, so callers can tell a cancel from an empty text
// that was accepted.
std::optional<QString> IChartEditorPrompts::AskText(QWidget* Parent, const QString& Title,
                                                    const QString& Prompt, const QString& Initial) {
  bool Ok = false;
  const QString Text =
      QInputDialog::getText(Parent, Title, Prompt, QLineEdit::Normal, Initial, &Ok);
  if (!Ok) return std::nullopt;
  return Text;
}

// AddSeries passes a null Existing to make a new series; ChangeSeries passes the selected one so
// that the gallery replaces it.
TChartSeries* IChartEditorPrompts::Gallery(QWidget* Parent, TCustomChart& Chart,
                                           TChartSeries* Existing) {
  return ShowGalleryFor(Parent, Chart, Existing);
}

// A function-local static gives one list for the whole program, created on first use. Hooks are
// called from Prepare with a null holder, from BuildMainPage with the page just built, and from
// MainPageChanged with an extension's page widget.
std::vector<TChartEditorExtension>& ChartEditorExtensions() {
  static std::vector<TChartEditorExtension> Hooks;
  return Hooks;
}

namespace {

// A 12 by 12 pixel swatch of the series' colour, with a one-pixel outline drawn by the painter's
// default pen around its edge.
QIcon SeriesSwatch(const TChartSeries& S) {
  QPixmap Map(12, 12);
  const TColor C = ColorToRGB(S.SeriesColor());
  Map.fill(QColor(RedOf(C), GreenOf(C), BlueOf(C)));
  QPainter P(&Map);
  P.drawRect(0, 0, 11, 11);
  return QIcon(Map);
}

// Going through the property system, not a setter, lets the edit context's Changed callback run; a
// series class with no Title property is left as it is.
void SetTitleProperty(const TPropertyEditContext& Context, TChartSeries& S, const QString& Title) {
  if (const TPropInfo* P = S.ClassInfo().FindProperty(QStringLiteral("Title")))
    EditProperty(Context, S, *P, Title);
}

// Passes drops of series from the series list on to the dialog.
class TGroupDropFilter : public QObject {
public:
  // Parented to the group list, so the filter is deleted with the list even though it watches the
  // list's viewport.
  TGroupDropFilter(TChartEditForm& Form, QListWidget& Groups)
      : QObject(&Groups), FForm(Form), FGroups(Groups) {}

protected:
  // Only drags that come from the form's series list are taken; returning false leaves any other
  // drag to the viewport's normal handling. A drop between rows is accepted but moves nothing,
  // because the index under it is invalid.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* Drag = static_cast<QDropEvent*>(Event);
      if (Drag->source() != FForm.SeriesList()) return false;
      Drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* Drop = static_cast<QDropEvent*>(Event);
      if (Drop->source() != FForm.SeriesList()) return false;
      // The event is delivered to the viewport, so its position is already in the viewport
      // coordinates that indexAt expects.
      const QModelIndex At = FGroups.indexAt(Drop->position().toPoint());
      if (At.isValid()) FForm.DropOnGroup(At.row());
      Drop->acceptProposedAction();
      return true;
    }
    default:
      return QObject::eventFilter(Watched, Event);
    }
  }

private:
  TChartEditForm& FForm;
  QListWidget& FGroups;
};

// A dialog shown as a page: its own "Close" would only hide the page; the
// editor's closes everything.
void EmbedDialog(QDialog& Dialog, QWidget& Page) {
  // Turning the dialog into a plain child widget lets it sit inside the page's layout instead of
  // opening its own window.
  Dialog.setWindowFlags(Qt::Widget);
  // Matched by exact text, so only a button labelled "Close" with no mnemonic is hidden.
  for (QPushButton* B : Dialog.findChildren<QPushButton*>())
    if (B->text() == u"Close") B->hide();
  Page.layout()->addWidget(&Dialog);
}

} // namespace

// ---- creation ----------------------------------------------------------------------------

TChartEditForm::TChartEditForm(ISettingsStore& Settings, QWidget* Parent)
    : QDialog(Parent), FSettings(Settings) {
  // The default size comes from the width and height texts, scaled by the screen's logical DPI,
  // with the title bar height added in.
  const int Ppi = logicalDpiX();
  const int Caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  FDefaultSize = DefaultEditorSize(QString::fromLatin1(EditorWidthText),
                                   QString::fromLatin1(EditorHeightText), Ppi, Caption);
  // The stored settings are read once; FStored is kept for ApplyGeometry and for the tree's width
  // in BuildTree.
  FStored = TChartEditorSettings::Read(Settings);
  FRememberPosition = FStored.RememberPosition;
  FRememberSize = FStored.RememberSize;
  FTreeMode = FStored.TreeMode;
  if (FStored.SeriesGroups) FOptions.Include(TChartEditorOption::ceGroups);
  if (FStored.Font) {
    QFont F(FStored.Font->Name, FStored.Font->Size);
    setFont(F);
  }

  // The tree is the splitter's first widget and the main tabs its second; stretch factor 1 on
  // index 1 gives any extra width to the pages.
  auto* Layout = new QVBoxLayout(this);
  FSplitter = new QSplitter(this);
  FTree = new QTreeWidget(FSplitter);
  FTree->setHeaderHidden(true);
  FTree->hide();
  FMain = new QTabWidget(FSplitter);
  FSplitter->setStretchFactor(1, 1);
  Layout->addWidget(FSplitter, 1);

  // Each main page starts as an empty widget with a vertical layout; BuildMainPage fills it later,
  // except the Chart page, which gets the sub-page tabs at once.
  for (int i = 0; i < ChartMainPageCount; ++i) {
    FMainPages[size_t(i)] = new QWidget(FMain);
    new QVBoxLayout(FMainPages[size_t(i)]);
    FMain->addTab(FMainPages[size_t(i)], MainPageCaption(TChartMainPage(i)));
  }
  FChartPages = new QTabWidget(FMainPages[0]);
  FMainPages[0]->layout()->addWidget(FChartPages);
  for (int i = 0; i < ChartSubPageCount; ++i) {
    FSubPages[size_t(i)] = new QWidget(FChartPages);
    auto* L = new QVBoxLayout(FSubPages[size_t(i)]);
    L->setContentsMargins(2, 2, 2, 2);
    FChartPages->addTab(FSubPages[size_t(i)], SubPageCaption(TChartSubPage(i)));
  }
  // The series sub-page is built now and its first visit used up here, so SubPage will not build
  // it a second time.
  BuildSeriesListPage(FSubPages[0]);
  FLazy.FirstVisit(TChartSubPage::Series);

  auto* Bottom = new QHBoxLayout;
  FHelp = new QPushButton(QStringLiteral("&Help..."), this);
  auto* Close = new QPushButton(QStringLiteral("Close"), this);
  Bottom->addWidget(FHelp);
  Bottom->addStretch(1);
  Bottom->addWidget(Close);
  Layout->addLayout(Bottom);
  // Close accepts the dialog, which passes through done below.
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);
  connect(FHelp, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  connect(FChartPages, &QTabWidget::currentChanged, this, [this](int I) { SubPageChanged(I); });
  connect(FMain, &QTabWidget::currentChanged, this, [this](int I) { MainPageChanged(I); });
  connect(FTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Item) { TreeNodeChosen(Item); });
  // Item data holds the node kind and, one role up, the series index; the index is checked against
  // the chart because the tree can be older than the last series change.
  connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item) {
    // Series nodes are edited in place: their text is the series' title.
    if (FFilling || Item->data(0, Qt::UserRole).toInt() != int(TEditorNodeKind::Series)) return;
    const int Index = Item->data(0, Qt::UserRole + 1).toInt();
    if (Chart() && Index < Chart()->SeriesCount())
      SetTitleProperty(EditContext(), *Chart()->Series(Index), Item->text(0));
    // Refilled afterwards so that the list shows the title the property edit actually kept.
    FillSeriesList();
  });
  resize(FDefaultSize.Width, FDefaultSize.Height);
  // The pages stay disabled until SetChart gives the form a chart.
  FMain->setEnabled(false);
  // A chart that goes while the dialog is open leaves it.
  FChart.OnCleared = [this] {
    FMain->setEnabled(false);
    reject();
  };
}

TChartEditForm::~TChartEditForm() {
  // The callback goes first, so that dropping the chart reference while the form is torn down
  // cannot run reject on it.
  FChart.OnCleared = nullptr;
  if (TCustomChart* C = Chart()) C->RemoveListener(this);
  TEditorClosingState State;
  State.TreeMode = FTreeMode;
  State.TreeWidth = FTree->width();
  State.SeriesGroups = FOptions.Contains(TChartEditorOption::ceGroups);
  State.RememberPosition = FRememberPosition;
  State.RememberSize = FRememberSize;
  const QRect G = geometry();
  // In tree mode the width stored is the one before the tree widened the dialog. Bounds are left,
  // top, right, bottom: a dialog at x 100 that is 600 wide is stored as left 100, right 700.
  const int Width = FTreeMode && FWidthWithoutTree > 0 ? FWidthWithoutTree : G.width();
  State.Bounds = {G.left(), G.top(), G.left() + Width, G.top() + G.height()};
  State.DefaultSize = FDefaultSize;
  WriteEditorSettings(FSettings, State);
}

// The listener moves from the old chart to the new one, so that only the chart being edited
// reports removed series to HandleEvent.
void TChartEditForm::SetChart(TCustomChart* Value) {
  if (TCustomChart* Old = Chart()) Old->RemoveListener(this);
  FChart = Value;
  if (Value) Value->AddListener(this);
  FillSeriesList();
  FMain->setEnabled(Value != nullptr);
  if (Value) ApplyGeometry();
}

void TChartEditForm::ApplyGeometry() {
  // With neither remember flag set the dialog keeps the size and place it has.
  if (!FRememberPosition && !FRememberSize) return;
  TChartEditorSettings S = FStored;
  S.RememberPosition = FRememberPosition;
  S.RememberSize = FRememberSize;
  const QRect Now = geometry();
  const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect Area = Screen ? Screen->availableGeometry() : QRect();
  // Qt's x, y, width and height rectangles become left, top, right, bottom. With no screen at all
  // the work area is an all-zero rectangle.
  const TEditorGeometry G = PlaceEditor(
      S, {Now.left(), Now.top(), Now.left() + Now.width(), Now.top() + Now.height()},
      {Area.left(), Area.top(), Area.left() + Area.width(), Area.top() + Area.height()});
  setGeometry(G.Bounds.Left, G.Bounds.Top, int(G.Bounds.Width()), int(G.Bounds.Height()));
  // The tree keeps its height; only its width comes from the placement.
  FTree->resize(G.TreeWidth, FTree->height());
}

TPropertyEditContext TChartEditForm::EditContext() {
  TPropertyEditContext C;
  C.Chart = Chart();
  // Every edit made through this context calls ChartEdited, which marks the dialog edited and
  // refreshes the series list.
  C.Changed = [this] { ChartEdited(); };
  return C;
}

void TChartEditForm::ChartEdited() {
  FEdited = true;
  // Titles and colours in the list may have changed with the edit.
  if (!FFilling && FSeriesList) {
    for (int i = 0; i < FSeriesList->count(); ++i) {
      auto* S = static_cast<TChartSeries*>(FSeriesList->item(i)->data(Qt::UserRole).value<void*>());
      if (!S) continue;
      FFilling = true;
      FSeriesList->item(i)->setText(ListText(*S));
      FSeriesList->item(i)->setIcon(SeriesSwatch(*S));
      FSeriesList->item(i)->setCheckState(S->Active() ? Qt::Checked : Qt::Unchecked);
      FFilling = false;
    }
  }
}

void TChartEditForm::HandleEvent(TKelEvent& Event) {
  auto* SeriesEvent = dynamic_cast<TKelSeriesEvent*>(&Event);
  // Only removals of series matter here; every other chart event is ignored.
  if (!SeriesEvent || SeriesEvent->Event != TChartSeriesEvent::seRemove) return;
  // The pointer is only compared, never dereferenced, since the series may already be half torn
  // down.
  const void* Gone = SeriesEvent->Series;
  if (FSeriesEditor && FSeriesEditor->Series() == Gone) FSeriesEditor->SetSeries(nullptr);
  // std::exchange keeps the caller's FFilling value, so a call made during a refill does not end
  // that refill's guard early.
  const bool Was = std::exchange(FFilling, true);
  // Items are taken from the back so the indexes still to be visited do not shift.
  for (int i = FSeriesList->count() - 1; i >= 0; --i)
    if (FSeriesList->item(i)->data(Qt::UserRole).value<void*>() == Gone)
      delete FSeriesList->takeItem(i);
  FFilling = Was;
  // The rest (groups, tree, buttons) once the series is gone for good.
  QTimer::singleShot(0, this, [this] { SeriesListChanged(); });
}

// ---- showing -----------------------------------------------------------------------------

void TChartEditForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Every show calls Prepare, which does its work only the first time.
  Prepare();
}

void TChartEditForm::Prepare() {
  TCustomChart* C = Chart();
  // Nothing is prepared without a chart; a later show, once one is set, prepares then.
  if (FPrepared || !C) return;
  FPrepared = true;
  // The visible pages are fixed first, because ApplyHiddenTabs, ShowPage and BuildTree all read
  // FPages.
  FPages = plotiva::VisiblePages(FHidden, ToolTypeRegistry().Count() > 0,
                                 AnimationTypeRegistry().Count() > 0);
  if (windowTitle().isEmpty()) setWindowTitle(QStringLiteral("Editing %1").arg(C->Name()));
  FHelp->setVisible(FOptions.Contains(TChartEditorOption::ceHelp));
  FSeriesView->setVisible(SeriesViewShown(FOptions, false));
  ApplyHiddenTabs();
  // Hooks run with a null holder before the tree is built, so that tabs they add to FMain show up
  // as tree nodes.
  for (const TChartEditorExtension& Hook : ChartEditorExtensions())
    Hook(*this, *C, nullptr, *FMain);
  if (FTreeMode) BuildTree();
  FGroupPanel->setVisible(FOptions.Contains(TChartEditorOption::ceGroups));
  FillGroups();
  FillSeriesList();
  if (FDefaultTab)
    if (const auto Page = DefaultPage(*FDefaultTab, FPages)) ShowPage(*Page);
  // A series to open wins over a tool to open; failing both, the first series is selected when
  // nothing is.
  if (TChartSeries* S = FSeriesToOpen.Get()) {
    SelectSeries(S);
    EditSelectedSeries();
  } else if (TKelCustomTool* Tool = FToolToOpen.Get();
             Tool && FPages.Shows(TChartMainPage::Tools)) {
    ShowPage({TChartMainPage::Tools, std::nullopt});
    FToolsPage->Select(Tool);
  } else if (SelectedSeries().empty() && C->SeriesCount() > 0) {
    SelectSeries(C->Series(0));
  }
  // The series General and Marks tabs open the series editor on that page, selecting the first
  // series if none is chosen.
  if (FDefaultTab == TChartEditorTab::cetSeriesGeneral ||
      FDefaultTab == TChartEditorTab::cetSeriesMarks) {
    if (SelectedSeries().empty() && C->SeriesCount() > 0) SelectSeries(C->Series(0));
    EditSelectedSeries(FDefaultTab == TChartEditorTab::cetSeriesMarks ? QStringLiteral("Marks")
                                                                      : QStringLiteral("General"));
  }
  Highlight();
}

void TChartEditForm::ApplyHiddenTabs() {
  // Tab indexes follow the order of the page enums, so FPages' flags map onto tab positions
  // directly.
  for (int i = 0; i < ChartSubPageCount; ++i)
    FChartPages->setTabVisible(i, FPages.Sub[size_t(i)]);
  for (int i = 0; i < ChartMainPageCount; ++i)
    FMain->setTabVisible(i, FPages.Main[size_t(i)]);
}

void TChartEditForm::ShowPage(const TChartEditorPage& Page) {
  // A hidden main page is not shown at all; a hidden sub-page is skipped and the main page still
  // shown.
  if (!FPages.Shows(Page.Main)) return;
  if (Page.Sub && FPages.Shows(*Page.Sub)) {
    // The sub-page is made current before the main page, so that MainPageChanged's refresh of the
    // current sub-page lands on the one asked for.
    FChartPages->setCurrentIndex(int(*Page.Sub));
    SubPage(*Page.Sub);
  }
  FMain->setCurrentIndex(int(Page.Main));
  MainPage(Page.Main);
}

QWidget* TChartEditForm::SubPage(TChartSubPage Page) {
  // The page is built on its first visit only; later calls just return the holder.
  if (FLazy.FirstVisit(Page)) BuildSubPage(Page);
  return FSubPages[size_t(Page)];
}

QWidget* TChartEditForm::MainPage(TChartMainPage Page) {
  // The Chart page's contents, the sub-page tabs, were built in the constructor.
  if (Page != TChartMainPage::Chart && FLazy.FirstVisit(Page)) BuildMainPage(Page);
  return FMainPages[size_t(Page)];
}

TElementPage* TChartEditForm::ElementPage(TChartSubPage Page) const {
  return FElementPages[size_t(Page)];
}

void TChartEditForm::BuildSubPage(TChartSubPage Page) {
  if (!Chart()) return;
  // MakeChartSubPage may return null; the null is stored too, so ElementPage returns null and the
  // holder stays empty.
  TElementPage* Element = MakeChartSubPage(Page, *Chart(), EditContext(), FSubPages[size_t(Page)]);
  FElementPages[size_t(Page)] = Element;
  if (Element) FSubPages[size_t(Page)]->layout()->addWidget(Element);
}

void TChartEditForm::BuildMainPage(TChartMainPage Page) {
  TCustomChart* C = Chart();
  if (!C) return;
  QWidget* Holder = FMainPages[size_t(Page)];
  switch (Page) {
  case TChartMainPage::Series:
    // The series editor is kept in FSeriesEditor, which the series buttons, HandleEvent and
    // EditSelectedSeries use once this page exists.
    FSeriesEditor = new TSeriesEditor(*C, EditContext(), FPages,
                                      FOptions.Contains(TChartEditorOption::ceDataSource), Holder);
    FSeriesEditor->OnSeriesChosen = [this](TChartSeries* S) { SelectSeries(S); };
    Holder->layout()->addWidget(FSeriesEditor);
    break;
  case TChartMainPage::Data: {
    // The grid changes points directly, not through the edit context, so merely opening this page
    // counts as an edit.
    FEdited = true; // the grid edits the points directly
    auto* Navigator = new TChartGridNavigator(Holder);
    FGrid = new TChartGrid(Holder);
    FGrid->Grid().SetChart(C);
    FGrid->Grid().SetAllowInsertSeries(true);
    FGrid->Grid().SetShowColors(true);
    FGrid->CreatePointMenu();
    Navigator->SetGrid(FGrid);
    Holder->layout()->addWidget(Navigator);
    Holder->layout()->addWidget(FGrid);
    break;
  }
  case TChartMainPage::Tools:
    FToolsPage = new TToolsPage(*C, EditContext(), Holder);
    Holder->layout()->addWidget(FToolsPage);
    break;
  case TChartMainPage::Export: {
    // The export dialog is parented to the holder, which owns it.
    EmbedDialog(*new TExportDialog(*C, Holder), *Holder);
    break;
  }
  case TChartMainPage::Print: {
    // The printer and its prompts belong to the form and are made on the page's first visit only.
    FPrinter = std::make_unique<TQtPrinter>();
    FPrintPrompts = std::make_unique<TQtPrintPrompts>(this);
    auto* Preview = new TChartPreview(C, FPrinter.get(), *FPrintPrompts, Holder);
    Preview->AddPageNavigator(*C);
    EmbedDialog(*Preview, *Holder);
    break;
  }
  // Every other page gets only this label.
  default:
    Holder->layout()->addWidget(
        new QLabel(QStringLiteral("No animation types are installed."), Holder));
    break;
  }
  // Each hook sees the holder of the page just built and may add its own widgets.
  for (const TChartEditorExtension& Hook : ChartEditorExtensions())
    Hook(*this, *C, Holder, *FMain);
}

void TChartEditForm::SubPageChanged(int Index) {
  // Index -1 means no tab is current; changes before Prepare, such as those addTab causes in the
  // constructor, are ignored.
  if (Index < 0 || !FPrepared) return;
  const auto Page = TChartSubPage(Index);
  SubPage(Page);
  // Axis ranges and the 3D view may have moved since the last visit.
  if (TElementPage* E = FElementPages[size_t(Page)]) E->Refresh();
  Highlight();
}

void TChartEditForm::MainPageChanged(int Index) {
  if (Index < 0 || !FPrepared) return;
  // Indexes past the standard pages belong to pages the extensions added.
  if (Index >= ChartMainPageCount) {
    // A page an extension added: the extensions look after it.
    for (const TChartEditorExtension& Hook : ChartEditorExtensions())
      Hook(*this, *Chart(), FMain->widget(Index), *FMain);
    return;
  }
  const auto Page = TChartMainPage(Index);
  MainPage(Page);
  // The series editor follows the first selected series of the list each time its page is shown.
  if (Page == TChartMainPage::Series && FSeriesEditor) {
    const auto Selected = SelectedSeries();
    if (!Selected.empty()) FSeriesEditor->SetSeries(Selected.front());
    FSeriesEditor->RefreshChooser();
  }
  if (Page == TChartMainPage::Tools && FToolsPage) FToolsPage->Fill();
  // Coming back to the Chart page refreshes whichever sub-page is current there.
  if (Page == TChartMainPage::Chart) SubPageChanged(FChartPages->currentIndex());
  Highlight();
}

void TChartEditForm::Highlight() {
  if (!FHighlight) return;
  for (QTabWidget* Tabs : {FMain, FChartPages})
    for (int i = 0; i < Tabs->count(); ++i)
      Tabs->tabBar()->setTabTextColor(i, i == Tabs->currentIndex() ? QColor(Qt::blue) : QColor());
}

void TChartEditForm::done(int Result) {
  // Leaving tree mode gives the pages back their tabs and the dialog its width.
  if (FTreeMode && FWidthWithoutTree > 0 && FTree->isVisible()) {
    FMain->tabBar()->show();
    FChartPages->tabBar()->show();
  }
  QDialog::done(Result);
}

// ---- the series list -----------------------------------------------------------------------

void TChartEditForm::BuildSeriesListPage(QWidget* Page) {
  auto* Row = new QHBoxLayout;
  auto* Left = new QVBoxLayout;
  FSeriesList = new QListWidget(Page);
  // Extended selection allows several series to be dragged onto a group, while most buttons act
  // only on a single selection.
  FSeriesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FSeriesList->setDragEnabled(true);
  FSeriesList->setContextMenuPolicy(Qt::CustomContextMenu);
  Left->addWidget(FSeriesList, 1);
  Row->addLayout(Left, 1);
  auto* Buttons = new QVBoxLayout;
  // The connects below assume this order: add, delete, title, clone, change, up, down.
  const char* const Texts[SeriesButtonCount] = {"&Add...",    "&Delete", "&Title...", "C&lone",
                                                "&Change...", "Move up", "Move down"};
  for (int i = 0; i < SeriesButtonCount; ++i) {
    FButtons[size_t(i)] = new QPushButton(QString::fromLatin1(Texts[i]), Page);
    Buttons->addWidget(FButtons[size_t(i)]);
  }
  FButtons[sbUp]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  FButtons[sbDown]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  // The names/titles toggle stays hidden until Prepare shows it as the options say.
  FSeriesView = new QToolButton(Page);
  FSeriesView->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  FSeriesView->setCheckable(true);
  FSeriesView->hide();
  Buttons->addWidget(FSeriesView, 0, Qt::AlignRight);
  Buttons->addStretch(1);
  Row->addLayout(Buttons);
  // The page's layout is the QVBoxLayout the constructor gave each sub-page, which makes the cast
  // hold.
  static_cast<QVBoxLayout*>(Page->layout())->addLayout(Row, 1);
  BuildGroupPanel(Page);

  connect(FButtons[sbAdd], &QPushButton::clicked, this, [this] { AddSeries(); });
  connect(FButtons[sbDelete], &QPushButton::clicked, this, [this] { DeleteSeries(); });
  connect(FButtons[sbTitle], &QPushButton::clicked, this, [this] { RenameSeries(); });
  connect(FButtons[sbClone], &QPushButton::clicked, this, [this] { CloneSeries(); });
  connect(FButtons[sbChange], &QPushButton::clicked, this, [this] { ChangeSeries(); });
  connect(FButtons[sbUp], &QPushButton::clicked, this, [this] { MoveSeries(-1); });
  connect(FSeriesView, &QToolButton::toggled, this, [this](bool Names) { SetSeriesView(Names); });
  connect(FButtons[sbDown], &QPushButton::clicked, this, [this] { MoveSeries(1); });
  connect(FSeriesList, &QListWidget::itemSelectionChanged, this, [this] {
    // During a refill FillSeriesList updates the buttons itself, once, at its end.
    if (!FFilling) UpdateSeriesButtons();
  });
  connect(FSeriesList, &QListWidget::itemDoubleClicked, this, [this] { EditSelectedSeries(); });
  // Ticking an item sets the series' Active property; the groups are refilled because their check
  // marks depend on which of their series are shown.
  connect(FSeriesList, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    if (FFilling) return;
    auto* S = static_cast<TChartSeries*>(Item->data(Qt::UserRole).value<void*>());
    if (const TPropInfo* P = S ? S->ClassInfo().FindProperty(QStringLiteral("Active")) : nullptr)
      EditProperty(EditContext(), *S, *P, Item->checkState() == Qt::Checked);
    FillGroups();
  });
  connect(FSeriesList, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    TCustomChart* C = Chart();
    if (!C) return;
    QMenu Menu(this);
    // Sets Active on every series of the chart, not only those listed for the current group,
    // skipping Except.
    auto SetAll = [this, C](bool On, TChartSeries* Except) {
      for (int i = 0; i < C->SeriesCount(); ++i)
        if (TChartSeries* S = C->Series(i); S != Except)
          EditProperty(EditContext(), *S, *S->ClassInfo().FindProperty(QStringLiteral("Active")),
                       On);
      FillSeriesList();
    };
    // The selection is taken when the menu opens, so "Hide Other" acts on what was selected then,
    // and only when that was exactly one series.
    const auto Selected = SelectedSeries();
    Menu.addAction(QStringLiteral("Hide &Other"), [SetAll, Selected] {
      if (Selected.size() == 1) SetAll(false, Selected.front());
    });
    Menu.addAction(QStringLiteral("Show &All"), [SetAll] { SetAll(true, nullptr); });
    Menu.addAction(QStringLiteral("&Hide All"), [SetAll] { SetAll(false, nullptr); });
    Menu.addAction(QStringLiteral("&Select All"), [this] { FSeriesList->selectAll(); });
    Menu.addAction(QStringLiteral("Select &None"), [this] { FSeriesList->clearSelection(); });
    // The position comes in viewport coordinates, so it is mapped from the viewport to place the
    // menu.
    Menu.exec(FSeriesList->viewport()->mapToGlobal(At));
  });
}

void TChartEditForm::BuildGroupPanel(QWidget* Page) {
  FGroupPanel = new QWidget(Page);
  auto* Layout = new QHBoxLayout(FGroupPanel);
  Layout->setContentsMargins(0, 0, 0, 0);
  FGroupList = new QListWidget(FGroupPanel);
  FGroupList->setMaximumHeight(110);
  // Drops go to the viewport, which is where the filter is installed.
  FGroupList->viewport()->setAcceptDrops(true);
  FGroupList->viewport()->installEventFilter(new TGroupDropFilter(*this, *FGroupList));
  Layout->addWidget(FGroupList, 1);
  auto* Buttons = new QVBoxLayout;
  auto* Add = new QPushButton(QStringLiteral("+"), FGroupPanel);
  auto* Remove = new QPushButton(QStringLiteral("-"), FGroupPanel);
  auto* Rename = new QPushButton(QStringLiteral("..."), FGroupPanel);
  for (QPushButton* B : {Add, Remove, Rename})
    Buttons->addWidget(B);
  Layout->addLayout(Buttons);
  Page->layout()->addWidget(FGroupPanel);
  // The group panel stays hidden until Prepare shows it when the groups option is on.
  FGroupPanel->hide();
  connect(Add, &QPushButton::clicked, this, [this] { AddGroup(); });
  connect(Remove, &QPushButton::clicked, this, [this] { DeleteGroup(); });
  connect(Rename, &QPushButton::clicked, this, [this] { RenameGroup(); });
  // Choosing another group changes which series the list shows.
  connect(FGroupList, &QListWidget::currentRowChanged, this, [this] {
    if (!FFilling) FillSeriesList();
  });
  connect(FGroupList, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    if (FFilling || !Chart()) return;
    auto* Group = static_cast<TSeriesGroup*>(Item->data(Qt::UserRole).value<void*>());
    {
      // The check change is one undoable step; its scope closes before the chart is invalidated
      // and the lists refilled.
      const TChangeGroup Step(Item->checkState() == Qt::Unchecked ? QStringLiteral("Hide Group")
                                                                  : QStringLiteral("Show Group"));
      ApplyGroupCheck(*Chart(), Group, Item->checkState());
    }
    FEdited = true;
    Chart()->Invalidate();
    FillGroups();
    FillSeriesList();
  });
}

// Series come in list order, which is the order of the current group's series.
std::vector<TChartSeries*> TChartEditForm::SelectedSeries() const {
  std::vector<TChartSeries*> Selected;
  for (int i = 0; i < FSeriesList->count(); ++i)
    if (FSeriesList->item(i)->isSelected())
      Selected.push_back(
          static_cast<TChartSeries*>(FSeriesList->item(i)->data(Qt::UserRole).value<void*>()));
  return Selected;
}

// A null Series, or one not listed, clears the whole selection. The Current flag moves the current
// item without changing the selection just set.
void TChartEditForm::SelectSeries(TChartSeries* Series) {
  for (int i = 0; i < FSeriesList->count(); ++i) {
    QListWidgetItem* Item = FSeriesList->item(i);
    const bool This = Item->data(Qt::UserRole).value<void*>() == Series;
    Item->setSelected(This);
    if (This) FSeriesList->setCurrentItem(Item, QItemSelectionModel::Current);
  }
  UpdateSeriesButtons();
}

// Null when groups are off or when the group list has no current item.
TSeriesGroup* TChartEditForm::SelectedGroup() const {
  if (!FOptions.Contains(TChartEditorOption::ceGroups)) return nullptr;
  QListWidgetItem* Item = FGroupList->currentItem();
  return Item ? static_cast<TSeriesGroup*>(Item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void TChartEditForm::FillSeriesList() {
  // The selection is remembered by series pointer and given back to the same series after the
  // rebuild.
  const auto Before = SelectedSeries();
  FFilling = true;
  FSeriesList->clear();
  if (TCustomChart* C = Chart()) {
    // Only the series of the current group are listed; with no chart the list stays empty.
    for (TChartSeries* S : SeriesOfGroup(*C, SelectedGroup())) {
      auto* Item = new QListWidgetItem(SeriesSwatch(*S), ListText(*S), FSeriesList);
      Item->setData(Qt::UserRole, QVariant::fromValue<void*>(S));
      Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
      Item->setCheckState(S->Active() ? Qt::Checked : Qt::Unchecked);
      Item->setSelected(std::find(Before.begin(), Before.end(), S) != Before.end());
    }
  }
  FFilling = false;
  UpdateSeriesButtons();
}

QString TChartEditForm::ListText(const TChartSeries& Series) const {
  // The view toggle decides between the series' component names and their titles.
  return FShowNames ? Series.Name() : SeriesTitle(Series);
}

void TChartEditForm::SetSeriesView(bool Names) {
  FShowNames = Names;
  FButtons[sbTitle]->setText(Names ? QStringLiteral("&Name...") : QStringLiteral("&Title..."));
  // In names view the group panel is hidden.
  if (FOptions.Contains(TChartEditorOption::ceGroups)) FGroupPanel->setVisible(!Names);
  FillSeriesList();
}

void TChartEditForm::UpdateSeriesButtons() {
  TSeriesListSelection Selection;
  const auto Selected = SelectedSeries();
  Selection.Selected.assign(Selected.begin(), Selected.end());
  Selection.Count = FSeriesList->count();
  // Selection.Index is set only when exactly one series is selected.
  if (Selected.size() == 1)
    for (int i = 0; i < FSeriesList->count(); ++i)
      if (FSeriesList->item(i)->isSelected()) Selection.Index = i;
  const TSeriesListButtons B = SeriesListButtons(FOptions, Selection);
  // Adding also needs a chart, whatever the option rules allow.
  FButtons[sbAdd]->setEnabled(B.Add && Chart());
  FButtons[sbDelete]->setEnabled(B.Delete);
  FButtons[sbTitle]->setEnabled(B.Title);
  FButtons[sbClone]->setEnabled(B.Clone);
  FButtons[sbChange]->setEnabled(B.Change);
  FButtons[sbUp]->setVisible(B.ArrowsVisible);
  FButtons[sbDown]->setVisible(B.ArrowsVisible);
  FButtons[sbUp]->setEnabled(B.Up);
  FButtons[sbDown]->setEnabled(B.Down);
  // Dragging is on when the list can be reordered or series can be dropped on groups.
  FSeriesList->setDragEnabled(B.ArrowsVisible || FOptions.Contains(TChartEditorOption::ceGroups));
}

// The common follow-up to any change of the chart's series: lists, groups, chooser, tree, and a
// redraw.
void TChartEditForm::SeriesListChanged() {
  FEdited = true;
  FillSeriesList();
  FillGroups();
  if (FSeriesEditor) FSeriesEditor->RefreshChooser();
  if (FTreeMode && FTree->isVisible()) BuildTree();
  if (Chart()) Chart()->Invalidate();
}

void TChartEditForm::AddSeries() {
  TCustomChart* C = Chart();
  // The enabled check keeps the option rules in force for calls made without the button.
  if (!C || !FButtons[sbAdd]->isEnabled()) return;
  TChartSeries* S = nullptr;
  {
    // Creating the series and adding it to the current group are one undoable step; a cancelled
    // gallery leaves the scope with nothing recorded.
    const TChangeGroup Step(QStringLiteral("Add Series"));
    S = FPrompts->Gallery(this, *C, nullptr);
    if (!S) return;
    if (TSeriesGroup* Group = SelectedGroup()) {
      NoteGroupsChanging(*C);
      Group->Series().Add(S);
    }
  }
  SeriesListChanged();
  SelectSeries(S);
  // A series computed by a function is set up on its data source page.
  if (S->FunctionType()) EditSelectedSeries(QStringLiteral("Data Source"));
}

void TChartEditForm::DeleteSeries() {
  const auto Selected = SelectedSeries();
  if (Selected.size() != 1 || !FButtons[sbDelete]->isEnabled()) return;
  TChartSeries* S = Selected.front();
  if (FOptions.Contains(TChartEditorOption::ceAskDelete) &&
      !FPrompts->Confirm(this, QStringLiteral("Delete %1 ?").arg(SeriesTitle(*S))))
    return;
  // The row is remembered so the series now at the same place is selected afterwards: deleting row
  // 2 of three leaves two rows, and clamp(2, 0, 1) selects row 1.
  const int Row = FSeriesList->currentRow();
  // The series editor lets go of the series before it is deleted.
  if (FSeriesEditor && FSeriesEditor->Series() == S) FSeriesEditor->SetSeries(nullptr);
  {
    const TChangeGroup Step(QStringLiteral("Delete Series"));
    if (Chart()) NoteGroupsChanging(*Chart()); // the series leaves its groups
    S->SetParentChart(nullptr);                // out of the chart whole, so that undo keeps it
    delete S;
  }
  SeriesListChanged();
  if (FSeriesList->count() > 0) {
    const int Next = std::clamp(Row, 0, FSeriesList->count() - 1);
    SelectSeries(
        static_cast<TChartSeries*>(FSeriesList->item(Next)->data(Qt::UserRole).value<void*>()));
  }
}

void TChartEditForm::RenameSeries() {
  const auto Selected = SelectedSeries();
  if (Selected.size() != 1 || !FButtons[sbTitle]->isEnabled()) return;
  TChartSeries* S = Selected.front();
  // Names view edits the component name; titles view edits the title.
  if (FShowNames) {
    const auto Name =
        FPrompts->AskText(this, QStringLiteral("Name"), QStringLiteral("&Name:"), S->Name());
    if (!Name) return;
    if (const TPropInfo* P = S->ClassInfo().FindProperty(QStringLiteral("Name")))
      EditProperty(EditContext(), *S, *P, *Name); // a name already taken keeps the old one
  } else {
    const auto Text = FPrompts->AskText(this, QStringLiteral("Change Series Title"),
                                        QStringLiteral("&Series Title:"), SeriesTitle(*S));
    if (!Text) return;
    SetTitleProperty(EditContext(), *S, *Text);
  }
  SeriesListChanged();
  SelectSeries(S);
}

void TChartEditForm::CloneSeries() {
  const auto Selected = SelectedSeries();
  if (Selected.size() != 1 || !FButtons[sbClone]->isEnabled()) return;
  TChartSeries* Copy = nullptr;
  {
    const TChangeGroup Step(QStringLiteral("Duplicate Series"));
    // The copy joins the current group, if any, within the same undoable step.
    Copy = DuplicateSeries(*Selected.front());
    if (TSeriesGroup* Group = SelectedGroup(); Group && Chart()) {
      NoteGroupsChanging(*Chart());
      Group->Series().Add(Copy);
    }
  }
  SeriesListChanged();
  SelectSeries(Copy);
}

void TChartEditForm::ChangeSeries() {
  const auto Selected = SelectedSeries();
  if (Selected.size() != 1 || !FButtons[sbChange]->isEnabled() || !Chart()) return;
  // The editor lets go of the series first, because the gallery puts a new series in its place.
  if (FSeriesEditor && FSeriesEditor->Series() == Selected.front())
    FSeriesEditor->SetSeries(nullptr);
  TChartSeries* Changed = nullptr;
  {
    const TChangeGroup Step(QStringLiteral("Change Series Style"));
    NoteGroupsChanging(*Chart()); // the new series takes the old one's place in its groups
    Changed = FPrompts->Gallery(this, *Chart(), Selected.front());
  }
  // The list is refreshed even when the gallery was cancelled; only a new series is selected.
  SeriesListChanged();
  if (Changed) SelectSeries(Changed);
}

void TChartEditForm::MoveSeries(int Delta) {
  TCustomChart* C = Chart();
  const auto Selected = SelectedSeries();
  if (!C || Selected.size() != 1) return;
  // Indexes are in the chart's series list, not list rows, since the list may show only one group.
  // From 0 with Delta -1 gives To -1, and nothing moves.
  const int From = C->SeriesList().IndexOf(Selected.front());
  const int To = From + Delta;
  if (From < 0 || To < 0 || To >= C->SeriesCount()) return;
  {
    const TChangeGroup Step(QStringLiteral("Move Series"));
    C->ExchangeSeries(From, To);
  }
  SeriesListChanged();
  SelectSeries(Selected.front());
  // Listeners hear of the new order only after the lists are refilled and the series selected
  // again.
  if (OnChangeSeriesOrder) OnChangeSeriesOrder();
}

void TChartEditForm::EditSelectedSeries(const QString& Caption) {
  const auto Selected = SelectedSeries();
  // Needs a selected series and a visible series page.
  if (Selected.empty() || !FPages.Shows(TChartMainPage::Series)) return;
  // ShowPage builds the series page on its first visit, which creates FSeriesEditor before it is
  // used below.
  ShowPage({TChartMainPage::Series, std::nullopt});
  FSeriesEditor->SetSeries(Selected.front());
  // An empty caption keeps whatever page of the series editor is open.
  if (!Caption.isEmpty()) FSeriesEditor->OpenPage(Caption);
}

// ---- groups ------------------------------------------------------------------------------

void TChartEditForm::FillGroups() {
  TCustomChart* C = Chart();
  if (!C) return;
  // The current group is remembered by pointer and made current again only if there was one.
  QListWidgetItem* Current = FGroupList->currentItem();
  const void* Selected = Current ? Current->data(Qt::UserRole).value<void*>() : nullptr;
  const bool HadSelection = Current != nullptr;
  FFilling = true;
  FGroupList->clear();
  for (const TGroupRow& Row : GroupRows(*C, FOptions.Contains(TChartEditorOption::ceGroupAll))) {
    auto* Item = new QListWidgetItem(Row.Text, FGroupList);
    Item->setData(Qt::UserRole, QVariant::fromValue<void*>(Row.Group));
    // Tristate items, because a group's check may stand for only some of its series being shown.
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
    Item->setCheckState(Row.Check);
    if (HadSelection && Row.Group == Selected) FGroupList->setCurrentItem(Item);
  }
  FFilling = false;
}

void TChartEditForm::AddGroup() {
  TCustomChart* C = Chart();
  if (!C) return;
  std::optional<QString> Name;
  // The name is asked for again while it is blank; a cancel ends the loop and adds nothing.
  do {
    Name = FPrompts->AskText(this, QStringLiteral("Add new group"), QStringLiteral("Group name:"),
                             QString());
  } while (Name && Name->trimmed().isEmpty());
  if (!Name) return;
  TSeriesGroup* Group = nullptr;
  {
    const TChangeGroup Step(QStringLiteral("Add Group"));
    NoteGroupsChanging(*C);
    Group = C->SeriesGroups().AddGroup(*Name);
  }
  FEdited = true;
  FillGroups();
  // Making the new group current also refills the series list through currentRowChanged, now that
  // FFilling is off.
  for (int i = 0; i < FGroupList->count(); ++i)
    if (FGroupList->item(i)->data(Qt::UserRole).value<void*>() == Group)
      FGroupList->setCurrentRow(i);
}

void TChartEditForm::RenameGroup() {
  TSeriesGroup* Group = SelectedGroup();
  if (!Group) return;
  const auto Name = FPrompts->AskText(this, QStringLiteral("Change group name"),
                                      QStringLiteral("Group name:"), Group->Name());
  // A cancel or a blank name leaves the group as it is.
  if (!Name || Name->trimmed().isEmpty()) return;
  if (const TPropInfo* P = Group->ClassInfo().FindProperty(QStringLiteral("Name")))
    EditProperty(EditContext(), *Group, *P, *Name);
  FillGroups();
}

void TChartEditForm::DeleteGroup() {
  TSeriesGroup* Group = SelectedGroup();
  if (!Group || !Chart()) return;
  if (!FPrompts->Confirm(this, QStringLiteral("Delete %1 ?").arg(Group->Name()))) return;
  // Clearing the current row first means SelectedGroup no longer returns the group about to be
  // deleted, and the series list falls back to showing no group.
  FGroupList->setCurrentRow(-1);
  {
    const TChangeGroup Step(QStringLiteral("Delete Group"));
    NoteGroupsChanging(*Chart());
    Chart()->SeriesGroups().Delete(Group->Index());
  }
  FEdited = true;
  FillGroups();
  FillSeriesList();
  Chart()->Invalidate();
}

// Each selected series moves from the current group, which may be none, to the group dropped on.
void TChartEditForm::DropOnGroup(int GroupRow) {
  if (GroupRow < 0 || GroupRow >= FGroupList->count()) return;
  auto* Target =
      static_cast<TSeriesGroup*>(FGroupList->item(GroupRow)->data(Qt::UserRole).value<void*>());
  TSeriesGroup* Selected = SelectedGroup();
  {
    const TChangeGroup Step(QStringLiteral("Change Group"));
    for (TChartSeries* S : SelectedSeries())
      DropSeriesOnGroup(*S, Selected, Target);
  }
  FEdited = true;
  FillGroups();
  FillSeriesList();
}

// ---- tree mode -----------------------------------------------------------------------------

void TChartEditForm::BuildTree() {
  TCustomChart* C = Chart();
  if (!C) return;
  // The tree's content is collected from the chart first: series titles, the custom axis count,
  // tool descriptions (the class name when a tool has none) and animations.
  TEditorTreeContent Content;
  for (int i = 0; i < C->SeriesCount(); ++i)
    Content.Series << SeriesTitle(*C->Series(i));
  if (const TChartCustomAxes* Custom = C->Axes().ExistingCustomAxes())
    Content.CustomAxes = Custom->Count();
  for (const TKelCustomTool* Tool : C->Tools()) {
    const QString D = ToolDescription(Tool->ClassInfo());
    Content.Tools << (D.isEmpty() ? Tool->ClassName() : D);
  }
  for (const TKelCustomAnimation* A : C->Animations())
    Content.Animations << A->Description();
  FFilling = true;
  FTree->clear();
  // A std::function, because the lambda has to call itself for the children. Node kind and index
  // go into item data, where TreeNodeChosen and the itemChanged handler read them.
  std::function<void(QTreeWidgetItem*, const TEditorTreeNode&)> Add =
      [&](QTreeWidgetItem* Parent, const TEditorTreeNode& Node) {
        auto* Item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
        Item->setText(0, Node.Text);
        Item->setData(0, Qt::UserRole, int(Node.Kind));
        Item->setData(0, Qt::UserRole + 1, Node.Index);
        if (Node.Kind == TEditorNodeKind::Series)
          Item->setFlags(Item->flags() | Qt::ItemIsEditable);
        for (const TEditorTreeNode& Child : Node.Children)
          Add(Item, Child);
        Item->setExpanded(Node.Expanded);
      };
  // Extension pages are added after the standard roots as main-page nodes with their tab index,
  // which TreeNodeChosen's default branch recognises.
  for (const TEditorTreeNode& Root : BuildEditorTree(Content, FPages))
    Add(nullptr, Root);
  // Pages the extensions added follow the standard ones.
  for (int i = ChartMainPageCount; i < FMain->count(); ++i)
    Add(nullptr, {FMain->tabText(i), TEditorNodeKind::MainPage, i, false, {}});
  // A tree without a current node takes its first one when it gets the focus, which
  // would leave the page the dialog opened on.
  FTree->setCurrentItem(FTree->topLevelItem(0));
  FFilling = false;
  // Done only the first time, while FWidthWithoutTree is still 0: a dialog 600 wide with a stored
  // tree width of 150 and a 5 pixel splitter handle becomes 755 wide.
  if (!FTree->isVisible() && FWidthWithoutTree == 0) {
    // The tree takes the tab bars' place and widens the dialog.
    FWidthWithoutTree = width();
    FTree->show();
    FMain->tabBar()->hide();
    FChartPages->tabBar()->hide();
    resize(width() + FStored.TreeWidth + FSplitter->handleWidth(), height());
    FSplitter->setSizes({FStored.TreeWidth, FWidthWithoutTree});
  }
}

void TChartEditForm::TreeNodeChosen(QTreeWidgetItem* Item) {
  // Ignored while the tree is refilled, and without a chart.
  if (!Item || FFilling || !Chart()) return;
  const auto Kind = TEditorNodeKind(Item->data(0, Qt::UserRole).toInt());
  const int Index = Item->data(0, Qt::UserRole + 1).toInt();
  // Shows the sub-page, which builds it if needed, then lets its element page pick the axis, title
  // or wall at Element.
  auto OpenElement = [this](TChartSubPage Page, int Element) {
    ShowPage({TChartMainPage::Chart, Page});
    if (TElementPage* E = FElementPages[size_t(Page)]) E->Choose(Element);
  };
  switch (Kind) {
  case TEditorNodeKind::SeriesRoot:
    ShowPage({TChartMainPage::Chart, TChartSubPage::Series});
    break;
  case TEditorNodeKind::Series:
    // The index is checked because the tree may list series the chart no longer has.
    if (Index < Chart()->SeriesCount()) {
      SelectSeries(Chart()->Series(Index));
      EditSelectedSeries();
    }
    break;
  case TEditorNodeKind::ChartRoot:
    // Only the chart root brings back the sub-page tabs; every other node hides them again below.
    FChartPages->tabBar()->show();
    ShowPage({TChartMainPage::Chart, TChartSubPage::General});
    break;
  case TEditorNodeKind::SubPage:
    ShowPage({TChartMainPage::Chart, TChartSubPage(Index)});
    break;
  case TEditorNodeKind::Axis:
    OpenElement(TChartSubPage::Axis, Index);
    break;
  case TEditorNodeKind::Title:
    OpenElement(TChartSubPage::Titles, Index);
    break;
  case TEditorNodeKind::Wall:
    OpenElement(TChartSubPage::Walls, Index);
    break;
  case TEditorNodeKind::Tool:
    ShowPage({TChartMainPage::Tools, std::nullopt});
    if (FToolsPage && Index < Chart()->Tools().Count())
      FToolsPage->Select(Chart()->Tools().Item(Index));
    break;
  default:
    // Extension pages are switched to directly, since ShowPage checks FPages, which knows only the
    // standard pages.
    if (Index >= ChartMainPageCount)
      FMain->setCurrentIndex(Index); // a page of an extension
    else
      ShowPage({TChartMainPage(Index), std::nullopt});
  }
  if (Kind != TEditorNodeKind::ChartRoot) FChartPages->tabBar()->hide();
}

// ---- the component -------------------------------------------------------------------------

std::unique_ptr<TChartEditForm> TChartEditor::CreateForm(QWidget* Parent) {
  // No form without a chart.
  if (!Chart) return nullptr;
  auto Form = std::make_unique<TChartEditForm>(FSettings, Parent);
  Form->SetTreeMode(TreeView);
  Form->SetRememberPosition(RememberPosition);
  if (!Title.isEmpty()) Form->setWindowTitle(Title);
  // The form read the stored settings in its constructor, so its options are checked before they
  // are replaced.
  TChartEditorOptions O = Options;
  // Groups switched on in the stored settings stay on.
  if (Form->Options().Contains(TChartEditorOption::ceGroups))
    O.Include(TChartEditorOption::ceGroups);
  Form->SetOptions(O);
  Form->SetHighlightTabs(HighLightTabs);
  Form->SetSeriesToOpen(Series);
  Form->SetToolToOpen(Tool);
  Form->SetDefaultTab(DefaultTab);
  Form->SetHiddenTabs(HideTabs);
  Form->SetPrompts(Prompts);
  Form->OnChangeSeriesOrder = [this] {
    if (OnChangeSeriesOrder) OnChangeSeriesOrder(*this);
  };
  // An explicit size turns off the remembered size, so that SetChart's ApplyGeometry does not
  // override it.
  if (Width > 0 && Height > 0) Form->SetRememberSize(false);
  // The chart is set after every option, since SetChart places the dialog from the remember
  // settings.
  Form->SetChart(Chart);
  // Scales the size to the wanted DPI: 600 pixels wide at 96 DPI becomes 600 * 120 / 96 = 750 at
  // 120.
  if (PixelsPerInch > 0 && PixelsPerInch != Form->logicalDpiX())
    Form->resize(Form->width() * PixelsPerInch / Form->logicalDpiX(),
                 Form->height() * PixelsPerInch / Form->logicalDpiX());
  // An explicit size is applied last and wins over both placement and scaling.
  if (Width > 0 && Height > 0) Form->resize(Width, Height);
  return Form;
}

void TChartEditor::Execute(QWidget* Parent) {
  std::unique_ptr<TChartEditForm> Form = CreateForm(Parent);
  if (!Form) return;
  // A component reference, so a chart destroyed while the dialog runs is seen as gone afterwards.
  TComponentRef<TCustomChart> Edited(Chart);
  if (OnShow) OnShow(*this, *Form);
  // CreateForm returned a form, so Chart is set here.
  const bool WasRepainting = Chart->AutoRepaint();
  // Unless the component asks for live repainting, the chart does not repaint during editing; it
  // is restored and redrawn once, after the dialog.
  if (!AutoRepaint) Chart->SetAutoRepaint(false);
  Form->exec();
  // Any property edit, list change or visit to the data page marks the chart modified.
  Modified = Form->Edited();
  if (OnClose) OnClose(*this);
  // Destroying the form writes its settings and removes it as the chart's listener before the
  // chart's repainting is restored.
  Form.reset();
  if (TCustomChart* C = Edited.Get()) {
    if (!AutoRepaint) {
      C->SetAutoRepaint(WasRepainting);
      C->Invalidate();
    }
    C->CancelMouseDrag();
  }
}

} // namespace plotiva
