#include "foundation/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace p2 {

namespace {

struct TMemoryReader {
  std::string_view bytes;
  size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* reader = static_cast<TMemoryReader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), reader->bytes.size() - reader->position);
  std::memcpy(buffer, reader->bytes.data() + reader->position, n);
  reader->position += n;
  return static_cast<int>(n);
}

int WriteToMemory(GifFileType* gif, const GifByteType* buffer, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
  return count;
}

[[noreturn]] void Fail(const char* stage, int error) {
  const char* text = GifErrorString(error);
  throw std::runtime_error(std::string("GIF ") + stage + ": " + (text ? text : "unknown error"));
}

// An LZW code is at least 3 bits and stands for at most 4096 pixels.
uint64_t LeastGifBytes(int64_t width, int64_t height) {
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  return (pixels * 3 / 4096 + 7) / 8;
}

struct TGifReader {
  GifFileType* gif = nullptr;
  ~TGifReader() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// Reads the rows of the current image into the canvas, in interlaced order when needed.
void ReadFrame(GifFileType* gif, Bitmap& canvas, int transparentIndex) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map) throw std::runtime_error("GIF data: no colour table");
  CheckBitmapSize(desc.Width, desc.Height, "GIF");
  std::vector<GifByteType> line(static_cast<size_t>(std::max(desc.Width, 1)));
  std::vector<int> rows;
  if (desc.Interlace) {
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < desc.Height; y += step) rows.push_back(y);
  } else {
    for (int y = 0; y < desc.Height; ++y) rows.push_back(y);
  }
  for (const int row : rows) {
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) Fail("data", gif->Error);
    const int y = desc.Top + row;
    if (y < 0 || y >= canvas.Height()) continue;
    for (int x = 0; x < desc.Width; ++x) {
      const int cx = desc.Left + x;
      const int index = line[static_cast<size_t>(x)];
      if (cx < 0 || cx >= canvas.Width() || index == transparentIndex || index >= map->ColorCount) continue;
      const GifColorType c = map->Colors[index];
      canvas.SetPixel(cx, y, 0xFF000000u | TColor32{c.Red} << 16 | TColor32{c.Green} << 8 | c.Blue);
    }
  }
}

}  // namespace

Bitmap DecodeGif(std::string_view bytes) {
  TMemoryReader memory{bytes};
  TGifReader reader;
  int error = 0;
  reader.gif = DGifOpen(&memory, ReadFromMemory, &error);
  if (!reader.gif) Fail("header", error);
  GifFileType* gif = reader.gif;
  Bitmap canvas;
  bool sized = false;
  int transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) Fail("data", gif->Error);
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) Fail("extension", gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparentIndex = gcb.TransparentColor;
      }
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) Fail("extension", gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) Fail("image", gif->Error);
    const int width = gif->SWidth > 0 ? gif->SWidth : gif->Image.Left + gif->Image.Width;
    const int height = gif->SHeight > 0 ? gif->SHeight : gif->Image.Top + gif->Image.Height;
    CheckBitmapSize(width, height, "GIF");
    CheckPictureFits(bytes.size(), LeastGifBytes(width, height), width, height, "GIF");
    canvas.Resize(width, height);
    sized = true;
    ReadFrame(gif, canvas, transparentIndex);
    break;  // the first frame is the picture
  }
  if (!sized || canvas.Empty()) throw std::runtime_error("GIF data: no picture in the file");
  return canvas;
}

namespace {

struct TPalette {
  std::vector<GifColorType> colors;  // index 0 is the transparent colour
  std::vector<GifByteType> indexes;  // one per pixel
};

// One index per pixel: mostly transparent pixels take entry 0, the others
// what `indexOf` gives for their RGB. False as soon as `indexOf` gives -1.
template <class IndexOf>
bool IndexPixels(const Bitmap& bitmap, TPalette& palette, IndexOf indexOf) {
  palette.indexes.reserve(static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor32 c = bitmap.Pixel(x, y);
      const int index = (c >> 24) < 128 ? 0 : indexOf(c & 0xFFFFFF);
      if (index < 0) return false;
      palette.indexes.push_back(static_cast<GifByteType>(index));
    }
  return true;
}

// Every colour of the picture; nullopt when there are more than 255.
std::optional<TPalette> ExactPalette(const Bitmap& bitmap) {
  TPalette palette;
  palette.colors.push_back({0, 0, 0});
  std::map<TColor32, int> seen;
  const bool fits = IndexPixels(bitmap, palette, [&](TColor32 rgb) {
    auto it = seen.find(rgb);
    if (it == seen.end()) {
      if (palette.colors.size() == 256) return -1;
      it = seen.emplace(rgb, static_cast<int>(palette.colors.size())).first;
      palette.colors.push_back({static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                                static_cast<GifByteType>(rgb)});
    }
    return it->second;
  });
  if (!fits) return std::nullopt;
  return palette;
}

// 6 levels of red, 7 of green, 6 of blue after the transparent entry.
TPalette FixedPalette(const Bitmap& bitmap) {
  TPalette palette;
  palette.colors.push_back({0, 0, 0});
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b)
        palette.colors.push_back({static_cast<GifByteType>(r * 255 / 5), static_cast<GifByteType>(g * 255 / 6),
                                  static_cast<GifByteType>(b * 255 / 5)});
  IndexPixels(bitmap, palette, [](TColor32 rgb) {
    const int r = (((rgb >> 16) & 0xFF) * 5 + 127) / 255, g = (((rgb >> 8) & 0xFF) * 6 + 127) / 255,
              b = ((rgb & 0xFF) * 5 + 127) / 255;
    return 1 + (r * 7 + g) * 6 + b;
  });
  return palette;
}

struct TGifWriter {
  GifFileType* gif = nullptr;
  ColorMapObject* map = nullptr;
  ~TGifWriter() {
    int error = 0;
    if (gif) EGifCloseFile(gif, &error);
    if (map) GifFreeMapObject(map);
  }
};

}  // namespace

std::string EncodeGif(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw std::runtime_error("GIF: cannot write an empty picture");
  std::optional<TPalette> exact = ExactPalette(bitmap);
  TPalette palette = exact ? std::move(*exact) : FixedPalette(bitmap);
  palette.colors.resize(256, GifColorType{0, 0, 0});

  std::string out;
  TGifWriter writer;
  int error = 0;
  writer.map = GifMakeMapObject(256, palette.colors.data());
  if (!writer.map) throw std::runtime_error("GIF write: out of memory");
  writer.gif = EGifOpen(&out, WriteToMemory, &error);
  if (!writer.gif) Fail("write", error);
  GifFileType* gif = writer.gif;
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, bitmap.Width(), bitmap.Height(), 8, 0, writer.map) != GIF_OK) Fail("write", gif->Error);
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.DelayTime = 0;
  gcb.TransparentColor = 0;
  GifByteType ext[4];
  const size_t extLength = EGifGCBToExtension(&gcb, ext);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLength), ext) != GIF_OK)
    Fail("write", gif->Error);
  if (EGifPutImageDesc(gif, 0, 0, bitmap.Width(), bitmap.Height(), false, nullptr) != GIF_OK) Fail("write", gif->Error);
  for (int y = 0; y < bitmap.Height(); ++y) {
    GifByteType* row = palette.indexes.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width());
    if (EGifPutLine(gif, row, bitmap.Width()) != GIF_OK) Fail("write", gif->Error);
  }
  writer.gif = nullptr;
  if (EGifCloseFile(gif, &error) != GIF_OK) Fail("write", error);
  return out;
}

}  // namespace p2
