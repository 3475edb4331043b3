/*
 * Turns rasteriser coverage masks into coloured word bitmaps and keeps them in one process-wide
 * cache guarded by a single mutex. MakeLyricTextBitmap looks a request up by face, clamped height,
 * ink RGB and text. On a miss it asks the rasteriser for a mask, making the FreeType one when none
 * is set, then blends the ink over the key colour and stores the shared result. The cache counts
 * its bytes and, past its limit, drops only bitmaps nobody else holds. SetLyricTextRasterizer
 * swaps the rasteriser and empties the cache under the same lock.
 */
#include "music/LyricTextRasterizer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "music/LyricFontFreeType.h"

namespace p2 {
namespace {

// Coloured word bitmaps kept for reuse; beyond this, bitmaps no word holds
// any more are dropped, and when that is not enough new text is not drawn.
constexpr size_t kBitmapCacheBytes = size_t{512} << 20;

using TBitmapKey = std::tuple<std::string, int, int, std::string>;

// Lock guards the other three fields; Bytes is the running total charged for the bitmaps in the
// map.
struct TRasterState {
  std::mutex Lock;
  std::shared_ptr<TLyricTextRasterizer> Rasterizer;
  std::map<TBitmapKey, std::shared_ptr<const Bitmap>> Bitmaps;
  size_t Bytes = 0;
};

TRasterState& State() {
  static TRasterState state;
  return state;
}

size_t BytesOf(const Bitmap& bitmap) {
  return static_cast<size_t>(bitmap.Stride()) * static_cast<size_t>(bitmap.Height());
}

// The caller holds the lock. A use count of 1 means only the map still owns the bitmap, so a
// picture some word still shows stays cached.
void DropUnusedBitmaps(TRasterState& state) {
  for (auto it = state.Bitmaps.begin(); it != state.Bitmaps.end();) {
    if (it->second.use_count() == 1) {
      state.Bytes -= BytesOf(*it->second);
      it = state.Bitmaps.erase(it);
    } else {
      ++it;
    }
  }
}

// Rounded weighted average: coverage 0 gives the background and 255 gives the ink exactly. With
// background 1, ink 255 and coverage 128 the result is (127 + 32640 + 127) / 255 = 128.
uint8_t Mix(uint8_t background, uint8_t ink, uint8_t coverage) {
  return static_cast<uint8_t>((background * (255 - coverage) + ink * coverage + 127) / 255);
}

std::shared_ptr<Bitmap> ColourMask(const TLyricTextMask& mask, TColor32 ink) {
  auto bitmap = std::make_shared<Bitmap>(mask.Width, mask.Height);
  bitmap->Fill(kLyricTelopKeyPixel);
  const uint8_t inkBgr[3] = {static_cast<uint8_t>(ink), static_cast<uint8_t>(ink >> 8),
                             static_cast<uint8_t>(ink >> 16)};
  for (int y = 0; y < mask.Height; ++y) {
    uint8_t* row = bitmap->Scanline(y);
    const uint8_t* cover = mask.Coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.Width);
    for (int x = 0; x < mask.Width; ++x) {
      if (cover[x] == 0) continue;
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = Mix(1, inkBgr[c], cover[x]);
    }
  }
  return bitmap;
}

}  // namespace

void SetLyricTextRasterizer(std::shared_ptr<TLyricTextRasterizer> rasterizer) {
  TRasterState& state = State();
  std::lock_guard lock(state.Lock);
  state.Rasterizer = std::move(rasterizer);
  state.Bitmaps.clear();
  state.Bytes = 0;
}

TColor32 LyricPixelOfColor(int color) {
  const auto c = static_cast<uint32_t>(color);
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::shared_ptr<const Bitmap> MakeLyricTextBitmap(const std::string& face, int pixelHeight, int color,
                                                  const std::string& text) {
  if (text.empty() || pixelHeight <= 0) return nullptr;
  pixelHeight = std::min(pixelHeight, kLyricTelopMaxGlyphPx);
  const TColor32 ink = LyricPixelOfColor(color);
  TRasterState& state = State();
  std::lock_guard lock(state.Lock);
  // The key uses the clamped height, so requests at 2000 and at 1080 share an entry.
  TBitmapKey key{face, pixelHeight, static_cast<int>(ink & 0xFFFFFF), text};
  if (auto found = state.Bitmaps.find(key); found != state.Bitmaps.end()) return found->second;

  if (!state.Rasterizer) state.Rasterizer = MakeFreeTypeLyricRasterizer();
  const TLyricTextMask mask = state.Rasterizer->RenderText(face, pixelHeight, text);
  if (mask.Width <= 0 || mask.Height <= 0 ||
      mask.Coverage.size() != static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height))
    return nullptr;
  const size_t bytes = static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height) * 4;
  if (state.Bytes + bytes > kBitmapCacheBytes) DropUnusedBitmaps(state);
  if (state.Bytes + bytes > kBitmapCacheBytes) return nullptr;
  std::shared_ptr<const Bitmap> bitmap = ColourMask(mask, ink);
  state.Bitmaps.emplace(std::move(key), bitmap);
  state.Bytes += bytes;
  return bitmap;
}

}  // namespace p2
