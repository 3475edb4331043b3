/*
 * Declares a sub-menu row widget and the non-activating window that holds such rows. The window
 * creates its rows as children of its frame and numbers them in the order added. Each row copies
 * the image list and item height when it is created, so set those before AddCaption. A row click
 * closes the window before OnButtonClick receives the row's tag.
 */
#pragma once
// The hover sub-menu of a tool-bar button: a small window of rows, each an
// icon, a caption and a check sign.

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/NonActiveForm.h"
#include "foundation/ui/ToolbarIcon.h"

class QFrame;

namespace p2 {

class TImageList;

class TToolbarCaptionSubItem : public QWidget {
  Q_OBJECT

 public:
  using TToolbarCaptionSubClickEvent = std::function<void(QObject* sender, int tag)>;

  explicit TToolbarCaptionSubItem(QWidget* parent = nullptr);

  // Sets the caption, tag and height, and gives the icon a square picture of height by height,
  // taken from `images` at `imageIndex`.
  void Setup(TImageList* images, int imageIndex, const std::string& caption, int tag, int height);
  // The row's width with room for its whole caption.
  int RequiredWidth() const;

  const std::string& CaptionText() const { return FCaption; }
  void SetCaptionText(const std::string& caption);
  // The value passed to OnItemClick; inside TToolbarCaptionSubs it is the row's position.
  int TagValue() const { return FTagValue; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool checked);
  bool IsHover() const { return FIsHover; }
  // Also drives the icon's hover picture and the background colour of the row and its label.
  void SetHover(bool hover);
  TToolbarIconItem* Icon() const { return FIcon; }
  QLabel* CaptionPanel() const { return FCaptionPanel; }

  // Called on a click of the icon or the caption, with the row as sender.
  TToolbarCaptionSubClickEvent OnItemClick;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateCaption();
  void Click();

  TToolbarIconItem* FIcon = nullptr;
  QLabel* FCaptionPanel = nullptr;
  std::string FCaption;
  int FTagValue = 0;
  bool FChecked = false;
  bool FIsHover = false;
};

class TToolbarCaptionSubs : public TFormNonActive {
  Q_OBJECT

 public:
  using TToolbarCaptionSubClickEvent = std::function<void(QObject* sender, int tag)>;
  using THoverEvent = std::function<void(TToolbarCaptionSubs* sender, bool isHover)>;
  using TNotifyEvent = std::function<void(TToolbarCaptionSubs* sender)>;

  explicit TToolbarCaptionSubs(QWidget* parent = nullptr);

  TToolbarCaptionSubItem* AddCaption(int imageIndex, const std::string& caption, bool checked);
  // A call made while a relayout is already running does nothing.
  void Relayout();

  int Count() const { return static_cast<int>(FItems.size()); }
  // at throws for an index outside the rows.
  TToolbarCaptionSubItem* SubMenus(int index) const { return FItems.at(static_cast<size_t>(index)); }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* images) { FImages = images; }
  int ItemHeight() const { return FItemHeight; }
  // Affects only rows added afterwards.
  void SetItemHeight(int height) { FItemHeight = height; }
  // Its own hover or any row's.
  bool IsHover() const;
  void SetHover(bool hover);

  // Called after the window has hidden, with the window as sender and the clicked row's tag.
  TToolbarCaptionSubClickEvent OnButtonClick;
  THoverEvent OnHoverChanged;
  TNotifyEvent OnMenuHide;

 protected:
  // Called by SetHover when the window's own hover changes.
  virtual void DoHoverChanged();
  virtual void DoMenuHide();

  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void RowClicked(int tag);

  QFrame* FPanel = nullptr;
  // Rows are stored in the order added, which is also their order in the layout.
  std::vector<TToolbarCaptionSubItem*> FItems;  // owned as children of the panel
  TImageList* FImages = nullptr;
  int FItemHeight = 24;
  bool FIsHover = false;
  bool FRelayouting = false;
};

}  // namespace p2
