#pragma once
// The captioned tool bars of the dialogue pages: 32 x 32 pictures with a
// caption below, built from a table of buttons.

#include <QStyle>

#include <string>
#include <vector>

#include "foundation/ui/ImageList.h"
#include "foundation/ui/ToolbarCaptions.h"

namespace p2 {

struct TSerifToolButton {
  std::string Caption;  // empty for a separator
  std::string Hint;
  QStyle::StandardPixmap Picture = QStyle::SP_CustomBase;
};

// Fills `bar` (its pictures kept in `images`); button tags count the buttons
// from 0, separators left out. Returns the buttons in table order.
std::vector<TToolbarCaptionItem*> FillSerifToolBar(TToolbarCaptions& bar, TImageList& images,
                                                   const std::vector<TSerifToolButton>& buttons);

}  // namespace p2
