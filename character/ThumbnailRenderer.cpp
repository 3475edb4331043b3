/*
 * Draws list-row thumbnails through the row source and the canvas, with a bitmap cache keyed by
 * row key plus crop. Render tries the cache first; on a miss it loads and draws the row's picture,
 * then stores the result. A row that cannot be loaded is flagged in FFailed and gets the error
 * mark. Cache reads and writes go through RunThumbnailQuietly, so their exceptions are logged and
 * count as a miss or a skipped store.
 */
#include "character/ThumbnailRenderer.h"

#include <exception>

#include "foundation/Diagnostics.h"

namespace p2 {
namespace {

// Between a row's key and its crop in a cache key; keys hold no such character.
constexpr char kCropSeparator = '|';

}  // namespace

std::string ThumbnailCacheKey(const std::string& rowKey, const ThumbnailScaleItem& item) {
  if (rowKey.empty()) return {};
  // Example: row key "R" with scale 120, X -10 and Y 5 gives "R|120,-10,5".
  return rowKey + kCropSeparator + std::to_string(item.ThumbnailScale) + "," + std::to_string(item.ThumbnailX) + "," +
         std::to_string(item.ThumbnailY);
}

bool RunThumbnailQuietly(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& error) {
    OutputDebug(std::string("サムネイル: ") + error.what());
  } catch (...) {
    OutputDebug("サムネイル: unknown error");
  }
  // Reached only after an exception was caught and logged.
  return false;
}

TThumbnailPlacement PlaceThumbnail(int pictureWidth, int pictureHeight, const ThumbnailScaleItem& item, int width,
                                   int height) {
  TThumbnailPlacement placement;
  // A scale of zero or less means no crop: the whole picture is fitted into width by height.
  if (item.ThumbnailScale <= 0) {
    placement.SourceWidth = pictureWidth;
    placement.SourceHeight = pictureHeight;
    placement.Target = FitPictureRect(pictureWidth, pictureHeight, width, height);
    return placement;
  }
  const int side = item.ThumbnailScale;
  // The offsets are negated: X 20 and Y -10 put the square's corner at (-20, 10) in the picture.
  placement.SourceLeft = -double(item.ThumbnailX);
  placement.SourceTop = -double(item.ThumbnailY);
  placement.SourceWidth = placement.SourceHeight = side;
  placement.Target = FitPictureRect(side, side, width, height);
  return placement;
}

std::string TThumbnailRenderer::CacheKey(int index) {
  const ThumbnailScaleItem* item = FRows.Item(index);
  if (item == nullptr) return {};
  return ThumbnailCacheKey(FRows.RowKey(index), *item);
}

TThumbnailRenderer::TOutcome TThumbnailRenderer::Render(int index, Bitmap& bitmap) {
  const ThumbnailScaleItem* item = FRows.Item(index);
  if (item == nullptr) return TOutcome::NoRow;
  // The flags grow to reach any row index, and a new render clears the row's old flag.
  if (index >= static_cast<int>(FFailed.size())) FFailed.resize(static_cast<size_t>(index) + 1, false);
  FFailed[static_cast<size_t>(index)] = false;
  const std::string key = CacheKey(index);
  bool loaded = false;
  if (!key.empty()) {
    bool cached = false;
    // A throwing lookup leaves cached false, so the row goes on to be loaded.
    RunThumbnailQuietly([&] { cached = FCache.GetCache(key, bitmap.Width(), bitmap.Height(), bitmap); });
    if (cached) return TOutcome::Cached;
    loaded = FRows.LoadRowPicture(index);
  }
  // Reached both for an empty key and for a picture that did not load.
  if (!loaded) {
    FFailed[static_cast<size_t>(index)] = true;
    FCanvas.DrawErrorMark(bitmap);
    return TOutcome::Failed;
  }
  DrawThumbnail(bitmap, FRows.RenderPicture(), *item);
  FRows.PictureDrawn();
  // Stored under the same key and bitmap size that GetCache looked up; an empty key never gets
  // this far.
  RunThumbnailQuietly([&] { FCache.AddCache(key, bitmap.Width(), bitmap.Height(), bitmap); });
  return TOutcome::Drawn;
}

void TThumbnailRenderer::DrawThumbnail(Bitmap& target, const Bitmap& rendered, const ThumbnailScaleItem& item) {
  // When either bitmap is empty, nothing is drawn and the target keeps its pixels.
  if (rendered.Empty() || target.Empty()) return;
  FCanvas.DrawPicture(target, rendered,
                      PlaceThumbnail(rendered.Width(), rendered.Height(), item, target.Width(), target.Height()));
}

std::vector<std::string> TThumbnailRenderer::CachedRow(int index) {
  std::vector<std::string> uids;
  if (FRows.Item(index) == nullptr) return uids;
  const std::string key = FRows.RowKey(index);
  if (key.empty()) return uids;
  // Ending the prefix with the separator keeps row key "A" from matching the entries of row "AB".
  const std::string prefix = key + kCropSeparator;
  for (int i = 0; i < FCache.Count(); ++i)
    if (FCache[i]->UID.compare(0, prefix.size(), prefix) == 0) uids.push_back(FCache[i]->UID);
  return uids;
}

bool TThumbnailRenderer::Failed(int index) const {
  return index >= 0 && index < static_cast<int>(FFailed.size()) && FFailed[static_cast<size_t>(index)];
}

void TThumbnailRenderer::RemoveRow(int index) {
  // Each later row's flag moves down one index.
  if (index >= 0 && index < static_cast<int>(FFailed.size())) FFailed.erase(FFailed.begin() + index);
}

}  // namespace p2
