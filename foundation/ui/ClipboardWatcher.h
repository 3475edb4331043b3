#pragma once
// Pictures and text on the system clipboard. "PNG" data is the clipboard
// format image/png, holding the bytes of a PNG file.

#include <string>

#include "foundation/Bitmap.h"

namespace p2 {

// An independent copy of the clipboard's picture; false when it holds none.
bool ClipboardGetBitmap(Bitmap& bitmap);
// Decodes the clipboard's PNG data; false when there is none. A damaged PNG
// throws std::runtime_error.
bool ClipboardGetPng(Bitmap& png);
// `text` is emptied and then set to the clipboard's text; false when the
// clipboard holds no text.
bool ClipboardGetText(std::string& text);
void ClipboardSetText(const std::string& text);

}  // namespace p2
