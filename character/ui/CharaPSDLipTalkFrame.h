#pragma once
// The eye and mouth page of the set-up editor: the character's elements, the
// parts of the chosen one, a pop-up menu giving the selected part to a level,
// and three test strips that show each level's part on the picture.

#include <QWidget>

#include <functional>

class QMenu;
class QAction;
class QSplitter;

namespace p2 {

class TCharaPSDItem;
class TFrameCharaPSDTest;
class TFramePSDElementList;
class TFramePSDElementPartsList;
class TPSDElementItem;
class TPSDElementList;
class TPSDImageAviUtl2;

class TFrameCharaPSDLipTalk : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameCharaPSDLipTalk(QWidget* parent = nullptr);

  void ShowConfig(TCharaPSDItem* config, TPSDElementList* elements);
  void SetPSDImage(TPSDImageAviUtl2* image);
  TPSDImageAviUtl2* PSDImage() const { return FPSDImage; }
  // "設定全解除": every level cleared and the three settings switched off.
  void ResetAll();

  TFramePSDElementList* FrameElement() const { return FFrameElement; }
  TFramePSDElementPartsList* FrameParts() const { return FFrameParts; }
  TFrameCharaPSDTest* FrameTestEye() const { return FFrameTestEye; }
  TFrameCharaPSDTest* FrameTestTalk() const { return FFrameTestTalk; }
  TFrameCharaPSDTest* FrameTestSong() const { return FFrameTestSong; }
  QMenu* MenuPop() const { return FMenuPop; }
  // Sets the check marks as they are shown when the menu opens.
  void UpdateMenuChecks();

  std::function<void(QObject* sender)> OnChange;
  std::function<void(QObject* sender)> OnPSDChange;
  std::function<void(QObject* sender)> OnListClick;

 private:
  void BuildMenu();
  void ElementClicked(TPSDElementItem* element);
  void TestChanged(int setting, int index);
  void SaveElements();

  TCharaPSDItem* FConfig = nullptr;
  TPSDElementList* FElements = nullptr;
  TPSDImageAviUtl2* FPSDImage = nullptr;
  TFramePSDElementList* FFrameElement = nullptr;
  TFramePSDElementPartsList* FFrameParts = nullptr;
  TFrameCharaPSDTest* FFrameTestEye = nullptr;
  TFrameCharaPSDTest* FFrameTestTalk = nullptr;
  TFrameCharaPSDTest* FFrameTestSong = nullptr;
  QMenu* FMenuPop = nullptr;
  bool FShowing = false;
  // Level entries by setting (eye, talk, song) with their tags.
  std::vector<std::pair<QAction*, int>> FLevelEntries[3];
};

}  // namespace p2
