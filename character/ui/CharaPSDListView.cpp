/*
 * A read-only thumbnail list of the characters in a TCharaList, one row each, drawn from the row's
 * PSD file and cached under PSD/Cache. Files and folders dropped on it go through DropANMFiles. It
 * registers the new .psd files as characters, saves the rows, and then OnFilesDropped reports the
 * result. The first added row and a message about what was left out can be read afterwards.
 * Thumbnails are keyed by the PSD file name, and each row loads and releases its own picture.
 * Ctrl+Up/Down move rows, and Delete either asks first or hands the request to OnDeleteRequest.
 */
#include "character/ui/CharaPSDListView.h"

#include <QTimer>

#include <filesystem>

#include "foundation/FileUtils.h"
#include "foundation/ScanFolderAndFile.h"
#include "foundation/StringUtils.h"
#include "foundation/ui/DropFile.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

bool IsFile(const std::string& fileName) {
  std::error_code error;
  // The error_code overload does not throw; a missing or unreadable path simply counts as no file.
  return !fileName.empty() && std::filesystem::is_regular_file(PathFromUtf8(fileName), error);
}

// A dropped link to a folder is not followed, like the links inside folders.
std::vector<std::string> WithoutFolderLinks(const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const std::string& path : paths) {
    std::error_code error;
    const auto file = PathFromUtf8(path);
    // Only links that resolve to a folder are dropped; links to files are kept.
    if (std::filesystem::is_symlink(file, error) && std::filesystem::is_directory(file, error)) continue;
    kept.push_back(path);
  }
  return kept;
}

std::string RefusedText(const std::string& file, const std::string& registered) {
  return "「" + file + "」は登録できません。同じファイル名の「" + registered +
         "」が登録されています（設定はファイル名ごとに保存されるため、名前を変えてから登録してください）。\n";
}

// The ".psd" files among the paths, in order; what gave none is named in
// `leftOut`: files of other kinds, and folders without a PSD file.
std::vector<std::string> CollectPsdFiles(const std::vector<std::string>& paths, std::string& leftOut) {
  std::vector<std::string> files;
  std::string others, emptyFolders;
  for (const std::string& path : WithoutFolderLinks(paths)) {
    const size_t before = files.size();
    // Each path is scanned on its own, so a path that added nothing can be named. For example, a
    // folder without a .psd adds 0 files and is listed in emptyFolders.
    ScanFilesByExtension({path}, {".psd"}, &files);
    if (files.size() != before) continue;
    std::error_code error;
    if (std::filesystem::is_directory(PathFromUtf8(path), error))
      emptyFolders += "フォルダ「" + path + "」には PSD ファイルがありません。\n";
    else if (IsFile(path))
      others += path + "\n";
  }
  // Files of other kinds come first in the message, then the empty folders. A path that is
  // neither, such as a missing one, is named nowhere.
  if (!others.empty()) leftOut += "PSD ファイル（.psd）のみ登録できます。次のファイルは登録しませんでした:\n" + others;
  leftOut += emptyFolders;
  return files;
}

}  // namespace

TCharaPSDListView::TCharaPSDListView(QWidget* parent) : TListViewThumbnailEditScale(parent) {
  SetReadOnly(true);
  SetThumbnailSize(TViewStyle::vsReport, kDefaultThumbnailSize, kDefaultThumbnailSize, true);
  SetCacheFolder("PSD/Cache");
  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { ItemDown(); });
  FShortcuts.Add(Qt::Key_Delete, ssNone, [this] { DeleteKey(); });
  // Each question opens a new TFormConfirmDialog.
  Confirm = [this](const std::string& caption) { return TFormConfirmDialog(this).Execute(caption); };
  FDrop = new TDropFile(this);
  FDrop->OnDropReceived = [this](QObject*, QWidget*, const std::vector<std::string>& fileNames) {
    RunGuarded([&] {
      // OnFilesDropped fires even when nothing was added, so the owner can show RefusedMessage.
      const bool added = DropANMFiles(fileNames);
      if (OnFilesDropped) OnFilesDropped(this, added);
    });
  };
  FDrop->Attach(this);
}

TCharaPSDListView::~TCharaPSDListView() = default;

void TCharaPSDListView::ShowList(TCharaList* charas) {
  FCharas = charas;
  // A null list gives no rows, and each row's caption is the character's Name.
  SetRows(charas ? std::make_unique<TThumbnailRowsOf<TCharaList>>(charas) : nullptr);
  FillRows([](ThumbnailScaleItem& item) { return item.Name; });
}

std::string TCharaPSDListView::RowKey(int index) {
  const ThumbnailScaleItem* item = RowItem(index);
  // A missing PSD is never drawn, not even from the cache.
  return item != nullptr && IsFile(item->FileName) ? item->FileName : std::string();
}

bool TCharaPSDListView::LoadRowPicture(int index) {
  const ThumbnailScaleItem* item = RowItem(index);
  return item != nullptr && LoadPicture(item->FileName);
}

void TCharaPSDListView::PictureDrawn() {
  // The rendering at once; the planes after the views drawn in the same pass
  // took them rather than decoding them again.
  ReleaseRendering();
  QTimer::singleShot(0, this, [this] { UnloadPicture(); });
}

// Every column's text is cleared; the hint carries the file's base name instead.
void TCharaPSDListView::DoGetDisplayText(int index, int column, std::string& text) { text.clear(); }

void TCharaPSDListView::DoGetHint(int index, std::string& hint) {
  const ThumbnailScaleItem* item = RowItem(index);
  // For example, "chara/a.psd" gives the hint "a", which the base class then receives to extend or
  // change.
  hint = item == nullptr ? std::string() : PathToUtf8(PathFromUtf8(item->FileName).stem());
  TListViewThumbnailEditScale::DoGetHint(index, hint);
}

void TCharaPSDListView::Refresh() {
  BeginItems(0);
  // Only the selected row's cached thumbnail is dropped before the redraw.
  DropCachedRow(ItemIndex());
  TListViewThumbnail::Refresh();
}

void TCharaPSDListView::DeleteKey() {
  if (OnDeleteRequest) {
    OnDeleteRequest();
    return;
  }
  // Without OnDeleteRequest, a delete needs a row with an item, a Confirm function and an OK
  // answer.
  if (RowItem(ItemIndex()) != nullptr && Confirm && Confirm("削除しますか？") == mrOk) ItemDelete();
}

bool TCharaPSDListView::DropANMFiles(const std::vector<std::string>& fileNames) {
  // These are reset first, so FirstAddedRow and RefusedMessage describe this drop even when it
  // returns early.
  FFirstAddedRow = -1;
  FRefusedMessage.clear();
  if (FCharas == nullptr) return false;
  const std::vector<std::string> files = CollectPsdFiles(fileNames, FRefusedMessage);
  bool added = false;
  BeginItems(0);
  for (const std::string& file : files) {
    // A file that is already registered is skipped without a message. One whose base name matches
    // another registered file is refused with a message.
    if (FCharas->IndexOfFileName(file) >= 0) continue;
    // Only a ".psd" extension, compared in lower case, passes; "A.PSD" does.
    if (LowerAscii(PathToUtf8(PathFromUtf8(file).extension())) != ".psd") continue;
    if (const int twin = FCharas->IndexOfBaseName(file); twin >= 0) {
      FRefusedMessage += RefusedText(file, (*FCharas)[twin]->FileName);
      continue;
    }
    // The first added row is the list's count before AddNew; for example, 3 when three characters
    // were already registered.
    if (FFirstAddedRow < 0) FFirstAddedRow = FCharas->Count();
    TCharaItem* item = FCharas->AddNew();
    item->FileName = file;
    item->Name = PathToUtf8(PathFromUtf8(file).stem());
    AddFileItem(item->Name);
    added = true;
  }
  EndItems();
  // The rows are saved even when nothing was added.
  SaveRows();
  return added;
}

}  // namespace p2
