/*
 * Shows a PSD's layer tree in a QTreeWidget and fills each group lazily. ShowTree builds the
 * top-level nodes and opens the first one. Opening a node goes through Expanding, which inserts a
 * placeholder and starts a TPsdFileTreeViewThread. That thread's queued signals come back to
 * HandleNodeRemoved, HandleNodeAdded and HandleFinished on the GUI thread. SetNodeState paints
 * each node's icon from the shared FImageStates and FImageLayers lists, using indices kept in item
 * data roles. SetPsdImage bumps FGeneration so that late signals are dropped, and FExpanding tells
 * ClickNode whether a press only opened or closed a node or should toggle visibility.
 */
#include "character/ui/PsdFileTreeView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "character/PSDImage.h"
#include "character/PictureFit.h"
#include "foundation/ui/BitmapQt.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

namespace {

// Gap between the state symbol and the layer picture; with the header's sizes the icon is 16 + 2 +
// 32 = 50 pixels wide.
constexpr int kIconGap = 2;
constexpr int kIconWidth = TPsdFileTreeView::kStateImageSize + kIconGap + TPsdFileTreeView::kLayerImageSize;

// Opaque white square of `side` pixels, the background of both icon parts.
QImage WhiteImage(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

// A 16-pixel state symbol. An empty symbol leaves the square blank, which is index 0 of
// FImageStates. Otherwise the symbol is drawn in black in a 14 x 14 box inset by 2, with the
// listed font families as fallbacks.
QImage StateImage(const QString& symbol) {
  QImage image = WhiteImage(TPsdFileTreeView::kStateImageSize);
  if (symbol.isEmpty()) return image;
  QPainter painter(&image);
  QFont font;
  font.setFamilies({"MS UI Gothic", "IPAPGothic", "IPAGothic"});
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(2, 2, 14, 14), Qt::AlignLeft | Qt::AlignTop, symbol);
  return image;
}

// The layer alone, fitted into the white square; white when it cannot be drawn.
QImage LayerImage(TPsdFileTree* tree) {
  // A failed or empty bitmap gives the plain white square, so the list still gets an entry.
  QImage image = WhiteImage(TPsdFileTreeView::kLayerImageSize);
  if (tree == nullptr || tree->FLayer == nullptr) return image;
  Bitmap layer;
  bool drawn = false;
  // drawn stays false unless ImageToBitmap returns true inside RunGuarded.
  RunGuarded([&] { drawn = tree->FLayer->ImageToBitmap(layer); });
  if (!drawn || layer.Empty()) return image;
  // FitPictureRect gives the rectangle inside the 32 x 32 square that the layer is drawn into.
  const TFitRect fit = FitPictureRect(layer.Width(), layer.Height(), image.width(), image.height());
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(fit.Left, fit.Top, fit.Width, fit.Height), WrapBitmap(layer));
  return image;
}

}  // namespace

// ---- expands ----

bool TPsdFileTreeViewExpands::IsExpand(const TPsdFileTrees* trees) const {
  // Identity is by pointer: a linear search over the child lists recorded so far; null is never
  // recorded.
  return trees != nullptr && std::find(FItems.begin(), FItems.end(), trees) != FItems.end();
}

void TPsdFileTreeViewExpands::AddExpand(const TPsdFileTrees* trees) {
  if (trees != nullptr && !IsExpand(trees)) FItems.push_back(trees);
}

// ---- worker ----

TPsdFileTreeViewThread::TPsdFileTreeViewThread(QTreeWidgetItem* parentNode, QTreeWidgetItem* placeholder,
                                               std::vector<TPsdFileTree*> children, int generation)
    : FParentNode(parentNode), FPlaceholder(placeholder), FChildren(std::move(children)), FGeneration(generation) {}

// Runs on the worker thread. Each signal is delivered queued to the view's lambdas on the GUI
// thread, in this order: the placeholder removal, then one NodeAdded per child, then Finished.
void TPsdFileTreeViewThread::run() {
  if (FPlaceholder != nullptr) emit NodeRemoved(FPlaceholder, FGeneration);
  for (TPsdFileTree* child : FChildren) {
    // An interruption from StopWorker stops handing on children, but Finished is still emitted
    // after the loop.
    if (isInterruptionRequested()) break;
    emit NodeAdded(FParentNode, child, FGeneration);
  }
  emit Finished(FGeneration);
}

// ---- view ----

TPsdFileTreeView::TPsdFileTreeView(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  // mouseDoubleClickEvent treats a double click as a second press, so the built-in expand on
  // double click would act on top of it.
  setExpandsOnDoubleClick(false);
  // Icons are kIconWidth x 32, with the state symbol and the layer picture side by side.
  setIconSize(QSize(kIconWidth, kLayerImageSize));
  // The selection stays visible when the view loses the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
  connect(this, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* node) { RunGuarded([&] { Expanding(node); }); });
  // Collapsing raises FExpanding too, so the press that closed a node does not toggle its
  // visibility in ClickNode.
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem*) { FExpanding = true; });
  // FImageStates must be filled before any SetNodeState indexes it.
  BuildStateImages();
}

// The worker is interrupted and joined before the QThread object is deleted.
TPsdFileTreeView::~TPsdFileTreeView() { StopWorker(); }

void TPsdFileTreeView::SetPsdImage(TPSDImage* image) {
  // The worker is stopped and the generation bumped before clear() deletes the nodes. Queued
  // signals that still carry old node pointers then fail the generation check.
  StopWorker();
  ++FGeneration;
  clear();
  // The recorded child lists belong to the old picture; clearing them lets the new picture's
  // groups be filled.
  FExpands.Clear();
  FSelectTree = nullptr;
  FSelectTrees = nullptr;
  FPsdImage = image;
}

void TPsdFileTreeView::StopWorker() {
  if (FThread == nullptr) return;
  FThread->requestInterruption();
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  FThreading = false;
}

void TPsdFileTreeView::BuildStateImages() {
  // Index 0 is blank, 1 is the hidden symbol and 2 the shown one, matching the state that
  // SetNodeState stores.
  FImageStates = {StateImage({}), StateImage(QStringLiteral("○")), StateImage(QStringLiteral("●"))};
}

void TPsdFileTreeView::ShowTree() {
  if (FPsdImage == nullptr) return;
  // Calling SetPsdImage with the same picture empties the view and drops any running worker.
  SetPsdImage(FPsdImage);
  setUpdatesEnabled(false);
  // Layer pictures are added again as children arrive. Top-level nodes keep image index -1 and
  // show only the symbol.
  FImageLayers.clear();
  BuildStateImages();
  for (const auto& tree : FPsdImage->Trees()) addTopLevelItem(MakeNode(tree.get()));
  setUpdatesEnabled(true);
  // Opening the first root goes through itemExpanded and Expanding, which starts the first worker.
  if (topLevelItemCount() > 0) topLevelItem(0)->setExpanded(true);
}

QTreeWidgetItem* TPsdFileTreeView::MakeNode(TPsdFileTree* tree) {
  auto* node = new QTreeWidgetItem();
  node->setText(0, QString::fromStdString(tree->Name()));
  // The tree pointer is stored through the metatype declared in the header, and TreeOf reads it
  // back.
  node->setData(0, kTreeRole, QVariant::fromValue(tree));
  node->setData(0, kImageRole, -1);
  // A group shows its arrow before its children exist, so it can be opened to start the lazy fill.
  node->setChildIndicatorPolicy(tree->IsChildren() ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  tree->FNode = node;
  SetNodeState(node);
  return node;
}

void TPsdFileTreeView::SetNodeState(QTreeWidgetItem* node) {
  const TPsdFileTree* tree = TreeOf(node);
  if (tree == nullptr) return;
  // 2 for a visible layer, 1 for a hidden one; 0 (blank) is never set here.
  const int state = tree->FVisible ? 2 : 1;
  node->setData(0, kStateRole, state);
  const int image = ImageIndexOf(node);
  QPixmap icon(kIconWidth, kLayerImageSize);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  // The 16-pixel symbol is centred vertically at y = (32 - 16) / 2 = 8.
  painter.drawImage(0, (kLayerImageSize - kStateImageSize) / 2, FImageStates[static_cast<size_t>(state)]);
  // An index of -1 (top-level nodes, placeholders) or one out of range draws no layer picture; any
  // other is drawn at x = 16 + 2 = 18.
  if (image >= 0 && image < static_cast<int>(FImageLayers.size()))
    painter.drawImage(kStateImageSize + kIconGap, 0, FImageLayers[static_cast<size_t>(image)]);
  painter.end();
  node->setIcon(0, QIcon(icon));
}

void TPsdFileTreeView::ShowTreeCheck() {
  // Walks every node, placeholders included, and redraws each symbol from its tree's current
  // FVisible.
  for (QTreeWidgetItemIterator it(this); *it; ++it) SetNodeState(*it);
}

TPsdFileTree* TPsdFileTreeView::SelectTreeOwner() const {
  // No selection or an empty owner list gives null; otherwise the last owner is taken.
  if (FSelectTree == nullptr || FSelectTree->FOwners.empty()) return nullptr;
  return FSelectTree->FOwners.back();
}

TPsdFileTree* TPsdFileTreeView::TreeOf(const QTreeWidgetItem* node) {
  return node == nullptr ? nullptr : node->data(0, kTreeRole).value<TPsdFileTree*>();
}

int TPsdFileTreeView::StateIndexOf(const QTreeWidgetItem* node) {
  // A node without state data reads as 0.
  return node == nullptr ? -1 : node->data(0, kStateRole).toInt();
}

int TPsdFileTreeView::ImageIndexOf(const QTreeWidgetItem* node) {
  const QVariant value = node == nullptr ? QVariant() : node->data(0, kImageRole);
  // Nodes without kImageRole, such as placeholders, give -1.
  return value.isValid() ? value.toInt() : -1;
}

// ---- filling ----

void TPsdFileTreeView::Expanding(QTreeWidgetItem* node) {
  // Raised before any early return, so the press that caused this opening skips the visibility
  // toggle.
  FExpanding = true;
  // While a worker runs, opening another group adds nothing and does not record its list, so a
  // later opening fills it.
  if (FThreading) return;
  TPsdFileTree* tree = TreeOf(node);
  // A list already in FExpands was handed to a worker, so reopening the group starts none.
  if (tree == nullptr || !tree->IsChildren() || FExpands.IsExpand(&tree->FTrees)) return;
  // A placeholder opens the node at once; the worker's first result removes it.
  auto* placeholder = new QTreeWidgetItem(node);
  placeholder->setText(0, node->text(0));
  // The placeholder carries the group's tree, so a click on it acts on the group.
  placeholder->setData(0, kTreeRole, QVariant::fromValue(tree));
  StartWorker(node, tree, placeholder);
}

void TPsdFileTreeView::StartWorker(QTreeWidgetItem* node, TPsdFileTree* tree, QTreeWidgetItem* placeholder) {
  // At most one worker exists; any previous one is interrupted and joined first.
  StopWorker();
  // Recorded before the start, so a second opening of this group starts no second worker.
  FExpands.AddExpand(&tree->FTrees);
  std::vector<TPsdFileTree*> children;
  // The child pointers are copied here on the GUI thread; the worker never reads the tree itself.
  for (const auto& child : tree->FTrees) children.push_back(child.get());
  FThreading = true;
  FThread = new TPsdFileTreeViewThread(node, placeholder, std::move(children), FGeneration);
  // The lambdas use this as their context, so the worker's signals arrive queued on the GUI thread
  // and are disconnected when the view is destroyed.
  connect(FThread, &TPsdFileTreeViewThread::NodeRemoved, this,
          [this](QTreeWidgetItem* removed, int generation) { HandleNodeRemoved(removed, generation); });
  connect(FThread, &TPsdFileTreeViewThread::NodeAdded, this,
          [this](QTreeWidgetItem* parentNode, TPsdFileTree* child, int generation) {
            RunGuarded([&] { HandleNodeAdded(parentNode, child, generation); });
          });
  connect(FThread, &TPsdFileTreeViewThread::Finished, this, [this](int generation) { HandleFinished(generation); });
  FThread->start();
}

void TPsdFileTreeView::HandleNodeRemoved(QTreeWidgetItem* node, int generation) {
  // The generation is checked before the pointer is used, so a node from an earlier build is not
  // deleted again.
  if (generation != FGeneration || node == nullptr || node->treeWidget() != this) return;
  delete node;
}

void TPsdFileTreeView::HandleNodeAdded(QTreeWidgetItem* parentNode, TPsdFileTree* tree, int generation) {
  // Nodes of an earlier ShowTree are gone; so may be the picture they belonged to.
  if (generation != FGeneration || parentNode == nullptr || tree == nullptr || parentNode->treeWidget() != this) return;
  // MakeNode drew the icon with image index -1. Once the layer picture is added and its index
  // stored, SetNodeState runs again to include it.
  QTreeWidgetItem* node = MakeNode(tree);
  node->setData(0, kImageRole, AddLayerImage(tree));
  parentNode->addChild(node);
  SetNodeState(node);
}

void TPsdFileTreeView::HandleFinished(int generation) {
  // A Finished signal from an older worker does not clear the flag of a newer one.
  if (generation == FGeneration) FThreading = false;
}

int TPsdFileTreeView::AddLayerImage(TPsdFileTree* tree) {
  // Pictures are only appended, so stored indices stay valid until ShowTree clears the list.
  FImageLayers.push_back(LayerImage(tree));
  return static_cast<int>(FImageLayers.size()) - 1;
}

// ---- clicks ----

bool TPsdFileTreeView::OnExpandButton(const QTreeWidgetItem* node, const QPoint& pos) const {
  // A node counts as openable when it already has children or still shows the indicator of an
  // unfilled group.
  const bool hasChildren = node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
  const QRect rect = visualItemRect(node);
  // The button is the strip one indentation wide to the left of the item's rectangle: with left 40
  // and indentation 20, x from 20 to 39 hits it.
  return hasChildren && pos.x() < rect.left() && pos.x() >= rect.left() - indentation();
}

void TPsdFileTreeView::mousePressEvent(QMouseEvent* event) {
  // Both flags are cleared at each press; only an expansion or collapse during this press raises
  // FExpanding again.
  FExpanding = false;
  FSwallowRelease = false;
  const QPoint pos = event->position().toPoint();
  QTreeWidgetItem* node = itemAt(pos);
  if (event->button() == Qt::LeftButton && node != nullptr && OnExpandButton(node, pos)) {
    // The button opens or closes the node and nothing else.
    node->setExpanded(!node->isExpanded());
    // The matching release is swallowed, so the base class does not act on a press it never saw.
    FSwallowRelease = true;
  } else {
    QTreeWidget::mousePressEvent(event);
  }
  // ClickNode runs for every left press. On empty space the null node does nothing; on the button,
  // FExpanding limits it to updating the selection.
  if (event->button() == Qt::LeftButton) RunGuarded([&] { ClickNode(node); });
}

void TPsdFileTreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (FSwallowRelease) {
    FSwallowRelease = false;
    event->accept();
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
}

// Since the second press toggles again, a double click on a node flips its visibility twice.
void TPsdFileTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a click of its own.
  mousePressEvent(event);
}

void TPsdFileTreeView::ClickNode(QTreeWidgetItem* node) {
  TPsdFileTree* tree = TreeOf(node);
  if (tree == nullptr) return;
  // The selection follows the press even when the press only opened or closed the node.
  FSelectTree = tree;
  FSelectTrees = &tree->FTrees;
  if (FExpanding) {
    FExpanding = false;
    return;
  }
  // ShowTreeCheck then redraws every node, not only this one.
  tree->SetVisible(!tree->FVisible);
  ShowTreeCheck();
  // OnTreeClick fires only after a toggle, never after an opening or closing press.
  if (OnTreeClick) OnTreeClick(this);
}

}  // namespace p2
