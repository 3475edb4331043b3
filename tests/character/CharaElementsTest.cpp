/*
 * Checks how a character's element list is chosen between its element file and its picture.
 * LoadCharaElements reads the file named by GetElementFileName when that file holds numbered
 * elements. Otherwise it copies the picture's elements into the list and writes them to that file.
 * Face entries applied through ElementToPSD switch layer visibility. The fixture builds one PSD
 * with the elements Eyes and Mouth, loads it into Image and redirects the documents folder to a
 * temporary one, so each test starts without an element file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "character/CharaList.h"
#include "character/ListViewFaceParts.h"
#include "character/PSDImageAviUtl2.h"
#include "character/PsdTestFiles.h"
#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

using namespace p2;
using namespace p2test;

namespace {

TPsdLayerSpec Leaf(const std::string& name, bool visible = true) { return LeafLayer(name, visible); }

// Elements Eyes (*open, *closed) and Mouth (*a, *i); *open and *a are shown.
std::vector<TPsdLayerSpec> FacePicture() {
  return {GroupOpen("Face"), GroupOpen("Eyes"),  Leaf("*open"), Leaf("*closed", false),
          GroupEnd(),        GroupOpen("Mouth"), Leaf("*a"),    Leaf("*i", false),
          GroupEnd(),        GroupEnd()};
}

// Full layer paths of the four leaves, in the form IndexOfAnmText looks up; ShownLayers reports
// the visible ones in this order.
const std::vector<std::string> kFaceLayers = {"Face/Eyes/*open", "Face/Eyes/*closed", "Face/Mouth/*a", "Face/Mouth/*i"};

class CharaElements : public ::testing::Test {
 protected:
  p2test::TempDir Docs;
  TPsdTempDir Pictures;
  TPSDImageAviUtl2 Image;
  TCharaItem Chara;

  // The documents folder is redirected before SetAppFolderRoot runs, so the Element folder that
  // the tests read and write lies inside Docs and is removed with it.
  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", Docs.path().c_str(), 1);
    SetAppFolderRoot("Pelmora2");
    TPsdBuilder builder;
    builder.Layers = TopDown(FacePicture());
    // The character's FileName is the saved PSD, so GetElementFileName gives face.Ini in the
    // Element folder.
    Chara.FileName = PathToUtf8(Pictures.Save(builder, "face.psd"));
    Image.LoadFromFile(PathFromUtf8(Chara.FileName));
    // SetUp, and with it the test, stops here unless the picture yields exactly the two elements
    // Eyes and Mouth.
    ASSERT_EQ(Image.Elements().Count(), 2);
  }
  static void Write(const std::string& file, const std::string& bytes) { WriteFileAtomic(PathFromUtf8(file), bytes); }
  static std::string Read(const std::string& file) { return ReadFileBytes(PathFromUtf8(file)); }
  // "element: part@number ..." of every element, in order.
  static std::string Describe(const TPSDElementList& list) {
    std::string text;
    for (const auto& element : list) {
      text += element->FName + ":";
      for (const auto& part : element->Parts())
        text += " " + part->FName + "@" + std::to_string(part->FElementPartIndex) + "=" + part->FLayerName;
      text += ";";
    }
    return text;
  }
  // Returns the visible paths among kFaceLayers; a path that cannot be found is reported as a
  // failure and counted as hidden.
  std::vector<std::string> ShownLayers() {
    std::vector<std::string> shown;
    for (const std::string& path : kFaceLayers) {
      const int index = Image.Layers().IndexOfAnmText(path);
      EXPECT_GE(index, 0) << path;
      if (index >= 0 && Image.Layers()[index]->FTree->FVisible) shown.push_back(path);
    }
    return shown;
  }
};

// Every case without usable elements ends the same way: the list holds copies of the picture's
// elements, and those copies are written to the element file in place of whatever it held.
TEST_F(CharaElements, FileWithoutElementsGetsThePicturesElements) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none: no file
  };
  // Numbering must start at [0]. A file whose first numbered section is [1] counts as holding no
  // elements, and so does a file with only the signature or only an unnumbered section.
  const Case cases[] = {
      {"missing file", std::nullopt},
      {"empty file", ""},
      {"signature only", "\xEF\xBB\xBF"},
      {"no numbered section", "\xEF\xBB\xBF[x]\r\n{root}\r\nName=Old\r\n"},
      {"numbering not from 0", "[1]\r\n{root}\r\nName=Old\r\n{0}\r\nName=*old\r\n"},
  };
  const std::string expected = Describe(Image.Elements());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Chara.GetElementFileName();
    std::error_code error;
    // Each case starts from its own file state; passing an error code keeps remove from throwing
    // when the file is already gone.
    fs::remove(PathFromUtf8(file), error);
    if (c.file) Write(file, *c.file);

    TPSDElementList elements;
    // A leftover item that loading must discard.
    elements.AddNew()->FName = "stale";
    Chara.LoadCharaElements(elements, Image);
    EXPECT_EQ(elements.FileName(), file);
    EXPECT_EQ(Describe(elements), expected);
    ASSERT_EQ(elements.Count(), 2);
    // The pointers differ, so the list holds new objects, and later edits to the list leave
    // Image's elements alone.
    EXPECT_NE(elements[0], Image.Elements()[0]) << "a copy, not the picture's items";

    // Reading the file back proves that the picture's elements were written to it.
    TPSDElementList saved;
    saved.SetFileName(file);
    saved.LoadFromFile();
    EXPECT_EQ(Describe(saved), expected);
  }
}

// An element file that has elements wins over the picture: its names, captions and part number 4
// are taken exactly as written.
TEST_F(CharaElements, ElementFileWithElementsIsLoadedAndKept) {
  const std::string file = Chara.GetElementFileName();
  const std::string text =
      "\xEF\xBB\xBF[0]\r\n{root}\r\nName=目\r\nCaption=目元\r\n{0}\r\nName=*開き\r\nLayerName=顔/目/*開き\r\n"
      "ElementPartIndex=4\r\n";
  Write(file, text);
  TPSDElementList elements;
  Chara.LoadCharaElements(elements, Image);
  EXPECT_EQ(Describe(elements), "目: *開き@4=顔/目/*開き;");
  EXPECT_EQ(elements[0]->FCaption, "目元");
  EXPECT_EQ(Read(file), text) << "the file is the reference: never rewritten from the picture";
}

// A file that is not UTF-8 makes loading throw. The list is left empty instead of holding the
// pre-added item, and the file itself is not touched.
TEST_F(CharaElements, UnreadableElementFileIsReportedAndKept) {
  const std::string file = Chara.GetElementFileName();
  const std::string cp932 = "[0]\r\n{root}\r\nName=\x96\xda\r\n";  // not UTF-8
  Write(file, cp932);
  TPSDElementList elements;
  elements.AddNew();
  EXPECT_THROW(Chara.LoadCharaElements(elements, Image), std::runtime_error);
  EXPECT_EQ(elements.Count(), 0);
  EXPECT_EQ(Read(file), cp932);
}

// A FileName with no base name, whether empty or ending in a slash or backslash, has no element
// file. The list gets the picture's elements and keeps an empty file name, and nothing is written
// to the Element folder.
TEST_F(CharaElements, NamelessCharacterWritesNoFile) {
  for (const char* name : {"", "/pics/", "C:\\pics\\"}) {
    SCOPED_TRACE(name);
    TCharaItem nameless;
    nameless.FileName = name;
    TPSDElementList elements;
    nameless.LoadCharaElements(elements, Image);
    EXPECT_EQ(Describe(elements), Describe(Image.Elements()));
    EXPECT_EQ(elements.FileName(), "");
    EXPECT_TRUE(fs::is_empty(PathFromUtf8(GetAppFolder("Element"))));
  }
}

// Entries are applied one after another, each showing the named part of the named element. A later
// entry for the same element overrides an earlier one. Entries whose element or part is unknown,
// or differs only in case, are skipped without stopping the rest.
TEST_F(CharaElements, FacePartsAreAppliedInOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"no entries", {}, {"Face/Eyes/*open", "Face/Mouth/*a"}},
      {"one part per element", {{"Eyes", "*closed"}, {"Mouth", "*i"}}, {"Face/Eyes/*closed", "Face/Mouth/*i"}},
      {"the later entry wins",
       {{"Eyes", "*closed"}, {"Eyes", "*open"}, {"Mouth", "*i"}, {"Mouth", "*a"}},
       {"Face/Eyes/*open", "Face/Mouth/*a"}},
      {"unknown names change nothing",
       {{"Nose", "*closed"}, {"Eyes", "*wink"}, {"", ""}, {"eyes", "*closed"}},
       {"Face/Eyes/*open", "Face/Mouth/*a"}},
      {"known after unknown", {{"Eyes", "*wink"}, {"Mouth", "*i"}}, {"Face/Eyes/*open", "Face/Mouth/*i"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture is reloaded for each case so that visibility starts from the file's own state,
    // with *open and *a shown.
    Image.LoadFromFile(PathFromUtf8(Chara.FileName));
    TListViewFaceParts faces;
    for (const auto& [element, part] : c.entries) {
      TListViewFacePart* entry = faces.AddNew();
      entry->Element = element;
      entry->Part = part;
    }
    faces.ElementToPSD(Image);
    EXPECT_EQ(ShownLayers(), c.shown);
  }
}

}  // namespace
