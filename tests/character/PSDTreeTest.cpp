/*
 * Tests how TPSDImage turns a PSD file's layer records into a tree of TPsdFileTree nodes, a flat
 * list, slash-separated layer paths and a visibility string. Each test builds a file from layer
 * specs written top-down, loads it through the fixture, and checks the result through Trees(),
 * TreeLists() and Layers(). In the expected flat lists, each group's children come before the
 * group, and the root "!v1" comes last. Writes to SetVisible go through the "!" and "*" rules,
 * while direct writes to FVisible bypass them and only set up a state.
 */
#include <gtest/gtest.h>

#include "character/PSDImage.h"
#include "character/PsdTestFiles.h"

using namespace p2;
using namespace p2test;

namespace {

TPsdLayerSpec Leaf(const std::string& name, bool visible = true) {
  TPsdLayerSpec layer = SolidLayer(name, 0, 0, 2, 2, 0xFF102030);
  if (!visible) layer.Flags = 2;
  return layer;
}

std::vector<std::string> Names(const TPsdFileTrees& trees) {
  std::vector<std::string> names;
  for (const auto& node : trees) names.push_back(node->Name());
  return names;
}

std::vector<std::string> FlatNames(TPsdFileTreeExs& list) {
  std::vector<std::string> names;
  for (TPsdFileTree* node : list) names.push_back(node->Name());
  return names;
}

TPsdFileTree* Node(TPSDImage& image, const std::string& anmText) {
  const int index = image.Layers().IndexOfAnmText(anmText);
  return index < 0 ? nullptr : image.Layers()[index]->FTree;
}

class PsdTree : public ::testing::Test {
 protected:
  void Load(const std::vector<TPsdLayerSpec>& panel) {
    TPsdBuilder builder;
    builder.Layers = TopDown(panel);
    image.LoadFromFile(dir.Save(builder));
  }
  TPsdTempDir dir;
  TPSDImage image;
};

}  // namespace

TEST_F(PsdTree, GroupExampleGivesTreeFlatListAndPaths) {
  Load({Leaf("A"), GroupOpen("G"), Leaf("g1"), Leaf("g2"), GroupEnd(), Leaf("B")});
  ASSERT_EQ(image.Trees().Count(), 1);
  TPsdFileTree* root = image.Trees()[0];
  // The root sits at level -1, and children of the top-level group G are at level 1.
  EXPECT_EQ(root->FLevel, -1);
  EXPECT_EQ(root->Name(), "!v1");
  EXPECT_EQ(Names(root->FTrees), (std::vector<std::string>{"A", "G", "B"}));
  TPsdFileTree* group = root->FTrees[1];
  EXPECT_EQ(Names(group->FTrees), (std::vector<std::string>{"g1", "g2"}));
  EXPECT_EQ(group->FTrees[0]->FLevel, 1);
  ASSERT_EQ(group->FTrees[0]->FOwners.size(), 1u);
  EXPECT_EQ(group->FTrees[0]->FOwners[0], group);
  // The flat list is the panel reversed: B, then G's children bottom-up, then G, A, and finally
  // the root.
  EXPECT_EQ(FlatNames(image.TreeLists()), (std::vector<std::string>{"B", "g2", "g1", "G", "A", "!v1"}));

  TPsdFileLayer* g1 = group->FTrees[0]->FLayer;
  // FAnmText is the full path and FAnmGroup2 is the owners' path with a trailing slash. FAnmGroup
  // is the nearest owner's name, but a top-level leaf gets its own name ("A") and a top-level
  // group gets an empty string.
  EXPECT_EQ(g1->FAnmText, "G/g1");
  EXPECT_EQ(g1->FAnmGroup2, "G/");
  EXPECT_EQ(g1->FAnmGroup, "G");
  EXPECT_EQ(group->FLayer->FAnmText, "G");
  EXPECT_EQ(group->FLayer->FAnmGroup, "");
  EXPECT_EQ(root->FTrees[0]->FLayer->FAnmGroup, "A");
}

TEST_F(PsdTree, NestedPathsSkipEmptyGroupNames) {
  // The unnamed middle group adds no path segment, yet it still counts as an owner and as a level:
  // three owners, level 3.
  Load({GroupOpen("Body"), GroupOpen(""), GroupOpen("Arm"), Leaf("Hand"), GroupEnd(), GroupEnd(), GroupEnd()});
  TPsdFileTree* hand = Node(image, "Body/Arm/Hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->FLayer->FAnmGroup2, "Body/Arm/");
  EXPECT_EQ(hand->FLayer->FAnmGroup, "Arm");
  EXPECT_EQ(hand->FOwners.size(), 3u);
  EXPECT_EQ(hand->FLevel, 3);
}

TEST_F(PsdTree, GroupWithoutEndBecomesLeafAndExtraEndStopsTree) {
  // G has no end record: g1 becomes its sibling.
  Load({Leaf("A"), GroupOpen("G"), Leaf("g1"), Leaf("B")});
  EXPECT_EQ(Names(image.Trees()[0]->FTrees), (std::vector<std::string>{"A", "G", "g1", "B"}));
  EXPECT_FALSE(image.Trees()[0]->FTrees[1]->IsChildren());

  // An end record at the top level: the records below it get no node.
  Load({Leaf("A"), GroupEnd(), Leaf("B")});
  EXPECT_EQ(Names(image.Trees()[0]->FTrees), (std::vector<std::string>{"A"}));
  EXPECT_EQ(image.TreeLists().Count(), 2);
  EXPECT_EQ(image.Layers()[0]->FTree, nullptr);
}

TEST_F(PsdTree, VisibilityStringOfSevenVisibleNodes) {
  Load({Leaf("A"), GroupOpen("G"), Leaf("g1"), Leaf("g2"), Leaf("g3"), GroupEnd(), Leaf("B")});
  ASSERT_EQ(image.TreeLists().Count(), 7);
  // The first character holds the flip mode and the next three hold the node count (7 here). Each
  // following character then carries six nodes' states, so seven nodes need two data characters.
  EXPECT_EQ(image.GetLayerVisibleString(), "AHAA_g");

  Node(image, "G/g2")->FVisible = false;  // flat position 2: B, g3, g2, ...
  // Re-reading the image's own string, whose first character is flip mode 0, resets the flip mode
  // that was just set to 2.
  image.SetFlipMode(2);
  image.SetLayerVisibleString(image.GetLayerVisibleString());
  EXPECT_EQ(image.FlipMode(), 0) << "reading takes the flat list's mode";
  // Only the first data character changes, because g2 is at flat position 2, which lies within
  // nodes 0 to 5.
  EXPECT_EQ(image.GetLayerVisibleString(), "AHAA3g");

  // A string sets nodes directly and round-trips.
  TPSDImage copy;
  // The copy starts from the records' own flags, so the hidden g2 can only come from the string.
  copy.LoadFromFile(image.FileName());
  copy.SetFlipMode(3);
  copy.SetLayerVisibleString("AHAA3g");
  EXPECT_FALSE(Node(copy, "G/g2")->FVisible);
  EXPECT_TRUE(Node(copy, "G/g3")->FVisible);
  EXPECT_EQ(copy.GetLayerVisibleString(), "AHAA3g");
  EXPECT_EQ(copy.FlipMode(), 0) << "the string's flip mode replaced the image's";
}

TEST_F(PsdTree, MalformedVisibilityStringsChangeNothingButTheFlipMode) {
  Load({Leaf("A"), Leaf("B", false)});
  const std::string before = image.GetLayerVisibleString();
  ASSERT_EQ(before, "ADAAY") << "B hidden, A and the root visible";
  struct Case {
    std::string text;
    int flip;  // expected flat-list flip mode afterwards
  };
  const Case cases[] = {
      {"", 0},       // empty: VisibleInit
      {"BAAA", 0},   // too short
      {"BAAAA", 1},  // count 0: flip mode only
      {"CHAA_", 2},  // count 7 > 2 x 3 nodes
      {"B*AA_", 0},  // a character outside the alphabet
      {"BDAA=", 0},
  };
  for (const Case& c : cases) {
    // The flip mode is reset before each case, so an expectation never depends on what the
    // previous case left behind.
    image.TreeLists().FFlipMode = 0;
    image.SetLayerVisibleString(c.text);
    EXPECT_EQ(image.TreeLists().FFlipMode, c.flip) << c.text;
    // The comparison skips the first character, which holds the flip mode that some of the cases
    // change.
    EXPECT_EQ(image.TreeLists().GetVisibleString().substr(1), before.substr(1)) << c.text;
  }
}

TEST_F(PsdTree, ShortVisibilityStringNeverReadsPastItsEnd) {
  std::vector<TPsdLayerSpec> panel;
  for (int i = 0; i < 20; ++i) panel.push_back(Leaf("L" + std::to_string(i)));
  Load(panel);
  // 20 leaves plus the root gives 21 nodes.
  ASSERT_EQ(image.TreeLists().Count(), 21);
  // Count 21 but only one data character: nodes 0..5 are set, the rest keep their state.
  image.SetLayerVisibleString("AVAAA");
  // All 21 nodes load visible; the single data character hides nodes 0 to 5 and leaves the rest as
  // they were.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(image.TreeLists()[i]->FVisible, i >= 6) << i;
}

TEST_F(PsdTree, AlwaysShownAndExclusiveRules) {
  Load({Leaf("!base"), Leaf("*top1"), Leaf("*top2", false), GroupOpen("Face"), GroupOpen("Mouth"), Leaf("*a"),
        Leaf("*i", false), Leaf("plain", false), GroupEnd(), GroupEnd()});
  TPsdFileTree* base = Node(image, "!base");
  base->SetVisible(false);
  EXPECT_TRUE(base->FVisible) << "a \"!\" layer cannot be hidden";

  // Top-level "*" layers are not exclusive.
  Node(image, "*top2")->SetVisible(true);
  EXPECT_TRUE(Node(image, "*top1")->FVisible);
  EXPECT_TRUE(Node(image, "*top2")->FVisible);

  // Inside a group, showing one "*" hides its "*" siblings and shows the group.
  TPsdFileTree* mouth = Node(image, "Face/Mouth");
  TPsdFileTree* face = Node(image, "Face");
  // These direct writes hide both groups without triggering any rule, so the SetVisible call below
  // is what shows Mouth.
  mouth->FVisible = false;
  face->FVisible = false;
  Node(image, "Face/Mouth/*i")->SetVisible(true);
  EXPECT_TRUE(Node(image, "Face/Mouth/*i")->FVisible);
  EXPECT_FALSE(Node(image, "Face/Mouth/*a")->FVisible);
  EXPECT_TRUE(mouth->FVisible);
  EXPECT_FALSE(face->FVisible) << "Mouth has one owner, so the rule stops there";

  // Hiding a "*" layer hides its "*" siblings and leaves it shown.
  Node(image, "Face/Mouth/*a")->FVisible = true;
  Node(image, "Face/Mouth/*i")->SetVisible(false);
  EXPECT_TRUE(Node(image, "Face/Mouth/*i")->FVisible);
  EXPECT_FALSE(Node(image, "Face/Mouth/*a")->FVisible);

  // A plain layer two groups deep switches its group on.
  mouth->FVisible = false;
  Node(image, "Face/Mouth/plain")->SetVisible(true);
  EXPECT_TRUE(mouth->FVisible);
  EXPECT_TRUE(Node(image, "Face/Mouth/*i")->FVisible) << "plain layers do not hide \"*\" siblings";

  // VisibleInit restores the records' own flags.
  image.VisibleInit();
  EXPECT_FALSE(Node(image, "Face/Mouth/*i")->FVisible);
  EXPECT_TRUE(Node(image, "Face/Mouth/*a")->FVisible);
}

TEST_F(PsdTree, DeepNestingIsRefusedNotOverflowed) {
  std::vector<TPsdLayerSpec> panel;
  // 2000 nested groups around one leaf.
  for (int i = 0; i < 2000; ++i) panel.push_back(GroupOpen("g"));
  panel.push_back(Leaf("deep"));
  for (int i = 0; i < 2000; ++i) panel.push_back(GroupEnd());
  TPsdBuilder builder;
  builder.Layers = TopDown(panel);
  EXPECT_THROW(image.LoadFromFile(dir.Save(builder)), EPSDError);
  // The load is refused after the records are read: all 4001 records (2000 opens, one leaf, 2000
  // ends) remain in Layers(), but no tree is built.
  EXPECT_EQ(image.Trees().Count(), 0);
  EXPECT_EQ(image.Layers().Count(), 4001);
}

TEST_F(PsdTree, UnclosedGroupsBeyondTheDepthLimitAreRefused) {
  // Without end records the groups become leaves, but their paths would nest.
  TPsdBuilder builder;
  builder.Layers = TopDown(std::vector<TPsdLayerSpec>(20000, GroupOpen("g")));
  EXPECT_THROW(image.LoadFromFile(dir.Save(builder)), EPSDError);
  // 200 unclosed openings stay within the limit and load as 200 top-level leaves.
  builder.Layers = TopDown(std::vector<TPsdLayerSpec>(200, GroupOpen("g")));
  image.LoadFromFile(dir.Save(builder));
  EXPECT_EQ(image.Trees()[0]->FTrees.Count(), 200);
}

TEST_F(PsdTree, CountsUpToTwiceTheNodesAreAccepted) {
  Load({Leaf("A"), Leaf("B", false)});
  ASSERT_EQ(image.TreeLists().Count(), 3);
  // Counts 4 and 6 name more nodes than the picture has: the three there are set.
  for (const std::string text : {"AEAA_", "AGAA_"}) {
    image.VisibleInit();
    image.SetLayerVisibleString(text);
    EXPECT_TRUE(Node(image, "B")->FVisible) << text;
    // Whatever count the string gave, the string written back carries the real count of 3.
    EXPECT_EQ(image.GetLayerVisibleString(), "ADAA4") << text;
  }
}

// Collapsed groups (type 2) are groups like open ones: the same tree, paths,
// flat list, visibility string and rules.
TEST_F(PsdTree, ClosedGroupsAreGroups) {
  const std::vector<TPsdLayerSpec> open = {Leaf("!base"), GroupOpen("Face"), GroupOpen("Mouth"),
                                           Leaf("*a"),    Leaf("*i", false), GroupEnd(),
                                           Leaf("nose"),  GroupEnd(),        Leaf("B")};
  std::vector<TPsdLayerSpec> mixed = open;
  // Only Mouth is collapsed here, while Collapsed(open) collapses every group; both panels must
  // give the same results.
  mixed[2] = GroupClosed("Mouth");
  for (const auto& panel : {Collapsed(open), mixed}) {
    Load(panel);
    ASSERT_EQ(image.Layers()[6]->FLayerType, 2) << "Mouth";
    TPsdFileTree* root = image.Trees()[0];
    EXPECT_EQ(Names(root->FTrees), (std::vector<std::string>{"!base", "Face", "B"}));
    EXPECT_EQ(Names(root->FTrees[1]->FTrees), (std::vector<std::string>{"Mouth", "nose"}));
    EXPECT_EQ(FlatNames(image.TreeLists()),
              (std::vector<std::string>{"B", "nose", "*i", "*a", "Mouth", "Face", "!base", "!v1"}));
    TPsdFileTree* i = Node(image, "Face/Mouth/*i");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->FLayer->FAnmGroup, "Mouth");
    EXPECT_EQ(i->FOwners.size(), 2u);
    // Before the change, *i is hidden by its flag; after showing *i and thereby hiding *a, the
    // data character changes from 3 to 7.
    EXPECT_EQ(image.GetLayerVisibleString(), "AIAA3w");

    Node(image, "Face/Mouth")->FVisible = false;
    i->SetVisible(true);
    EXPECT_TRUE(i->FVisible);
    EXPECT_FALSE(Node(image, "Face/Mouth/*a")->FVisible);
    EXPECT_TRUE(Node(image, "Face/Mouth")->FVisible);
    EXPECT_EQ(image.GetLayerVisibleString(), "AIAA7w");
  }
}
