#pragma once
// The pictures of the tool bar and of the program: drawn here, so the tools
// need no picture files next to them.

#include <QIcon>
#include <QPixmap>

namespace p2 {

class TImageList;

// Image-list positions of the tool-bar buttons.
enum TToolIconIndex {
  kIconExit = 0,
  kIconChara = 1,
  kIconSerif = 4,
  kIconExplorer = 5,
  kIconMusic = 7,
  kIconCount = 8
};

// A picture of `size` x `size` for one image-list position (blank for unused ones).
QPixmap ToolIconPicture(int index, int size);
// Fills `images` (64 x 64) with every position in order.
void LoadToolIcons(TImageList& images);
// The program's own icon at the usual sizes.
QIcon ProgramIcon();

}  // namespace p2
