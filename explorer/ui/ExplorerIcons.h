#pragma once
// The explorer's tool-bar and list-kind icons, drawn at any size.

#include <QPixmap>

namespace p2 {

enum class TExplorerIcon { Open, Delete, Up, Down, Normal, Alias, Sound, Picture, ZoomIn, ZoomOut, Paste };

QPixmap ExplorerIcon(TExplorerIcon icon, int size);

}  // namespace p2
