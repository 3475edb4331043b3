#pragma once
// Shared rules of the caption document file: property lines of one object,
// numbered sections ([0], <0>, (Lyric_0), Style_0, ...), and the bounds every
// value read from a document is held to before it is used.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RTTIPersistent.h"
#include "foundation/SectionFileManager.h"

namespace p2 {

// Times, offsets and coordinates beyond these are clipped when read.
inline constexpr double kLyricTelopMaxSec = 360000.0;
inline constexpr int kLyricTelopMaxCoord = 1 << 20;
inline constexpr int kLyricTelopMaxRow = 10000;
inline constexpr int kLyricTelopMaxScale = 1000000;

// The settings lines of an object. A value that ends in blanks gets a final
// "&", which readers drop, so the blanks survive the trimming of every level.
void WriteLyricTelopProps(const TRTTIPersistent& object, TStrings& dest);
void ReadLyricTelopProps(TRTTIPersistent& object, const TStrings& src);

// A section file with the given brackets read from `lines`.
void LoadLyricTelopSections(TSectionFileManager& sections, const char* left, const char* right, const TStrings& lines);

inline double ClampLyricTelopSec(double sec) {
  if (!std::isfinite(sec)) return 0.0;
  return std::clamp(sec, -kLyricTelopMaxSec, kLyricTelopMaxSec);
}
inline int ClampLyricTelopInt(int value, int limit) { return std::clamp(value, -limit, limit); }

}  // namespace p2

namespace p2 {

// First section of each name (ASCII case ignored), found in constant time.
class TLyricTelopSectionIndex {
 public:
  explicit TLyricTelopSectionIndex(const TSectionFileManager& sections);
  const TStrings* Find(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, const TStrings*>> FSorted;
};

// Appends one item per numbered section prefix + "0", prefix + "1", ... up to
// the first missing number, each read and held to its bounds.
template <class List>
void LoadNumberedLyricTelopItems(List& list, const TLyricTelopSectionIndex& index, const std::string& prefix) {
  const auto find = [&](const std::string& name) { return index.Find(name); };
  ForEachNumberedSection(find, prefix, [&](const TStrings& lines) {
    auto* item = list.AddNew();
    ReadLyricTelopProps(*item, lines);
    item->Sanitize();
  });
}

}  // namespace p2
