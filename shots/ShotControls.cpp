// shot_controls: the common controls in use, for scripts/screenshots.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>

#include "foundation/RTTIPersistent.h"
#include "foundation/ui/ConfigPanel.h"
#include "foundation/ui/ListViewEdit.h"
#include "foundation/ui/ListViewEditPluginLib.h"
#include "foundation/ui/ListViewRTTI.h"
#include "foundation/ui/ListViewThumbnail.h"
#include "foundation/ui/QtTranslations.h"
#include "shots/ShotMain.h"

namespace {

using namespace p2;

// Settings for the config panel: DefineProperties registers the four fields under names that main
// later uses to look up the panel's rows.
class TShotSettings : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TShotSettings, TRTTIPersistentIni)
  int32_t Interval = 4;
  bool Loop = true;
  int32_t Color = 0x3060C0;
  std::string Folder = "/home/user/ドキュメント/セリフ";
};

void TShotSettings::DefineProperties(TClassBuilder& b) {
  // The inherited class's properties are defined as well.
  inherited::DefineProperties(b);
  b.Integer("Interval", &TShotSettings::Interval);
  b.Boolean("Loop", &TShotSettings::Loop);
  b.Integer("Color", &TShotSettings::Color);
  b.String("Folder", &TShotSettings::Folder);
}

// The label sits above the content, and the stretch factor of 1 gives the content all the spare
// height; the box has no parent until a layout takes it.
QWidget* Titled(const char* title, QWidget* content) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(new QLabel(QString::fromUtf8(title)));
  layout->addWidget(content, 1);
  return box;
}

TListViewEx* FileList() {
  auto* view = new TListViewEx;
  view->SetRowColorStriped(true);
  view->AddColumn("ファイル名", 220);
  view->AddColumn("サイズ", 70, Qt::AlignRight);
  view->AddColumn("説明", 120);
  // The long first name and the empty last description let the shot show both elided and blank
  // cells.
  const char* rows[][3] = {{"あいさつ_ずんだもん_とても長いファイル名.wav", "1,204", "最初のあいさつ"},
                           {"自己紹介.wav", "88", "短い"},
                           {"歌_サビ.mid", "12", "サビの部分"},
                           {"背景.png", "2,048", ""}};
  // AddItem fills column 0 and returns the row, and the other two columns are then set on that
  // row.
  for (const auto& r : rows) {
    const int row = view->AddItem(r[0]);
    view->SetCells(1, row, r[1]);
    view->SetCells(2, row, r[2]);
  }
  // Row 1 is selected so the shot shows a highlighted row.
  view->SetItemIndex(1);
  return view;
}

TListViewThumbnail* Thumbnails() {
  auto* view = new TListViewThumbnail;
  view->OnGetDisplayBitmap = [](TListViewThumbnail*, int index, Bitmap& bitmap) {
    // index % 6 maps any item index into the six colours, so the seventh item would reuse the
    // first colour.
    static const TColor32 colours[] = {0xFFE06060, 0xFF60A0E0, 0xFF70C070, 0xFFE0C050, 0xFFB070D0, 0xFF909090};
    bitmap.Fill(colours[index % 6]);
  };
  view->SetThumbnailSize(TViewStyle::vsIcon, 64, 64, true);
  // Items are added between BeginItems and EndItems.
  view->BeginItems(-1);
  for (const char* file :
       {"/p/笑顔.png", "/p/怒り顔のとても長い名前.png", "/p/泣き.png", "/p/目閉じ.png", "/p/口あ.png", "/p/口い.png"})
    view->AddFileItem(file);
  view->EndItems();
  view->SetItemIndex(1);
  return view;
}

TListViewEdit* CellEditList() {
  auto* view = new TListViewEdit;
  view->SetFixedStyle(TListViewEditFixedStyle::fsHorizontal);
  view->AddColumn("曲名", 140);
  view->AddColumn("ループ", 90);
  // Each song's loop cell holds "1" or "0".
  for (const auto& [name, loop] : {std::pair{"はじまりの歌", "1"}, std::pair{"おわりの歌", "0"}})
    view->SetCells(1, view->AddItem(name), loop);
  TListViewRowItem* column = view->GetSettings(1);
  // Column 1 gets the Bool editor, with two strings assigned to it as its choices.
  column->EditType = CellEditorId::Bool;
  column->Strings().Assign({"しない", "する"});
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  LoadQtTranslations(app);
  // Translations are loaded before the argument check; without an output folder the program exits
  // with 2.
  if (argc < 2) return 2;
  QWidget window;
  window.setWindowTitle(QStringLiteral("共通コントロール"));
  auto* grid = new QGridLayout(&window);
  grid->addWidget(Titled("リスト（列の調整・省略記号・右寄せ）", FileList()), 0, 0);
  grid->addWidget(Titled("サムネイル（アイコン表示）", Thumbnails()), 0, 1);
  grid->addWidget(Titled("セル編集リスト（真偽値の列）", CellEditList()), 1, 0);
  // Being static, the settings outlive the window and panel, which are destroyed when main
  // returns.
  static TShotSettings settings;
  auto* panel = new TConfigPanel;
  // Each property's row is looked up once, in this order, before any caption is set.
  for (const char* name : {"Interval", "Loop", "Color", "Folder"}) panel->ListView()->GetRTTINames(name);
  // Each row gets a caption and an editor type: Bool, Color, Folder or Text, to match its field.
  panel->ListView()->GetRTTINames("Loop")->AddCaption("ループ", "", clBtnFace, CellEditorId::Bool);
  panel->ListView()->GetRTTINames("Color")->AddCaption("色", "", clBtnFace, CellEditorId::Color);
  panel->ListView()->GetRTTINames("Folder")->AddCaption("フォルダ", "", clBtnFace, CellEditorId::Folder);
  panel->ListView()->GetRTTINames("Interval")->AddCaption("間隔", "", clBtnFace, CellEditorId::Text);
  // The panel shows and edits the static settings object.
  panel->ShowConfig(&settings);
  auto* settingsPage = new QWidget;
  auto* pageLayout = new QVBoxLayout(settingsPage);
  pageLayout->addWidget(panel);
  // The stretch keeps the panel at the top of its page.
  pageLayout->addStretch();
  grid->addWidget(Titled("設定パネル", settingsPage), 1, 1);
  window.resize(980, 620);
  // The shot gets 1500 ms to settle; a failed save gives exit code 1.
  return p2test::SaveShot(window, QString::fromLocal8Bit(argv[1]), QStringLiteral("controls"), 1500) ? 0 : 1;
}
