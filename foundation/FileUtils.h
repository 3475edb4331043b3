#pragma once
// Whole-file reading and safe writing. Files the user owns are written to a
// temporary file in the same folder and renamed over the old one, and the
// folder is synced after the rename, so a crash, a power loss or a full disk
// leaves the old file or the new one, never half a file or none.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace p2 {

namespace fs = std::filesystem;

inline const std::string kUtf8Bom = "\xEF\xBB\xBF";

// What failed, in Japanese, then the file, then a detail in brackets when
// there is one: "ファイルを書き込めません: /a/b.ini (Permission denied)".
std::string FileErrorText(std::string_view whatFailed, const fs::path& file, std::string_view detail = {});

// A file the system refused: the text of FileErrorText, and its file and
// reason on their own for a caller that says in its own words what failed.
class TFileError : public std::runtime_error {
 public:
  TFileError(std::string_view whatFailed, fs::path file, std::string reason);
  const fs::path& File() const { return FFile; }
  const std::string& Reason() const { return FReason; }

 private:
  fs::path FFile;
  std::string FReason;
};

// Throws TFileError; the reason is the system's for errno `error`.
[[noreturn]] void ThrowFileError(std::string_view whatFailed, const fs::path& file, int error);

// Throws std::runtime_error "ファイルを読み込めません: <file> (<reason>)" when
// the file cannot be opened or read.
std::string ReadFileBytes(const fs::path& file);
// The bytes of a file the tools keep, or nothing when there is no such file.
// A file that is there but cannot be read (no permission, a folder in its
// place, an I/O error) throws std::runtime_error
// "ファイルを読み込めません: <file> (<reason>)".
std::optional<std::string> ReadFileBytesIfAny(const fs::path& file);
// Throws std::runtime_error naming the file when it cannot be written. A new
// file gets the mode open(2) would give it; an existing one keeps its mode.
void WriteFileAtomic(const fs::path& file, std::string_view bytes);
// UTF-8 with the signature bytes, CR LF after every line.
void SaveLinesUtf8(const fs::path& file, const std::vector<std::string>& lines, bool withBom = true);

// The path of a UTF-8 file name string, and back.
inline fs::path PathFromUtf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }
inline std::string PathToUtf8(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

// True when `name` is one plain component: not empty, not "." or "..", no
// separator. Names read from files must pass this before they are joined to a
// folder for copying, overwriting or deleting.
bool IsPlainFileName(std::string_view name);

}  // namespace p2
