/*
 * Stores alias text as a new time-stamped .object file in the alias folder, with its line ends
 * rewritten to CR LF.
 */
#include "explorer/AliasTextFile.h"

#include <chrono>
#include <thread>

#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeStamp.h"

namespace p2 {

std::string AliasTextFileBytes(std::string_view text) { return JoinLinesCrLf(SplitLines(text)); }

std::string SaveAliasTextFile(std::string_view text) {
  const std::string folder = GetAppFolder("Alias");
  std::string path = folder + NowTimeStamp() + ".object";
  // Two copies within one millisecond must not overwrite each other.
  std::error_code error;
  // Retries up to 1000 times, one millisecond apart, until the stamp names no existing file; an
  // error in the existence check ends the search.
  for (int tries = 0; fs::exists(PathFromUtf8(path), error) && tries < 1000; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    path = folder + NowTimeStamp() + ".object";
  }
  WriteFileAtomic(PathFromUtf8(path), AliasTextFileBytes(text));
  return path;
}

}  // namespace p2
