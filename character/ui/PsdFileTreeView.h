#pragma once
// The layers of a character's PSD as a tree: a visibility symbol (○ hidden,
// ● shown) and a small picture in front of every layer's name. A group's
// children are added when it is first opened, fed one by one by a worker
// thread through queued signals so that large pictures open at once. A click
// on a node switches its visibility with the picture's "!" and "*" rules.

#include <QImage>
#include <QMetaType>
#include <QThread>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include "character/PsdFileTree.h"

namespace p2 {

class TPSDImage;

// The child lists already handed to a worker; owns nothing.
class TPsdFileTreeViewExpands {
 public:
  bool IsExpand(const TPsdFileTrees* trees) const;
  // Adds the list once; none is ignored.
  void AddExpand(const TPsdFileTrees* trees);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<const TPsdFileTrees*> FItems;
};

// Feeds the children of one opened node to the view. It never touches the
// view or the picture: it gets the child nodes when it is made and only
// hands them on, stamped with the view's generation.
class TPsdFileTreeViewThread : public QThread {
  Q_OBJECT

 public:
  TPsdFileTreeViewThread(QTreeWidgetItem* parentNode, QTreeWidgetItem* placeholder, std::vector<TPsdFileTree*> children,
                         int generation);

 signals:
  void NodeRemoved(QTreeWidgetItem* node, int generation);
  void NodeAdded(QTreeWidgetItem* parentNode, p2::TPsdFileTree* tree, int generation);
  void Finished(int generation);

 protected:
  void run() override;

 private:
  QTreeWidgetItem* FParentNode;
  QTreeWidgetItem* FPlaceholder;
  std::vector<TPsdFileTree*> FChildren;
  int FGeneration;
};

class TPsdFileTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(QObject* sender)>;

  static constexpr int kLayerImageSize = 32;
  static constexpr int kStateImageSize = 16;
  // Item data roles: the node's tree, its state image and its layer image.
  static constexpr int kTreeRole = Qt::UserRole + 1;
  static constexpr int kStateRole = Qt::UserRole + 2;
  static constexpr int kImageRole = Qt::UserRole + 3;

  explicit TPsdFileTreeView(QWidget* parent = nullptr);
  // Stops the worker and waits for it; its pending results are dropped.
  ~TPsdFileTreeView() override;

  TPSDImage* PsdImage() const { return FPsdImage; }
  // The view is emptied; call ShowTree to show the new picture.
  void SetPsdImage(TPSDImage* image);

  // Rebuilds the view from the picture: the root shown and opened.
  void ShowTree();
  // Refreshes every symbol after visibility changed elsewhere.
  void ShowTreeCheck();
  bool IsThread() const { return FThread != nullptr && FThreading; }

  TPsdFileTree* SelectTree() const { return FSelectTree; }
  TPsdFileTrees* SelectTrees() const { return FSelectTrees; }
  // The innermost group around the last clicked node; null when none.
  TPsdFileTree* SelectTreeOwner() const;

  static TPsdFileTree* TreeOf(const QTreeWidgetItem* node);
  static int StateIndexOf(const QTreeWidgetItem* node);
  static int ImageIndexOf(const QTreeWidgetItem* node);
  // The layer pictures (32 x 32) and the state symbols (16 x 16: blank, ○, ●).
  const std::vector<QImage>& ImageLayers() const { return FImageLayers; }
  const std::vector<QImage>& ImageStates() const { return FImageStates; }
  const TPsdFileTreeViewExpands& Expands() const { return FExpands; }

  // Fired after a click changed visibility.
  TNotifyEvent OnTreeClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Expanding(QTreeWidgetItem* node);
  void StartWorker(QTreeWidgetItem* node, TPsdFileTree* tree, QTreeWidgetItem* placeholder);
  void StopWorker();
  void HandleNodeRemoved(QTreeWidgetItem* node, int generation);
  void HandleNodeAdded(QTreeWidgetItem* parentNode, TPsdFileTree* tree, int generation);
  void HandleFinished(int generation);
  QTreeWidgetItem* MakeNode(TPsdFileTree* tree);
  void SetNodeState(QTreeWidgetItem* node);
  int AddLayerImage(TPsdFileTree* tree);
  void BuildStateImages();
  bool OnExpandButton(const QTreeWidgetItem* node, const QPoint& pos) const;
  void ClickNode(QTreeWidgetItem* node);

  TPSDImage* FPsdImage = nullptr;
  bool FExpanding = false;
  bool FSwallowRelease = false;
  TPsdFileTreeViewExpands FExpands;
  bool FThreading = false;
  TPsdFileTreeViewThread* FThread = nullptr;
  // Bumped whenever the nodes are rebuilt, so late worker results are dropped.
  int FGeneration = 0;
  TPsdFileTrees* FSelectTrees = nullptr;
  TPsdFileTree* FSelectTree = nullptr;
  std::vector<QImage> FImageLayers;
  std::vector<QImage> FImageStates;
};

}  // namespace p2

Q_DECLARE_METATYPE(p2::TPsdFileTree*)
