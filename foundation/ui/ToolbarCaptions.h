/*
 * Declares the button item and the bar. The bar keeps its items in left-to-right order in FItems.
 * Each item holds its icon, caption label, sub-menu window and hide timer. The bar installs each
 * item's OnItemClick and OnSubMenuHide itself. OnButtonClick is read at click time, but OnMenuHide
 * must be set before the buttons are added.
 */
#pragma once
// A row of tool-bar buttons, each an icon above a caption, with separators
// and an optional sub-menu that opens while the button is hovered.

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/ToolbarCaptionSubs.h"
#include "foundation/ui/ToolbarIcon.h"
#include "foundation/ui/ToolbarMetrics.h"

#include <QMenu>

namespace p2 {

class TImageList;

class TToolbarCaptionItem : public QWidget {
  Q_OBJECT

 public:
  using TToolbarCaptionClickEvent = std::function<void(QObject* sender, int tag)>;

  explicit TToolbarCaptionItem(QWidget* parent = nullptr);

  // Image index -1 makes a separator.
  void Setup(TImageList* images, int imageIndex, const std::string& caption, int tag, int iconHeight,
             int captionHeight);
  // Adds a row to this button's sub-menu. With rows present, hovering the button opens the
  // sub-menu.
  TToolbarCaptionSubItem* AddCaption(const std::string& caption, int imageIndex, bool checked);
  TToolbarCaptionSubItem* GetSubMenus(int index) const { return FSubMenus->SubMenus(index); }
  void HideSubmenu();

  // This sets only the sub-menu's images; Setup gives the icon its images.
  void SetImages(TImageList* images) { FSubMenus->SetImages(images); }
  const std::string& CaptionText() const { return FCaption; }
  void SetCaptionText(const std::string& caption);
  int TagValue() const { return FTagValue; }
  bool IsSeparator() const { return FIsSeparator; }
  TToolbarIconItem* Icon() const { return FIcon; }
  QLabel* CaptionPanel() const { return FCaptionPanel; }
  TToolbarCaptionSubs* SubMenuWindow() const { return FSubMenus; }
  // The popup belongs to the icon, but SetHover opens it, because the icon's own hover tracking is
  // off.
  QMenu* HoverPopup() const { return FIcon->PopupMenu(); }
  void SetHoverPopup(QMenu* menu) { FIcon->SetPopupMenu(menu); }
  // Its own hover, or its sub-menu's.
  bool IsHover() const { return FIsHover || FSubMenus->IsHover(); }
  void SetHover(bool hover);
  // The sub-menu timer's tick: hides the sub-menu once neither the button
  // nor the sub-menu is hovered.
  void SubMenuTimerTick();
  // Active from a leave until the tick that hides the sub-menu or finds the button hovered again.
  bool SubMenuTimerActive() const { return FTimer.isActive(); }

  // Called with this button's tag on a left click of the icon, the caption or the button body.
  TToolbarCaptionClickEvent OnItemClick;
  // Called when the button is hovered with sub-menu rows, just before its own sub-menu shows.
  TToolbarCaptionClickEvent OnSubMenuHide;
  // Clicks on sub-menu rows go to the sub-menu window, not through OnItemClick.
  void SetOnButtonClick(TToolbarCaptionSubs::TToolbarCaptionSubClickEvent handler) {
    FSubMenus->OnButtonClick = std::move(handler);
  }
  // The bar sets this from its own OnMenuHide when it adds the button.
  void SetOnMenuHide(TToolbarCaptionSubs::TNotifyEvent handler) { FSubMenus->OnMenuHide = std::move(handler); }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Click();
  void ShowSubMenu();

  TToolbarIconItem* FIcon = nullptr;
  QLabel* FCaptionPanel = nullptr;
  std::string FCaption;
  // Given by the bar in Setup and copied to the icon's tag.
  int FTagValue = 0;
  QTimer FTimer;
  TToolbarCaptionSubs* FSubMenus = nullptr;
  // Only the button's own enter and leave state; IsHover adds the sub-menu's hover to it.
  bool FIsHover = false;
  bool FIsSeparator = false;
};

class TToolbarCaptions : public QWidget {
  Q_OBJECT

 public:
  using TToolbarCaptionClickEvent = std::function<void(QObject* sender, int tag)>;
  using TNotifyEvent = std::function<void(QObject* sender)>;

  explicit TToolbarCaptions(QWidget* parent = nullptr);

  TToolbarCaptionItem* AddCaption(const std::string& caption, int imageIndex, const std::string& hint);
  TToolbarCaptionItem* AddSeparator();
  void Clear();
  int GetRequiredWidth() const;
  void Relayout();
  void HideSubMenu();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Uses at(), so a bad index throws std::out_of_range.
  TToolbarCaptionItem* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* images) { FImages = images; }
  int CaptionPadding() const { return FCaptionPadding; }
  // Takes effect only for buttons added afterwards, through ButtonMetrics.
  void SetCaptionPadding(int padding) { FCaptionPadding = padding; }
  // Stored only: buttons use the fixed tool-bar colours.
  QColor NormalColor() const { return FNormalColor; }
  void SetNormalColor(const QColor& color) { FNormalColor = color; }
  QColor HoverColor() const { return FHoverColor; }
  void SetHoverColor(const QColor& color) { FHoverColor = color; }
  bool IsHover() const;
  // The sizes a new button gets on this bar now.
  TToolbarButtonMetrics ButtonMetrics() const;

  // Called with the bar as sender and the clicked button's tag.
  TToolbarCaptionClickEvent OnButtonClick;
  // Copied into each button when it is added.
  TNotifyEvent OnMenuHide;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void HideSubMenusExcept(int tag);

  std::vector<TToolbarCaptionItem*> FItems;  // children of the bar
  TImageList* FImages = nullptr;
  // The tag the next button will get.
  int FTagCount = 0;
  QColor FNormalColor;
  QColor FHoverColor;
  int FCaptionPadding = 4;
  bool FRelayouting = false;
};

}  // namespace p2
