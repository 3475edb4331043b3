/*
 * Builds the standing-picture page: a thumbnail list of a character's set-ups (TCharaPSDList) on
 * one page, TFrameCharaPSDEdit on the other, and a shared preview. ShowList hands in the set-ups
 * and the element list, and SetPsdImage hands in the picture. After that the selection drives the
 * rest. A click applies the set-up's layer string to the picture and loads the set-up into the
 * editor. Each edit writes the editor's costume back into the selected set-up, saves the list and
 * fires OnChange. MakeDragFile turns the selection into a file for a drag, chosen by the exclusive
 * mode buttons.
 */
#include "character/ui/CharaPSDFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>

#include "character/AliasManagerObjectPsd.h"
#include "character/AliasManagerScriptDress.h"
#include "character/CharaPSDList.h"
#include "character/PSDImageAviUtl2.h"
#include "character/ui/CharaListView.h"
#include "character/ui/CharaPSDEditFrame.h"
#include "character/ui/CharaToolButtons.h"
#include "character/ui/PSDPreviewForm.h"
#include "editor/AliasManager.h"
#include "editor/AviUtl2EditAccess.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/BitmapEx.h"
#include "foundation/FileUtils.h"
#include "foundation/ui/ShortcutKeys.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2 {

TFrameListViewCharaPSD::TFrameListViewCharaPSD(QWidget* parent) : QWidget(parent) {
  FPages = MakeListEditPages(this);
  FPanelView = FPages.PanelView;
  FPanelEdit = FPages.PanelEdit;
  btnClose = FPages.CloseButton;
  ToolBar1 = MakeCharaToolBar(FPanelView);
  AddCharaToolButton(ToolBar1, "tsAdd", "追加", "データを新規作成", QStyle::SP_FileDialogNewFolder,
                     [this] { FListView->ItemByTag(0); });
  AddCharaToolButton(ToolBar1, "tbCopy", "複製", "データをコピー", QStyle::SP_FileLinkIcon,
                     [this] { FListView->ItemByTag(1); });
  AddCharaToolButton(ToolBar1, "tbDelete", "削除", "データを削除する", QStyle::SP_TrashIcon,
                     [this] { FListView->ItemByTag(2); });
  AddCharaToolButton(ToolBar1, "tbRefresh", "更新", nullptr, QStyle::SP_BrowserReload,
                     [this] { FListView->Refresh(); });
  AddCharaToolButton(ToolBar1, "tbUp", "上へ", "上へ移動", QStyle::SP_ArrowUp, [this] { FListView->ItemByTag(3); });
  ToolBar1->addSeparator();
  AddCharaToolButton(ToolBar1, "tbDown", "下へ", "下へ移動", QStyle::SP_ArrowDown, [this] { FListView->ItemByTag(4); });
  AddCharaToolButton(ToolBar1, "tbRead", "読込", nullptr, QStyle::SP_DialogOpenButton, [this] {
    ItemRead();
  })->setEnabled(InsideEditorFlag);
  AddCharaToolButton(ToolBar1, "tbWrite", "書込", "立ち絵の設定を反映", QStyle::SP_DialogSaveButton, [this] {
    ItemWrite();
  })->setEnabled(InsideEditorFlag);
  ToolBar1->addSeparator();
  // The three drag modes are checkable actions in one exclusive group, so at most one is checked.
  // DragMode finds them through Button by these names.
  auto* modes = new QActionGroup(this);
  modes->setExclusive(true);
  for (const auto& [name, caption, hint] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"tbPSD", "立絵", "立ち絵をD&D"}, {"tbWear", "服装", "服装設定をD&D"}, {"tbPicture", "画像", "画像をD&D"}}) {
    QAction* mode = AddCharaToolButton(ToolBar1, name, caption, hint, QStyle::SP_DirIcon, nullptr);
    mode->setCheckable(true);
    modes->addAction(mode);
  }
  // tbPSD starts checked, so a drag makes a PSD character object until another mode is picked.
  Button("tbPSD")->setChecked(true);
  ToolBar1->addSeparator();
  AddCharaToolButton(ToolBar1, "tbZoomIn", "拡大", "サムネイル表示を拡大", CharaZoomIcon(true),
                     [this] { FListView->ZoomIn(); });
  ToolBar1->KeepWithPrevious(AddCharaToolButton(ToolBar1, "tbZoomOut", "縮小", "サムネイル表示を縮小",
                                                CharaZoomIcon(false), [this] { FListView->ZoomOut(); }));
  FListView = new TCharaListView(FPanelView);
  FFrameEdit = new TFrameCharaPSDEdit(FPanelEdit);
  // The returned preview form and drag source are kept. The drag source gets its file from
  // MakeDragFile.
  const TListEditParts parts = AssembleListEditPages(
      this, FPages, ToolBar1, FListView, FFrameEdit, [this] { return MakeDragFile(); }, OnZoomChange);
  FFormPreview = parts.Preview;
  FDrag = parts.Drag;

  FShortcuts.Add(Qt::Key_Up, ssCtrl, [this] { FListView->ItemUp(); });
  FShortcuts.Add(Qt::Key_Down, ssCtrl, [this] { FListView->ItemDown(); });
  FShortcuts.Add(Qt::Key_F2, ssNone, [this] { FListView->ItemEditName(); });
  // Key presses in the list view go through FShortcuts: Ctrl+Up/Down move the set-up and F2
  // renames it. handled reports whether one of them matched.
  FListView->OnKeyDown = [this](QObject*, QKeyEvent& event, bool& handled) {
    handled = DispatchShortcut(FShortcuts, event);
  };
  FListView->OnDblClick = [this](QObject*) { ViewChange(true); };
  // Only a click, not a keyboard move, applies the set-up to the picture and the editor.
  connect(FListView->ReportView(), &QAbstractItemView::clicked, this,
          [this] { RunGuarded([this] { SelectSetUp(); }); });
  connect(btnClose, &QPushButton::clicked, this, [this] { ViewChange(false); });
  FFrameEdit->OnChange = [this](QObject*) { EditChanged(); };
  FFrameEdit->OnPreview = [this](QObject*) { FFormPreview->View(); };
}

TFrameListViewCharaPSD::~TFrameListViewCharaPSD() = default;

QAction* TFrameListViewCharaPSD::Button(const char* name) const {
  return ToolBar1->findChild<QAction*>(QString::fromLatin1(name));
}

void TFrameListViewCharaPSD::SetPsdImage(TPSDImageAviUtl2* image) {
  FPsdImage = image;
  FFrameEdit->SetPsdImage(image);
  FFormPreview->ShowImage(image);
}

int TFrameListViewCharaPSD::ZoomIndex() const { return FListView->ZoomIndex(); }
void TFrameListViewCharaPSD::SetZoomIndex(int index) { FListView->SetZoomIndex(index); }

TCharaPSDItem* TFrameListViewCharaPSD::Selected() const {
  const int row = FListView->ItemIndex();
  // Maps the view's row to a set-up by index, so view rows and list entries must stay in the same
  // order. -1 or a row past the end gives null.
  return FCharaPSDs != nullptr && row >= 0 && row < FCharaPSDs->Count() ? (*FCharaPSDs)[row] : nullptr;
}

void TFrameListViewCharaPSD::ShowList(const std::string& psdFileName, TCharaPSDList* charaPSDs,
                                      TPSDElementList* elements) {
  FCharaPSDs = charaPSDs;
  FElements = elements;
  // Written to the set-up file with its first change.
  if (charaPSDs != nullptr && charaPSDs->Count() == 0) charaPSDs->AddNew()->Name = "新しい立ち絵";
  // The editor shows the first set-up, which exists here unless charaPSDs is null. Then the list
  // view is filled and the list page is shown.
  FFrameEdit->ShowPSD(charaPSDs != nullptr && charaPSDs->Count() > 0 ? (*charaPSDs)[0] : nullptr, elements);
  FListView->ShowList(psdFileName, charaPSDs);
  ViewChange(false);
  FFormPreview->View();
  FListView->SetHorzScrollBarVisible(false);
}

void TFrameListViewCharaPSD::ViewChange(bool edited) { ShowListEditPage(FPages, edited, FFormPreview); }

void TFrameListViewCharaPSD::SelectSetUp() {
  TCharaPSDItem* setUp = Selected();
  if (setUp == nullptr || FPsdImage == nullptr) return;
  // The set-up's layer string decides which layers are visible, and Render redraws the picture
  // before the editor shows the set-up.
  FPsdImage->SetLayerVisibleString(setUp->Dress().LayerStr);
  FPsdImage->Render();
  FFrameEdit->ShowPSD(setUp, FElements);
}

void TFrameListViewCharaPSD::EditChanged() {
  TCharaPSDItem* setUp = Selected();
  if (setUp == nullptr || FPsdImage == nullptr) return;
  // The row is the set-up's index in the list, the same row Selected read it from.
  const int row = FCharaPSDs->IndexOf(setUp);
  // The editor's costume string and names overwrite the set-up's, so the row's caption is renamed
  // to match.
  setUp->Dress().LayerStr = FFrameEdit->CostumeString();
  setUp->Name = FFrameEdit->CostumeNames();
  FListView->Item(row).Caption = setUp->Name;
  FListView->UpdateItem(row);
  FFormPreview->View();
  // The list is written on every edit, before the row is reloaded and OnChange fires.
  RunGuarded([this] { FCharaPSDs->SaveToFile(); });
  FListView->ReloadRow(row);
  if (OnChange) OnChange(this);
}

int TFrameListViewCharaPSD::DragMode() const {
  // The check marks are read in the order PSD, costume, picture. 0 comes back only if none is
  // checked.
  if (Button("tbPSD")->isChecked()) return 1;
  if (Button("tbWear")->isChecked()) return 2;
  if (Button("tbPicture")->isChecked()) return 3;
  return 0;
}

std::string TFrameListViewCharaPSD::MakeDragFile() {
  TCharaPSDItem* setUp = Selected();
  const int mode = DragMode();
  if (setUp == nullptr || FPsdImage == nullptr || mode == 0) return {};
  // Picture mode renders the set-up and writes it as PNG to one fixed file in the app's Temp
  // folder, so each picture drag overwrites the last one.
  if (mode == 3) {
    FPsdImage->SetLayerVisibleString(setUp->Dress().LayerStr);
    FPsdImage->Render();
    TBitmapEx picture;
    static_cast<Bitmap&>(picture) = FPsdImage->Bitmap();
    const std::string file = GetAppFolder("Temp") + "Temp.png";
    picture.SaveToFile(PathFromUtf8(file));
    return file;
  }
  TAliasManager& alias = AliasManager();
  // The shared alias manager is cleared first, so the alias holds only the one object added below.
  alias.SetObjectName("");
  alias.Clear();
  if (mode == 1) {
    auto* object = alias.Add<TAliasManagerObjectPsd>();
    // The PSD object refers to the set-up and the element list. The picture's file name is stored
    // in the set-up's base before the set-up is handed over.
    setUp->Base().PSDFile = PathToUtf8(FPsdImage->FileName());
    object->PSDConfig = setUp;
    object->Elements = FElements;
  } else {
    auto* object = alias.Add<TAliasManagerScriptDress>();
    // Costume mode carries only the set-up's layer string.
    object->DressStr = setUp->Dress().LayerStr;
  }
  alias.SaveToAlias();
  // The drag offers the file name the alias manager holds after SaveToAlias.
  return alias.FileName;
}

void TFrameListViewCharaPSD::ItemRead() {
  TCharaPSDItem* setUp = Selected();
  // Nothing happens when no set-up is selected or when reading from the editor's object fails.
  if (setUp == nullptr || !setUp->Base().LoadFromAviUtl2Object()) return;
  // The editor is redrawn before EditChanged takes its costume and saves.
  FFrameEdit->View();
  // Saved at once, like every other change of a set-up.
  EditChanged();
}

void TFrameListViewCharaPSD::ItemWrite() {
  // Writes the selected set-up's placement to the editor's object; does nothing when none is
  // selected.
  if (TCharaPSDItem* setUp = Selected()) setUp->Base().SaveToAviUtl2Object();
}

}  // namespace p2
