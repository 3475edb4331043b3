/*
 * Checks that, once the file icon drawer is installed, the image loader draws something for
 * entries it cannot decode: a text file, a folder, "..", and a missing file. It also checks that
 * DrawFileIcon works on a worker thread.
 */
#include "foundation/ui/FileIconDrawer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "common/TempDir.h"
#include "foundation/ImageLoader.h"

using namespace p2;
namespace fs = std::filesystem;

TEST(FileIconDrawer, NonPictureFilesAndFoldersAreDrawnAsIcons) {
  const p2test::TempDir temp;
  const fs::path& dir = temp.path();
  std::ofstream(dir / "notes.txt") << "hello";
  fs::create_directory(dir / "folder");

  InstallFileIconDrawer();
  TImageLoader loader;
  for (const fs::path& file : {dir / "notes.txt", dir / "folder", dir / "..", dir / "missing.xyz"}) {
    Bitmap dest(64, 64);
    // Filled with a known colour, so any change proves something was drawn.
    dest.Fill(0xFF123456);
    const Bitmap placeholder = dest;
    EXPECT_TRUE(loader.LoadToBitmap(file, dest)) << file;
    EXPECT_NE(dest, placeholder) << file;
  }
  Bitmap icon;
  ASSERT_TRUE(DrawFileIcon(dir / "notes.txt", icon));
  EXPECT_LE(icon.Width(), 256);
  EXPECT_GT(icon.Width(), 0);
  // Uninstalls the drawer so later tests see the loader without it.
  TImageLoader::SetFileIconDrawer(nullptr);
}

TEST(FileIconDrawer, WorkerThreadsGetAnIconWithoutTouchingTheDesktop) {
  Bitmap icon;
  bool drawn = false;
  std::thread worker([&] { drawn = DrawFileIcon("/nowhere/file.unknownext", icon); });
  worker.join();
  EXPECT_TRUE(drawn);
  EXPECT_FALSE(icon.Empty());
}
