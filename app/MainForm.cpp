/*
 * Builds the main window around a TDocumentController. The constructor creates the central tabs,
 * side panel, status bar, menus and tool bars, then reads the stored configuration, recent files
 * and style, and binds the document's callbacks to the window. The document reports back through
 * those callbacks (caption, modified flag, files used, selector, replaced chart), and
 * DocumentChanged brings the series list, sources, grid, preview and text view up to date. The
 * first show adds the default series and loads the start file. Closing asks the document first.
 * The printer and print preview are made only when the Print tab is first shown.
 */
#include "app/MainForm.h"

#include "app/ActionLook.h"
#include "app/ChartTextHighlighter.h"
#include "app/GalleryStrip.h"
#include "app/KeyboardLocks.h"
#include "app/ProgressPanel.h"
#include "app/Recovery.h"
#include "app/UndoRecorder.h"
#include "core/ClassRegistry.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "editors/ChartGridView.h"
#include "editors/ChartPreview.h"
#include "editors/ChartWidget.h"
#include "editors/FormTranslation.h"
#include "editors/Gallery.h"
#include "editors/WaitCursor.h"
#include "engine/GalleryPanel.h"
#include "engine/SeriesSource.h"
#include "engine/SeriesTypes.h"
#include "print/QtPrinter.h"
#include "tools/SelectorTool.h"
#include "translations/TranslationTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace plotiva {

// Both keys hang below the application's settings key, joined with a backslash.
QString ConfigKey() {
  return ApplicationSettingsKey + QStringLiteral("\\Config");
}
QString RecentFilesKey() {
  return ApplicationSettingsKey + QStringLiteral("\\RecentFiles");
}

QString MissingFeatureTip(const QString& What) {
  return QStringLiteral("Not available yet: needs %1.").arg(What);
}

QString ElementEditors() {
  return QStringLiteral("the element editors");
}

namespace {

// Shared by the open and save dialogs, which both also add "kel" as the default suffix.
const QString ChartFilter = QStringLiteral("Plotiva files (*.kel)");

// The platform's dialogs for the document's questions.
class TQtDocumentPrompts : public IDocumentPrompts {
public:
  // Every message box and file dialog is parented to the given window.
  explicit TQtDocumentPrompts(QWidget* Parent) : FParent(Parent) {}

  // Yes and No map directly. Any other result, such as the box closed without a button, counts as
  // Cancel.
  TSaveAnswer AskSave(const QString& Question) override {
    switch (QMessageBox::question(FParent, QStringLiteral("Plotiva Office"), Question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return TSaveAnswer::Yes;
    case QMessageBox::No:
      return TSaveAnswer::No;
    default:
      return TSaveAnswer::Cancel;
    }
  }

  // ExistingFile lets only a file that exists be chosen.
  std::optional<QString> OpenFileName() override {
    QFileDialog Dialog(FParent, QStringLiteral("Open Plotiva"), QString(), ChartFilter);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setDefaultSuffix(QStringLiteral("kel"));
    return Chosen(Dialog);
  }

  std::optional<QString> SaveFileName(const QString& Initial) override {
    QFileDialog Dialog(FParent, QStringLiteral("Save as..."), QString(), ChartFilter);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setDefaultSuffix(QStringLiteral("kel"));
    // Puts Initial in the file name field as the proposed name.
    Dialog.selectFile(Initial);
    return Chosen(Dialog);
  }

  void ShowError(const QString& Message) override {
    QMessageBox::critical(FParent, QStringLiteral("Plotiva Office"), Message);
  }

  bool Confirm(const QString& Question) override {
    return QMessageBox::question(FParent, QStringLiteral("Plotiva Office"), Question) ==
           QMessageBox::Yes;
  }

private:
  // Nothing when the dialog is cancelled or returns no path; otherwise only the first selected
  // path is used.
  static std::optional<QString> Chosen(QFileDialog& Dialog) {
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
    return Dialog.selectedFiles().first();
  }
  QWidget* FParent;
};

} // namespace

TMainForm::TMainForm(ISettingsStore& Settings, IDocumentPrompts* Prompts, QWidget* Parent)
    : QMainWindow(Parent), FSettings(Settings) {
  // With no prompts given, the window owns platform ones. FPrompts then points into FOwnPrompts,
  // and the document is built on that object, so it must outlive the document.
  if (!Prompts) {
    FOwnPrompts = std::make_unique<TQtDocumentPrompts>(this);
    Prompts = FOwnPrompts.get();
  }
  FPrompts = Prompts;
  FDocument = std::make_unique<TDocumentController>(*Prompts);
  FDocument->SetWebLoader(&FWebLoader);
  FDocument->DefaultTheme = Settings.ReadInteger(EditorSettingsKey, QStringLiteral("DefaultTheme"), 0);
  FDocument->DefaultPalette =
      Settings.ReadInteger(EditorSettingsKey, QStringLiteral("DefaultPalette"), -1);
  SetUpChartThemes();
  setWindowTitle(FDocument->Caption());
  // Without a primary screen the window falls back to a fixed 900 by 640 size.
  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    setGeometry(FirstGeometry(Screen->availableGeometry()));
  else
    resize(900, 640);
  CreateCentralParts();
  CreateUndo();
  CreateStatusBar();
  CreateMenus();
  CreateToolBars();
  CreateThemeBar();
  ApplyActionLooks(menuBar()->actions());
  for (QToolBar* Bar : FToolBars)
    ApplyActionLooks(Bar->actions(), false);
  // While the series list has the focus, Ctrl+C is its own key (duplicating a series).
  if (QAction* Copy = MenuAction({QStringLiteral("&Edit"), QStringLiteral("&Copy")})) {
    // The shortcuts are captured once, so leaving the series list restores exactly the keys the
    // command had at construction.
    const QList<QKeySequence> Keys = Copy->shortcuts();
    connect(qApp, &QApplication::focusChanged, Copy, [this, Copy, Keys](QWidget*, QWidget* Now) {
      Copy->setShortcuts(Now && Now == FSeriesList ? QList<QKeySequence>() : Keys);
    });
  }
  setAcceptDrops(true);
  // Installed on the whole application, so eventFilter sees the tool tips of every widget, not
  // only this window's.
  qApp->installEventFilter(this);
  // The reopen menu follows every change of the list, and it is rebuilt once more after reading.
  FRecent.OnChanged = [this] { RebuildReopenMenu(); };
  FRecent.OnReopen = [this](const QString& FileName) { FDocument->Reopen(FileName); };
  FRecent.ReadRegistry(Settings, RecentFilesKey());
  RebuildReopenMenu();
  const QString Theme =
      Settings.ReadString(EditorSettingsKey, QStringLiteral("PlotivaOffice_Theme"), {});
  // A stored style is applied only if the platform offers one by that name, compared without case.
  // An empty or unknown name keeps the current style.
  if (!Theme.isEmpty() && QStyleFactory::keys().contains(Theme, Qt::CaseInsensitive))
    QApplication::setStyle(Theme);
  BuildThemeMenu();
  // Needs the actions and tool bars that CreateMenus and CreateToolBars made, so it runs after
  // them.
  CreateConfiguration();
  // The document's callbacks are set before the selector is recreated, so anything the controller
  // reports from there reaches the window.
  BindDocument();
  FDocument->RecreateSelector();
  FTabs->setCurrentIndex(0);
}

// The undo recorder is released first. The preview, the central widget and the tool bars are then
// deleted here, while FDocument, destroyed only after this body, still holds the chart they show.
TMainForm::~TMainForm() {
  ReleaseUndo();
  // The views (the page navigator among the tool bars) go before the chart they show.
  delete FPreview;
  delete centralWidget();
  for (QToolBar* Bar : FToolBars) delete Bar;
}

void TMainForm::CreateCentralParts() {
  auto* Central = new QWidget(this);
  auto* Row = new QHBoxLayout(Central);
  Row->setContentsMargins(0, 0, 0, 0);
  // FGallery is made by CreateGalleryStrip and then reparented into the central row.
  CreateGalleryStrip();
  FGallery->setParent(Central);
  Row->addWidget(FGallery);

  auto* Split = new QSplitter(Qt::Horizontal, Central);
  Row->addWidget(Split, 1);
  CreateSidePanel();
  Split->addWidget(FSideTabs);

  FTabs = new QTabWidget(Split);
  FTabs->setTabPosition(QTabWidget::South);
  FChartSplitter = new QSplitter(Qt::Vertical);
  // The view draws the document's chart. DocumentChanged later sizes the chart to this widget.
  FChartView = new TChartWidget(FDocument->Chart(), FChartSplitter);
  FChartView->setContextMenuPolicy(Qt::CustomContextMenu);
  // Pops up FPartMenu, which SelectorChanged refills for the current selection. The menu is
  // created at the end of this method, before any request can arrive.
  connect(FChartView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { FPartMenu->popup(FChartView->mapToGlobal(At)); });
  FChartSplitter->addWidget(FChartView);
  FTabs->addTab(FChartSplitter, QStringLiteral("Chart"));
  FDataPage = CreateDataPage();
  FTabs->addTab(FDataPage, QStringLiteral("Data"));
  // Kept by the tabs while "Text mode" leaves it out of them.
  FTextView = new QPlainTextEdit(FTabs);
  FTextView->hide();
  FTextView->setReadOnly(true);
  FTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
  FTextView->setFont(QFont(QStringLiteral("Monospace")));
  // Parented to the text document, so it lives exactly as long as the document it colours.
  new TChartTextHighlighter(FTextView->document());
  // Left empty with only a layout; ShowTab adds the preview the first time the tab is shown.
  FPrintPage = new QWidget;
  new QVBoxLayout(FPrintPage);
  FTabs->addTab(FPrintPage, QStringLiteral("Print"));
  // Connected after the tabs are added, so the currentChanged that adding the first tab emits does
  // not reach ShowTab during construction.
  connect(FTabs, &QTabWidget::currentChanged, this, &TMainForm::ShowTab);
  Split->addWidget(FTabs);
  // Index 1 is the main tabs: they take the extra width, starting at 700 beside the side panel's
  // 150.
  Split->setStretchFactor(1, 1);
  Split->setSizes({150, 700});
  setCentralWidget(Central);
  FPartMenu = new QMenu(this);
}

void TMainForm::CreateSidePanel() {
  FSideTabs = new QTabWidget;
  auto* SeriesPage = new QWidget;
  auto* Column = new QVBoxLayout(SeriesPage);
  FSeriesList = new QListWidget(SeriesPage);
  FSeriesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Column->addLayout(CreateSeriesButtons(SeriesPage));
  Column->addWidget(FSeriesList);
  CreateSeriesMenu();
  FSideTabs->addTab(SeriesPage, QStringLiteral("Series"));
  // Row -1 (an empty list), a row past the chart's series count, or a missing selector changes
  // nothing.
  connect(FSeriesList, &QListWidget::currentRowChanged, this, [this](int Row) {
    TChart& C = FDocument->Chart();
    if (Row >= 0 && Row < C.SeriesCount() && FDocument->Selector())
      FDocument->Selector()->SetSeries(C.SeriesList().Item(Row));
  });
  FSourcePage = new QWidget;
  auto* SourceColumn = new QVBoxLayout(FSourcePage);
  FSourceList = new QListWidget(FSourcePage);
  SourceColumn->addLayout(CreateSourceButtons(FSourcePage));
  SourceColumn->addWidget(FSourceList);
  FSideTabs->addTab(FSourcePage, QStringLiteral("Data Sources"));
}

// Panel 0 names a part, 1 is a colour swatch, 2 stretches and takes messages, 3 shows the modified
// flag, and 4 to 6 show the lock keys. A width of 0 leaves the width free.
void TMainForm::CreateStatusBar() {
  const struct {
    int Width;
    const char* Text;
  } Panels[] = {{100, "Chart"}, {20, ""}, {0, ""}, {50, ""}, {30, ""}, {30, ""}, {30, ""}};
  for (size_t i = 0; i < FStatus.size(); ++i) {
    auto* Label = new QLabel(QString::fromLatin1(Panels[i].Text));
    if (Panels[i].Width > 0) Label->setFixedWidth(Panels[i].Width);
    Label->setFrameShape(QFrame::Panel);
    Label->setFrameShadow(QFrame::Sunken);
    if (i == 3) Label->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(Label, i == 2 ? 1 : 0);
    FStatus[i] = Label;
  }
  // Needed for the Window colour that ChartMouseMove puts in this panel's palette to be painted.
  FStatus[1]->setAutoFillBackground(true);
  // Permanent: command tips in the status bar do not hide it.
  FProgress = new TProgressPanel(this);
  statusBar()->addPermanentWidget(FProgress);
  // The lock panels show only where KeyboardLocks answers at all. Elsewhere they stay hidden and
  // no polling timer is made.
  const bool Keys = KeyboardLocks().has_value();
  for (size_t i = 4; i < FStatus.size(); ++i)
    FStatus[i]->setVisible(Keys);
  if (!Keys) return;
  FKeyTimer = new QTimer(this);
  connect(FKeyTimer, &QTimer::timeout, this, &TMainForm::RefreshStatusKeys);
  // Polls the locks every 500 ms, because no change of them is signalled here.
  FKeyTimer->start(500);
  RefreshStatusKeys();
}

// A lock that is off shows empty text. If a later query fails, the panels keep their last text.
void TMainForm::RefreshStatusKeys() {
  const auto Locks = KeyboardLocks();
  if (!Locks) return;
  const char* Names[] = {"CAPS", "NUM", "SCR"};
  for (size_t i = 0; i < 3; ++i)
    FStatus[4 + i]->setText((*Locks)[i] ? QString::fromLatin1(Names[i]) : QString());
}

// Each pair binds a settings identifier to an action's "checked" property. Tool bars 0, 1 and 4
// are the standard, font and tools bars. Load then sets all of them from the stored values.
void TMainForm::CreateConfiguration() {
  FConfig = std::make_unique<TKelConfiguration>(FSettings, ConfigKey());
  const std::pair<const char*, QAction*> Options[] = {
      {"SeriesList", FShowSeriesList},
      {"StatusBar", FShowStatusBar},
      {"Gallery", FShowGallery},
      {"ToolMain", FToolBars[0]->toggleViewAction()},
      {"ToolFont", FToolBars[1]->toggleViewAction()},
      {"ToolTools", FToolBars[4]->toggleViewAction()}};
  for (const auto& [Ident, Action] : Options)
    FConfig->Add(QString::fromLatin1(Ident), "checked", Action);
  FConfig->Add(QStringLiteral("DataAsTab"), "checked", FDataModes[0]);
  const std::pair<const char*, QAction*> GalleryOptions[] = {{"GalleryRight", FGalleryRight},
                                                             {"GallerySmooth", FGallerySmooth},
                                                             {"GalleryBorder", FGalleryBorder},
                                                             {"GallerySmall", FGallerySmall}};
  for (const auto& [Ident, Action] : GalleryOptions)
    FConfig->Add(QString::fromLatin1(Ident), "checked", Action);
  FConfig->Add(this);
  FConfig->Load();
  // Writes the loaded smooth flag to the settings for the gallery panel.
  TChartGalleryPanel::SaveSmooth(FSettings, FGallerySmooth->isChecked());
}

void TMainForm::BindDocument() {
  TDocumentController& Doc = *FDocument;
  // Long document work runs under the progress panel with its caption, and the panel's result goes
  // back to the document.
  Doc.RunLongWork = [this](const QString& Caption, const std::function<void()>& Work) {
    return FProgress->Run(Caption, Work);
  };
  Doc.OnCaptionChanged = [this](const QString& Caption) { setWindowTitle(Caption); };
  Doc.OnModifiedChanged = [this](bool Modified) {
    FStatus[3]->setText(Modified ? MsgText(TMsg::StatusModified) : QString());
  };
  // Every file the document opens or saves joins the recent files and tells the undo recorder the
  // document was saved.
  Doc.OnFileUsed = [this](const QString& FileName) {
    FRecent.Add(FileName);
    FUndo->DocumentSaved();
  };
  // Selecting updates the window; dragging or resizing only marks the document modified. The
  // window is updated at once for the new selector.
  Doc.OnSelectorCreated = [this](TSelectorTool& Selector) {
    Selector.OnSelected = [this](TSelectorTool&) { SelectorChanged(); };
    Selector.OnDragged = [this](TSelectorTool&) { MarkModified(); };
    Selector.OnResized = [this](TSelectorTool&) { MarkModified(); };
    SelectorChanged();
  };
  Doc.OnChartReplaced = [this] {
    FUndo->DocumentReplaced();
    DocumentChanged();
  };
  TChart& C = Doc.Chart();
  C.OnMouseMove = [this](TCustomKelPanel&, TShiftState, int X, int Y) { ChartMouseMove(X, Y); };
  C.OnAfterDraw = [this](TCustomKelPanel& Panel) { FilterDrawnChart(Panel); };
  // The zero-delay timer runs ChartDoubleClicked from the event loop, so the editor is not opened
  // inside the mouse handler.
  C.OnDblClick = [this](TCustomKelPanel& Panel) {
    // The click is the window's: the element's editor opens once the mouse event is over.
    Panel.SetCancelMouse(true);
    if (FDocument->Selector()) FDocument->Selector()->StopDragging();
    QTimer::singleShot(0, this, [this] { ChartDoubleClicked(); });
  };
}

// FShown makes FirstShow run once, even when the window is shown again after being hidden.
void TMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FShown = true;
  FirstShow();
}

// The defaults are added before the undo recorder takes the document as its start and the modified
// flag is cleared, so they are neither undoable nor unsaved. A start file is loaded after them.
void TMainForm::FirstShow() {
  FDocument->AddDefaultSeries();
  FDocument->ApplyDefaultLook();
  FUndo->DocumentReplaced();
  FDocument->SetModified(false);
  ShowSelectionText();
  DocumentChanged();
  if (!FStartFile.isEmpty()) FDocument->Load(FStartFile);
  // Once the window is up, so that the question has it behind.
  if (FRecovery)
    QTimer::singleShot(0, this, [this] { FRecovery->OfferEarlierFiles(*FRecoveryPrompts); });
}

// Must run before the first show for earlier files to be offered, since FirstShow checks
// FRecovery. AutoSaveMinutes defaults to 2. Write failures go to status panel 2.
void TMainForm::StartRecovery(const QString& Folder, IRecoveryPrompts* Prompts) {
  if (!Prompts) {
    FOwnRecoveryPrompts = NewRecoveryDialogPrompts(this);
    Prompts = FOwnRecoveryPrompts.get();
  }
  FRecoveryPrompts = Prompts;
  const int Minutes = FSettings.ReadInteger(ConfigKey(), QStringLiteral("AutoSaveMinutes"), 2);
  FRecovery = std::make_unique<TDocumentRecovery>(*FDocument, *FPrompts, Folder, Minutes);
  FRecovery->OnWriteFailed = [this](const QString& Message) { FStatus[2]->setText(Message); };
}

// A refused CloseQuery keeps the window open. The recent files and configuration are written only
// when the close goes ahead.
void TMainForm::closeEvent(QCloseEvent* Event) {
  if (!FDocument->CloseQuery()) {
    Event->ignore();
    return;
  }
  FRecent.WriteRegistry(FSettings, RecentFilesKey());
  FConfig->Save();
  Event->accept();
}

// Returning true swallows the tool tip event before it reaches its widget.
bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (!FShowHints && Event->type() == QEvent::ToolTip) return true;
  return QMainWindow::eventFilter(Watched, Event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
  // Only drags that carry URLs or a series class dragged from the gallery are accepted.
  if (Event->mimeData()->hasUrls() || DraggedSeriesClass(*Event->mimeData()))
    Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event) {
  if (DropSample(Event)) return;
  QStringList Files;
  for (const QUrl& Url : Event->mimeData()->urls())
    if (Url.isLocalFile()) Files << Url.toLocalFile();
  if (Files.isEmpty()) return;
  Event->acceptProposedAction();
  // Questions wait until the drag has ended. Files other than charts are tables
  // to import.
  const bool Chart = QFileInfo(Files.first()).suffix().compare(u"kel", Qt::CaseInsensitive) == 0;
  QTimer::singleShot(0, this, [this, Files, Chart] {
    if (Chart)
      FDocument->Drop(Files);
    else
      ImportData(Files.first());
  });
}

// Data moves the focus to the grid, and the text view is refilled on every visit. The Print page
// builds its preview only once, under a wait cursor, with the printer and prompts made first.
void TMainForm::ShowTab(int Index) {
  QWidget* Page = FTabs->widget(Index);
  if (Page == FDataPage) FGrid->setFocus();
  if (Page == FTextView) FTextView->setPlainText(FDocument->ChartText());
  if (Page != FPrintPage) return;
  if (!FPreview) {
    TWaitCursor Wait;
    EnsurePrinter();
    FPreview = new TChartPreview(&FDocument->Chart(), FPrinter.get(), *FPrintPrompts, FPrintPage);
    // Qt::Widget embeds the preview in the page instead of a window of its own.
    FPreview->setWindowFlags(Qt::Widget);
    // In the tab the preview takes the room the tab has: the paper scales to fit it.
    FPreview->PreviewWidget()->setMinimumSize(0, 0);
    // A page of the window has nothing to close.
    for (QPushButton* Button : FPreview->findChildren<QPushButton*>())
      if (Button->text() == u"Close") Button->hide();
    FPrintPage->layout()->addWidget(FPreview);
    FPreview->show();
  }
  FPreview->PreviewWidget()->update();
}

// Each is made at most once and then shared by the preview and the other print commands.
void TMainForm::EnsurePrinter() {
  if (!FPrinter) FPrinter = std::make_unique<TQtPrinter>();
  if (!FPrintPrompts) FPrintPrompts = std::make_unique<TQtPrintPrompts>(this);
}

// Nothing happens without a selector. The series list follows the selection with its signals
// blocked, so its row change does not set the selector's series back. The part menu is rebuilt for
// the selected object, or the chart when none is selected, with the series-type items added for a
// series.
void TMainForm::SelectorChanged() {
  TSelectorTool* Selector = FDocument->Selector();
  if (!Selector) return;
  FSelection = DescribeSelection(*Selector, FDocument->Chart());
  ShowGalleryFor(FSelection.Series);
  if (FSelection.Series) {
    const int Row = FDocument->Chart().SeriesList().IndexOf(FSelection.Series);
    const QSignalBlocker Quiet(FSeriesList);
    FSeriesList->setCurrentRow(Row);
  }
  FPartMenu->clear();
  TPersistent* Object = FSelection.Object ? FSelection.Object : &FDocument->Chart();
  FillPartMenu(FPartMenu, PartMenuItems(FSelection.Menu), Object);
  if (FSelection.Menu == TPartMenu::Series && FSelection.Series)
    FillPartMenu(FPartMenu, SeriesTypeMenuItems(*FSelection.Series), Object);
  TranslateForm(FPartMenu);
  ShowSelectionText();
  ShowSelectionInBars();
  ShowSelectionInInspector();
}

void TMainForm::ShowSelectionText() {
  // A series is named by the user; the other parts by the program.
  FStatus[0]->setText(FSelection.Series ? FSelection.Text : TranslateText(FSelection.Text));
}

// A missing selector is recreated on each move. Panel 1 takes the colour of the point under the
// mouse only for a series or series-pointer part whose index lies in 0..Count()-1; otherwise it
// takes the status bar's own colour, so it looks blank.
void TMainForm::ChartMouseMove(int X, int Y) {
  TChart& C = FDocument->Chart();
  if (!FDocument->Selector()) FDocument->RecreateSelector();
  TChartClickedPart Part;
  C.CalcClickedPart(TPoint{X, Y}, Part);
  FStatus[0]->setText(PartUnderMouseText(Part));
  QPalette Swatch = FStatus[1]->palette();
  const bool Point = Part.ASeries && Part.PointIndex >= 0 &&
                     Part.PointIndex < Part.ASeries->Count() &&
                     (Part.Part == TChartClickedPartStyle::cpSeries ||
                      Part.Part == TChartClickedPartStyle::cpSeriesPointer);
  Swatch.setColor(QPalette::Window,
                  Point ? TDeviceContext::ToQColor(Part.ASeries->ValueColor(Part.PointIndex))
                        : statusBar()->palette().color(QPalette::Window));
  FStatus[1]->setPalette(Swatch);
}

// Signals are blocked, so clearing and refilling the list does not move the selector to whatever
// row becomes current.
void TMainForm::RefreshSeriesList() {
  const QSignalBlocker Quiet(FSeriesList);
  FSeriesList->clear();
  for (TChartSeries* S : FDocument->Chart().SeriesList())
    FSeriesList->addItem(S->Name());
  RefreshPartList();
}

void TMainForm::RefreshDataSources() {
  FSourceList->clear();
  for (TKelSeriesSource* Source : ListedSources())
    FSourceList->addItem(Source->Name());
}

// The selection is cleared only when the chart has series, and SelectorChanged then refreshes
// every view of it.
void TMainForm::DocumentChanged() {
  RefreshSeriesList();
  RefreshDataSources();
  FGrid->Grid().RecalcDimensions();
  if (FPreview) FPreview->PreviewWidget()->update();
  if (FTabs->currentWidget() == FTextView) FTextView->setPlainText(FDocument->ChartText());
  if (FDocument->Chart().SeriesCount() > 0 && FDocument->Selector())
    FDocument->Selector()->ClearSelection();
  SelectorChanged();
  // A document brings the size it was saved at; in the window the chart fills its tab.
  FDocument->Chart().SetBounds(FChartView->width(), FChartView->height());
  FChartView->update();
}

// Sets the modified flag and repaints the chart view.
void TMainForm::MarkModified() {
  FDocument->SetModified(true);
  FChartView->update();
}

} // namespace plotiva
