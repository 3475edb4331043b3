/*
 * Reads and writes the property lines of caption document objects, and builds a name index over a
 * section file's sections. The index lowercases the names, sorts them stably and looks a name up
 * by binary search. A lookup returns the lines of the first section of that name.
 */
#include "music/MusicLyricTelopSections.h"

#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"

namespace p2 {

void WriteLyricTelopProps(const TRTTIPersistent& object, TStrings& dest) {
  SerializeObjectToStringsKeepBlanks(object, dest);
}

void ReadLyricTelopProps(TRTTIPersistent& object, const TStrings& src) { DeserializeObjectFromStrings(object, src); }

void LoadLyricTelopSections(TSectionFileManager& sections, const char* left, const char* right, const TStrings& lines) {
  sections.SetBrackets(left, right);
  sections.LoadFromStrings(lines);
}

TLyricTelopSectionIndex::TLyricTelopSectionIndex(const TSectionFileManager& sections) {
  FSorted.reserve(sections.Sections().size());
  // ASCII lowercasing makes "Base" and "base" one key.
  for (const auto& section : sections.Sections()) FSorted.emplace_back(LowerAscii(section->FName), &section->FStrings);
  // Stable, so the first section of a name stays first among its equals.
  std::stable_sort(FSorted.begin(), FSorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

const TStrings* TLyricTelopSectionIndex::Find(const std::string& name) const {
  const std::string key = LowerAscii(name);
  const auto found = std::lower_bound(FSorted.begin(), FSorted.end(), key,
                                      [](const auto& entry, const std::string& k) { return entry.first < k; });
  // lower_bound lands on the first equal entry, which the stable sort keeps as the first in the
  // file.
  return found != FSorted.end() && found->first == key ? found->second : nullptr;
}

}  // namespace p2
