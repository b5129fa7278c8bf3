// The main window's tool bars: standard, font, border, page, series and tools.
#include "app/ActionLook.h"
#include "app/FormatBars.h"
#include "app/MainForm.h"

#include "canvas/FilterPoint.h"
#include "canvas/KelCanvas3D.h"
#include "editors/ChartPreview.h"
#include "tools/SelectorTool.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace plotiva {

void TMainForm::CreateToolBars() {
  TDocumentController& Doc = *FDocument;
  QToolBar* Standard = addToolBar(QStringLiteral("Standard"));
  Standard->addAction(QStringLiteral("New"), this, [&Doc] { Doc.New(); });
  Standard->addAction(QStringLiteral("Open"), this, [&Doc] { Doc.Open(); });
  Standard->addAction(QStringLiteral("e-mail"), this, [this] { SendByMail(); });
  CreateCommander(Standard);

  QToolBar* Page = addToolBar(QStringLiteral("Page"));
  auto* Pages = new TChartPageNavigator(FDocument->Chart(), Page);
  Page->addWidget(Pages);
  // In the tool bar the page buttons show icons, not their arrows of text.
  const std::pair<const char*, const char*> PageButtons[] = {
      {"|<", "First Page"}, {"<", "Previous Page"}, {">", "Next Page"}, {">|", "Last Page"}};
  for (QPushButton* B : Pages->findChildren<QPushButton*>())
    for (const auto& [Arrow, Name] : PageButtons)
      if (B->text() == QLatin1String(Arrow)) {
        const TActionLook* Look = FindActionLook(QString::fromLatin1(Name));
        B->setIcon(CommandIcon(Look->IconName));
        B->setText(QString());
        B->setToolTip(QString::fromLatin1(Name));
        B->setStatusTip(Look->Tip);
        B->setFlat(true);
        break;
      }

  QToolBar* Series = addToolBar(QStringLiteral("Series"));
  const std::pair<const char*, const char*> SeriesToggles[] = {
      {"Color Each Point", "ColorEachPoint"},
      {"Show at Legend", "ShowInLegend"},
      {"Show Series Marks", "Marks.Visible"}};
  for (const auto& [Text, Path] : SeriesToggles) {
    const TPartMenuItem Item{Text, TPartItemKind::Toggle, Path};
    Series->addAction(QString::fromLatin1(Text), this, [this, Item] {
      if (FSelection.Series) {
        ApplyPartItem(Item, *FSelection.Series);
        MarkModified();
      }
    });
  }

  QToolBar* Tools = addToolBar(QStringLiteral("Tools"));
  Tools->addAction(QStringLiteral("Add Annotation..."), this, [this] { AddAnnotation(); });
  const char* Modes[] = {"Enable Zoom", "Enable Scroll", "Draw Lines"};
  QAction** ModeActions[] = {&FZoomMode, &FScrollMode, &FDrawLinesMode};
  for (int i = 0; i < 3; ++i) {
    QAction* A = Tools->addAction(QString::fromLatin1(Modes[i]));
    A->setCheckable(true);
    connect(A, &QAction::toggled, this, [this, i](bool On) { SetMouseMode(i, On); });
    *ModeActions[i] = A;
  }
  QAction* Hints = Tools->addAction(QStringLiteral("Show Hints"));
  Hints->setCheckable(true);
  Hints->setChecked(true);
  connect(Hints, &QAction::toggled, this, [this](bool On) { FShowHints = On; });

  // Formatting takes a row of its own.
  addToolBarBreak();
  CreateFormatBars();
  FToolBars = {Standard, FFontBar, Page, Series, Tools, FBorderBar};
  QMenu* Bars = MenuAction({QStringLiteral("&View"), QStringLiteral("&Toolbars")})->menu();
  const char* BarTexts[] = {"&Standard", "&Font", "&Page", "S&eries", "&Tools"};
  for (size_t i = 0; i < std::size(BarTexts); ++i) {
    QAction* Toggle = FToolBars[i]->toggleViewAction();
    Toggle->setText(QString::fromLatin1(BarTexts[i]));
    Bars->addAction(Toggle);
    // A stored option sets the check without triggering it: the bar follows the check,
    // which starts on, as the bar will be shown (Qt checks it only once it shows).
    Toggle->setChecked(true);
    connect(Toggle, &QAction::toggled, FToolBars[i], &QWidget::setVisible);
  }
  // The border bar has no item of its own: it comes and goes with the font bar.
  connect(FFontBar->toggleViewAction(), &QAction::toggled, FBorderBar, &QWidget::setVisible);
}

void TMainForm::CreateFormatBars() {
  FFontBar = new TFontBar(this);
  addToolBar(FFontBar);
  // The element list heads the font bar: what it selects is what the bars format.
  FPartList = new QComboBox(FFontBar);
  FPartList->setToolTip(QStringLiteral("Chart part"));
  FPartList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  FFontBar->insertWidget(FFontBar->actions().value(0), FPartList);
  connect(FPartList, &QComboBox::activated, this, &TMainForm::PartListChosen);
  FBorderBar = new TBorderBar(this);
  addToolBar(FBorderBar);
  for (TFormatBar* Bar : {static_cast<TFormatBar*>(FFontBar), static_cast<TFormatBar*>(FBorderBar)})
    Bar->OnChanged = [this] { MarkModified(); };
}

void TMainForm::ShowSelectionInBars() {
  FFontBar->ShowPart(FSelection);
  FBorderBar->ShowPart(FSelection);
  RefreshPartList();
}

void TMainForm::RefreshPartList() {
  const QSignalBlocker Quiet(FPartList);
  FPartList->clear();
  for (const TPartListEntry& Entry : PartListEntries(FDocument->Chart()))
    FPartList->addItem(Entry.Text);
  int At = FPartList->findText(FSelection.Text, Qt::MatchExactly);
  if (At < 0) {
    // An annotation, or an element the list does not offer, joins the list while selected.
    FPartList->addItem(FSelection.Text);
    At = FPartList->count() - 1;
  }
  FPartList->setCurrentIndex(At);
}

void TMainForm::PartListChosen(int Index) {
  TSelectorTool* Selector = FDocument->Selector();
  if (!Selector) return;
  // The chart's elements now, by text: a series deleted since the list was filled is
  // not chosen. The selection itself, when not among them, stays as it is.
  const QString Text = FPartList->itemText(Index);
  for (const TPartListEntry& Entry : PartListEntries(FDocument->Chart()))
    if (Entry.Text == Text) return Selector->SetPart(Entry.Part);
  RefreshPartList();
}

void TMainForm::SetColorMode(const QString& Item) {
  TChart& C = FDocument->Chart();
  if (Item == u"&Colors") {
    C.SetMonochrome(false);
    FGrayMode = -1;
    FGrayInverted = false;
  } else if (Item == u"&Monochrome") {
    C.SetMonochrome(true);
  } else if (Item == u"&Inverted Gray Scale") {
    FGrayMode = std::max(FGrayMode, 0);
    FGrayInverted = true;
  } else {
    FGrayMode = Item == u"Gray &Scale Visual" ? 1 : 0;
    FGrayInverted = false;
  }
  C.Invalidate();
  MarkModified();
}

void TMainForm::FilterDrawnChart(TCustomKelPanel& Panel) {
  if (FGrayMode < 0) return;
  // Only a drawing kept in the canvas' buffer is filtered; a direct drawing stays in colour.
  auto* Canvas = dynamic_cast<TKelCanvas3D*>(&Panel.Canvas());
  TDeviceContext* Surface = Canvas ? Canvas->ReferenceCanvas() : nullptr;
  QImage* Drawn = Canvas ? Canvas->Bitmap() : nullptr;
  if (!Drawn || !Surface || Surface->Image() != Drawn) return;
  // The painting ends first: the filter rewrites the pixels in a format of its own,
  // which goes back to the buffer's so the next paint finds what it made.
  Surface->Flush();
  const QImage::Format Format = Drawn->format();
  KelGrayScale(*Drawn, FGrayInverted, FGrayMode == 1);
  Drawn->convertTo(Format);
}

} // namespace plotiva
