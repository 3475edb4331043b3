// Alias text from files: the music tool's alias model (objects, frame values
// and sections) read, written and read again, and the stand-in editor's
// timeline creating objects from a dropped alias file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "host/AliasText.h"
#include "host/Timeline.h"
#include "host/TimelineDrop.h"
#include "music/AliasList.h"

namespace {

void ReadAliasModel(const std::string& file) {
  p2::TALiasList aliases;
  aliases.LoadFromAlias(file);
  p2::TALiasList copy;
  copy.DeserializeFromText(aliases.SerializeToText());
  copy.LoadFromText(aliases.SaveToText());
}

void DropOnTimeline(const std::string& file) {
  p2::TTimeline timeline;
  // The second drop lands on the first one's frames.
  p2::DescribeTimelineDrop(p2::DropAliasFiles(timeline, {file, file}, 2, 10));
  (void)p2::ParseAliasText(timeline.AliasText());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = p2fuzz::WriteFuzzFile("alias.object", p2fuzz::Bytes(data, size)).string();
  try {
    ReadAliasModel(file);
  } catch (const std::exception&) {
    // A file that cannot be read.
  }
  DropOnTimeline(file);
  return 0;
}
