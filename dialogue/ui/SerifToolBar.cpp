/*
 * Builds a captioned tool bar from a table of buttons, adding each icon at 32 by 32 to the image
 * list and returning the bar's items in table order.
 */
#include "dialogue/ui/SerifToolBar.h"

#include <QApplication>

namespace p2 {

namespace {
constexpr int kIconSize = 32;
}

std::vector<TToolbarCaptionItem*> FillSerifToolBar(TToolbarCaptions& bar, TImageList& images,
                                                   const std::vector<TSerifToolButton>& buttons) {
  images.SetSize(kIconSize, kIconSize);
  bar.SetImages(&images);
  const int captionHeight = bar.fontMetrics().height() + 4;
  // The bar's height is fixed at the icon, plus one caption line with 4 pixels of padding, plus 2
  // pixels.
  bar.setFixedHeight(kIconSize + captionHeight + 2);
  std::vector<TToolbarCaptionItem*> items;
  for (const TSerifToolButton& button : buttons) {
    // An empty caption makes a separator, which adds no picture to the image list.
    if (button.Caption.empty()) {
      items.push_back(bar.AddSeparator());
      continue;
    }
    const int image = images.Add(QApplication::style()->standardIcon(button.Picture).pixmap(kIconSize, kIconSize));
    items.push_back(bar.AddCaption(button.Caption, image, button.Hint));
  }
  return items;
}

}  // namespace p2
