// The commander bar in the standard tool bar, bound to the window's chart, and the
// property inspector beside the series list, showing the selected element's
// context menu as rows.
#include "app/ActionLook.h"
#include "app/MainForm.h"

#include "editors/KelCommander.h"
#include "editors/KelInspector.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace plotiva {

namespace {

// Makes Button run Action instead of what the bar gave it.
void Rebind(QToolButton* Button, QObject* Context, std::function<void()> Action) {
  QObject::disconnect(Button, &QToolButton::clicked, nullptr, nullptr);
  QObject::connect(Button, &QToolButton::clicked, Context,
                   [Action = std::move(Action)] { Action(); });
}

} // namespace

void TMainForm::CreateCommander(QToolBar* Bar) {
  TDocumentController& Doc = *FDocument;
  FCommander = new TKelCommander(Bar);
  FCommander->SetPanel(&Doc.Chart());
  // The label's texts go to the status bar; the bar stays as long as its buttons.
  FCommander->OnSetLabel = [this](TKelCommander&, QString& Text) {
    FStatus[2]->setText(Text);
    Text.clear();
  };
  FCommander->OnEditedChart = [this](TKelCommander&, TCustomChart&) { DocumentChanged(); };
  using B = TCommanderButton;
  Rebind(FCommander->Button(B::cbSave), this, [&Doc] { Doc.Save(); });
  Rebind(FCommander->Button(B::cbEdit), this, [this] { OpenChartEditor(std::nullopt); });
  Rebind(FCommander->Button(B::cbPrint), this, [this] { PrintPreview(); });
  Rebind(FCommander->Button(B::cbCopy), this, [this] { CopyToClipboard(); });
  // 3D through the window: one step to undo, and the gallery follows.
  QToolButton* View3D = FCommander->Button(B::cb3D);
  Rebind(View3D, this, [this, View3D] {
    FCommander->Toggle3D(View3D->isChecked());
    MarkModified();
  });
  // Our own drawings where the desktop's icon theme has none.
  const std::pair<B, const char*> Icons[] = {
      {B::cbNormal, "plotiva-pointer"},   {B::cbRotate, "plotiva-rotate"},
      {B::cbMove, "plotiva-scroll"},      {B::cbDepth, "plotiva-depth"},
      {B::cb3D, "plotiva-view3d"},        {B::cbZoom, "zoom-in"},
      {B::cbEdit, "document-properties"}, {B::cbPrint, "document-print-preview"},
      {B::cbCopy, "edit-copy"},           {B::cbSave, "document-save"}};
  for (const auto& [Which, Name] : Icons)
    if (QToolButton* Button = FCommander->Button(Which); Button->icon().isNull())
      Button->setIcon(CommandIcon(QString::fromLatin1(Name)));
  Bar->addWidget(FCommander);
}

void TMainForm::CreateInspector() {
  FInspector = new TKelInspector;
  FInspector->setObjectName(QStringLiteral("Inspector"));
  FInspector->SetHeaderVisible(true);
  FInspector->setBackgroundRole(QPalette::Base);
  FInspectorDock = new QDockWidget(QStringLiteral("Inspector"), this);
  FInspectorDock->setObjectName(QStringLiteral("InspectorDock"));
  FInspectorDock->setWidget(FInspector);
  FInspectorDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  addDockWidget(Qt::LeftDockWidgetArea, FInspectorDock);
}

void TMainForm::ShowSelectionInInspector() {
  FInspector->SetProperties(FPartMenu);
  // The first row under the header.
  if (FInspector->rowCount() > 1) FInspector->selectRow(1);
}

} // namespace plotiva
