// The texts of file errors the user reads: what could not be done in
// Japanese, the file, and the system's reason last.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "common/ErrorOf.h"
#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/ProjectManager.h"
#include "foundation/SectionFileManager.h"

using namespace p2;
using p2test::ErrorOf;
using p2test::TempDir;

namespace {

TEST(FileErrorText, SaysWhatFailedInJapaneseAndNamesTheFile) {
  TempDir dir;
  const std::string root = PathToUtf8(dir.path());
  std::ofstream(dir / "file") << "x";
  // 0x82 cannot start a UTF-8 sequence, so this file must fail as not UTF-8.
  WriteFileAtomic(dir / "bad.ini", "[a]\r\n\x82\xA0\r\n");
  using TProjects = TProjectManager<TProjectInfo>;
  // The root is a plain file, so creating a project folder inside it fails with Not a directory.
  TProjects inFile(root + "/file", "P.Ini");
  TProjects projects(root, "P.Ini");
  // A folder name climbing out with .. must be refused.
  projects.AddNew()->FolderName = "../x";
  // This changes the process environment for the rest of the run.
  setenv("XDG_DOCUMENTS_DIR", root.c_str(), 1);
  SetAppFolderRoot("データ");

  struct Case {
    std::function<void()> action;
    std::string expected;
  } cases[] = {
      {[&] { WriteFileAtomic(dir / "無い" / "a.ini", "x"); },
       "ファイルを書き込めません: " + root + "/無い/a.ini (No such file or directory)"},
      {[&] { ReadFileBytes(dir / "無い.ini"); },
       "ファイルを読み込めません: " + root + "/無い.ini (No such file or directory)"},
      {[&] { ReadFileBytes(dir.path()); }, "ファイルを読み込めません: " + root + " (Is a directory)"},
      {[&] { TSectionFileManager().LoadFromFile(dir / "bad.ini"); },
       "ファイルを読み込めません: " + root + "/bad.ini (UTF-8 ではありません)"},
      {[&] { inFile.ProjectAdd(); }, "プロジェクトフォルダを作成できません: " + root + "/file/ (Not a directory)"},
      {[&] { projects.GetAbsoluteFolderByIndex(0); }, "プロジェクトフォルダ名が正しくありません: ../x"},
      {[&] { GetAppFolder("../外"); }, "フォルダ名が正しくありません: ../外"},
  };
  // Each action must throw, and the whole message must match, including the system reason in
  // parentheses.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.action), c.expected);
}

}  // namespace
