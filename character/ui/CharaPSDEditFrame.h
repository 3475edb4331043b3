#pragma once
// The editor of one set-up: the costume, eye and mouth, and settings pages.
// Visibility tried out on the eye and mouth page is undone when another page
// opens or the editor goes, so it never reaches the saved costume.

#include <QWidget>

#include <functional>
#include <string>

class QToolBar;

namespace p2 {

class TCharaPSDItem;
class TFrameCharaPSDConfig;
class TFrameCharaPSDDress;
class TFrameCharaPSDLipTalk;
class TPSDElementList;
class TPSDImageAviUtl2;
class TToolBarPanelManager;

class TFrameCharaPSDEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameCharaPSDEdit(QWidget* parent = nullptr);
  // Restores tried-out visibility without telling anyone.
  ~TFrameCharaPSDEdit() override;

  void ShowPSD(TCharaPSDItem* config, TPSDElementList* elements);
  void View();
  void SetPsdImage(TPSDImageAviUtl2* image);
  TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
  // Puts back the visibility remembered when the eye and mouth page opened.
  void UndoLayer();
  const std::string& LayerStr() const { return FLayerStr; }
  // The costume to save: while parts are tried out, the one remembered.
  std::string CostumeString() const;
  // The names of the layers that costume switches on.
  std::string CostumeNames();

  TFrameCharaPSDDress* FrameDress() const { return FFrameDress; }
  TFrameCharaPSDLipTalk* FrameLipTalk() const { return FFrameLipTalk; }
  TFrameCharaPSDConfig* FrameConfig() const { return FFrameConfig; }
  TToolBarPanelManager* PageSwitch() const { return FTBarManager; }
  QToolBar* ToolBar() const { return ToolBar1; }

  std::function<void(QObject* sender)> OnChange;
  std::function<void(QObject* sender)> OnEditCancel;
  std::function<void(QObject* sender)> OnPreview;

 private:
  void PageChanged(int index);
  void PageEdited();
  void RestoreLayer(bool notify);

  QToolBar* ToolBar1 = nullptr;
  TFrameCharaPSDDress* FFrameDress = nullptr;
  TFrameCharaPSDLipTalk* FFrameLipTalk = nullptr;
  TFrameCharaPSDConfig* FFrameConfig = nullptr;
  TToolBarPanelManager* FTBarManager = nullptr;
  TPSDImageAviUtl2* FPsdImage = nullptr;
  TCharaPSDItem* FConfig = nullptr;
  TPSDElementList* FElements = nullptr;
  std::string FLayerStr;
};

}  // namespace p2
