#pragma once
// The thumbnails of a list's rows, without the widget: a row's picture comes
// from the cache when it holds one for the row's key and crop, else it is
// drawn from the rendered picture (fitted whole, or the crop square) and
// cached; a row that cannot be drawn is remembered and marked.

#include <functional>
#include <string>
#include <vector>

#include "character/PictureFit.h"
#include "foundation/Bitmap.h"
#include "foundation/BitmapCache.h"
#include "foundation/ThumbnailScale.h"

namespace p2 {

// The cache key of a row: the list's row key with the crop, so a new crop
// never finds an old picture. Empty for an empty row key.
std::string ThumbnailCacheKey(const std::string& rowKey, const ThumbnailScaleItem& item);

// Runs work whose failure only leaves a blank picture: written to the
// diagnostics, never shown in a box per row. False when it failed.
bool RunThumbnailQuietly(const std::function<void()>& fn);

// Where the rendered picture goes in a thumbnail: the part of the picture
// [SourceLeft, +SourceWidth) x [SourceTop, +SourceHeight) stretched into
// Target. A crop square may reach outside the picture; that part stays empty.
struct TThumbnailPlacement {
  double SourceLeft = 0, SourceTop = 0, SourceWidth = 0, SourceHeight = 0;
  TFitRect Target;
};

// The whole picture fitted when the item has no crop; else its square, which
// starts at (-ThumbnailX, -ThumbnailY) in the picture.
TThumbnailPlacement PlaceThumbnail(int pictureWidth, int pictureHeight, const ThumbnailScaleItem& item, int width,
                                   int height);

class TThumbnailRenderer {
 public:
  // The list whose rows are drawn.
  class TRows {
   public:
    virtual ~TRows() = default;
    virtual const ThumbnailScaleItem* Item(int index) const = 0;
    // The list's key of a row, with the picture brought to that row; empty
    // when the row cannot be drawn.
    virtual std::string RowKey(int index) = 0;
    virtual bool LoadRowPicture(int index) = 0;
    // The row's picture rendered (empty when there is none).
    virtual const Bitmap& RenderPicture() = 0;
    virtual void PictureDrawn() = 0;
  };
  // The pixels: stretching and the error mark.
  class TCanvas {
   public:
    virtual ~TCanvas() = default;
    virtual void DrawPicture(Bitmap& target, const Bitmap& picture, const TThumbnailPlacement& placement) = 0;
    virtual void DrawErrorMark(Bitmap& target) = 0;
  };
  enum class TOutcome { NoRow, Cached, Drawn, Failed };

  TThumbnailRenderer(TRows& rows, TCanvas& canvas) : FRows(rows), FCanvas(canvas) {}

  TBitmapCache& Cache() { return FCache; }
  std::string CacheKey(int index);
  // Fills `bitmap` (already sized) with the row's thumbnail.
  TOutcome Render(int index, Bitmap& bitmap);
  // The row's picture drawn from the rendering into `target`.
  void DrawThumbnail(Bitmap& target, const Bitmap& rendered, const ThumbnailScaleItem& item);
  // The cache entries of a row: every crop and size.
  std::vector<std::string> CachedRow(int index);
  // A row whose picture could not be drawn.
  bool Failed(int index) const;
  void ForgetFailures() { FFailed.clear(); }
  void RemoveRow(int index);

 private:
  TRows& FRows;
  TCanvas& FCanvas;
  TBitmapCache FCache;
  std::vector<bool> FFailed;
};

}  // namespace p2
