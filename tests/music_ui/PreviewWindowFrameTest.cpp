/*
 * Checks that both music preview windows get a title bar without close, minimise, maximise or
 * system-menu buttons, and that each show hands exactly that window to the frame hint writer once.
 * The writer is swapped for a recorder at the start and reset at the end.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

#include "MusicUiTestSupport.h"
#include "foundation/ui/NoBorderIcons.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/MusicLyricTelopPreviewForm.h"

using namespace p2;

namespace {

// Both preview windows: a title bar without buttons, the hints written when shown.
TEST(MusicPreviewWindows, HaveNoTitleBarButtons) {
  const std::filesystem::path folder = p2test::TestDocuments() / "preview-frame";
  std::filesystem::create_directories(folder);
  std::vector<QWidget*> written;
  // The recorder keeps only which window was written, not the hints.
  SetFrameHintWriter([&](QWidget& window, const TMotifWmHints&) { written.push_back(&window); });
  std::vector<std::unique_ptr<QWidget>> windows;
  windows.push_back(std::make_unique<TFormMusicPreview>(nullptr, folder.string()));
  windows.push_back(std::make_unique<TFormMusicLyricTelopPreview>(nullptr, folder.string()));
  for (const auto& window : windows) {
    SCOPED_TRACE(window->metaObject()->className());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowSystemMenuHint})
      EXPECT_FALSE(flags & button);
    // Clearing before each show means only hints from this show are compared.
    written.clear();
    window->show();
    EXPECT_EQ(written, std::vector<QWidget*>{window.get()});
    window->hide();
  }
  windows.clear();
  // Resetting to null after the windows are destroyed stops later tests from reaching this test's
  // recorder.
  SetFrameHintWriter(nullptr);
}

}  // namespace
