#include "foundation/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace p2 {

namespace {

int ReadFromSource(GifFileType* gif, GifByteType* buffer, int count) {
  return static_cast<int>(
      static_cast<TPictureSource*>(gif->UserData)->Read(buffer, static_cast<size_t>(std::max(count, 0))));
}

int WriteToMemory(GifFileType* gif, const GifByteType* buffer, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
  return count;
}

[[noreturn]] void Fail(const char* stage, int error) {
  const char* text = GifErrorString(error);
  throw std::runtime_error(std::string("GIF ") + stage + ": " + (text ? text : "unknown error"));
}

struct TGifReader {
  GifFileType* gif = nullptr;
  ~TGifReader() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// Calls `visit(row)` for the image's rows in the order its data holds them (an interlaced
// image's in its four passes) while it returns true.
template <class Visit>
void ForEachFrameRow(const GifImageDesc& desc, Visit visit) {
  using TPass = std::pair<int, int>;  // first row, step
  static constexpr TPass kInterlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}}, kPlain[] = {{0, 1}};
  for (const auto& [start, step] :
       desc.Interlace ? std::span<const TPass>(kInterlaced) : std::span<const TPass>(kPlain))
    for (int row = start; row < desc.Height; row += step)
      if (!visit(row)) return;
}

// Hands the rows of the current image to the sink, each laid on a transparent screen row,
// in interlaced order when the file is.
void ReadFrame(GifFileType* gif, int screenWidth, int screenHeight, int transparentIndex, TPictureRowSink& sink) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map) throw std::runtime_error("GIF data: no colour table");
  CheckBitmapSize(desc.Width, desc.Height, "GIF");
  std::vector<GifByteType> line(static_cast<size_t>(std::max(desc.Width, 1)));
  std::vector<uint8_t> row(static_cast<size_t>(screenWidth) * 4);
  ForEachFrameRow(desc, [&](int frameRow) {
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) Fail("data", gif->Error);
    const int y = desc.Top + frameRow;
    if (y < 0 || y >= screenHeight) return true;
    std::fill(row.begin(), row.end(), uint8_t{0});
    for (int x = 0; x < desc.Width; ++x) {
      const int cx = desc.Left + x;
      const int index = line[static_cast<size_t>(x)];
      if (cx < 0 || cx >= screenWidth || index == transparentIndex || index >= map->ColorCount) continue;
      const GifColorType c = map->Colors[index];
      uint8_t* p = row.data() + static_cast<size_t>(cx) * 4;
      p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red, p[3] = 255;
    }
    sink.Row(y, row.data(), 0, 1);
    return true;
  });
}

// How much of `length` pixels from `start` lies on a screen `screen` pixels long (one direction).
int64_t OnScreen(int64_t start, int64_t length, int64_t screen) {
  return std::max<int64_t>(0, std::min(start + length, screen) - std::max<int64_t>(start, 0));
}

// Reads past the current extension's sub-blocks.
bool SkipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  while (block)
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  return true;
}

// Reads past the current image's LZW sub-blocks without decoding them.
bool SkipImageData(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) return false;
  while (block)
    if (DGifGetCodeNext(gif, &block) != GIF_OK) return false;
  return true;
}

// Adds to `counted` the current image's pixels that fall on the screen, decoding it into `line`
// a line at a time until `counted` reaches `enough`; an image wholly off the screen is passed
// over undecoded. False at an error: the lines decoded before it count.
bool CountFramePixels(GifFileType* gif, int screenWidth, int screenHeight, uint64_t enough, uint64_t& counted,
                      std::vector<GifByteType>& line) {
  const GifImageDesc& desc = gif->Image;
  const auto columns = static_cast<uint64_t>(OnScreen(desc.Left, desc.Width, screenWidth));
  if (columns == 0 || OnScreen(desc.Top, desc.Height, screenHeight) == 0) return SkipImageData(gif);
  line.resize(std::max(line.size(), static_cast<size_t>(desc.Width)));
  bool read = true;
  ForEachFrameRow(desc, [&](int frameRow) {
    read = DGifGetLine(gif, line.data(), desc.Width) == GIF_OK;
    const int y = desc.Top + frameRow;
    if (read && y >= 0 && y < screenHeight) counted += columns;
    return read && counted < enough;
  });
  return read;
}

// The pixels of a width x height screen that the frames of a GIF decode to, every frame of an
// animation counted, until `enough`: a second reader over the same bytes decodes them a line at
// a time and keeps nothing.
uint64_t ScreenPixelsDecoded(std::string_view bytes, int width, int height, uint64_t enough) {
  TPictureSource source(bytes);
  TGifReader reader;
  int error = 0;
  reader.gif = DGifOpen(&source, ReadFromSource, &error);
  GifFileType* gif = reader.gif;
  uint64_t counted = 0;
  std::vector<GifByteType> line;  // one line of the widest image so far
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (gif && counted < enough && DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    bool read = true;
    if (type == EXTENSION_RECORD_TYPE) {
      read = SkipExtension(gif);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      read = DGifGetImageDesc(gif) == GIF_OK && CountFramePixels(gif, width, height, enough, counted, line);
      // giflib keeps a record of every image, its list grown (and copied) one image at a time:
      // counting needs none of them.
      GifFreeSavedImages(gif);
      gif->ImageCount = 0;
    }
    if (!read) break;
  }
  return counted;
}

// The whole picture; a large screen only as far as its frames' data fills it.
class TGifBitmapSink : public TBitmapRowSink {
 public:
  TGifBitmapSink(Bitmap& bitmap, std::string_view bytes) : TBitmapRowSink(bitmap), FBytes(bytes) {}
  void Begin(int width, int height, int& leastWidth, int& leastHeight) override {
    CheckPictureDecodes(FBytes.size(), width, height, "GIF", "its frames decode to",
                        [&](uint64_t enough) { return ScreenPixelsDecoded(FBytes, width, height, enough); });
    TBitmapRowSink::Begin(width, height, leastWidth, leastHeight);
  }

 private:
  std::string_view FBytes;
};

}  // namespace

void ReadGifRows(TPictureSource& source, TPictureRowSink& sink) {
  TGifReader reader;
  int error = 0;
  reader.gif = DGifOpen(&source, ReadFromSource, &error);
  if (!reader.gif) Fail("header", error);
  GifFileType* gif = reader.gif;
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
    if (width == 0 || height == 0) break;
    int leastWidth = 0, leastHeight = 0;
    sink.Begin(width, height, leastWidth, leastHeight);
    sink.RowSize(width, height);
    ReadFrame(gif, width, height, transparentIndex, sink);
    return;  // the first frame is the picture
  }
  throw std::runtime_error("GIF data: no picture in the file");
}

Bitmap DecodeGif(std::string_view bytes) {
  Bitmap bitmap;
  TGifBitmapSink sink(bitmap, bytes);
  TPictureSource source(bytes);
  ReadGifRows(source, sink);
  return bitmap;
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
      palette.colors.push_back(
          {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)});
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
    const int r = static_cast<int>((((rgb >> 16) & 0xFF) * 5 + 127) / 255),
              g = static_cast<int>((((rgb >> 8) & 0xFF) * 6 + 127) / 255),
              b = static_cast<int>(((rgb & 0xFF) * 5 + 127) / 255);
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
