#pragma once
// A tool bar of 32 x 32 icons with captions built from a table of buttons,
// each with its action. Hidden buttons are left out of the table, so the
// others close up (the caption bar keeps gaps for hidden buttons).

#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/ToolbarCaptions.h"

namespace p2 {

struct TMusicToolButton {
  std::string Name;  // the control name; empty for a separator
  std::string Caption;
  int Icon = -1;
  std::string Hint;
  std::function<void()> Action;
};

class TMusicToolBar : public TToolbarCaptions {
  Q_OBJECT

 public:
  explicit TMusicToolBar(QWidget* parent = nullptr);

  // Replaces the buttons.
  void SetButtons(const std::vector<TMusicToolButton>& buttons);
  // The button of that name; null when it is not on the bar.
  TToolbarCaptionItem* Button(const std::string& name) const;

 private:
  std::vector<TMusicToolButton> FButtons;
};

}  // namespace p2
