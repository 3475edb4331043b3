#include "character/ui/CharaToolButtons.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

#include "character/ui/PSDPreviewForm.h"
#include "foundation/ui/DragAgent.h"

#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

QToolBar* MakeCharaToolBar(QWidget* parent, bool withIcons) {
  auto* bar = new QToolBar(parent);
  bar->setMovable(false);
  bar->setFloatable(false);
  if (withIcons) {
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  } else {
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  return bar;
}

QAction* AddCharaToolButton(QToolBar* bar, const char* name, const char* caption, const char* hint,
                            QStyle::StandardPixmap icon, std::function<void()> click) {
  QAction* action = bar->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  if (bar->toolButtonStyle() != Qt::ToolButtonTextOnly) action->setIcon(bar->style()->standardIcon(icon));
  action->setToolTip(hint ? QString::fromUtf8(hint) : QString());
  if (click) QObject::connect(action, &QAction::triggered, bar, [click] { RunGuarded(click); });
  return action;
}

namespace {

QWidget* MakePage(QWidget* owner, const char* name, QVBoxLayout*& layout) {
  auto* page = new QWidget(owner);
  page->setObjectName(QString::fromLatin1(name));
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return page;
}

}  // namespace

TDragShellFile* AttachFileDrag(QWidget* owner, QWidget* control, std::function<std::string()> file) {
  auto* drag = new TDragShellFile(owner);
  drag->OnDragRequest = [file = std::move(file)](TDragShellFile*, std::vector<std::string>& files) {
    const std::string name = file();
    if (!name.empty()) files.push_back(name);
  };
  drag->Attach(control);
  return drag;
}

TListEditPages MakeListEditPages(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TListEditPages pages;
  pages.PanelView = MakePage(owner, "PanelView", pages.ViewLayout);
  pages.PanelEdit = MakePage(owner, "PanelEdit", pages.EditLayout);
  pages.CloseButton = new QPushButton(QStringLiteral("閉じる"), pages.PanelEdit);
  pages.CloseButton->setObjectName("btnClose");
  pages.CloseButton->setFixedHeight(24);
  pages.EditLayout->addWidget(pages.CloseButton);
  layout->addWidget(pages.PanelView, 1);
  layout->addWidget(pages.PanelEdit, 1);
  pages.PanelEdit->hide();
  return pages;
}

void ShowListEditPage(const TListEditPages& pages, bool edited, TFormPSDPreview* preview) {
  pages.PanelEdit->setVisible(edited);
  pages.PanelView->setVisible(!edited);
  if (!edited) {
    preview->hide();
    return;
  }
  preview->show();
  preview->View();
}

}  // namespace p2
