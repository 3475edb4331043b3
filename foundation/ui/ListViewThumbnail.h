#pragma once
// The list view of pictures: rows carry a thumbnail that the descendant
// paints on request. Pictures are produced one row at a time, paced by a
// user-interface timer (15 ms after each), so a long list fills in while the
// window stays responsive. Report view paints each row's picture anew when
// the row is drawn; the icon views keep them in the image list.

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "foundation/Bitmap.h"
#include "foundation/ui/ListViewEx.h"
#include "foundation/ui/ThumbnailWalk.h"

namespace p2 {

class TListViewThumbnail : public TListViewEx {
  Q_OBJECT

 public:
  using TListViewThumbnailGetDisplayTextEvent =
      std::function<void(TListViewThumbnail* sender, int index, int column, std::string& text)>;
  // The bitmap is already sized; paint the row's picture into it.
  using TListViewThumbnailGetDisplayBitmapEvent =
      std::function<void(TListViewThumbnail* sender, int index, Bitmap& bitmap)>;

  static constexpr int kRequestPauseMs = 15;
  static constexpr int kIdlePollMs = 10;

  explicit TListViewThumbnail(QWidget* parent = nullptr);
  ~TListViewThumbnail() override;

  void SetThumbnailSize(TViewStyle style, int height, int width, bool thumbnailVisible);
  // Filling: BeginItems(-1), AddFileItem for each file, EndItems.
  void BeginItems(int index);
  void AddFileItem(const std::string& fileName, int index = -1);
  void EndItems();
  // Every picture made anew.
  void Refresh();
  // The picture of `index` and of every row after it made anew.
  void ReLoadThumbnail(int index);
  // Only the picture of `index` made anew; -1 does nothing.
  void ResetThumbnail(int index);

  bool ThumbnailsVisible() const { return FDrawThmbnail; }
  bool FillRunning() const { return FWalk.Running(); }
  int DrawIndex() const { return FDrawIndex; }
  bool DrawComplete() const { return FDrawComplete; }
  bool ThumbReady(int index) const;
  const Bitmap& ThumbnailBitmap() const { return FBitmap; }

  // One step of the filling, as the pacing timer runs it (tests drive it).
  TThumbnailWalk::TStep StepThumbnails();
  // Produces the picture of one row; a row that is gone only completes the
  // request.
  void HandleThumbnailRequest(int index);

  TListViewThumbnailGetDisplayTextEvent OnGetDisplayText;
  TListViewThumbnailGetDisplayBitmapEvent OnGetDisplayBitmap;

 protected:
  virtual void DoGetDisplayText(int index, int column, std::string& text);
  virtual void DoGetDisplayBitmap(int index, Bitmap& bitmap);

  void DrawItem(QPainter& canvas, const QRect& rowRect, int index, const TItemDrawState& state) override;
  void FitColumns() override;

 private:
  void StartFill(int nextIndex);
  void StopFill();
  void SetThumbReady(int index, bool ready);
  void ResetThumbReady();
  void StorePicture(int index);

  TThumbnailWalk FWalk;
  QTimer FTimer;
  Bitmap FBitmap;
  int FDrawIndex = -1;
  bool FDrawComplete = false;
  bool FDrawThmbnail = false;
  std::vector<bool> FThumbReady;
};

}  // namespace p2
