/*
 * Tests TPsdFileTreeView against the sample character picture loaded into a TPSDImageAviUtl2. The
 * fixture loads the picture, gives it to the view and counts OnTreeClick calls. ShowTree and each
 * group opening fill items on a worker, and Filled pumps events until IsThread reports it done.
 * NodeAt and ItemAt turn a "/" path into the picture's tree node and, through the node's FNode,
 * into the view's item, so tests can click items by name. The tests cover lazy filling, clicks
 * that follow the picture's own visibility rules, reloading or destroying while the worker runs,
 * and the expansion list's handling of duplicates.
 */
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <set>

#include "character/PSDImageAviUtl2.h"
#include "character/ui/PsdFileTreeView.h"
#include "character_ui/CharaUiFixture.h"
#include "foundation/StringUtils.h"

namespace p2test {
namespace {

// The node at a "/" path below the root ("" is the root itself).
TPsdFileTree* NodeAt(TPSDImage& image, const std::string& path) {
  // An empty path returns this first tree, or null when the picture has no trees.
  TPsdFileTree* node = image.Trees().Count() > 0 ? image.Trees()[0] : nullptr;
  // Split gives one name per level; an empty path walks no levels and returns the first tree.
  for (const std::string& name : path.empty() ? std::vector<std::string>{} : Split(path, '/')) {
    TPsdFileTree* next = nullptr;
    // Children are matched by name; if two children share a name, the last one wins because next
    // is overwritten.
    for (const auto& child : node->FTrees)
      if (child->Name() == name) next = child.get();
    // A name missing at any level ends the walk with null, not a partial match.
    if (next == nullptr) return nullptr;
    node = next;
  }
  return node;
}

QTreeWidgetItem* ItemAt(TPSDImage& image, const std::string& path) {
  TPsdFileTree* node = NodeAt(image, path);
  // The cast relies on FNode holding the item the view made for this node, as the first test
  // checks with EXPECT_EQ(tree->FNode, child).
  return node == nullptr ? nullptr : static_cast<QTreeWidgetItem*>(node->FNode);
}

std::vector<std::string> ChildNames(const QTreeWidgetItem* item) {
  std::vector<std::string> names;
  // Texts of column 0 in row order, so tests compare the displayed order as well as the names.
  for (int i = 0; i < item->childCount(); ++i) names.push_back(item->child(i)->text(0).toStdString());
  return names;
}

class TreeView : public CharaUiTest {
 protected:
  TPSDImageAviUtl2 Image;
  std::unique_ptr<TPsdFileTreeView> View;
  // Number of OnTreeClick calls, which tells a real item click apart from an expand-button click.
  int Clicks = 0;

  void SetUp() override {
    CharaUiTest::SetUp();
    // SavePsd writes the sample to disk; the view reads from the loaded image, not from the file.
    Image.LoadFromFile(PathFromUtf8(SavePsd(SampleCharacter())));
    View = std::make_unique<TPsdFileTreeView>();
    View->resize(320, 900);
    // The callback only counts calls; its QObject argument is ignored.
    View->OnTreeClick = [this](QObject*) { ++Clicks; };
    View->SetPsdImage(&Image);
    View->show();
  }
  bool Filled() {
    // Tests assert the result, so a fill that never finishes fails the test instead of passing
    // silently.
    return PumpUntil([this] { return !View->IsThread(); });
  }
  void Open(const std::string& path) {
    QTreeWidgetItem* item = ItemAt(Image, path);
    ASSERT_NE(item, nullptr) << path;
    // Expanding the item starts the lazy fill of its children, and Filled waits until the worker
    // stops before the test uses them.
    item->setExpanded(true);
    ASSERT_TRUE(Filled());
  }
  QPoint Centre(const std::string& path) {
    QTreeWidgetItem* item = ItemAt(Image, path);
    // Scrolling first keeps the point inside the viewport, so a click at the centre of the
    // rectangle lands on this row even in a long tree.
    View->scrollToItem(item);
    return View->visualItemRect(item).center();
  }
  QPoint ExpandButton(const std::string& path) {
    QTreeWidgetItem* item = ItemAt(Image, path);
    const QRect rect = View->visualItemRect(item);
    // The expand arrow sits in the branch area left of the item's rectangle; with an indentation
    // of 20 and rect.left() at 40, the point is x = 30.
    return QPoint(rect.left() - View->indentation() / 2, rect.center().y());
  }
};

// ShowTree fills only the root; groups below it keep no children until they are first opened.
TEST_F(TreeView, ShowTreeOpensTheRootAndFillsItLazily) {
  View->ShowTree();
  ASSERT_TRUE(Filled());
  ASSERT_EQ(View->topLevelItemCount(), 1);
  QTreeWidgetItem* root = View->topLevelItem(0);
  EXPECT_EQ(root->text(0).toStdString(), "!v1");
  EXPECT_TRUE(root->isExpanded());
  // The placeholder is gone; every child has its symbol and a 32 x 32 picture.
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Face", "Body", "arm", "arm:flipx", "back"}));
  for (int i = 0; i < root->childCount(); ++i) {
    const QTreeWidgetItem* child = root->child(i);
    const TPsdFileTree* tree = TPsdFileTreeView::TreeOf(child);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->FNode, child);
    // State index 2 marks a shown node and 1 a hidden one, matching each node's FVisible.
    EXPECT_EQ(TPsdFileTreeView::StateIndexOf(child), tree->FVisible ? 2 : 1) << tree->Name();
    const int image = TPsdFileTreeView::ImageIndexOf(child);
    ASSERT_GE(image, 0);
    // ImageIndexOf indexes into ImageLayers, where every picture is 32 x 32.
    EXPECT_EQ(View->ImageLayers()[static_cast<size_t>(image)].size(), QSize(32, 32));
  }
  // Groups below the root wait for their first opening.
  EXPECT_EQ(ItemAt(Image, "Face")->childCount(), 0);
  // ShowIndicator keeps the expand arrow on a group that has no children yet, so it can still be
  // opened.
  EXPECT_EQ(ItemAt(Image, "Face")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  // Only the root's list has been recorded as expanded so far.
  EXPECT_EQ(View->Expands().Count(), 1);
  // The layer picture shows the layer alone.
  const QImage& back = View->ImageLayers()[static_cast<size_t>(TPsdFileTreeView::ImageIndexOf(ItemAt(Image, "back")))];
  // "back" covers the whole canvas in this colour, so the centre pixel of its picture shows that
  // no layer above it is drawn in.
  EXPECT_EQ(back.pixel(16, 16), qRgb(0xE8, 0xF0, 0xE0));
}

// Opening through the arrow must fill the group without toggling visibility or counting as a tree
// click.
TEST_F(TreeView, ExpandButtonFillsAGroupOnceAndSwitchesNothing) {
  View->ShowTree();
  ASSERT_TRUE(Filled());
  // Visibility of every layer before the clicks, compared after each one.
  const std::string before = Image.GetLayerVisibleString();
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, ExpandButton("Face"));
  ASSERT_TRUE(Filled());
  QTreeWidgetItem* face = ItemAt(Image, "Face");
  EXPECT_TRUE(face->isExpanded());
  EXPECT_EQ(ChildNames(face), (std::vector<std::string>{"Eyes", "Mouth", "!head"}));
  EXPECT_EQ(Image.GetLayerVisibleString(), before);
  EXPECT_EQ(Clicks, 0);
  // Closing and opening again adds nothing.
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, ExpandButton("Face"));
  // Closing needs no Filled because it starts no fill.
  EXPECT_FALSE(face->isExpanded());
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, ExpandButton("Face"));
  ASSERT_TRUE(Filled());
  EXPECT_TRUE(face->isExpanded());
  // Still three children: opening again does not add a second copy of the items.
  EXPECT_EQ(face->childCount(), 3);
  EXPECT_EQ(Image.GetLayerVisibleString(), before);
}

// Each click is applied with SetVisible to a second copy of the same file, and both visibility
// strings must agree, so the view follows the picture's rules for "*" and "!" layers.
TEST_F(TreeView, ClicksSwitchVisibilityAsThePictureDoes) {
  View->ShowTree();
  ASSERT_TRUE(Filled());
  // Every group is opened first so each clicked path has an item to click.
  for (const char* group : {"Face", "Face/Eyes", "Face/Mouth", "Body"}) Open(group);
  TPSDImageAviUtl2 expected;
  expected.LoadFromFile(Image.FileName());
  struct Case {
    const char* path;
    bool shownAfter;
  };
  // Each case gives the clicked path and the node's FVisible after the click, which may differ
  // from a plain toggle.
  const Case clicks[] = {
      {"Face/Eyes/*closed", true},  // a hidden "*" layer hides its shown sibling
      {"Body/*coat", true},
      {"Face/!head", true},  // a shown "!" layer stays shown
      {"arm:flipx", true},
      {"back", false},
      {"Face/Mouth/*i", true},
      {"Face/Mouth/*i", true},  // a shown "*" layer stays: one of its group is always shown
      {"Face", false},
      {"Face/Eyes/*open", true},
  };
  int count = 0;
  for (const Case& click : clicks) {
    SCOPED_TRACE(click.path);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Centre(click.path));
    TPsdFileTree* node = NodeAt(expected, click.path);
    // The same toggle on the reference copy, which applies the picture's own exclusivity rules.
    node->SetVisible(!node->FVisible);
    EXPECT_EQ(Image.GetLayerVisibleString(), expected.GetLayerVisibleString());
    EXPECT_EQ(NodeAt(Image, click.path)->FVisible, click.shownAfter);
    // The clicked node becomes the selected tree.
    EXPECT_EQ(View->SelectTree(), NodeAt(Image, click.path));
    EXPECT_EQ(Clicks, ++count);
    // Every symbol follows.
    for (QTreeWidgetItemIterator it(View.get()); *it; ++it)
      EXPECT_EQ(TPsdFileTreeView::StateIndexOf(*it), TPsdFileTreeView::TreeOf(*it)->FVisible ? 2 : 1);
  }
  EXPECT_EQ(View->SelectTreeOwner(), NodeAt(Image, "Face/Eyes"));
  // Showing "*open" hid its exclusive sibling "*closed".
  EXPECT_EQ(NodeAt(Image, "Face/Eyes/*closed")->FVisible, false);
}

TEST_F(TreeView, ReloadingDuringFillingLeavesNoStaleNode) {
  Image.LoadFromFile(PathFromUtf8(SavePsd(ManyLayers(600), "many.psd")));
  View->ShowTree();
  // Either the worker is still filling or it has already added children; both states are accepted
  // before the reload.
  ASSERT_TRUE(View->IsThread() || View->topLevelItem(0)->childCount() > 0);
  // The worker's results for the old nodes are still queued.
  Image.LoadFromFile(PathFromUtf8(SavePsd(ManyLayers(40), "few.psd")));
  View->ShowTree();
  ASSERT_TRUE(Filled());
  // Extra pumping lets any queued results for the first file arrive before the items are checked.
  PumpFor(20);
  QTreeWidgetItem* root = View->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 40);
  // Every item must map to a node of the current picture; an item pointing at a node of the first
  // file fails here.
  std::set<const TPsdFileTree*> current(Image.TreeLists().begin(), Image.TreeLists().end());
  for (QTreeWidgetItemIterator it(View.get()); *it; ++it) EXPECT_TRUE(current.count(TPsdFileTreeView::TreeOf(*it)));
}

// Passes if nothing crashes: the view must wait for its worker before it goes away.
TEST_F(TreeView, DestroyingTheViewWhileFillingWaitsForTheWorker) {
  Image.LoadFromFile(PathFromUtf8(SavePsd(ManyLayers(2000), "many.psd")));
  View->ShowTree();
  View.reset();
  // Queued events are pumped after the view is gone, so any late result would reach freed memory.
  PumpFor(20);
  SUCCEED();
}

TEST_F(TreeView, ALayerWithAMaskGetsAWhitePicture) {
  TPsdBuilder builder;
  builder.Width = builder.Height = 8;
  TPsdLayerSpec masked = SolidLayer("masked", 0, 0, 8, 8, 0xFF0000FF);
  // Channel -2 is a user-supplied layer mask in the PSD format; 64 bytes of 255 make the 8 x 8
  // mask fully opaque.
  masked.Channels.push_back({-2, std::vector<uint8_t>(64, 255), 0, std::nullopt});
  // Mask record length 20, with right and bottom at 8, gives the mask an 8 x 8 rectangle at the
  // origin.
  masked.MaskLength = 20;
  masked.MaskRight = masked.MaskBottom = 8;
  builder.Layers = {masked};
  Image.LoadFromFile(PathFromUtf8(SavePsd(builder, "mask.psd")));
  View->ShowTree();
  ASSERT_TRUE(Filled());
  QTreeWidgetItem* item = View->topLevelItem(0)->child(0);
  const QImage& picture = View->ImageLayers()[static_cast<size_t>(TPsdFileTreeView::ImageIndexOf(item))];
  // The picture is white at its centre even though the layer is a solid colour, because the layer
  // has a mask.
  EXPECT_EQ(picture.pixel(16, 16), qRgb(255, 255, 255));
}

TEST(TreeViewExpands, HoldsEachListOnce) {
  TPsdFileTreeViewExpands expands;
  TPsdFileTrees a, b;
  // A null list is neither reported as expanded nor counted when added.
  EXPECT_FALSE(expands.IsExpand(nullptr));
  expands.AddExpand(nullptr);
  expands.AddExpand(&a);
  // Adding the same list twice keeps one entry, so Count is 1.
  expands.AddExpand(&a);
  EXPECT_EQ(expands.Count(), 1);
  EXPECT_TRUE(expands.IsExpand(&a));
  EXPECT_FALSE(expands.IsExpand(&b));
}

}  // namespace
}  // namespace p2test
