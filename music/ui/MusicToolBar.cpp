/*
 * Builds caption buttons from a table of TMusicToolButton and sends clicks back to the table's
 * actions. SetButtons keeps a copy of the table, and the click handler takes the tag as a position
 * counted over named rows only, so separators never shift which action runs.
 */
#include "music/ui/MusicToolBar.h"

#include "music/ui/MusicToolIcons.h"

namespace p2 {

namespace {

constexpr int kIconSize = 32;

}  // namespace

TMusicToolBar::TMusicToolBar(QWidget* parent) : TToolbarCaptions(parent) {
  SetImages(MusicToolIcons());
  // The height leaves room for the icon, one line of caption text, the caption padding and two
  // more pixels.
  setFixedHeight(kIconSize + fontMetrics().height() + CaptionPadding() + 2);
  OnButtonClick = [this](QObject*, int tag) {
    int index = 0;
    for (const TMusicToolButton& button : FButtons) {
      if (button.Name.empty()) continue;
      if (index++ == tag && button.Action) button.Action();
    }
  };
}

void TMusicToolBar::SetButtons(const std::vector<TMusicToolButton>& buttons) {
  Clear();
  FButtons = buttons;
  for (const TMusicToolButton& button : FButtons) {
    if (button.Name.empty()) {
      AddSeparator();
    } else {
      TToolbarCaptionItem* item = AddCaption(button.Caption, button.Icon, button.Hint);
      item->setObjectName(QString::fromStdString(button.Name));
    }
  }
}

TToolbarCaptionItem* TMusicToolBar::Button(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->objectName().toStdString() == name) return Items(i);
  return nullptr;
}

}  // namespace p2
