#include "foundation/ui/FileIconDrawer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/ImageLoader.h"

using namespace p2;
namespace fs = std::filesystem;

TEST(FileIconDrawer, NonPictureFilesAndFoldersAreDrawnAsIcons) {
  std::string pattern = (fs::temp_directory_path() / "p2iconXXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  std::ofstream(dir / "notes.txt") << "hello";
  fs::create_directory(dir / "folder");

  InstallFileIconDrawer();
  TImageLoader loader;
  for (const fs::path& file : {dir / "notes.txt", dir / "folder", dir / "..", dir / "missing.xyz"}) {
    Bitmap dest(64, 64);
    dest.Fill(0xFF123456);
    const Bitmap placeholder = dest;
    EXPECT_TRUE(loader.LoadToBitmap(file, dest)) << file;
    EXPECT_NE(dest, placeholder) << file;
  }
  Bitmap icon;
  ASSERT_TRUE(DrawFileIcon(dir / "notes.txt", icon));
  EXPECT_LE(icon.Width(), 256);
  EXPECT_GT(icon.Width(), 0);
  TImageLoader::SetFileIconDrawer(nullptr);
  fs::remove_all(dir);
}

TEST(FileIconDrawer, WorkerThreadsGetAnIconWithoutTouchingTheDesktop) {
  Bitmap icon;
  bool drawn = false;
  std::thread worker([&] { drawn = DrawFileIcon("/nowhere/file.unknownext", icon); });
  worker.join();
  EXPECT_TRUE(drawn);
  EXPECT_FALSE(icon.Empty());
}
