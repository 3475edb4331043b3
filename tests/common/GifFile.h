#pragma once
// GIFs written with giflib for the readers' tests: a screen with a table of
// 16 colours, and the images that the caller puts into it.

#include <gif_lib.h>

#include <functional>
#include <string>
#include <vector>

namespace p2test {

inline int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

// A GIF89a of a width x height screen whose images `images` writes.
inline std::string WriteGif(int width, int height, const std::function<void(GifFileType*)>& images) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  std::vector<GifColorType> colours;
  for (int i = 0; i < 16; ++i) colours.push_back({GifByteType(i * 16), GifByteType(255 - i * 9), GifByteType(i * 3)});
  ColorMapObject* map = GifMakeMapObject(16, colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 4, 0, map);
  images(gif);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace p2test
