// Section files: the plain reader with the nested brace sections every tool
// keeps inside them, and the tools' files made of them: a dialogue project's
// scenes, a character's set-ups and a picture's elements.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "character/CharaPSDList.h"
#include "character/PSDImageElementList.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/SectionFileManager.h"
#include "fuzz/FuzzFiles.h"

namespace {

void ReadSections(const std::string& file) {
  p2::TSectionFileManager outer;
  outer.LoadFromFile(p2fuzz::fs::path(file));
  for (const auto& section : outer.Sections()) {
    p2::TSectionFileManager inner;
    inner.SetBrackets("{", "}");
    inner.LoadFromStrings(section->FStrings);
    (void)inner.GetSection("Root");
    p2::ForEachNumberedSection(inner, [](const std::vector<std::string>&) {});
  }
  std::vector<std::string> lines;
  outer.SaveToStrings(lines);
}

template <class T>
void ReadList(const std::string& file) {
  T list;
  list.Filename = file;
  list.LoadFromFile();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = p2fuzz::WriteFuzzFile("sections.ini", p2fuzz::Bytes(data, size)).string();
  p2fuzz::Quietly([&] { ReadSections(file); });
  p2fuzz::Quietly([&] { ReadList<p2::TSerifSceneList>(file); });
  p2fuzz::Quietly([&] { ReadList<p2::TCharaPSDList>(file); });
  p2fuzz::Quietly([&] { ReadList<p2::TPSDElementList>(file); });
  return 0;
}
