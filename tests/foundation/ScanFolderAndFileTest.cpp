/*
 * Tests extension matching and the recursive file scan. HasFileExtension compares the last
 * extension of the last path part, ignoring case, against a list. ScanFilesByExtension takes a mix
 * of folders and files, appends matches to an output vector, and tolerates missing paths, a null
 * output and a symlink loop.
 */
#include "foundation/ScanFolderAndFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempDir.h"

using namespace p2;
namespace fs = std::filesystem;
using p2test::TempDir;

TEST(ScanFolderAndFile, HasFileExtension) {
  const std::vector<std::string> psd{".psd", ".PNG"};
  EXPECT_TRUE(HasFileExtension("/a/b.PSD", psd));
  EXPECT_TRUE(HasFileExtension("b.png", psd));
  EXPECT_FALSE(HasFileExtension("/a.psd/b", psd));
  // A name without a dot has no extension, even if it equals one of the listed extensions without
  // its dot.
  EXPECT_FALSE(HasFileExtension("psd", psd));
  EXPECT_FALSE(HasFileExtension("b.psd.txt", psd));
  EXPECT_FALSE(HasFileExtension("b.psd", {}));
}

TEST(ScanFolderAndFile, FolderFilesComeBeforeSubFolderFilesAndLinksAreNotFollowed) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  std::ofstream(dir.path() / "Top.PSD") << "x";
  std::ofstream(dir.path() / "other.txt") << "x";
  std::ofstream(dir.path() / "sub" / "inner.psd") << "x";
  // The link in 'sub' points back to the top folder; following it would scan the same files again
  // without end.
  fs::create_directory_symlink(dir.path(), dir.path() / "sub" / "loop");

  std::vector<std::string> list;
  // A missing path is skipped, and a file named directly is kept only if it matches. A folder's
  // own files come before those in its subfolders, so inner.psd appears twice: once from scanning
  // 'sub' and once as a named file.
  ScanFilesByExtension({(dir.path() / "missing").string(), dir.path().string(), (dir.path() / "other.txt").string(),
                        (dir.path() / "sub" / "inner.psd").string()},
                       {".psd"}, &list);
  const std::vector<std::string> expected{(dir.path() / "Top.PSD").string(),
                                          (dir.path() / "sub" / "inner.psd").string(),
                                          (dir.path() / "sub" / "inner.psd").string()};
  EXPECT_EQ(list, expected);
  // With a null output vector the scan must still run without crashing.
  ScanFilesByExtension({dir.path().string()}, {".psd"}, nullptr);
}
