/*
 * Exercises TProjectManager<TProjectInfo> against real folders, each test in a fresh TempDir. A
 * list is built from a projects folder and an ini file name. ProjectAdd and ProjectInsert create a
 * folder with a 17-digit name on disk before the entry appears. SaveToFile and a second list's
 * constructor carry entries through the ini file, and SyncProjectFolders reconciles entries with
 * the folders actually present. The later tests check that folder names held in entries cannot
 * reach outside the projects folder when resolved, prepared or deleted, and how CopyProjectFiles
 * reports files it cannot copy.
 */
#include "foundation/ProjectManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/TempDir.h"
#include "common/Unprivileged.h"
#include "foundation/FileUtils.h"

using namespace p2;
namespace fs = std::filesystem;
using p2test::TempDir;

namespace {

using TList = TProjectManager<TProjectInfo>;

// True only for exactly 17 characters that are all ASCII digits, the form the tests require of
// folder names made by ProjectAdd and ProjectInsert.
bool IsTimeName(const std::string& name) {
  return name.size() == 17 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TEST(ProjectManager, CreateJoinsFolderAndFile) {
  TempDir dir;
  // The folder is given without a trailing slash; the second list adds one, and both must yield a
  // single separator before the file name.
  TList plain(dir.path().string(), "Projects.Ini");
  EXPECT_EQ(plain.ProjectFolder(), dir.path().string() + "/");
  EXPECT_EQ(plain.Filename, dir.path().string() + "/Projects.Ini");
  TList slashed(dir.path().string() + "/", "Projects.Ini");
  EXPECT_EQ(slashed.Filename, dir.path().string() + "/Projects.Ini");
  // No ini file exists in the fresh folder, so construction loads nothing.
  EXPECT_EQ(slashed.Count(), 0);
}

TEST(ProjectManager, AddInsertSaveAndLoad) {
  TempDir dir;
  // The projects folder 'Serif' does not exist yet; the first ProjectAdd must create it along with
  // the project's own folder.
  const fs::path projects = dir.path() / "Serif";
  TList list(projects.string(), "SerifProject.Ini");
  TProjectInfo* first = list.ProjectAdd();
  EXPECT_TRUE(IsTimeName(first->FolderName)) << first->FolderName;
  EXPECT_EQ(first->ProjectName, "");
  EXPECT_TRUE(fs::is_directory(projects / first->FolderName));
  // Many in a row: each gets a folder of its own.
  for (int i = 0; i < 5; ++i) list.ProjectAdd();
  // That makes seven entries in all: one, then five, then this insert at the front. The set below
  // must hold seven distinct folder names, so adds made in quick succession may not reuse a name.
  TProjectInfo* inserted = list.ProjectInsert(0);
  inserted->ProjectName = "最初";
  std::set<std::string> names;
  for (const auto& item : list) names.insert(item->FolderName);
  EXPECT_EQ(names.size(), 7u);
  EXPECT_EQ(list.GetProjects(0), inserted);
  EXPECT_EQ(list.GetAbsoluteFolderByIndex(0), projects.string() + "/" + inserted->FolderName);
  // Valid indexes are 0 to 6 here; both accessors throw std::out_of_range on either side.
  EXPECT_THROW(list.GetProjects(7), std::out_of_range);
  EXPECT_THROW(list.GetAbsoluteFolderByIndex(-1), std::out_of_range);
  EXPECT_TRUE(list.ProjectCopy(1, 0));

  list.SaveToFile();
  // A second list on the same folder reads the saved ini in its constructor; the inserted entry
  // must still be first, with its name intact.
  TList loaded(projects.string(), "SerifProject.Ini");
  ASSERT_EQ(loaded.Count(), 7);
  EXPECT_EQ(loaded[0]->ProjectName, "最初");
  EXPECT_EQ(loaded.IndexOfFolder(inserted->FolderName), 0);
}

TEST(ProjectManager, UncreatableFolderIsReported) {
  TempDir dir;
  // A regular file takes the place of the projects folder, so no project folder can be created
  // under it.
  std::ofstream(dir.path() / "file") << "x";
  TList list((dir.path() / "file").string(), "P.Ini");
  EXPECT_THROW(list.ProjectAdd(), std::runtime_error);
  // A failed ProjectAdd adds no entry.
  EXPECT_EQ(list.Count(), 0);
}

TEST(ProjectManager, SyncDropsMissingAndAddsFoundFolders) {
  TempDir dir;
  TList list(dir.path().string(), "P.Ini");
  TProjectInfo* kept = list.ProjectAdd();
  TProjectInfo* removedByHand = list.ProjectAdd();
  // This entry's folder is removed on disk while the entry stays in the list.
  fs::remove_all(dir.path() / removedByHand->FolderName);
  // AddNew makes entries without folders on disk: one with a project name only, one whose folder
  // name points to the parent.
  list.AddNew()->ProjectName = "no folder";
  list.AddNew()->FolderName = "..";
  fs::create_directory(dir.path() / "copied");
  fs::create_directory(dir.path() / "COPIED-case");
  // An ini file in the projects folder is a file, not a folder, so sync must not turn it into a
  // project.
  std::ofstream(dir.path() / "P.Ini") << "";
  const std::string keptName = kept->FolderName;
  list.AddNew()->FolderName = "copied-case";  // differs only in letter case: not the same folder

  // Entries whose folder is missing are dropped, including '..' and the case-variant name, and
  // kept entries keep their place. Each found folder without an entry is appended with its folder
  // name as project name, giving 3 = kept + 'COPIED-case' + 'copied'.
  list.SyncProjectFolders();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0]->FolderName, keptName);
  EXPECT_EQ(list[1]->FolderName, "COPIED-case");
  EXPECT_EQ(list[1]->ProjectName, "COPIED-case");
  EXPECT_EQ(list[2]->FolderName, "copied");
  // Lookup by folder name matches case exactly, so 'Copied' finds nothing.
  EXPECT_EQ(list.IndexOfFolder("Copied"), -1);
}

TEST(ProjectManager, DeleteRemovesOnlyPlainProjectFolders) {
  TempDir dir;
  const fs::path projects = dir.path() / "projects";
  fs::create_directory(projects);
  fs::create_directory(dir.path() / "outside");
  std::ofstream(dir.path() / "outside" / "keep.txt") << "x";
  // A directory symlink inside the projects folder leads to 'outside'; deleting through it must
  // not touch the target.
  fs::create_directory_symlink(dir.path() / "outside", projects / "link");

  TList list(projects.string(), "P.Ini");
  TProjectInfo* real = list.ProjectAdd();
  std::ofstream(projects / real->FolderName / "Scene.ini") << "x";
  const std::string realName = real->FolderName;
  // Joined to the projects folder, these names would give the folder itself, its parent, a
  // sibling, an absolute path elsewhere or the symlink.
  for (const std::string& bad :
       std::vector<std::string>{"", ".", "..", "../outside", (dir.path() / "outside").string(), "link", "a/../.."})
    list.AddNew()->FolderName = bad;

  // Out-of-range indexes return false and delete nothing.
  EXPECT_FALSE(list.ProjectDelete(-1));
  EXPECT_FALSE(list.ProjectDelete(list.Count()));
  EXPECT_TRUE(list.ProjectDelete(0));
  EXPECT_FALSE(fs::exists(projects / realName));
  while (list.Count() > 0) EXPECT_TRUE(list.ProjectDelete(0));
  EXPECT_TRUE(fs::exists(dir.path() / "outside" / "keep.txt"));
  EXPECT_TRUE(fs::is_symlink(projects / "link"));
  EXPECT_TRUE(fs::is_directory(projects));
}

TEST(ProjectManager, FolderNamesFromTheFileStayInsideTheProjectsFolder) {
  TempDir dir;
  TList list(dir.path().string(), "P.Ini");
  // Each name is the parent, a path with a separator, empty or the current folder; resolving any
  // of them throws std::runtime_error instead of giving a path.
  for (const char* name : {"..", "../x", "a/b", "", "."}) {
    list.AddNew()->FolderName = name;
    EXPECT_THROW(list.GetAbsoluteFolderByIndex(list.Count() - 1), std::runtime_error) << name;
  }
  fs::create_directory(dir.path() / "outside");
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "link");
  std::ofstream(dir.path() / "file") << "x";
  // PrepareProjectFolder refuses a symlink, a regular file and a parent reference. It creates a
  // missing plain folder and accepts it again once it exists.
  EXPECT_FALSE(PrepareProjectFolder(dir.path().string(), "link"));
  EXPECT_FALSE(PrepareProjectFolder(dir.path().string(), "file"));
  EXPECT_FALSE(PrepareProjectFolder(dir.path().string(), ".."));
  EXPECT_TRUE(PrepareProjectFolder(dir.path().string(), "new"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "new"));
  EXPECT_TRUE(PrepareProjectFolder(dir.path().string(), "new"));
}

// A file of the project that cannot be read (a folder in its place, or no
// permission for an unprivileged user) is named with why, after the others
// are copied; a file the project does not have is no failure.
TEST(ProjectManager, CopyNamesEachFileItCannotCopyAndCopiesTheOthers) {
  // Runs once with a directory in place of b.ini and once with b.ini stripped of all permissions;
  // both must give the same shape of error.
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder in its place" : "no permission");
    TempDir dir;
    const std::string projects = dir.path().string() + "/";
    fs::create_directories(dir.path() / "from");
    WriteFileAtomic(dir.path() / "from" / "a.ini", "a");
    WriteFileAtomic(dir.path() / "from" / "c.ini", "c");
    const fs::path unreadable = dir.path() / "from" / "b.ini";
    if (folder) {
      fs::create_directory(unreadable);
    } else {
      WriteFileAtomic(unreadable, "b");
      // fs::perms::none removes the owner's read right too; the copy runs inside the TUnprivileged
      // scope below, matching the unprivileged user the comment above names.
      fs::permissions(unreadable, fs::perms::none);
    }
    std::string error = "(no error)";
    {
      p2test::TUnprivileged unprivileged;
      try {
        // missing.ini is listed but absent from 'from' and must be skipped silently. 'to' does not
        // exist yet and is created by the copy.
        CopyProjectFiles(projects, "to", "from", {"a.ini", "b.ini", "missing.ini", "c.ini"});
      } catch (const std::runtime_error& e) {
        error = e.what();
      }
    }
    // Only b.ini is named, with the system's reason, and the exception comes after a.ini and c.ini
    // were already written.
    EXPECT_EQ(error,
              FileErrorText("ファイルをコピーできません", unreadable, folder ? "Is a directory" : "Permission denied"));
    EXPECT_EQ(ReadFileBytes(dir.path() / "to" / "a.ini"), "a");
    EXPECT_EQ(ReadFileBytes(dir.path() / "to" / "c.ini"), "c");
    EXPECT_FALSE(fs::exists(dir.path() / "to" / "b.ini"));
    EXPECT_FALSE(fs::exists(dir.path() / "to" / "missing.ini"));
    // Restores the owner's rights on b.ini, which the permission variant had removed, before this
    // iteration's TempDir ends.
    fs::permissions(unreadable, fs::perms::owner_all);
  }
}

// A project folder whose files cannot be looked up: each file to copy is
// named, a line each.
TEST(ProjectManager, CopyFromAFolderThatCannotBeSearchedNamesEveryFile) {
  TempDir dir;
  fs::create_directories(dir.path() / "from");
  WriteFileAtomic(dir.path() / "from" / "a.ini", "a");
  // The folder is readable but not searchable: its names can be listed, but no entry can be opened
  // or checked, so even whether b.ini exists is unknown.
  fs::permissions(dir.path() / "from", fs::perms::owner_read);
  std::string error = "(no error)";
  {
    p2test::TUnprivileged unprivileged;
    try {
      CopyProjectFiles(dir.path().string() + "/", "to", "from", {"a.ini", "b.ini"});
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
  }
  fs::permissions(dir.path() / "from", fs::perms::owner_all);
  // Both a.ini and the absent b.ini are named, in the order given and joined by a single newline;
  // neither is treated as merely missing.
  EXPECT_EQ(error, FileErrorText("ファイルをコピーできません", dir.path() / "from" / "a.ini", "Permission denied") +
                       "\n" +
                       FileErrorText("ファイルをコピーできません", dir.path() / "from" / "b.ini", "Permission denied"));
  EXPECT_FALSE(fs::exists(dir.path() / "to" / "a.ini"));
}
