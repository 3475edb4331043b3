#pragma once
// A square icon button drawn from an image list on a normal or hover
// background, shifted by a pixel while pressed; its click fires on pressing.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "foundation/ui/StripedRows.h"

#include <QMenu>

namespace p2 {

class TImageList;

// Tool-bar colours (blue in the high byte): the hover colour of buttons.
constexpr uint32_t clToolbarHover = 0xFFC0C0;
// The normal background of buttons (the platform's button face).
QColor ToolbarNormalColor();
// Fills the widget's own background with the colour.
void SetToolbarBackground(QWidget* widget, const QColor& color);

class TToolbarIconItem : public QWidget {
  Q_OBJECT

 public:
  using TToolbarIconClickEvent = std::function<void(TToolbarIconItem* sender, int tag)>;
  using TToolbarIconHoverEvent = std::function<void(TToolbarIconItem* sender, bool isHover)>;
  using TNotifyEvent = std::function<void(TToolbarIconItem* sender)>;

  explicit TToolbarIconItem(QWidget* parent = nullptr);

  void SetIcon(int imageIndex, int widthPx, int heightPx);
  void AssignIcon(int imageIndex);

  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* images);
  QColor NormalColor() const { return FNormalColor; }
  void SetNormalColor(const QColor& color);
  QColor HoverColor() const { return FHoverColor; }
  void SetHoverColor(const QColor& color);
  int ImageIndex() const { return FImageIndex; }
  bool IsHover() const { return FIsHover; }
  void SetIsHover(bool hover);
  bool IsPressed() const { return FIsPressed; }
  bool IsHoverEnabled() const { return FIsHoverEnabled; }
  void SetIsHoverEnabled(bool enabled) { FIsHoverEnabled = enabled; }
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }
  // Pops up while the mouse is over the icon.
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

  // The rendered pictures (tests and screenshots).
  const QImage& NormalPicture() const { return FBmpNormal; }
  const QImage& HoverPicture() const { return FBmpHover; }

  TToolbarIconClickEvent OnClickEx;
  TToolbarIconHoverEvent OnHoverChanged;
  TNotifyEvent OnClick;

 protected:
  virtual void DoClickEx(int tag);
  virtual void DoHoverChanged(bool isHover);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Render();
  bool HasImage() const;

  TImageList* FImages = nullptr;
  QColor FNormalColor;
  QColor FHoverColor;
  bool FIsHover = false;
  bool FIsPressed = false;
  bool FIsHoverEnabled = true;
  int FImageIndex = -1;
  int FWidthPPX = 0;
  int FHeightPPX = 0;
  int FTag = 0;
  QImage FBmpNormal;
  QImage FBmpHover;
  QPointer<QMenu> FPopupMenu;
};

}  // namespace p2
