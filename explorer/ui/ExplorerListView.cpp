/*
 * Implements the explorer's list views: the shared base, the constructors of the four kinds, and
 * the picture view's zoom steps, thumbnail cache and clipboard paste. The base constructor wires
 * Ctrl shortcuts, drag requests and row clicks to the view's virtual methods, and hands the folder
 * watch to DeliverFolderWatchOnThisThread; the header's template then keeps the entry list in step
 * with the watch's notices. Picture thumbnails come from the cache, or are loaded onto a
 * checkerboard and added to it. A cache operation that throws turns the cache off for the rest of
 * the view's life.
 */
#include "explorer/ui/ExplorerListView.h"

#include <QKeyEvent>
#include <QListView>
#include <QTreeView>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "explorer/AliasManagerObjectPicture.h"
#include "explorer/AliasManagerObjectSound.h"
#include "explorer/ExplorerZoom.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/PngCodec.h"
#include "foundation/TimeStamp.h"
#include "foundation/ui/ClipboardWatcher.h"
#include "foundation/ui/FileIconDrawer.h"
#include "foundation/ui/FolderWatchDelivery.h"
#include "foundation/ui/ShortcutKeys.h"

namespace p2 {
namespace {

constexpr int kReportRowHeight = 24;
constexpr int kCheckerSide = 8;
constexpr TColor32 kCheckerLight = 0xFFCCCCCC;
constexpr TColor32 kCheckerDark = 0xFF999999;

// The normal, alias and sound views stay at this one report size, since their zoom methods do
// nothing.
void SetReportRows(TListViewThumbnail& view) {
  view.SetThumbnailSize(TViewStyle::vsReport, kReportRowHeight, kReportRowHeight, false);
}

// Writes a file that must not exist yet, straight under its name: a temporary
// file would show up in the watched folder as an entry of its own. A failed
// write leaves no file behind.
void WriteNewFile(const std::string& path, const std::string& bytes) {
  // O_EXCL makes the open fail when a file of that name already exists, so nothing is overwritten;
  // the process umask reduces the mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) ThrowFileError("ファイルを書き込めません", PathFromUtf8(path), errno);
  size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried, and a zero-byte write counts as EIO so the loop cannot
    // spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  // A close failure is recorded only when the writes succeeded, so the first error is the one
  // thrown.
  if (::close(fd) != 0 && error == 0) error = errno;
  // The partial file is removed before throwing; O_EXCL made sure it was newly created by this
  // call.
  if (error != 0) {
    ::unlink(path.c_str());
    ThrowFileError("ファイルを書き込めません", PathFromUtf8(path), error);
  }
}

}  // namespace

void FillCheckerboard(Bitmap& bitmap, int side) {
  if (side <= 0) return;
  // Example with side 8: pixel (9,3) lies in square (1,0), and 1+0 is odd, so it is dark; pixel
  // (3,3) lies in (0,0), so it is light.
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      bitmap.SetPixel(x, y, (x / side + y / side) % 2 == 0 ? kCheckerLight : kCheckerDark);
}

// ---- base ----

TExplorerListViewBase::TExplorerListViewBase(QWidget* parent)
    : TListViewThumbnail(parent), FWatch(std::make_unique<TFolderWatch>()) {
  SetViewStyle(TViewStyle::vsReport);
  SetMultiSelect(false);
  // Ctrl+Up, Ctrl+Down and Ctrl+V reach these through ViewKeyPress, and only when the base view
  // did not take the key.
  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  FShortcuts.Add(Qt::Key_V, ssCtrl, [this] { ItemPaste(); });
  DeliverFolderWatchOnThisThread(*FWatch, this);
  // Only the selected row is dragged, and an empty payload leaves the file list empty.
  FDrag.OnDragRequest = [this](TDragShellFile*, std::vector<std::string>& fileNames) {
    const int index = ItemIndex();
    if (index < 0) return;
    const std::string payload = DragFileName(index);
    if (!payload.empty()) fileNames.push_back(payload);
  };
  // Both views get the handler because the zoom can switch which one shows the rows.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(ReportView()), static_cast<QAbstractItemView*>(IconView())})
    connect(view, &QAbstractItemView::clicked, this, [this] {
      const int index = ItemIndex();
      if (index >= 0 && OnListClick) OnListClick(this, Entry(index));
    });
}

TExplorerListViewBase::~TExplorerListViewBase() {
  // Stops the watch, whose callbacks were set in the derived constructor and capture this.
  FDrag.Detach();
  FWatch->Stop();
}

void TExplorerListViewBase::DoZoomChange() {
  if (OnZoomChange) OnZoomChange(this, FZoomIndex);
}

QAbstractItemView* TExplorerListViewBase::ActiveView() const {
  if (ViewStyle() == TViewStyle::vsReport) return ReportView();
  return IconView();
}

void TExplorerListViewBase::AttachDragSource() { FDrag.Attach(ActiveView()); }

bool TExplorerListViewBase::ReadEntries(const std::function<void()>& read) {
  // With reports set, each failure is shown once until a read works again; without them,
  // RunGuarded shows every failure.
  return FReports ? FReports->Read.Run(this, read) : RunGuarded(this, read);
}

void TExplorerListViewBase::SaveEntries() {
  const auto save = [this] { SaveToFile(); };
  if (FReports)
    FReports->Save.Run(this, save);
  else
    RunGuarded(this, save);
}

bool TExplorerListViewBase::FolderExists() const {
  std::error_code error;
  return fs::is_directory(PathFromUtf8(FFolder), error);
}

bool TExplorerListViewBase::ViewKeyPress(QKeyEvent& event) {
  if (TListViewThumbnail::ViewKeyPress(event)) return true;
  return DispatchShortcut(FShortcuts, event);
}

// A double click neither opens the file nor edits the caption.
void TExplorerListViewBase::ViewDoubleClick(const QPoint&) {}

void TExplorerListViewBase::SelectAtTop(int index) {
  SetItemIndex(index);
  QAbstractItemView* view = ActiveView();
  view->scrollTo(view->model()->index(index, 0), QAbstractItemView::PositionAtTop);
}

void TExplorerListViewBase::DeleteRowKeepingPictures(int index) {
  if (index < 0 || index >= ItemCount()) return;
  // The row's picture leaves the image list with it.
  const int image = Item(index).ImageIndex;
  if (Images().ValidIndex(image)) {
    Images().Delete(image);
    for (int row = 0; row < ItemCount(); ++row)
      if (Item(row).ImageIndex > image) --Item(row).ImageIndex;
  }
  std::vector<bool> ready;
  // Flags are taken before the delete, for the deleted row and every row after it, so ready holds
  // one more entry than the rows checked below.
  for (int row = index; row < ItemCount(); ++row) ready.push_back(ThumbReady(row));
  DeleteItem(index);
  // Ready flags stay with the row number while the rows move up: a row whose
  // picture was still to come is asked for again.
  for (int row = index; row < ItemCount(); ++row) {
    const size_t offset = static_cast<size_t>(row - index);
    // After the delete, row r shows what was row r+1 but keeps row r's flag. It is reset when that
    // flag says ready and the moved row's picture was not ready.
    if (ready[offset] && !ready[offset + 1]) ResetThumbnail(row);
  }
}

// ---- the four kinds ----

TExplorerListViewNormal::TExplorerListViewNormal(QWidget* parent)
    : TExplorerListView(std::make_unique<TExplorerFileNormalList>(), parent) {
  // Report rows are set before attaching, so the drag source goes on the report view.
  SetReportRows(*this);
  AttachDragSource();
}

TExplorerListViewAlias::TExplorerListViewAlias(QWidget* parent)
    : TExplorerListView(std::make_unique<TExplorerFileAliasList>(), parent) {
  SetReportRows(*this);
  AttachDragSource();
}

TExplorerListViewSound::TExplorerListViewSound(QWidget* parent)
    : TExplorerListView(std::make_unique<TExplorerFileSoundList>(), parent) {
  SetReportRows(*this);
  AttachDragSource();
}

std::string TExplorerListViewSound::DragPayload(TExplorerFileSoundItem& entry) { return MakeSoundAlias(entry); }

TExplorerListViewPicture::TExplorerListViewPicture(QWidget* parent)
    : TExplorerListView(std::make_unique<TExplorerFilePictureList>(), parent) {
  InstallFileIconDrawer();
  // A cache that fails to open is given up here. OnCacheError is still empty at this point, so the
  // failure shows only through CacheError().
  CacheGuarded([this] { OpenCache(); });
  // Starts at step 2, 100-pixel icons, without calling OnZoomChange.
  ApplyZoom(kExplorerZoomFirst);
}

void TExplorerListViewPicture::OpenCache() {
  const std::string cacheFolder = GetAppFolder("Explorer/Cache");
  FCache.SetCacheFolder(cacheFolder);
  FCache.Filename = cacheFolder + "Cache.Ini";
  FCache.LoadFromFile();
}

void TExplorerListViewPicture::CacheGuarded(const std::function<void()>& operation) {
  // A cache once given up stays given up, since GiveUpCache always leaves FCacheError non-empty.
  if (!FCacheError.empty()) return;
  try {
    operation();
  } catch (const std::exception& e) {
    GiveUpCache(e.what());
  } catch (...) {
    GiveUpCache("不明なエラー");
  }
}

void TExplorerListViewPicture::GiveUpCache(const std::string& why) {
  OutputDebug("Explorer: thumbnail cache: " + why);
  FCacheError = why + "\nサムネイルはキャッシュを使わずに作ります。";
  // An unusable cache does nothing from here on.
  FCache.Clear();
  FCache.SetCacheFolder("");
  if (OnCacheError) OnCacheError(this, FCacheError);
}

void TExplorerListViewPicture::ApplyZoom(int index) {
  FZoomIndex = index;
  // There is no range check here: the constructor passes 2, and ZoomIn, ZoomOut and SetZoomIndex
  // keep the index within 0 to 5.
  const TExplorerZoomStep step = kExplorerZoomSteps[static_cast<size_t>(index)];
  SetThumbnailSize(step.Report ? TViewStyle::vsReport : TViewStyle::vsIcon, step.Size, step.Size, true);
  // Reattached because a step can switch between the report view and the icon view.
  AttachDragSource();
}

void TExplorerListViewPicture::ZoomIn() {
  if (FZoomIndex >= static_cast<int>(kExplorerZoomSteps.size()) - 1) return;
  ApplyZoom(FZoomIndex + 1);
  DoZoomChange();
}

void TExplorerListViewPicture::ZoomOut() {
  if (FZoomIndex <= 0) return;
  ApplyZoom(FZoomIndex - 1);
  DoZoomChange();
}

void TExplorerListViewPicture::SetZoomIndex(int value) {
  if (!ValidExplorerZoom(value)) return;
  ApplyZoom(value);
  DoZoomChange();
}

void TExplorerListViewPicture::DoWheelScrollRequest(int wheelDelta, Qt::KeyboardModifiers shift, bool& handled) {
  if (!(shift & Qt::ControlModifier)) {
    TExplorerListView::DoWheelScrollRequest(wheelDelta, shift, handled);
    return;
  }
  // Zooms one step per wheel event whatever the size of the delta; a zero delta is taken without
  // zooming.
  if (wheelDelta > 0) ZoomIn();
  if (wheelDelta < 0) ZoomOut();
  handled = true;
}

void TExplorerListViewPicture::ItemPaste() {
  // The name comes from the current time stamp, and WriteNewFile refuses a name already taken.
  const std::string path = FFolder + "Screenshot_" + NowTimeStamp() + ".png";
  Bitmap picture;
  // PNG data is tried first, then a plain bitmap; with neither, nothing is written.
  if (!ClipboardGetPng(picture) && !ClipboardGetBitmap(picture)) return;
  // The watch reports the new file; it is listed from there.
  WriteNewFile(path, EncodePng(picture));
}

void TExplorerListViewPicture::DoGetDisplayBitmap(int index, Bitmap& bitmap) {
  // The bitmap still holds the row drawn before: a row without a file shows nothing.
  bitmap.Fill(0);
  const TExplorerFilePicturelItem* entry = Entry(index);
  if (!entry) return;
  std::error_code error;
  const fs::path file = PathFromUtf8(entry->FileName);
  if (!fs::is_regular_file(file, error)) return;
  try {
    // A hit fills the bitmap and ends here. A failed lookup is only logged and, unlike
    // CacheGuarded, does not give the cache up.
    if (FCache.GetCache(entry->FileName, bitmap.Width(), bitmap.Height(), bitmap)) return;
  } catch (const std::exception& e) {
    OutputDebug(std::string("Explorer: thumbnail cache: ") + e.what());
  }
  FillCheckerboard(bitmap, kCheckerSide);
  try {
    FImageLoader.LoadToBitmap(file, bitmap);
  } catch (const std::exception& e) {
    // A picture that cannot be read keeps the checkerboard.
    OutputDebug("Explorer: " + entry->FileName + ": " + e.what());
    return;
  }
  // Stored only after a successful load, with the file name and the bitmap's size at the current
  // zoom step.
  CacheGuarded([&] { FCache.AddCache(entry->FileName, bitmap.Width(), bitmap.Height(), bitmap); });
}

std::string TExplorerListViewPicture::DragPayload(TExplorerFilePicturelItem& entry) {
  return CreatePictureAlias(entry);
}

void TExplorerListViewPicture::EntryUpdated(TExplorerFilePicturelItem& entry) {
  // The cache key holds no file time: the old thumbnail must go.
  CacheGuarded([&] { FCache.DeleteCacheItem(entry.FileName, 0, -1); });
}

}  // namespace p2
