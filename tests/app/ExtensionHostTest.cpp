// Pelmora2_Extension loaded into the stand-in editor as the editor loads it,
// with the stand-in's window showing what it registered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "common/TestDocuments.h"
#include "common/ToolWindows.h"
#include "foundation/FileUtils.h"
#include "host/Host.h"
#include "host/ui/HostWindow.h"
#include "host/ui/TimelineView.h"

using namespace p2;
using p2test::ButtonTitled;
using p2test::StartWatchingFirstProject;
using p2test::WindowOfClass;
using p2test::WindowsOfClass;
namespace fs = std::filesystem;

namespace {

const std::string kExtension = P2_BINARY_DIR "/app/extension/Pelmora2_Extension.so";

// The top-level windows with this title that are still alive.
int WindowsTitled(const QString& title) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowTitle() == title && widget->isVisible()) ++count;
  return count;
}

QPushButton* Button(QWidget* window, int id) { return window->findChild<QPushButton*>(QString::number(id)); }

fs::path AliasFolder() { return p2test::TestDocumentsFolder() / "Pelmora2" / "Alias"; }

size_t AliasFiles() {
  std::error_code error;
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(AliasFolder(), error))
    if (entry.path().extension() == ".object") ++count;
  return count;
}

struct TExtensionFixture : ::testing::Test {
  THost host;
  std::unique_ptr<THostWindow> window;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.LoadGenericPlugin(kExtension, &error)) << error;
    window = std::make_unique<THostWindow>(host, nullptr, std::vector<TFilterDriver*>{});
    window->show();
  }
  void TearDown() override {
    host.UnloadGenericPlugins();
    window.reset();
  }
  QWidget* PluginWindow() const {
    return host.ClientWindows().empty() ? nullptr : static_cast<QWidget*>(host.ClientWindows().front().Window);
  }
};

TEST_F(TExtensionFixture, RegistersItsWindowMenuAndEditHandle) {
  EXPECT_EQ(host.PluginInformation(), "翠雲堂2 拡張プラグイン AviUtl2 Beta23a");
  ASSERT_EQ(host.ClientWindows().size(), 1u);
  EXPECT_EQ(host.ClientWindows()[0].Name, "翠雲堂2");
  ASSERT_EQ(host.Menus().size(), 1u);
  EXPECT_EQ(host.Menus()[0].Name, "翠雲堂2");
  EXPECT_EQ(host.EditHandleRequests(), 1);
  EXPECT_TRUE(host.UnexpectedCalls().empty());

  QWidget* plugin = PluginWindow();
  ASSERT_NE(plugin, nullptr);
  const struct {
    int id;
    const char* caption;
    int left;
  } buttons[] = {
      {1001, "立ち絵", 10}, {1002, "セリフ", 100}, {1003, "Explorer", 190}, {1004, "音楽", 280}, {1005, "コピー", 370}};
  for (const auto& b : buttons) {
    QPushButton* button = Button(plugin, b.id);
    ASSERT_NE(button, nullptr) << b.id;
    EXPECT_EQ(button->text().toStdString(), b.caption);
    EXPECT_EQ(button->geometry(), QRect(b.left, 10, 80, 30));
  }
  // The stand-in docks the client window and lists the menu entry.
  window->Refresh();
  auto* dock = window->findChild<QDockWidget*>("翠雲堂2");
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->widget(), plugin);
  ASSERT_EQ(window->PluginMenu()->actions().size(), 1);
  EXPECT_EQ(window->PluginMenu()->actions()[0]->text(), "翠雲堂2");
}

TEST_F(TExtensionFixture, TheMenuEntryOpensTheToolBarOnce) {
  window->Refresh();
  window->PluginMenu()->actions()[0]->trigger();
  window->PluginMenu()->actions()[0]->trigger();
  // The bar names itself "翠雲堂2" once shown.
  EXPECT_EQ(WindowsOfClass("p2::TFormToolBar"), 1);
}

TEST_F(TExtensionFixture, AToolButtonPressedTwiceOpensOneForm) {
  const struct {
    int id;
    const char* form;
  } tools[] = {{1001, "p2::TFormChara"}, {1003, "p2::TFormExplorer"}, {1004, "p2::TFormMusic"}};
  for (const auto& tool : tools) {
    QTest::mouseClick(Button(PluginWindow(), tool.id), Qt::LeftButton);
    QTest::mouseClick(Button(PluginWindow(), tool.id), Qt::LeftButton);
    EXPECT_EQ(WindowsOfClass(tool.form), 1) << tool.form;
  }
  EXPECT_EQ(WindowsTitled("翠雲堂2 Explorer"), 1);
}

TEST_F(TExtensionFixture, CopySavesTheFocusedObjectUnchanged) {
  fs::remove_all(AliasFolder());  // what earlier tests of this process copied
  QTest::mouseClick(Button(PluginWindow(), 1005), Qt::LeftButton);
  EXPECT_EQ(AliasFiles(), 0u);

  const std::string alias = "[0]\r\nlayer=2\r\nframe=0,29\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=a\\nb\r\n";
  TTimelineObject* object = host.Timeline().CreateFromAlias(alias, 2, 0, 0);
  ASSERT_NE(object, nullptr);
  host.Timeline().SetFocus(object);
  QTest::mouseClick(Button(PluginWindow(), 1005), Qt::LeftButton);
  ASSERT_EQ(AliasFiles(), 1u);
  QTest::mouseClick(Button(PluginWindow(), 1005), Qt::LeftButton);
  ASSERT_EQ(AliasFiles(), 2u);  // never over the first one
  for (const auto& entry : fs::directory_iterator(AliasFolder()))
    EXPECT_EQ(ReadFileBytes(entry.path()), host.Timeline().AliasText());
}

// Drops a file on the stand-in's timeline at a point of the view, as a drag from a tool does.
void DropOnTimeline(THostWindow& window, const fs::path& file, QPoint at) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.TimelineView(), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.TimelineView(), &drop);
}

std::string LastLogLine(const THostWindow& window) {
  const QStringList lines = window.Log()->toPlainText().split('\n', Qt::SkipEmptyParts);
  return lines.isEmpty() ? std::string() : lines.back().toStdString();
}

TEST_F(TExtensionFixture, ADroppedFileStartsAtTheFrameAndLayerItIsDroppedOn) {
  p2test::TempDir folder;
  const fs::path file = folder / "テキスト.object";
  std::ofstream(file, std::ios::binary)
      << "[0]\r\nlayer=0\r\nframe=0,90\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=a\r\n";
  const int layer5 = 4 * TTimelineView::kLayerHeight + 10, layer3 = 2 * TTimelineView::kLayerHeight + 10;
  DropOnTimeline(*window, file, {795, layer5});
  EXPECT_EQ(LastLogLine(*window), "オブジェクトを 1 個作りました");
  const int frame = window->TimelineView()->FrameAt(795);
  ASSERT_GT(frame, 0);
  ASSERT_NE(host.Timeline().Find(4, frame), nullptr);
  EXPECT_EQ(host.Timeline().Find(4, frame)->FrameEnd, frame + 90);
  EXPECT_EQ(host.Timeline().Find(4, frame - 1), nullptr);
  // Far right on Layer 3: a place of its own.
  DropOnTimeline(*window, file, {1100, layer3});
  EXPECT_NE(host.Timeline().Find(2, window->TimelineView()->FrameAt(1100)), nullptr);
  // On the first one again: refused, the layer named as the window names it.
  DropOnTimeline(*window, file, {795, layer5});
  EXPECT_EQ(LastLogLine(*window), file.string() + ": レイヤー 5 のフレーム " + std::to_string(frame) + "～" +
                                      std::to_string(frame + 90) + " には既にオブジェクトがあります");
  EXPECT_EQ(host.Timeline().Count(), 2u);
  window->Refresh();
  ASSERT_EQ(window->ObjectTable()->rowCount(), 2);
  EXPECT_EQ(window->ObjectTable()->item(1, 0)->text(), "5");
  EXPECT_EQ(window->ObjectTable()->item(1, 1)->text(), QString::number(frame));
}

// The log counts the objects a file holds, and a refused drop adds its line and no empty one.
TEST_F(TExtensionFixture, TheLogCountsObjectsAndAddsNoEmptyLines) {
  p2test::TempDir folder;
  const fs::path file = folder / "二つ.object";
  std::ofstream(file, std::ios::binary)
      << "[0]\r\nlayer=0\r\nframe=0,30\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=a\r\n"
         "[1]\r\nlayer=1\r\nframe=0,30\r\n[1.0]\r\neffect.name=テキスト\r\nテキスト=b\r\n";
  const QPoint at(TTimelineView::kHeaderWidth + 20, 10);
  DropOnTimeline(*window, file, at);
  EXPECT_EQ(LastLogLine(*window), "オブジェクトを 2 個作りました");
  EXPECT_EQ(host.Timeline().Count(), 2u);
  DropOnTimeline(*window, file, at);
  DropOnTimeline(*window, folder / "メモ.txt", at);
  const QStringList lines = window->Log()->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_FALSE(lines.contains(QString())) << window->Log()->toPlainText().toStdString();
  EXPECT_EQ(lines.back().toStdString(), (folder / "メモ.txt").string() + ": エイリアスファイルではありません");
  EXPECT_EQ(host.Timeline().Count(), 2u);
}

// Clicking an object in the timeline or its row in the table focuses it: the
// extension's コピー then finds it through the edit handle and saves it.
TEST_F(TExtensionFixture, AnObjectClickedInTheTimelineOrTheTableIsTheOneCopied) {
  auto text = [](const char* shown) {
    return std::string("[0]\r\nlayer=0\r\nframe=0,29\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=") + shown + "\r\n";
  };
  TTimelineObject* first = host.Timeline().CreateFromAlias(text("一"), 1, 10, 0);
  TTimelineObject* second = host.Timeline().CreateFromAlias(text("二"), 3, 50, 0);
  ASSERT_NE(second, nullptr);
  window->Refresh();
  // What コピー writes into the emptied Alias folder ("" for nothing).
  auto copied = [&] {
    fs::remove_all(AliasFolder());
    QTest::mouseClick(Button(PluginWindow(), 1005), Qt::LeftButton);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(AliasFolder(), error)) return ReadFileBytes(entry.path());
    return std::string();
  };
  TTimelineView* view = window->TimelineView();
  const QPoint onFirst(TTimelineView::kHeaderWidth + 20 * TTimelineView::kPixelsPerFrame,
                       TTimelineView::kLayerHeight + 10);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onFirst);
  EXPECT_EQ(host.Timeline().Focus(), first);
  EXPECT_EQ(copied(), FormatAliasText(*first));
  EXPECT_EQ(window->ObjectTable()->currentRow(), 0) << "the table shows the focus";

  QTableWidget* table = window->ObjectTable();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                    table->visualItemRect(table->item(1, 3)).center());
  EXPECT_EQ(host.Timeline().Focus(), second);
  EXPECT_EQ(copied(), FormatAliasText(*second));

  // Empty space focuses nothing, and コピー then writes nothing.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onFirst + QPoint(0, 5 * TTimelineView::kLayerHeight));
  EXPECT_EQ(host.Timeline().Focus(), nullptr);
  EXPECT_TRUE(table->selectedItems().isEmpty());
  EXPECT_EQ(copied(), "");
}

TEST_F(TExtensionFixture, UnloadingClosesEveryFormOfTheLibrary) {
  window->Refresh();
  window->PluginMenu()->actions()[0]->trigger();
  QTest::mouseClick(Button(PluginWindow(), 1003), Qt::LeftButton);
  QTest::mouseClick(Button(PluginWindow(), 1002), Qt::LeftButton);
  ASSERT_EQ(WindowsTitled("翠雲堂2 Explorer"), 1);
  ASSERT_EQ(WindowsOfClass("p2::TFormSerif"), 1);
  host.UnloadGenericPlugins();
  QCoreApplication::processEvents();
  EXPECT_EQ(WindowsTitled("翠雲堂2 Explorer"), 0);
  EXPECT_EQ(WindowsOfClass("p2::TFormToolBar"), 0);
  EXPECT_EQ(WindowsOfClass("p2::TFormSerif"), 0);
  EXPECT_EQ(window->findChild<QDockWidget*>("翠雲堂2"), nullptr);
}

// The dialogue tool's folder watch runs code of the library on threads and
// timers of its own: unloading while it watches must stop it first.
TEST_F(TExtensionFixture, UnloadingWhileTheDialogueToolWatchesStopsTheWatch) {
  QTest::mouseClick(Button(PluginWindow(), 1002), Qt::LeftButton);
  QWidget* serif = WindowOfClass("p2::TFormSerif");
  ASSERT_NE(serif, nullptr);
  p2test::TempDir watched;
  QPushButton* start = StartWatchingFirstProject(serif, watched.path());
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->text(), QStringLiteral("開始")) << "watching";

  std::ofstream(watched.path() / "a.txt") << "甲＞こんにちは";
  QTest::qWait(50);  // the change is on its way to the watch's timer
  host.UnloadGenericPlugins();
  QTest::qWait(300);  // past the watch's quiet period: nothing of the library may run now
  EXPECT_EQ(WindowsOfClass("p2::TFormSerif"), 0);
  EXPECT_TRUE(fs::exists(watched.path() / "a.txt"));
}

}  // namespace
