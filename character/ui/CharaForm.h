#pragma once
// The window of the character tool: the character list on the left and two
// pages, the standing pictures ("立ち絵") and the expressions ("表情") of the
// chosen character. It owns the characters and the chosen one's picture and
// lists, keeps its bounds and zoom steps in Dress/DressWindow.ini, and
// registers PSD files dropped on it.

#include <QWidget>

#include <memory>

#include "foundation/FormBounds.h"

class QToolBar;

namespace p2 {

class TCharaFaceList;
class TCharaItem;
class TCharaList;
class TCharaPSDList;
class TDropFile;
class TFrameListViewChara;
class TFrameListViewCharaPSD;
class TFrameListViewFace;
class TPSDElementList;
class TPSDImageAviUtl2;
class TToolBarPanelManager;

class TFormCharaBound : public TRTTIFormBounds {
 public:
  P2_PUBLISHED(TFormCharaBound, TRTTIFormBounds)
  int32_t PSDZoomIndex = 2;
  int32_t FaceZoomIndex = 2;
};

class TFormChara : public QWidget {
  Q_OBJECT

 public:
  explicit TFormChara(QWidget* parent = nullptr);
  ~TFormChara() override;

  // Loads the character's picture and lists and shows them on both pages.
  void ChooseChara(TCharaItem* chara);
  void DropFiles(const std::vector<std::string>& fileNames);

  TCharaList& Charas() { return *FCharas; }
  TPSDImageAviUtl2& PsdImage() { return *FPsdImage; }
  TCharaPSDList& CharaPSDs() { return *FCharaPSDs; }
  TCharaFaceList& Faces() { return *FFaces; }
  TPSDElementList& Elements() { return *FElements; }
  TFormCharaBound& Bound() { return *FBound; }
  TFrameListViewChara* FrameList() const { return FFrameList; }
  TFrameListViewCharaPSD* FramePSD() const { return FFramePSD; }
  TFrameListViewFace* FrameFace() const { return FFrameFace; }
  TToolBarPanelManager* PageSwitch() const { return FTBarManager; }
  QToolBar* ToolBar() const { return ToolBar1; }
  // The chosen character's PSD file is missing.
  bool PictureMissing() const { return FPictureMissing; }
  // The character shown on the pages.
  TCharaItem* Chosen() const { return FChosen; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SelectFirst();
  // Loads the character's picture; a Japanese description of what failed
  // (the picture is then empty), or empty.
  std::string LoadPicture(const std::string& fileName);
  // A line telling that another registered PSD has the same settings files.
  std::string SharedSettingsWarning(const TCharaItem& chara) const;

  std::unique_ptr<TFormCharaBound> FBound;
  std::unique_ptr<TCharaList> FCharas;
  std::unique_ptr<TPSDImageAviUtl2> FPsdImage;
  std::unique_ptr<TCharaPSDList> FCharaPSDs;
  std::unique_ptr<TCharaFaceList> FFaces;
  std::unique_ptr<TPSDElementList> FElements;
  QToolBar* ToolBar1 = nullptr;
  TToolBarPanelManager* FTBarManager = nullptr;
  TFrameListViewChara* FFrameList = nullptr;
  TFrameListViewCharaPSD* FFramePSD = nullptr;
  TFrameListViewFace* FFrameFace = nullptr;
  TDropFile* FDrop = nullptr;
  bool FPictureMissing = false;
  TCharaItem* FChosen = nullptr;
};

// For the tool launcher: a new character tool window (it frees itself when
// closed). Sets up the data folder and the character alias kinds.
TFormChara* CreateFormChara(QWidget* parent = nullptr);

}  // namespace p2
