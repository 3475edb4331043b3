#pragma once
// The pictures of the music tool's tool-bar buttons, drawn once.

namespace p2 {

class TImageList;

enum TMusicToolIcon {
  miOpen,
  miMusic,
  miAdd,
  miCopy,
  miDelete,
  miReload,
  miRename,
  miUp,
  miDown,
  miNew,
  miLipSync,
  miSync,
  miLyric,
  miPiano,
  miFile,
  miCount
};

// 32 x 32 pictures in the order of TMusicToolIcon; needs a QApplication.
TImageList* MusicToolIcons();

}  // namespace p2
