/*
 * Drives an input plug-in through its function table. Load keeps the table only when its open,
 * close, info and read entries are all present. Open keeps the handle the plug-in returns, and
 * Info and ReadFrame use that handle. Open needs a table, and Unload closes the file before
 * dropping the table, so a non-null handle always comes with a table.
 */
#include "host/InputDriver.h"

#include <cstdlib>
#include <cstring>

#include "foundation/StringUtils.h"
#include "module/PluginGuard.h"

namespace p2 {

bool TInputDriver::Load(const std::string& path, std::string* error) {
  // Unloading first closes a file still open through the previous plug-in while its library is
  // loaded, and leaves the driver empty if this load fails.
  Unload();
  if (!FLibrary.Open(path)) return ReportHostFailure(error, FLibrary.Error());
  auto getTable = FLibrary.Entry<TGetInputPluginTableFunc>(P2_EXPORT_GET_INPUT_PLUGIN_TABLE);
  if (getTable == nullptr) {
    FLibrary.Close();
    return ReportHostFailure(error, FLibrary.Error());
  }
  // What the plug-in lets out is caught while its library is still loaded.
  TInputPluginTable* table =
      RunPluginGuarded("host: GetInputPluginTable", static_cast<TInputPluginTable*>(nullptr), getTable);
  // Only the first gap is reported, in this order: a table that lacks both func_open and
  // func_read_video names only func_open.
  const char* missing = table == nullptr                    ? "表"
                        : table->func_open == nullptr       ? "func_open"
                        : table->func_close == nullptr      ? "func_close"
                        : table->func_info_get == nullptr   ? "func_info_get"
                        : table->func_read_video == nullptr ? "func_read_video"
                                                            : nullptr;
  if (missing != nullptr) {
    FLibrary.Close();
    return ReportHostFailure(error, path + ": GetInputPluginTable の返した表に " + missing + " がありません");
  }
  FTable = table;
  return true;
}

void TInputDriver::Unload() {
  Close();
  FTable = nullptr;
  FLibrary.Close();
}

std::string TInputDriver::Name() const { return FTable ? PluginText(FTable->name) : std::string(); }
std::string TInputDriver::Information() const { return FTable ? PluginText(FTable->information) : std::string(); }

std::vector<std::string> TInputDriver::FileFilter() const {
  std::vector<std::string> parts;
  if (FTable == nullptr || FTable->filefilter == nullptr) return parts;
  const char16_t* p = FTable->filefilter;
  // The filter is a run of null-terminated UTF-16 texts ended by an empty one. Each step takes one
  // text and skips past its terminator, stopping after 64 texts: u"Text\0*.txt\0\0" gives "Text"
  // and "*.txt".
  for (int i = 0; i < 64 && *p != 0; ++i) {
    const std::u16string part(p);
    parts.push_back(Utf16ToUtf8(part));
    p += part.size() + 1;
  }
  return parts;
}

bool TInputDriver::Open(const std::string& file, std::string* error) {
  if (FTable == nullptr) return ReportHostFailure(error, "入力プラグインが読み込まれていません");
  Close();
  const std::u16string path = Utf8ToUtf16(file);
  FHandle = FTable->func_open(path.c_str());
  if (FHandle == nullptr) return ReportHostFailure(error, "入力プラグインが " + file + " を開けませんでした");
  return true;
}

bool TInputDriver::Close() {
  if (FTable == nullptr || FHandle == nullptr) return false;
  // The handle is dropped even when the plug-in reports failure, so a second Close returns false
  // without calling func_close again.
  const bool closed = FTable->func_close(FHandle) != 0;
  FHandle = nullptr;
  return closed;
}

bool TInputDriver::Info(TInputPluginInfo& info, std::string* error) {
  if (FHandle == nullptr) return ReportHostFailure(error, "開いているファイルがありません");
  // Zeroed so that fields the plug-in leaves unset read as zero or null. The check below lets
  // ReadFrame copy a whole BITMAPINFOHEADER.
  std::memset(&info, 0, sizeof info);
  if (FTable->func_info_get(FHandle, &info) == 0)
    return ReportHostFailure(error, "入力プラグインが情報を返しませんでした");
  if (info.format == nullptr || info.format_size < static_cast<int32_t>(sizeof(BITMAPINFOHEADER))) {
    return ReportHostFailure(error, "情報に使える形式がありません");
  }
  return true;
}

int32_t TInputDriver::ReadFrame(int32_t frame, Bitmap& bitmap, std::string* error) {
  TInputPluginInfo info{};
  if (!Info(info, error)) return 0;
  const BITMAPINFOHEADER format = *info.format;
  if (format.biBitCount != 32 || format.biCompression != P2_BI_RGB || format.biWidth <= 0 || format.biHeight == 0) {
    ReportHostFailure(error, "読めるのは無圧縮 32 ビットのフレームだけです");
    return 0;
  }
  const int width = format.biWidth;
  const int height = std::abs(format.biHeight);
  try {
    CheckBitmapSize(width, height, "input frame");
  } catch (const std::exception& e) {
    ReportHostFailure(error, e.what());
    return 0;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const int32_t bytes = FTable->func_read_video(FHandle, frame, buffer.data());
  // Accepts 1 up to width × height × 4 bytes: a 4 × 2 frame allows 1 to 32.
  if (bytes <= 0 || static_cast<size_t>(bytes) > buffer.size()) {
    ReportHostFailure(error, "入力プラグインが " + std::to_string(bytes) + " バイト書きました");
    return 0;
  }
  bitmap.Resize(width, height);
  const bool bottomUp = format.biHeight > 0;
  for (int y = 0; y < height; ++y) {
    // A positive height means rows stored bottom-up: with height 3, bitmap row 0 comes from buffer
    // row 2.
    const int source = bottomUp ? height - 1 - y : y;
    std::memcpy(bitmap.Scanline(y), buffer.data() + static_cast<size_t>(source) * static_cast<size_t>(width) * 4,
                static_cast<size_t>(width) * 4);
  }
  return bytes;
}

}  // namespace p2
