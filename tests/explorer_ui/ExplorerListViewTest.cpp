/*
 * Drives the explorer list views as real Qt widgets on the fixture's temp folders. It covers
 * listing a folder with cached thumbnails, the folder watch updating rows, zoom steps, caption
 * renaming, moving rows, pasting a clipboard picture, drags, and the settings grid rows of each
 * kind. Every view is shown through Show, which adds one folder entry for the pictures folder on
 * first use, so the list file each view saves is the one SavedList reads. Asynchronous work is
 * awaited with PumpUntil on a condition, such as the thumbnail fill having stopped, before
 * anything is checked.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "common/WaveBytes.h"
#include "explorer/AliasManagerObjectPicture.h"
#include "explorer/AliasManagerObjectSound.h"
#include "explorer/ExplorerZoom.h"
#include "explorer/ui/ExplorerConfigGrid.h"
#include "explorer/ui/ExplorerListView.h"
#include "explorer_ui/ExplorerUiFixture.h"
#include "foundation/PngCodec.h"

using namespace p2;
using namespace p2test;

namespace {

// Counts the thumbnails the view draws, row by row.
class CountingPictureView : public TExplorerListViewPicture {
 public:
  // Row indexes in the order DoGetDisplayBitmap was asked for them, so a test can see which rows
  // were drawn again.
  std::vector<int> drawn;

 protected:
  void DoGetDisplayBitmap(int index, Bitmap& bitmap) override {
    drawn.push_back(index);
    TExplorerListViewPicture::DoGetDisplayBitmap(index, bitmap);
  }
};

void PutPictureOnClipboard() {
  // A 16x12 cyan picture, which the pasted PNG is read back as 0xFF00FFFF.
  QImage picture(16, 12, QImage::Format_ARGB32);
  picture.fill(Qt::cyan);
  QGuiApplication::clipboard()->setImage(picture);
}

class ExplorerListViewTest : public ExplorerUiTest {
 protected:
  TExplorerFolderItem& FolderItem() {
    // Added on first use and reused after that, so every view and ListFile share one list file.
    if (!folders.Count()) folders.AddFolder(pictures.string(), Explorer());
    return *folders.GetFolders(0);
  }
  template <class V>
  void Show(V& view) {
    view.resize(400, 300);
    // The view is shown before listing, so later key, wheel and mouse events reach a visible
    // viewport.
    view.show();
    view.ShowList(FolderItem());
  }
  std::string ListFile() { return TExplorerFolderList::ListFilePath(FolderItem(), Explorer()); }
  template <class L>
  L SavedList() {
    L list;
    list.Filename = ListFile();
    list.LoadFromFile();
    return list;
  }
  static std::vector<std::string> Captions(const TListViewEx& view) {
    std::vector<std::string> captions;
    for (int row = 0; row < view.ItemCount(); ++row) captions.push_back(view.Item(row).Caption);
    return captions;
  }
  // A view counts as filled once its thumbnail fill has stopped running.
  static bool Filled(const TListViewThumbnail& view) { return !view.FillRunning(); }
  static void CtrlKey(TExplorerListViewBase& view, Qt::Key key) {
    // Keys go to ActiveView, the inner view that takes input, not to the wrapper widget.
    QTest::keyClick(view.ActiveView(), key, Qt::ControlModifier);
  }

  TExplorerFolderList folders;
};

TEST_F(ExplorerListViewTest, APictureFolderListsWithThumbnailsFromTheCache) {
  MakePictures();
  // A sub-folder named sub.dir is listed as the fourth row, with the caption sub.
  fs::create_directories(pictures / "sub.dir");
  CountingPictureView view;
  Show(view);
  ASSERT_EQ(view.ItemCount(), 4);
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"a", "b", "c", "sub"}));
  ASSERT_TRUE(PumpUntil([&] { return Filled(view); }));
  // A new view starts at the first zoom step, in icon style.
  EXPECT_EQ(view.ZoomIndex(), kExplorerZoomFirst);
  EXPECT_EQ(view.ViewStyle(), TViewStyle::vsIcon);
  // Square thumbnails of the step's size, the picture fitted on a checkerboard.
  ASSERT_TRUE(view.Images().ValidIndex(view.Item(0).ImageIndex));
  // Thumbnails are 100x100 at that step; the center pixel of a.png is red and that of c.png blue.
  const QImage red = view.Images().Image(view.Item(0).ImageIndex).toImage();
  EXPECT_EQ(red.size(), QSize(100, 100));
  EXPECT_EQ(QColor(red.pixel(50, 50)), QColor(Qt::red));
  EXPECT_EQ(QColor(view.Images().Image(view.Item(2).ImageIndex).toImage().pixel(50, 50)), QColor(Qt::blue));
  // Pictures are cached; the sub-folder is not a file and gets nothing drawn.
  EXPECT_EQ(view.Cache().Count(), 3);
  ASSERT_TRUE(view.Images().ValidIndex(view.Item(3).ImageIndex));
  EXPECT_EQ(qAlpha(view.Images().Image(view.Item(3).ImageIndex).toImage().pixel(50, 50)), 0);
  EXPECT_TRUE(fs::exists(Explorer() + "Cache/Cache.Ini"));
  // The entry list is saved with every entry.
  EXPECT_EQ(SavedList<TExplorerFilePictureList>().Count(), 4);
  EXPECT_TRUE(errors.empty());
}

TEST(ExplorerCheckerboard, EightPixelSquaresStartLightAtTheCorner) {
  Bitmap bitmap(20, 17);
  FillCheckerboard(bitmap, 8);
  struct Case {
    int x, y;
    TColor32 color;
  };
  // Squares are 8 pixels, light 0xFFCCCCCC where x/8 + y/8 is even and dark 0xFF999999 where it is
  // odd: (16,9) gives 2 + 1 = 3, dark; (19,16) gives 2 + 2 = 4, light; the 20x17 bitmap ends in
  // part squares.
  for (const Case& c : std::vector<Case>{{0, 0, 0xFFCCCCCC},
                                         {7, 7, 0xFFCCCCCC},
                                         {8, 0, 0xFF999999},
                                         {0, 8, 0xFF999999},
                                         {8, 8, 0xFFCCCCCC},
                                         {19, 16, 0xFFCCCCCC},
                                         {16, 9, 0xFF999999}})
    EXPECT_EQ(bitmap.Pixel(c.x, c.y), c.color) << c.x << "," << c.y;
}

TEST_F(ExplorerListViewTest, TheFolderWatchUpdatesExactlyTheAffectedRows) {
  MakePictures();
  CountingPictureView view;
  Show(view);
  ASSERT_TRUE(PumpUntil([&] { return Filled(view); }));

  // A new file: a new top row; its name keeps the extension, its caption does not.
  WritePng(pictures / "d.png", Qt::yellow);
  ASSERT_TRUE(PumpUntil([&] { return view.ItemCount() == 4; }));
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"d", "a", "b", "c"}));
  EXPECT_EQ(view.Files().GetFiles(0)->Name, "d.png");
  // The watch saves the list at once, with the new file first.
  EXPECT_EQ(SavedList<TExplorerFilePictureList>().GetFiles(0)->FileName, Path("d.png"));
  ASSERT_TRUE(PumpUntil([&] { return Filled(view); }));
  EXPECT_EQ(QColor(view.Images().Image(view.Item(0).ImageIndex).toImage().pixel(50, 50)), QColor(Qt::yellow));

  // A deleted file: exactly its row goes; the other pictures stay with their rows.
  fs::remove(pictures / "b.png");
  ASSERT_TRUE(PumpUntil([&] { return view.ItemCount() == 3; }));
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"d", "a", "c"}));
  // c's row moved up to index 2 and still shows blue.
  EXPECT_EQ(QColor(view.Images().Image(view.Item(2).ImageIndex).toImage().pixel(50, 50)), QColor(Qt::blue));
  EXPECT_EQ(SavedList<TExplorerFilePictureList>().Count(), 3);

  // A modified picture: the row count stays, only its row is drawn again, from the file.
  ASSERT_TRUE(PumpUntil([&] { return Filled(view); }));
  // Cleared after the fill is done, so only draws caused by the rewrite are counted.
  view.drawn.clear();
  WritePng(pictures / "c.png", Qt::magenta);
  // Waits both for a draw and for the fill to stop, so the new picture is in before the check.
  ASSERT_TRUE(PumpUntil([&] { return !view.drawn.empty() && Filled(view); }));
  EXPECT_EQ(view.ItemCount(), 3);
  // A write the watch sees in two steps may draw the row twice, never another row.
  EXPECT_TRUE(std::all_of(view.drawn.begin(), view.drawn.end(), [](int row) { return row == 2; })) << view.drawn.size();
  EXPECT_EQ(QColor(view.Images().Image(view.Item(2).ImageIndex).toImage().pixel(50, 50)), QColor(Qt::magenta));
  // a's row at index 1 was not drawn again and stays red.
  EXPECT_EQ(QColor(view.Images().Image(view.Item(1).ImageIndex).toImage().pixel(50, 50)), QColor(Qt::red));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ExplorerListViewTest, ZoomStepsSwitchSizesAndReportStyleAndStopAtTheEnds) {
  MakePictures();
  TExplorerListViewPicture view;
  Show(view);
  std::vector<int> events;
  view.OnZoomChange = [&](TExplorerListViewBase*, int zoom) { events.push_back(zoom); };
  // The last step is 5, at 256 pixels; ZoomIn there changes nothing and sends no event.
  view.SetZoomIndex(5);
  view.ZoomIn();
  EXPECT_EQ(view.ZoomIndex(), 5);
  EXPECT_EQ(view.ImageSize(), 256);
  view.SetZoomIndex(1);
  EXPECT_EQ(view.ViewStyle(), TViewStyle::vsIcon);
  // Step 0 switches to report style with 32-pixel pictures, which are still shown.
  view.ZoomOut();
  EXPECT_EQ(view.ZoomIndex(), 0);
  EXPECT_EQ(view.ViewStyle(), TViewStyle::vsReport);
  EXPECT_EQ(view.ImageSize(), 32);
  EXPECT_TRUE(view.ThumbnailsVisible());
  view.ZoomOut();
  view.SetZoomIndex(6);
  view.SetZoomIndex(-1);
  // Events come only for real changes, 5, 1 and 0; ZoomOut at 0 and the out-of-range 6 and -1 send
  // nothing and leave the step at 0.
  EXPECT_EQ(events, (std::vector<int>{5, 1, 0}));
  // Ctrl + wheel zooms; the plain wheel scrolls.
  QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  // An upward delta of 120 with Ctrl held moves one step in, from 0 to 1.
  QApplication::sendEvent(view.ActiveView()->viewport(), &up);
  EXPECT_EQ(view.ZoomIndex(), 1);
  QWheelEvent plain(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.ActiveView()->viewport(), &plain);
  EXPECT_EQ(view.ZoomIndex(), 1);
  // The report kinds have fixed rows without pictures and do not zoom.
  TExplorerListViewSound sound;
  Show(sound);
  // ZoomIn on a sound view keeps report style with 24-pixel rows and no pictures.
  sound.ZoomIn();
  EXPECT_EQ(sound.ViewStyle(), TViewStyle::vsReport);
  EXPECT_FALSE(sound.ThumbnailsVisible());
  EXPECT_EQ(sound.ImageSize(), 24);
}

TEST_F(ExplorerListViewTest, RenamingACaptionChangesTheListFileOnly) {
  MakePictures();
  TExplorerListViewSound view;
  Show(view);
  // BeginEdit opens the caption editor on row 1; Return commits the text and saves the list.
  view.BeginEdit(1);
  ASSERT_TRUE(view.CaptionEditing());
  view.CaptionEditor()->setText(QStringLiteral("緑の画像"));
  QTest::keyClick(view.CaptionEditor(), Qt::Key_Return);
  EXPECT_EQ(view.Item(1).Caption, "緑の画像");
  EXPECT_EQ(SavedList<TExplorerFileSoundList>().GetFiles(1)->Name, "緑の画像");
  // Only the list's Name changes; the file b.png on disk keeps its name.
  EXPECT_TRUE(fs::exists(pictures / "b.png"));
  // An empty caption is refused: the old one stays.
  view.BeginEdit(1);
  view.CaptionEditor()->setText("");
  QTest::keyClick(view.CaptionEditor(), Qt::Key_Return);
  EXPECT_EQ(view.Item(1).Caption, "緑の画像");
  EXPECT_EQ(SavedList<TExplorerFileSoundList>().GetFiles(1)->Name, "緑の画像");
  // The next listing keeps the caption (less anything from its last dot on).
  TExplorerListViewSound again;
  Show(again);
  EXPECT_EQ(again.Item(1).Caption, "緑の画像");
}

TEST_F(ExplorerListViewTest, CtrlUpAndDownMoveTheSelectedEntryButNotPastTheEnds) {
  MakePictures();
  TExplorerListViewSound view;
  Show(view);
  view.SetItemIndex(0);
  // The list file is removed, so its coming back shows that a move saved it.
  fs::remove(ListFile());
  // Ctrl+Up on row 0 would leave the list, so nothing moves and nothing is saved.
  CtrlKey(view, Qt::Key_Up);
  EXPECT_FALSE(fs::exists(ListFile())) << "nothing saved";
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"a", "b", "c"}));
  // Ctrl+Down swaps rows 0 and 1, keeps the moved row selected at 1, and saves.
  CtrlKey(view, Qt::Key_Down);
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(view.ItemIndex(), 1);
  EXPECT_EQ(SavedList<TExplorerFileSoundList>().GetFiles(0)->FileName, Path("b.png"));
  view.SetItemIndex(2);
  fs::remove(ListFile());
  CtrlKey(view, Qt::Key_Down);
  EXPECT_FALSE(fs::exists(ListFile()));
  CtrlKey(view, Qt::Key_Up);
  // Ctrl+Down on the last row did nothing; Ctrl+Up moves c from 2 to 1, which puts a last.
  EXPECT_EQ(Captions(view), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(view.Files().GetFiles(2)->FileName, Path("a.png"));
}

TEST_F(ExplorerListViewTest, CtrlVWritesAClipboardPictureAsAScreenshotListedThroughTheWatch) {
  MakePictures();
  PutPictureOnClipboard();
  // Sounds do not paste.
  TExplorerListViewSound sound;
  Show(sound);
  CtrlKey(sound, Qt::Key_V);
  // The sound view ignores Ctrl+V, and the folder still holds a, b and c.
  EXPECT_EQ(ListFolderEntries(pictures.string()).size(), 3u);

  TExplorerListViewPicture view;
  // Counting the watch's batches lets the paste wait until the watch has read the folder once.
  const auto batches = CountWatchBatches(view.Watch());
  Show(view);
  ASSERT_TRUE(PumpUntil([&] { return *batches > 0; })) << "the watch's first look at the folder";
  CtrlKey(view, Qt::Key_V);
  const auto entries = ListFolderEntries(pictures.string());
  ASSERT_EQ(entries.size(), 4u);
  const std::string shot = entries.front();  // "S" sorts before the lower-case names
  const std::string name = LastPathComponent(shot);
  // The name is Screenshot_ (11 characters), 17 more, and .png (4).
  EXPECT_TRUE(name.rfind("Screenshot_", 0) == 0 && name.size() == 11 + 17 + 4) << name;
  // The pasted file holds the cyan clipboard picture.
  EXPECT_EQ(DecodePng(ReadFileBytes(shot)).Pixel(3, 3), 0xFF00FFFFu);
  ASSERT_TRUE(PumpUntil([&] { return view.ItemCount() == 4; }));
  // The watch lists the new file as the top row.
  EXPECT_EQ(view.Files().GetFiles(0)->FileName, shot);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ExplorerListViewTest, AFailedPasteReportsAnErrorAndWritesNothing) {
  MakePictures();
  PutPictureOnClipboard();
  TExplorerListViewPicture view;
  Show(view);
  // The folder is gone: the screenshot cannot be written.
  fs::rename(pictures, home / "moved");
  CtrlKey(view, Qt::Key_V);
  // The failed write is reported once through the fixture's error list, and no file appears in
  // either folder.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(fs::exists(pictures));
  EXPECT_EQ(ListFolderEntries((home / "moved").string()).size(), 3u);
}

TEST_F(ExplorerListViewTest, APictureRowDragsTheAliasTheAliasWriterGivesForIt) {
  MakePictures();
  TExplorerListViewPicture view;
  Show(view);
  // The drag writes its alias from the entry as it is in memory, so this change is in the dragged
  // bytes.
  view.Files().GetFiles(1)->X = 12.5;
  const auto offered = DragFrom(view, 1);
  ASSERT_EQ(offered.size(), 1u);
  const std::string dragged = ReadFileBytes(offered[0]);
  EXPECT_NE(dragged.find("b.png"), std::string::npos);
  EXPECT_EQ(dragged, ReadFileBytes(CreatePictureAlias(*view.Files().GetFiles(1))));
}

TEST_F(ExplorerListViewTest, ASoundRowDragsTheAliasTheAliasWriterGivesForIt) {
  std::ofstream(pictures / "voice.wav", std::ios::binary) << SilentWaveBytes(2.0);
  TExplorerListViewSound view;
  Show(view);
  // As with pictures, the in-memory fade mode goes into the dragged alias.
  view.Files().GetFiles(0)->FadeMode = 3;
  const auto offered = DragFrom(view, 0);
  ASSERT_EQ(offered.size(), 1u);
  const std::string dragged = ReadFileBytes(offered[0]);
  EXPECT_NE(dragged.find("voice.wav"), std::string::npos);
  EXPECT_EQ(dragged, ReadFileBytes(MakeSoundAlias(*view.Files().GetFiles(0))));
}

TEST_F(ExplorerListViewTest, NormalAndAliasRowsDragTheFileItself) {
  MakePictures();
  TExplorerListViewNormal normal;
  Show(normal);
  // Normal and alias views offer the row's own file path.
  EXPECT_EQ(DragFrom(normal, 2), std::vector<std::string>{Path("c.png")});
  TExplorerListViewAlias alias;
  Show(alias);
  EXPECT_EQ(DragFrom(alias, 0), std::vector<std::string>{Path("a.png")});
}

TEST_F(ExplorerListViewTest, AMissingFolderShowsAnEmptyListAndLeavesItsFileAlone) {
  TExplorerListViewSound view;
  // With the folder removed before ShowList, the view lists nothing, writes no list file and
  // starts no watch worker.
  fs::remove(pictures);
  Show(view);
  EXPECT_EQ(view.ItemCount(), 0);
  EXPECT_FALSE(fs::exists(ListFile()));
  EXPECT_FALSE(view.Watch().HasWorker());
}

struct GridCase {
  int style;
  std::vector<std::string> captions;
};

TEST(ExplorerConfigGrid, EachKindShowsItsRowsInOrder) {
  const std::vector<GridCase> cases = {
      {1,
       {"X", "Y", "Z", "中心X", "中心Y", "中心Z", "X軸回転", "Y軸回転", "Z軸回転", "拡大率", "縦横比", "透明度",
        "合成モード"}},
      {2, {"音量", "位置", "早さ", "ループ", "トラック", "フェード種類", "フェードイン(秒)", "フェードアウト(秒)"}},
      {3, {"テキスト"}},
      {0, {}},
  };
  TExplorerFilePicturelItem picture;
  TExplorerFileSoundItem sound;
  TExplorerFileAliasItem alias;
  TExplorerFileItem* entries[] = {&picture, &picture, &sound, &alias};
  // Each style picks its entry by index, 1 the picture, 2 the sound and 3 the alias; style 0 gets
  // the picture and shows no rows.
  for (const GridCase& c : cases) {
    TListViewRTTI grid;
    PrepareExplorerConfig(grid, c.style, entries[c.style]);
    std::vector<std::string> shown;
    // Captions are read through the visible row indexes, so only rows the grid shows count.
    for (int i = 0; i < grid.VisibleIndexes().Count(); ++i)
      shown.push_back(grid.RowSettings().GetRows(grid.VisibleIndexes().GetRows(i))->Caption);
    EXPECT_EQ(shown, c.captions) << c.style;
    EXPECT_EQ(grid.ItemCount(), static_cast<int>(c.captions.size()));
  }
  TListViewRTTI grid;
  PrepareExplorerConfig(grid, 2, &sound);
  // The fade mode row offers four choices and carries its own hint; the caption column is 100
  // wide.
  const TListViewRowItem* fade = grid.RowSettings().GetRows(grid.RowSettings().IndexOfPName("FadeMode"));
  EXPECT_EQ(fade->Strings().Texts(),
            (std::vector<std::string>{"しない", "フェードイン", "フェードアウト", "フェードインアウト"}));
  EXPECT_EQ(fade->Hint, "フェードインフェードアウトを設定");
  EXPECT_EQ(grid.FixedWidth(), 100);
}

}  // namespace

// A drag loop takes the release: the list sees the press and never the release.
void MoveHeld(QWidget* viewport, QPoint at) {
  // Qt::NoButton as the button that changed and Qt::LeftButton as held, so the list reads it as a
  // move during a press.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

// Drags row 0 away, then presses `row`, holds the button while the list runs
// its events, and drags it. What each drag offered (a file's bytes, read as
// the drag starts) and the selected row at the second press.
struct TTwoDrags {
  std::vector<std::string> offered;
  int selectedAtPress = -1;
};

TTwoDrags DragTwice(TExplorerListViewBase& view, int row) {
  TTwoDrags result;
  // Each drag hands its mime data to this executor instead of running a drag loop; every offered
  // URL is read as a local file.
  view.DragSource().SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    for (const QUrl& url : data->urls()) result.offered.push_back(ReadFileBytes(url.toLocalFile().toStdString()));
  });
  QWidget* viewport = view.ActiveView()->viewport();
  const QPoint first = view.ItemRect(0).center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, first);
  // The first drag, from row 0, gets no release, as a drag loop would have taken it.
  MoveHeld(viewport, first + QPoint(0, 30));
  const QPoint second = view.ItemRect(row).center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, second);
  // Read right after the press, before queued events run.
  result.selectedAtPress = view.ItemIndex();
  // Queued and posted events run while the button stays held.
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  // The second drag moves 30 pixels right of the pressed row's center.
  MoveHeld(viewport, second + QPoint(30, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, second);
  return result;
}

TEST_F(ExplorerListViewTest, TheSecondDragCarriesThePressedRowAfterAHold) {
  for (const char* name : {"a.wav", "b.wav", "c.wav"})
    std::ofstream(pictures / name, std::ios::binary) << SilentWaveBytes(1.0);
  TExplorerListViewSound sound;
  Show(sound);
  // The expected bytes come from fresh aliases of rows 0 and 2, made before the drags.
  const std::string aliasOfRow2 = ReadFileBytes(MakeSoundAlias(*sound.Files().GetFiles(2)));
  const std::string aliasOfRow0 = ReadFileBytes(MakeSoundAlias(*sound.Files().GetFiles(0)));
  TTwoDrags drags = DragTwice(sound, 2);
  EXPECT_EQ(drags.selectedAtPress, 2);
  EXPECT_EQ(drags.offered, (std::vector<std::string>{aliasOfRow0, aliasOfRow2}));
  EXPECT_EQ(sound.ItemIndex(), 2);

  TExplorerListViewAlias alias;
  Show(alias);
  drags = DragTwice(alias, 1);
  EXPECT_EQ(drags.selectedAtPress, 1);
  // The alias view offers the files themselves, so the bytes are those of a.wav and b.wav.
  EXPECT_EQ(drags.offered, (std::vector<std::string>{ReadFileBytes(Path("a.wav")), ReadFileBytes(Path("b.wav"))}));
}

TEST_F(ExplorerListViewTest, TheSecondDragOfAPictureCarriesThePressedRowAtEveryZoomStep) {
  MakePictures();
  // Step 0 is report style and steps 2 and 5 are icon sizes, so the rows lie differently at each.
  for (int zoom : {0, 2, 5}) {
    TExplorerListViewPicture view;
    Show(view);
    view.SetZoomIndex(zoom);
    // Lets the new zoom lay out before the row rectangles are taken.
    QApplication::processEvents();
    const std::string aliasOfRow2 = ReadFileBytes(CreatePictureAlias(*view.Files().GetFiles(2)));
    const TTwoDrags drags = DragTwice(view, 2);
    EXPECT_EQ(drags.selectedAtPress, 2) << zoom;
    ASSERT_EQ(drags.offered.size(), 2u) << zoom;
    EXPECT_EQ(drags.offered[1], aliasOfRow2) << zoom;
  }
}
