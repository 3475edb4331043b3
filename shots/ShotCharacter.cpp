// shot_character <folder>: the character tool's preview window and set-up
// list on the sample character, saved as PNGs for the README.

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "character/PSDImageAviUtl2.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListView.h"
#include "character/ui/PSDPreviewForm.h"
#include "character/ui/PsdFileTreeView.h"
#include "character_ui/SamplePsd.h"
#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "shots/ShotMain.h"

using namespace p2;
using namespace p2test;

namespace {

// The costume string of the sample with the named layers switched.
std::string Costume(const std::string& file, const std::vector<std::string>& switched) {
  // A fresh picture is loaded on each call, so switches made for one row never carry over to the
  // next.
  TPSDImageAviUtl2 picture;
  picture.LoadFromFile(PathFromUtf8(file));
  for (const std::string& name : switched)
    for (const auto& node : picture.TreeLists())
      if (node->Name() == name) node->SetVisible(!node->FVisible);
  return picture.GetLayerVisibleString();
}

}  // namespace

int main(int argc, char** argv) {
  // Without an output folder the program exits with 2 before any window is made.
  if (argc < 2) return 2;
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  p2test::TempDir home;
  // The documents folder points into the temporary home, so the app folder and the sample stay out
  // of the user's own documents.
  setenv("XDG_DOCUMENTS_DIR", home.path().c_str(), 1);
  SetAppFolderRoot("Pelmora2");
  const std::string psd = PathToUtf8(home / "sample.psd");
  SampleCharacter().Save(psd);

  bool ok = true;
  TPSDImageAviUtl2 picture;
  picture.LoadFromFile(PathFromUtf8(psd));
  // The preview shows the sample with the coat and closed layers switched from the saved state.
  picture.SetLayerVisibleString(Costume(psd, {"*coat", "*closed"}));
  TFormPSDPreview preview;
  preview.ShowImage(&picture);
  preview.View();
  ok &= p2test::SaveShot(preview, out, "character_preview");
  preview.hide();

  TCharaPSDList setups;
  setups.Filename = PathToUtf8(home / "setups.ini");
  const struct {
    const char* name;
    std::vector<std::string> switched;
    int scale, x, y;
  } rows[] = {{"通常", {}, 0, 0, 0},
              {"コート", {"*coat"}, 0, 0, 0},
              {"目閉じ", {"*closed", "*i"}, 130, -55, -25},
              {"左右反転", {"arm", "arm:flipx"}, 0, 0, 0}};
  // Each row becomes one set-up, its costume built from the untouched sample plus that row's
  // switches; only the third row sets thumbnail values that are not zero.
  for (const auto& row : rows) {
    TCharaPSDItem* item = setups.AddNew();
    item->Name = row.name;
    item->Dress().LayerStr = Costume(psd, row.switched);
    item->ThumbnailScale = row.scale;
    item->ThumbnailX = row.x;
    item->ThumbnailY = row.y;
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("立ち絵"));
  auto* layout = new QHBoxLayout(&window);
  auto* list = new TCharaListView(&window);
  auto* tree = new TPsdFileTreeView(&window);
  layout->addWidget(list, 1);
  layout->addWidget(tree, 1);
  list->ShowList(psd, &setups);
  // Index 1 selects the second row that was added.
  list->SetItemIndex(1);
  TPSDImageAviUtl2 treePicture;
  // The tree gets a picture of its own, kept apart from the preview's.
  treePicture.LoadFromFile(PathFromUtf8(psd));
  tree->SetPsdImage(&treePicture);
  window.resize(620, 470);
  window.show();
  tree->ShowTree();
  p2test::SettleFor(300);
  // One group at a time: a group opened while another fills stays empty.
  QTreeWidgetItem* root = tree->topLevelItem(0);
  // The loop is skipped when the tree has no top-level item.
  for (int j = 0; root != nullptr && j < root->childCount(); ++j) {
    root->child(j)->setExpanded(true);
    p2test::SettleFor(100);
  }
  ok &= p2test::SaveShot(window, out, "character_setups", 1500);
  window.hide();

  // The tool window with the sample registered.
  std::unique_ptr<TFormChara> tool(CreateFormChara());
  // With delete-on-close turned off, the unique_ptr stays the only owner, so closing the window
  // cannot free it behind the pointer.
  tool->setAttribute(Qt::WA_DeleteOnClose, false);
  tool->show();
  tool->DropFiles({psd});
  ok &= p2test::SaveShot(*tool, out, "character_tool", 1500);
  // ok gathers every shot with &=, so one failed save makes the exit code 1.
  return ok ? 0 : 1;
}
