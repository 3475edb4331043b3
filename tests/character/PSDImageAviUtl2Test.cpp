/*
 * Tests how TPSDImageAviUtl2 turns a PSD's layer tree into switchable elements. Leaves whose names
 * start with * exclude their siblings, and the prefix is added virtually when the picture has no
 * such leaf. A group with starred entries, or one named with !, becomes an element whose parts can
 * be shown by name or by number. Variants named with :flipx-style suffixes are switched by the
 * mirror mode. The Chara fixture saves a PSD built from a top-down layer list and loads it, and
 * Node, Shown and Parts look results up by full path text.
 */
#include "character/PSDImageAviUtl2.h"

#include <gtest/gtest.h>

#include "character/PsdTestFiles.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

using namespace p2;
using namespace p2test;

namespace {

TPsdLayerSpec Leaf(const std::string& name, bool visible = true) { return LeafLayer(name, visible); }

TPsdLayerSpec Group(const std::string& name, bool visible = true) { return GroupOpen(name, visible); }

class Chara : public ::testing::Test {
 protected:
  void Load(const std::vector<TPsdLayerSpec>& panel) {
    TPsdBuilder builder;
    builder.Layers = TopDown(panel);
    image.LoadFromFile(dir.Save(builder));
  }
  // Returns null when no layer has that path, so callers can test for absence.
  TPsdFileTree* Node(const std::string& anmText) {
    const int index = image.Layers().IndexOfAnmText(anmText);
    return index < 0 ? nullptr : image.Layers()[index]->FTree;
  }
  // A missing path counts as a test failure and reads as hidden.
  bool Shown(const std::string& anmText) {
    TPsdFileTree* node = Node(anmText);
    EXPECT_NE(node, nullptr) << anmText;
    return node && node->FVisible;
  }
  // Lists each part as name@ElementPartIndex, in the element's order.
  std::vector<std::string> Parts(int element) {
    std::vector<std::string> parts;
    for (const auto& part : image.Elements()[element]->Parts())
      parts.push_back(part->FName + "@" + std::to_string(part->FElementPartIndex));
    return parts;
  }
  TPsdTempDir dir;
  TPSDImageAviUtl2 image;
};

// Paths: !Face/*Eyes/open, Face/Eyes/*open, Face/Eyes/*closed, *single, G/plain.
std::vector<TPsdLayerSpec> ElementPicture() {
  return {
      Group("!Face"), Group("*Eyes"),         Leaf("open"), GroupEnd(), GroupEnd(),      Group("Face"), Group("Eyes"),
      Leaf("*open"),  Leaf("*closed", false), GroupEnd(),   GroupEnd(), Leaf("*single"), Group("G"),    Leaf("plain"),
      GroupEnd()};
}

}  // namespace

// With no * leaf in the picture, each leaf in a group of several leaves gets a * prefix in its
// path and name, so showing one hides the others. A lone leaf beside the group, and the group
// itself, keep their names.
TEST_F(Chara, VirtualStarsMakeSiblingLeavesExclusive) {
  Load({Group("Mouth"), Leaf("a"), Leaf("i", false), Leaf("u", false), GroupEnd(), Leaf("body")});
  ASSERT_NE(Node("Mouth/*i"), nullptr);
  EXPECT_EQ(Node("Mouth/*i")->Name(), "*i");
  EXPECT_NE(Node("Mouth/*a"), nullptr);
  EXPECT_NE(Node("Mouth/*u"), nullptr);
  EXPECT_NE(Node("body"), nullptr) << "a single leaf beside a group stays as it is";
  EXPECT_EQ(Node("Mouth")->Name(), "Mouth") << "groups are not renamed";
  Node("Mouth/*i")->SetVisible(true);
  EXPECT_TRUE(Shown("Mouth/*i"));
  EXPECT_FALSE(Shown("Mouth/*a"));
  EXPECT_FALSE(Shown("Mouth/*u"));
}

// One * leaf anywhere turns the virtual prefix off everywhere, so Mouth's leaves keep their own
// names.
TEST_F(Chara, OneStarLayerAnywhereMeansNoVirtualStars) {
  Load({Group("Mouth"), Leaf("a"), Leaf("i"), GroupEnd(), Group("Other"), Leaf("*x"), GroupEnd()});
  EXPECT_TRUE(image.HasStarLayer());
  EXPECT_NE(Node("Mouth/a"), nullptr);
  EXPECT_NE(Node("Mouth/i"), nullptr);
}

TEST_F(Chara, ElementsAndPartsFromLayerPaths) {
  Load(ElementPicture());
  TPSDElementList& elements = image.Elements();
  ASSERT_EQ(elements.FStrings.size(), 11u);
  EXPECT_EQ(elements.FStrings[0].first, "") << "the root comes first";
  EXPECT_EQ(elements.FStrings[10].first, "!Face/*Eyes/open");
  ASSERT_EQ(elements.Count(), 2);
  EXPECT_EQ(elements[0]->FName, "!Face");
  EXPECT_EQ(Parts(0), (std::vector<std::string>{"*Eyes@10", "*Eyes@9"})) << "a group and a layer in it";
  EXPECT_EQ(elements[1]->FName, "Eyes");
  EXPECT_EQ(Parts(1), (std::vector<std::string>{"*open@7", "*closed@6"}));
  EXPECT_EQ(elements[1]->Parts()[0]->FLayerName, "Face/Eyes/*open");
  EXPECT_EQ(elements[1]->Parts()[0]->FLayerIndex, image.Layers().IndexOfAnmText("Face/Eyes/*open"));
  EXPECT_EQ(elements[1]->Parts()[0]->GetCaption(), "*open");
  // Part names are found without regard to case.
  EXPECT_EQ(elements[1]->Parts().IndexOfName("*CLOSED"), 1);
  EXPECT_TRUE(elements.IsEnableData());
  EXPECT_TRUE(elements.IsElementPartEnable());

  std::string element, part;
  EXPECT_TRUE(elements.IndexToElementPartName(6, element, part));
  EXPECT_EQ(element + "|" + part, "Eyes|*closed");
  // The root's number matches no part, so the call returns false and clears both names.
  EXPECT_FALSE(elements.IndexToElementPartName(0, element, part));
  EXPECT_EQ(element + part, "");
}

// SetElementPartIndex takes a part number. SetElementIndexPartIndex takes an element position
// counted from 0 and a part position counted from 1, so (1,1) is Eyes' first part, *open.
// Out-of-range pairs, the root's number and unknown part names leave every layer as it was, as
// GetLayerVisibleString confirms.
TEST_F(Chara, SwitchingPartsByNameAndNumber) {
  Load(ElementPicture());
  image.SetElementPartIndex(6);
  EXPECT_TRUE(Shown("Face/Eyes/*closed"));
  EXPECT_FALSE(Shown("Face/Eyes/*open"));
  image.SetElementIndexPartIndex(1, 1);
  EXPECT_TRUE(Shown("Face/Eyes/*open"));
  EXPECT_FALSE(Shown("Face/Eyes/*closed"));
  const std::string before = image.GetLayerVisibleString();
  for (auto [e, p] : {std::pair{1, 0}, std::pair{1, 3}, std::pair{2, 1}, std::pair{-1, 1}}) {
    image.SetElementIndexPartIndex(e, p);
    EXPECT_EQ(image.GetLayerVisibleString(), before) << e << "," << p;
  }
  image.SetElementPartIndex(0);
  image.SetElementPart("Eyes", "nothing");
  EXPECT_EQ(image.GetLayerVisibleString(), before);
}

// When two groups share a path, SetElementPart acts on the visible one and leaves the hidden
// group's parts alone. Under !M, where a group and a leaf are both named *x, the group is the one
// shown.
TEST_F(Chara, VisibleElementNodeIsPreferredAndGroupsComeFirst) {
  Load({Group("Mouth", false), Leaf("*a"), Leaf("*b", false), GroupEnd(), Group("Mouth"), Leaf("*a"), Leaf("*b", false),
        GroupEnd(), Group("!M"), Group("*x", false), Leaf("*x", false), GroupEnd(), GroupEnd()});
  // Both groups are named Mouth: their paths are the same, so look at the nodes.
  TPsdFileTree* root = image.Trees()[0];
  TPsdFileTree* hidden = root->FTrees[0];
  TPsdFileTree* shown = root->FTrees[1];
  image.SetElementPart("Mouth", "*b");
  EXPECT_TRUE(shown->FTrees[1]->FVisible);
  EXPECT_FALSE(shown->FTrees[0]->FVisible);
  EXPECT_FALSE(hidden->FTrees[1]->FVisible);

  image.SetElementPart("!M", "*x");
  EXPECT_TRUE(Shown("!M/*x"));
  EXPECT_FALSE(Shown("!M/*x/*x"));
}

TEST_F(Chara, FlipGroupsShowTheVariantOfTheMirrorMode) {
  Load({Group("Face"), Leaf("eye"), Leaf("eye:flipx", false), GroupEnd(), Group("Hand"), Leaf("h"),
        Leaf("h:FlipX", false), GroupEnd()});
  const auto& items = image.Flip().Items();
  ASSERT_EQ(items.size(), 1u) << "h:FlipX is not a variant";
  const TPSDImageFlipLayerItem& item = *items[0];
  EXPECT_EQ(item.FBaseName, "Face/*eye");
  // Slot 0 holds the base, 1 the :flipx variant and 2 the :flipy one. With no variants for slots 2
  // and 3, they are filled from slots 0 and 1, and slot 4 is past the end.
  EXPECT_EQ(item.GetTree(0), Node("Face/*eye"));
  EXPECT_EQ(item.GetTree(1), Node("Face/*eye:flipx"));
  EXPECT_EQ(item.GetTree(2), Node("Face/*eye"));
  EXPECT_EQ(item.GetTree(3), Node("Face/*eye:flipx"));
  EXPECT_EQ(item.GetTree(4), nullptr);

  // ApplyFlip records the mode, shows that slot's layer and hides the base.
  image.ApplyFlip(1);
  EXPECT_EQ(image.FlipMode(), 1);
  EXPECT_FALSE(Shown("Face/*eye"));
  EXPECT_TRUE(Shown("Face/*eye:flipx"));
  image.ApplyFlip(0);
  EXPECT_TRUE(Shown("Face/*eye"));
  EXPECT_FALSE(Shown("Face/*eye:flipx"));

  // Not in use: nothing changes.
  Node("Face/*eye")->FVisible = false;
  image.ApplyFlip(1);
  EXPECT_FALSE(Shown("Face/*eye"));
  EXPECT_FALSE(Shown("Face/*eye:flipx"));
  // A hidden group puts its variants out of use too.
  Node("Face/*eye")->FVisible = true;
  Node("Face")->FVisible = false;
  image.ApplyFlip(1);
  EXPECT_TRUE(Shown("Face/*eye"));
  // The mode is kept even for a number with no slot; with Face hidden, nothing is switched.
  image.ApplyFlip(7);
  EXPECT_EQ(image.FlipMode(), 7);
  EXPECT_TRUE(Shown("Face/*eye"));
}

// Empty slots 1 and 2 take slot 0, and an empty slot 3 takes slot 1, or slot 2 when slot 1 is
// still empty, so {null, null, b, null} becomes {null, null, b, b}.
TEST(FlipLayerItem, NormaliseFillsEmptySlots) {
  TPsdFileTree a, b, c;
  struct Case {
    std::array<TPsdFileTree*, 4> slots, expected;
  };
  const Case cases[] = {
      {{&a, nullptr, &b, nullptr}, {&a, &a, &b, &a}},
      {{&a, nullptr, nullptr, &c}, {&a, &a, &a, &c}},
      {{nullptr, nullptr, &b, nullptr}, {nullptr, nullptr, &b, &b}},
      {{nullptr, &b, &c, nullptr}, {nullptr, &b, &c, &b}},
  };
  for (const Case& k : cases) {
    TPSDImageFlipLayerItem item;
    for (int i = 0; i < 4; ++i) item.SetTree(i, k.slots[static_cast<size_t>(i)]);
    item.Normalize();
    EXPECT_EQ(item.FTrees, k.expected);
  }
}

// The saved file starts with a 3-byte signature, skipped by substr(3), followed by [0] and {root}
// with the element name. Each part then has a {n} section with Name, Caption, LayerName,
// LayerIndex and ElementPartIndex.
TEST_F(Chara, ElementFileRoundTrip) {
  Load(ElementPicture());
  TPSDElementList& elements = image.Elements();
  elements[1]->FCaption = "目";
  elements[1]->Parts()[1]->FCaption = "閉じ";
  const auto file = dir.Path() / "Element" / "chara.Ini";
  std::filesystem::create_directories(file.parent_path());
  elements.SetFileName(PathToUtf8(file));
  elements.SaveToFile();

  const std::vector<std::string> lines = SplitLines(ReadFileBytes(file).substr(3));
  const std::vector<std::string> head(lines.begin(), lines.begin() + 9);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "[0]", "{root}", "Name=!Face", "{0}", "Name=*Eyes", "Caption=*Eyes", "LayerName=!Face/*Eyes/open",
                      "LayerIndex=" + std::to_string(image.Layers().IndexOfAnmText("!Face/*Eyes/open")),
                      "ElementPartIndex=10"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Caption=目"), lines.end());

  TPSDElementList loaded;
  loaded.SetFileName(PathToUtf8(file));
  loaded.AddNew();
  // Loading replaces the pre-added item, and loading a missing file empties the list.
  loaded.LoadFromFile();
  ASSERT_EQ(loaded.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(loaded[i]->FName, elements[i]->FName);
    EXPECT_EQ(loaded[i]->FCaption, elements[i]->FCaption);
    EXPECT_EQ(loaded[i]->GetPartsStr(), elements[i]->GetPartsStr());
  }
  EXPECT_EQ(loaded[1]->Parts()[1]->FCaption, "閉じ");
  EXPECT_EQ(loaded[0]->Parts()[1]->FCaption, "*Eyes") << "an empty caption is written as the name";

  loaded.SetFileName(PathToUtf8(dir.Path() / "missing.Ini"));
  loaded.LoadFromFile();
  EXPECT_EQ(loaded.Count(), 0);
}

// Assign copies the parts with their layer path and number, not only the element's own fields.
TEST_F(Chara, ItemPartsTravelAsText) {
  Load(ElementPicture());
  TPSDElementItem copy;
  copy.Assign(*image.Elements()[1]);
  ASSERT_EQ(copy.Parts().Count(), 2);
  EXPECT_EQ(copy.Parts()[1]->FLayerName, "Face/Eyes/*closed");
  EXPECT_EQ(copy.Parts()[1]->FElementPartIndex, 6);
}

// Collapsing the groups in the saved file, which gives the Eyes group layer type 2, must produce
// the same elements, part numbers and switching result as the open layout.
TEST_F(Chara, ClosedGroupsGiveTheSameElementsAndSwitching) {
  Load(ElementPicture());
  const std::vector<std::string> openParts0 = Parts(0), openParts1 = Parts(1);
  image.SetElementPartIndex(6);
  const std::string openString = image.GetLayerVisibleString();

  Load(Collapsed(ElementPicture()));
  const int eyes = image.Layers().IndexOfAnmText("Face/Eyes");
  ASSERT_GE(eyes, 0);
  ASSERT_EQ(image.Layers()[eyes]->FLayerType, 2);
  ASSERT_EQ(image.Elements().Count(), 2);
  EXPECT_EQ(image.Elements()[1]->FName, "Eyes");
  EXPECT_EQ(Parts(0), openParts0);
  EXPECT_EQ(Parts(1), openParts1);
  image.SetElementPartIndex(6);
  EXPECT_TRUE(Shown("Face/Eyes/*closed"));
  EXPECT_FALSE(Shown("Face/Eyes/*open"));
  EXPECT_EQ(image.GetLayerVisibleString(), openString);
}

// Variant names match their base without regard to case, and each suffix goes to its own slot, so
// ApplyFlip(2) shows the :flipy layer.
TEST_F(Chara, FlipVariantsMatchTheirBaseWithoutCase) {
  Load({Group("Face"), Leaf("Eye"), Leaf("eye:flipx", false), Leaf("EYE:flipy", false), GroupEnd()});
  const auto& items = image.Flip().Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->GetTree(0), Node("Face/*Eye"));
  EXPECT_EQ(items[0]->GetTree(1), Node("Face/*eye:flipx"));
  EXPECT_EQ(items[0]->GetTree(2), Node("Face/*EYE:flipy"));
  image.ApplyFlip(2);
  EXPECT_TRUE(Shown("Face/*EYE:flipy"));
  EXPECT_FALSE(Shown("Face/*Eye"));
}
