// The main window's menus, tool bars and the commands behind them.
#include "app/MainForm.h"
#include "app/ProgressPanel.h"
#include "app/UpdateDialog.h"
#include "app/VersionCheck.h"
#include "app/WebGalleryDialog.h"
#include "core/ChangeRecorder.h"
#include "core/Messages.h"

#include "core/Settings.h"
#include "editors/ChartGridView.h"
#include "editors/ChartPreview.h"
#include "editors/ChartWidget.h"
#include "editors/ExportDialog.h"
#include "editors/Gallery.h"
#include "editors/KelCommander.h"
#include "export/PanelPicture.h"
#include "export/PictureFormats.h"
#include "io/DataExport.h"
#include "print/ChartPrinting.h"
#include "print/QtPrinter.h"
#include "tools/AnnotationTool.h"
#include "tools/DrawLineTool.h"
#include "tools/SelectorTool.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

namespace plotiva {

namespace {

const QString ProductPage = QStringLiteral("https://www.norvane.com/plotiva");
const QString SupportPage = QStringLiteral("https://www.norvane.com/support");

// These values index ModeHints here and the action array in SetMouseMode, so both must keep this
// order.
enum TMouseMode { mmZoom, mmScroll, mmDrawLines };
const char* const ModeHints[] = {"Drag mouse to right-bottom to zoom. To left-top to unzoom.",
                                 "Drag mouse to scroll Chart contents.",
                                 "Drag mouse to draw, select and move lines."};

// Selector handles stay out of pictures while a command draws the chart.
class THiddenHandles {
public:
  // A null selector makes this do nothing. Destruction sets DrawHandles back to true whatever it
  // was before, and copying is deleted so the restore happens once.
  explicit THiddenHandles(TSelectorTool* Selector) : FSelector(Selector) {
    if (FSelector) FSelector->DrawHandles = false;
  }
  ~THiddenHandles() {
    if (FSelector) FSelector->DrawHandles = true;
  }
  THiddenHandles(const THiddenHandles&) = delete;
  THiddenHandles& operator=(const THiddenHandles&) = delete;

private:
  TSelectorTool* FSelector;
};

} // namespace

// Run is moved into the slot, and the window is the context, so the connection ends with the
// window.
QAction* TMainForm::AddCommand(QMenu* Menu, const QString& Text, std::function<void()> Run,
                               const QKeySequence& Shortcut) {
  QAction* A = Menu->addAction(Text);
  A->setShortcut(Shortcut);
  connect(A, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
  return A;
}

// The initial state is set before the connection is made, so setChecked here does not call
// Toggled.
QAction* TMainForm::AddCheck(QMenu* Menu, const QString& Text, bool On,
                             std::function<void(bool)> Toggled) {
  QAction* A = Menu->addAction(Text);
  A->setCheckable(true);
  A->setChecked(On);
  connect(A, &QAction::toggled, this, std::move(Toggled));
  return A;
}

// Makes a disabled placeholder whose tool tip and status tip both name the missing feature; the
// menu's tool tips are switched on so the tip shows.
QAction* TMainForm::AddHook(QMenu* Menu, const QString& Text, const QString& Missing) {
  QAction* A = Menu->addAction(Text);
  A->setEnabled(false);
  A->setToolTip(MissingFeatureTip(Missing));
  A->setStatusTip(A->toolTip());
  Menu->setToolTipsVisible(true);
  return A;
}

// Walks the menu bar one level per Path entry, matching the exact text including '&' and taking
// the first match. An empty Path, an unmatched entry, or an entry below an item with no submenu
// gives nullptr.
QAction* TMainForm::MenuAction(const QStringList& Path) const {
  QList<QAction*> Level = menuBar()->actions();
  QAction* Found = nullptr;
  for (const QString& Text : Path) {
    Found = nullptr;
    for (QAction* A : Level)
      if (A->text() == Text) {
        Found = A;
        break;
      }
    if (!Found) return nullptr;
    Level = Found->menu() ? Found->menu()->actions() : QList<QAction*>();
  }
  return Found;
}

// The menus appear in the menu bar in this order.
void TMainForm::CreateMenus() {
  CreateFileMenu();
  CreateEditMenu();
  CreateViewMenu();
  CreateToolsMenu();
  CreateHelpMenu();
}

void TMainForm::CreateFileMenu() {
  QMenu* M = menuBar()->addMenu(QStringLiteral("&File"));
  TDocumentController& Doc = *FDocument;
  // Doc is captured by reference, so FDocument must outlive these actions.
  AddCommand(M, QStringLiteral("&New"), [&Doc] { Doc.New(); });
  AddHook(M, QStringLiteral("New using &Wizard..."), QStringLiteral("the chart wizard"));
  AddCommand(M, QStringLiteral("&Open..."), [&Doc] { Doc.Open(); });
  AddCommand(M, QStringLiteral("&Save"), [&Doc] { Doc.Save(); });
  AddCommand(M, QStringLiteral("Save &as..."), [&Doc] { Doc.SaveAs(); });
  AddCommand(M, QStringLiteral("&Import Data..."), [this] { ImportData(); });
  // Kept so that RebuildReopenMenu can hide the separator together with the submenu.
  FReopenSeparator = M->addSeparator();
  FReopenMenu = M->addMenu(QStringLiteral("&Reopen"));
  M->addSeparator();
  AddCommand(M, QStringLiteral("Send by e-&mail..."), [this] { SendByMail(); });
  AddCommand(M, QStringLiteral("E&xport..."), [this] { ExportChart(); });
  AddCommand(M, QStringLiteral("Print Pre&view..."), [this] { PrintPreview(); });
  AddCommand(M, QStringLiteral("&Print..."), [this] { PrintChart(); });
  M->addSeparator();
  AddCommand(M, QStringLiteral("&Exit"), [this] { close(); });
}

void TMainForm::RebuildReopenMenu() {
  // Does nothing until CreateFileMenu has made the submenu.
  if (!FReopenMenu) return;
  FReopenMenu->clear();
  for (int i = 0; i < int(FRecent.Items().size()); ++i) {
    const TRecentFiles::TItem& Item = FRecent.Items()[size_t(i)];
    QAction* A = FReopenMenu->addAction(Item.Caption);
    // The path itself, not the caption, says what to open.
    A->setData(Item.FileName);
    // Chooses by position i, so the menu must be rebuilt whenever the list changes, or an item
    // would open whatever file then sits at i.
    connect(A, &QAction::triggered, this, [this, i] { FRecent.Choose(i); });
  }
  // An empty list hides both the submenu and its separator.
  const bool Any = !FRecent.Items().empty();
  FReopenMenu->menuAction()->setVisible(Any);
  FReopenSeparator->setVisible(Any);
}

void TMainForm::CreateEditMenu() {
  QMenu* M = menuBar()->addMenu(QStringLiteral("&Edit"));
  AddUndoCommands(M);
  AddCommand(M, QStringLiteral("&Copy"), [this] { CopyToClipboard(); });
  AddCommand(M, QStringLiteral("&Find..."), [this] { FindInData(); });
  // std::nullopt leaves the editor on its own default tab.
  AddCommand(M, QStringLiteral("&Properties..."), [this] { OpenChartEditor(std::nullopt); });
  AddCommand(M, QStringLiteral("Chart &Tools..."),
             [this] { OpenChartEditor(TChartEditorTab::cetTools); });
  AddCommand(M, QStringLiteral("Chart T&hemes..."), [this] { ChooseChartTheme(); });
}

void TMainForm::CreateViewMenu() {
  QMenu* M = menuBar()->addMenu(QStringLiteral("&View"));
  TChart& C = FDocument->Chart();
  // Through the tables, so that each is a step to undo.
  AddCheck(M, QStringLiteral("&Legend"), true, [this, &C](bool On) {
    WritePropertyPath(C, QStringLiteral("Legend.Visible"), On);
    MarkModified();
  });
  AddCheck(M, QStringLiteral("&Axes"), true, [this, &C](bool On) {
    WritePropertyPath(C, QStringLiteral("AxisVisible"), On);
    MarkModified();
  });
  AddCheck(M, QStringLiteral("T&itles"), true, [this, &C](bool On) {
    // The four writes form one step to undo, named for the direction of the change.
    TChangeGroup Step(On ? QStringLiteral("Show Titles") : QStringLiteral("Hide Titles"));
    for (const char* Title : {"Title", "SubTitle", "Foot", "SubFoot"})
      WritePropertyPath(C, QLatin1String(Title) + QStringLiteral(".Visible"), On);
    MarkModified();
  });
  AddHook(M, QStringLiteral("&Open GL"), QStringLiteral("the OpenGL canvas"));
  M->addSeparator();
  FShowSources = AddCheck(M, QStringLiteral("Data So&urces"), true, [this](bool On) {
    // Showing the sources tab also switches to it; hiding it leaves the current tab alone.
    const int At = FSideTabs->indexOf(FSourcePage);
    FSideTabs->setTabVisible(At, On);
    if (On) FSideTabs->setCurrentIndex(At);
  });
  FShowSeriesList = AddCheck(M, QStringLiteral("&Series list"), true,
                             [this](bool On) { FSideTabs->setVisible(On); });
  // The dock must exist before its toggle action is taken, and that action follows the dock's
  // visibility both ways.
  CreateInspector();
  QAction* Inspector = FInspectorDock->toggleViewAction();
  Inspector->setText(QStringLiteral("Inspector"));
  M->addAction(Inspector);
  FShowGallery =
      AddCheck(M, QStringLiteral("&Gallery"), true, [this](bool On) { FGallery->setVisible(On); });
  FShowStatusBar = AddCheck(M, QStringLiteral("Status &Bar"), true,
                            [this](bool On) { statusBar()->setVisible(On); });
  QMenu* Data = M->addMenu(QStringLiteral("&Data"));
  // The exclusive group turns the previous mode off, and only the action turned on acts. Index i
  // is the placement: 0 is a tab, 1 a window, 2 hidden.
  auto* Modes = new QActionGroup(this);
  const char* ModeTexts[] = {"as Tab", "as Window", "&Hide"};
  for (int i = 0; i < 3; ++i) {
    FDataModes[size_t(i)] = Data->addAction(QString::fromLatin1(ModeTexts[i]));
    FDataModes[size_t(i)]->setCheckable(true);
    Modes->addAction(FDataModes[size_t(i)]);
    connect(FDataModes[size_t(i)], &QAction::toggled, this, [this, i](bool On) {
      if (On) SetDataPlacement(i);
    });
  }
  // Checked after the connection, so SetDataPlacement(0) runs now; FTabs and FDataPage must
  // already exist.
  FDataModes[0]->setChecked(true);
  M->addMenu(QStringLiteral("&Toolbars"));
  AddCommand(M, QStringLiteral("&Full Screen"), [this] { ToggleFullScreen(); });
}

void TMainForm::SetDataPlacement(int Mode) {
  // The page first leaves the tabs. Mode 0 puts it back as the second tab, and mode 1 adds it to
  // the chart splitter, which reparents it.
  const int At = FTabs->indexOf(FDataPage);
  if (At >= 0) FTabs->removeTab(At);
  if (Mode == 0) {
    FTabs->insertTab(1, FDataPage, QStringLiteral("Data"));
  } else if (Mode == 1) {
    FChartSplitter->addWidget(FDataPage);
  } else {
    // Hidden mode detaches the page from the splitter or tabs first, then parents it to FTabs as a
    // plain child with no tab of its own.
    FDataPage->setParent(nullptr);
    FDataPage->setParent(FTabs); // kept, not shown
  }
  FDataPage->setVisible(Mode != 2);
}

void TMainForm::CreateToolsMenu() {
  QMenu* M = menuBar()->addMenu(QStringLiteral("&Tools"));
  AddHook(M, QStringLiteral("&Options..."), QStringLiteral("the editor options dialog"));
  AddCommand(M, QStringLiteral("&Language..."), [this] { ChooseInterfaceLanguage(); });
  AddCommand(M, QStringLiteral("&Web Charts Gallery..."), [this] { OpenWebGallery(); });
  AddCommand(M, QStringLiteral("&Update version..."), [this] { CheckVersion(); });
  FTextMode = AddCheck(M, QStringLiteral("&Text mode"), false, [this](bool On) {
    const int At = FTabs->indexOf(FTextView);
    // The index checks keep a repeated toggle from adding or removing the tab twice. The Text tab
    // goes just before the print page.
    if (On && At < 0)
      FTabs->insertTab(FTabs->indexOf(FPrintPage), FTextView, QStringLiteral("Text"));
    if (!On && At >= 0) FTabs->removeTab(At);
  });
  FThemeMenu = M->addMenu(QStringLiteral("T&heme"));
}

// Lists the available styles sorted case-insensitively and checks the one whose name matches the
// running style ignoring case. Choosing a style applies it to the whole application and stores its
// name in the settings.
void TMainForm::BuildThemeMenu() {
  FThemeMenu->clear();
  QStringList Styles = QStyleFactory::keys();
  Styles.sort(Qt::CaseInsensitive);
  auto* Group = new QActionGroup(FThemeMenu);
  const QString Current = QApplication::style()->name();
  for (const QString& Style : Styles) {
    QAction* A = FThemeMenu->addAction(Style);
    A->setCheckable(true);
    A->setChecked(Style.compare(Current, Qt::CaseInsensitive) == 0);
    Group->addAction(A);
    connect(A, &QAction::triggered, this, [this, Style] {
      QApplication::setStyle(Style);
      FSettings.WriteString(EditorSettingsKey, QStringLiteral("PlotivaOffice_Theme"), Style);
    });
  }
}

void TMainForm::CreateHelpMenu() {
  QMenu* M = menuBar()->addMenu(QStringLiteral("&Help"));
  AddHook(M, QStringLiteral("&Help Index..."), QStringLiteral("the help contents"));
  AddCommand(M, QStringLiteral("What's &this ?"), [] { QWhatsThis::enterWhatsThisMode(); });
  AddCommand(M, QStringLiteral("Plotiva &Web..."),
             [] { QDesktopServices::openUrl(QUrl(ProductPage)); });
  AddCommand(M, QStringLiteral("&Online Support..."),
             [] { QDesktopServices::openUrl(QUrl(SupportPage)); });
  AddCommand(M, QStringLiteral("&About..."), [this] {
    QMessageBox::about(this, QStringLiteral("About"), QStringLiteral("Plotiva Office 3.5"));
  });
}

// Builds the menu from the item tree, recursing into submenus with the same Object.
void TMainForm::FillPartMenu(QMenu* Menu, const std::vector<TPartMenuItem>& Items,
                             TPersistent* Object) {
  Menu->setToolTipsVisible(true);
  for (const TPartMenuItem& Item : Items) {
    const QString Text = QString::fromLatin1(Item.Text);
    switch (Item.Kind) {
    case TPartItemKind::Submenu: {
      QMenu* Sub = Menu->addMenu(Text);
      FillPartMenu(Sub, Item.Items, Object);
      // The values of one property are radio items: one of them holds. Each item
      // made one action, in order.
      auto* Values = new QActionGroup(Sub);
      // Pairs items with actions by position, which holds only while each item adds exactly one
      // action to Sub, in order.
      const QList<QAction*> Made = Sub->actions();
      for (qsizetype i = 0; i < Made.size() && i < qsizetype(Item.Items.size()); ++i)
        if (Item.Items[size_t(i)].Kind == TPartItemKind::Choice && Made[i]->isCheckable())
          Values->addAction(Made[i]);
      break;
    }
    case TPartItemKind::Editor:
      AddElementEditor(Menu, Text, Object);
      break;
    case TPartItemKind::ColorMode:
      AddCommand(Menu, Text, [this, Text] { SetColorMode(Text); });
      break;
    case TPartItemKind::Command:
      // Delete works only for a selected annotation; any other Delete becomes a placeholder named
      // without its '&'.
      if (Text == u"&Delete" && FSelection.Menu == TPartMenu::Annotation)
        AddCommand(Menu, Text, [this] {
          // The steps below form one step to undo. The selection is cleared after the delete so
          // that it does not point at the freed object.
          TChangeGroup Step(QStringLiteral("Delete Annotation"));
          // Out of the chart whole first, so that undo keeps it.
          if (auto* Note = dynamic_cast<TCustomChartElement*>(FSelection.Object))
            Note->SetParentChart(nullptr);
          delete FSelection.Object;
          FDocument->Selector()->ClearSelection();
          MarkModified();
          SelectorChanged();
        });
      else
        AddHook(Menu, Text,
                QStringLiteral("the window's \"%1\" command").arg(QString(Text).remove(u'&')));
      break;
    case TPartItemKind::Toggle:
    case TPartItemKind::Choice: {
      // A property the object lacks gives a placeholder naming the object's class.
      if (!PartItemAvailable(Item, *Object)) {
        AddHook(Menu, Text, QStringLiteral("this property on %1").arg(Object->ClassName()));
        break;
      }
      QAction* A = Menu->addAction(Text);
      A->setCheckable(true);
      A->setChecked(PartItemChecked(Item, *Object));
      // Item is copied into the slot while Object is held as a raw pointer.
      connect(A, &QAction::triggered, this, [this, Item, Object] {
        ApplyPartItem(Item, *Object);
        PartItemChosen(Item);
      });
      break;
    }
    }
  }
}

// Marks the document modified after any toggle or choice item is applied.
void TMainForm::PartItemChosen(const TPartMenuItem&) {
  MarkModified();
  // The menu shows the new states next time.
  SelectorChanged();
}

void TMainForm::CopyToClipboard() {
  // Away from the chart tab, the data of all series is copied as text; on the chart tab, a picture
  // is copied with the selector handles hidden.
  if (FTabs->currentWidget() != FChartSplitter) {
    TSeriesDataText Data(&FDocument->Chart(), nullptr);
    Data.CopyToClipboard();
    return;
  }
  THiddenHandles Hidden(FDocument->Selector());
  CopyToClipboardBitmap(FDocument->Chart());
}

void TMainForm::FindInData() {
  bool Ok = false;
  const QString Text =
      QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find in the data:"),
                            QLineEdit::Normal, FFindText, &Ok);
  // A cancelled or empty search does nothing and keeps the previous text.
  if (!Ok || Text.isEmpty()) return;
  FFindText = Text;
  if (FTabs->indexOf(FDataPage) >= 0) FTabs->setCurrentWidget(FDataPage);
  const QAbstractItemModel* Model = FGrid->model();
  const int Rows = Model->rowCount(), Columns = Model->columnCount();
  const QModelIndex Current = FGrid->currentIndex();
  // Cells are numbered row by row, and the search starts at -1 when no cell is current. For
  // example, with 3 columns and current cell (1, 2), Start is 5, so Step 1 looks at 6, which is
  // row 2, column 0; the last step reaches the current cell again.
  const int Start = Current.isValid() ? Current.row() * Columns + Current.column() : -1;
  // Row by row from the cell after the current one, round to it again.
  for (int Step = 1; Step <= Rows * Columns; ++Step) {
    const int At = (Start + Step) % (Rows * Columns);
    const QModelIndex Cell = Model->index(At / Columns, At % Columns);
    if (Model->data(Cell).toString().contains(Text, Qt::CaseInsensitive)) {
      FGrid->setCurrentIndex(Cell);
      FGrid->scrollTo(Cell);
      FGrid->setFocus();
      return;
    }
  }
  // When nothing matches, the message goes to status panel 2.
  FStatus[2]->setText(FormatMsg(TMsg::DataTextNotFound, {Text}));
}

void TMainForm::OpenWebGallery() {
  // The address is remembered and added to the gallery list before the close question, so it stays
  // there even if the user then keeps the document open.
  TWebGalleryDialog Dialog(ReadWebGallery(FSettings), FWebAddress, this);
  if (Dialog.exec() != QDialog::Accepted) return;
  const QString Address = Dialog.Address();
  if (Address.isEmpty()) return;
  FWebAddress = Address;
  AddToWebGallery(FSettings, Address);
  if (!FDocument->CloseQuery()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FStatus[2]->setText(FormatMsg(TMsg::ImportingFromWeb, {Address}));
  // Asked before the wait cursor; the document's own question then has nothing to ask.
  FDocument->LoadFromWeb(Address);
  FStatus[2]->clear();
  QApplication::restoreOverrideCursor();
}

void TMainForm::CheckVersion() {
  TUpdateDialog Dialog(UpdateServer(FSettings), *FPrompts, *FDocument, this);
  Dialog.exec();
  // Quits the application once the dialog reports that the installer has started.
  if (Dialog.InstallerStarted()) QApplication::quit();
}

void TMainForm::SendByMail() {
  THiddenHandles Hidden(FDocument->Selector());
  TExportDialog Dialog(FDocument->Chart(), this);
  TExportDialogModel& Model = Dialog.Model();
  // Defaults to the second format when there are several, and the loop replaces that with the
  // first JPEG format found. For example, formats [A, B] with no JPEG give 1.
  int Jpeg = Model.FormatCount() > 1 ? 1 : 0;
  for (int i = 0; i < Model.FormatCount(); ++i) {
    Model.SelectFormat(i);
    if (dynamic_cast<TJPEGExportFormat*>(&Model.Format())) {
      Jpeg = i;
      break;
    }
  }
  // With no formats, nothing is sent.
  if (Model.FormatCount() == 0) return;
  Model.SelectFormat(Jpeg);
  try {
    // Only EKelError is shown in a message box; other exceptions pass on to the caller.
    Model.Send();
  } catch (const EKelError& Error) {
    QMessageBox::critical(this, QStringLiteral("Plotiva Office"), Error.Message());
  }
}

void TMainForm::ExportChart() {
  THiddenHandles Hidden(FDocument->Selector());
  TExportDialog Dialog(FDocument->Chart(), this);
  // The dialog's saving shows its progress in the window's status bar.
  FProgress->Run(QStringLiteral("Exporting"), [&Dialog] { Dialog.exec(); });
}

void TMainForm::PrintPreview() {
  // EnsurePrinter must come before FPrinter.get() is used.
  EnsurePrinter();
  TChartPreview Dialog(&FDocument->Chart(), FPrinter.get(), *FPrintPrompts, this);
  Dialog.setWindowTitle(QStringLiteral("Plotiva Office Print Preview"));
  Dialog.AddPageNavigator(FDocument->Chart());
  Dialog.exec();
  // Invalidated after the preview closes so that the chart repaints on screen.
  FDocument->Chart().Invalidate();
}

void TMainForm::PrintChart() {
  EnsurePrinter();
  int From = 1, To = 1;
  // Offers the range 1 to 1; cancelling stops before printing.
  if (!FPrintPrompts->AskPageRange(1, 1, From, To)) return;
  try {
    FProgress->Run(QStringLiteral("Printing"),
                   [this] { Print(FDocument->Chart(), FPrinter.get()); });
  } catch (const EKelError& Error) {
    QMessageBox::critical(this, QStringLiteral("Plotiva Office"), Error.Message());
  }
}

void TMainForm::SetMouseMode(int Mode, bool On) {
  // A way of using the mouse, not a change to the chart.
  TRecordingPause NotAnEdit;
  TChart& C = FDocument->Chart();
  QAction* Actions[] = {FZoomMode, FScrollMode, FDrawLinesMode};
  if (On)
    for (int i = 0; i < 3; ++i)
      if (i != Mode) {
        const QSignalBlocker Quiet(Actions[i]);
        Actions[i]->setChecked(false);
      }
  // With the mode off, zoom, panning and draw-line tools are all off, and the cursor returns to
  // the arrow.
  C.SetAllowZoom(On && Mode == mmZoom);
  C.SetAllowPanning(On && Mode == mmScroll ? TPanningMode::pmBoth : TPanningMode::pmNone);
  for (TKelCustomTool* T : C.Tools())
    if (dynamic_cast<TDrawLineTool*>(T)) T->SetActive(On && Mode == mmDrawLines);
  // A draw-line tool is created only the first time the line mode is turned on with none in the
  // chart.
  if (On && Mode == mmDrawLines && !std::any_of(C.Tools().begin(), C.Tools().end(), [](auto* T) {
        return dynamic_cast<TDrawLineTool*>(T) != nullptr;
      })) {
    auto* Lines = new TDrawLineTool(&C);
    // Named, so that undo finds it again by its name.
    Lines->SetName(MakeUniqueName(&C, QStringLiteral("ChartTool")));
    // Lines drawn or moved belong to the chart.
    Lines->OnNewLine = Lines->OnDraggedLine = [this](TDrawLineTool&) { MarkModified(); };
    Lines->SetParentChart(&C);
    // The selector stays last.
    FDocument->Selector()->SetParentChart(nullptr);
    FDocument->Selector()->SetParentChart(&C);
  }
  // The selector works only while no mouse mode is on.
  if (TSelectorTool* Selector = FDocument->Selector()) Selector->SetActive(!On);
  FChartView->setCursor(On && Mode == mmZoom     ? Qt::CrossCursor
                        : On && Mode == mmScroll ? Qt::OpenHandCursor
                                                 : Qt::ArrowCursor);
  // The mouse is the mode's: the commander's drags stand aside.
  if (On) FCommander->SetDefaultButton(int(TCommanderMode::cmNormal));
  // The hint is indexed by Mode, so Mode must be 0 to 2 whenever On is true.
  FStatus[2]->setText(On ? QString::fromLatin1(ModeHints[Mode]) : QString());
}

void TMainForm::AddAnnotation() {
  bool Ok = false;
  const QString Text =
      QInputDialog::getText(this, QStringLiteral("Add Annotation..."), QStringLiteral("Text"),
                            QLineEdit::Normal, QStringLiteral("Annotation"), &Ok);
  // Cancelling adds nothing; the text box starts with "Annotation".
  if (!Ok) return;
  TChart& C = FDocument->Chart();
  TChangeGroup Step(QStringLiteral("Add Annotation"));
  auto* Note = new TAnnotationTool(&C);
  // Named, so that undo finds it again by its name.
  Note->SetName(MakeUniqueName(&C, QStringLiteral("ChartTool")));
  Note->SetText(Text);
  Note->SetParentChart(&C);
  // The selector stays last.
  FDocument->Selector()->SetParentChart(nullptr);
  FDocument->Selector()->SetParentChart(&C);
  // The new note becomes the selection, and SelectorChanged then shows it.
  FDocument->Selector()->SetAnnotation(Note);
  MarkModified();
  SelectorChanged();
}

} // namespace plotiva
