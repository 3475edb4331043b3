/*
 * Wraps a property grid in a panel. ShowConfig loads a settings object into the grid and sizes
 * both the grid and the panel to the grid's total row height. Edits in the grid are passed on as
 * the panel's OnChange.
 */
#include "foundation/ui/ConfigPanel.h"

#include "foundation/RTTIPersistent.h"
#include "foundation/ui/ListViewRTTI.h"

namespace p2 {

namespace {
constexpr int kRowHeight = 24;
constexpr int kCaptionColumnWidth = 100;
}  // namespace

TConfigPanel::TConfigPanel(QWidget* parent) : QWidget(parent) {
  FListView = new TListViewRTTI(this);
  FListView->SetItemHeight(kRowHeight);
  // The panel, not the grid, is the sender, and edits go unreported while OnChange is unset.
  FListView->OnDataChange = [this](TListViewRTTI*) {
    if (OnChange) OnChange(this);
  };
}

void TConfigPanel::ShowConfig(TRTTIPersistentIni* config) {
  FConfig = config;
  FListView->SetFixedWidth(kCaptionColumnWidth);
  FListView->LoadFromObject(config);
  const int height = FListView->GetViewHeight();
  FListView->setGeometry(0, 0, width(), height);
  resize(width(), height);
  updateGeometry();
}

QSize TConfigPanel::sizeHint() const { return {FListView->sizeHint().width(), FListView->GetViewHeight()}; }

void TConfigPanel::View() { FListView->Refresh(); }

void TConfigPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The grid fills the panel.
  FListView->setGeometry(rect());
}

}  // namespace p2
