/*
 * Turns dropped files into timeline objects: each file is checked by extension, read whole and
 * passed to the timeline's alias creation at one layer and frame. The counts and per-file reasons
 * are gathered in a TTimelineDrop, which DescribeTimelineDrop turns into log text.
 */
#include "host/TimelineDrop.h"

#include <exception>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "host/Timeline.h"

namespace p2 {

namespace {

// The extension is compared in lower-case ASCII, so "A.EXO" passes; a name with no extension gives
// an empty suffix and is refused.
bool IsAliasFile(const std::string& file) {
  const std::string suffix = LowerAscii(PathToUtf8(PathFromUtf8(file).extension()));
  return suffix == ".object" || suffix == ".exo";
}

// Why the file made no object; empty when it made its objects.
std::string DropOne(TTimeline& timeline, const std::string& file, int32_t layer, int32_t frame) {
  if (!IsAliasFile(file)) return "エイリアスファイルではありません";
  std::string error;
  try {
    if (timeline.CreateFromAlias(ReadFileBytes(PathFromUtf8(file)), layer, frame, 0, &error)) return {};
  } catch (const std::exception& e) {
    error = e.what();
  }
  // A failure with no reason, or an exception with an empty what(), still yields a fixed reason,
  // so the caller's empty-means-made test holds.
  return error.empty() ? std::string("オブジェクトを作れません") : error;
}

}  // namespace

TTimelineDrop DropAliasFiles(TTimeline& timeline, const std::vector<std::string>& files, int32_t layer, int32_t frame) {
  TTimelineDrop drop;
  for (const std::string& file : files) {
    const size_t before = timeline.Count();
    const std::string error = DropOne(timeline, file, layer, frame);
    // Counts by the timeline's size before and after, so objects a refused file did create are
    // still counted.
    drop.Objects += static_cast<int>(timeline.Count() - before);
    if (!error.empty()) drop.Errors.push_back(file + ": " + error);
  }
  return drop;
}

std::string DescribeTimelineDrop(const TTimelineDrop& drop) {
  if (drop.Errors.empty()) return "オブジェクトを " + std::to_string(drop.Objects) + " 個作りました";
  std::string text;
  for (const std::string& error : drop.Errors) text += (text.empty() ? "" : "\n") + error;
  return text;
}

}  // namespace p2
