#pragma once
// File-type icons for the picture loader: the desktop's icon for the file's
// type, or a bundled page or folder drawing when the desktop has none.

#include <filesystem>

#include "foundation/Bitmap.h"

namespace p2 {

// The icon of `file` at up to 256 x 256 pixels. Any thread: the desktop's
// icons are asked for on the user-interface thread only, other threads get
// the icons already seen for the file type or the bundled drawing.
bool DrawFileIcon(const std::filesystem::path& file, Bitmap& icon);
// Makes TImageLoader draw non-picture files with DrawFileIcon.
void InstallFileIconDrawer();

}  // namespace p2
