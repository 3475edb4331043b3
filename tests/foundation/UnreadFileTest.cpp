// A settings or list file that is there but cannot be read (a folder in its
// place, or no read permission for an unprivileged user): the load says which
// file and why, what was in memory stays, and no save writes over the file
// until a load reads it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/AllKindsSettings.h"
#include "common/ErrorOf.h"
#include "common/TempDir.h"
#include "common/Unprivileged.h"
#include "common/UnreadableFile.h"
#include "foundation/FileUtils.h"
#include "foundation/ListBoxRTTIList.h"
#include "foundation/ProjectManager.h"
#include "foundation/RTTIPersistent.h"
#include "foundation/SectionFileManager.h"

using namespace p2;
namespace fs = std::filesystem;
using p2test::ErrorOf;
using p2test::TNamedItem;
using p2test::TUnreadable;

namespace {

using TProjects = TProjectManager<TProjectInfo>;

// One kind of file the tools keep, loaded and saved as the tools do.
struct TKind {
  const char* Name;
  // Writes the file with some content.
  std::function<void(const fs::path& file)> Write;
  // Loads the file into the object the case holds (made anew for a list of
  // projects, which reads its file when made); the error it throws, or "(no error)".
  std::function<std::string(const fs::path& file)> Load;
  // What the object holds, in a word.
  std::function<std::string()> Held;
  // A change made as the tools make them, then saved.
  std::function<void()> ChangeAndSave;
};

struct TObjects {
  p2test::TAllKinds Settings;
  TListBoxRTTIList<TNamedItem> List;
  std::unique_ptr<TProjects> Projects;
  TSectionFileManager Sections;
};

std::vector<TKind> Kinds(TObjects& o) {
  return {
      {"Settings",
       [](const fs::path& file) {
         p2test::TAllKinds settings;
         settings.Filename = PathToUtf8(file);
         settings.Name = "保存した名前";
         settings.SaveToFile();
       },
       [&o](const fs::path& file) {
         o.Settings.Filename = PathToUtf8(file);
         return ErrorOf([&] { o.Settings.LoadFromFile(); });
       },
       [&o] { return o.Settings.Name; },
       [&o] {
         o.Settings.Name = "変更";
         o.Settings.SaveToFile();
       }},
      {"ItemList",
       [](const fs::path& file) {
         TListBoxRTTIList<TNamedItem> list;
         list.Filename = PathToUtf8(file);
         list.AddNew()->Name = "保存した項目";
         list.SaveToFile();
       },
       [&o](const fs::path& file) {
         o.List.Filename = PathToUtf8(file);
         return ErrorOf([&] { o.List.LoadFromFile(); });
       },
       [&o] { return o.List.Count() == 0 ? std::string() : o.List[0]->Name; },
       [&o] {
         o.List.AddNew()->Name = "変更";
         o.List.SaveToFile();
       }},
      {"ProjectList",
       [](const fs::path& file) {
         TProjects projects(PathToUtf8(file.parent_path()), PathToUtf8(file.filename()));
         projects.ProjectAdd()->ProjectName = "保存したプロジェクト";
         projects.SaveToFile();
       },
       [&o](const fs::path& file) {
         return ErrorOf([&] {
           o.Projects = std::make_unique<TProjects>(PathToUtf8(file.parent_path()), PathToUtf8(file.filename()));
           // The error of the load the list made is reported by the tool's window.
           if (!o.Projects->ReadError().empty()) throw std::runtime_error(o.Projects->ReadError());
         });
       },
       [&o] { return !o.Projects || o.Projects->Count() == 0 ? std::string() : o.Projects->Items(0)->ProjectName; },
       [&o] {
         o.Projects->SyncProjectFolders();
         o.Projects->ProjectAdd()->ProjectName = "変更";
         o.Projects->SaveToFile();
       }},
      {"SectionFile",
       [](const fs::path& file) {
         TSectionFileManager sections;
         sections.AddSection("保存した節", {"a=1"});
         sections.SaveToFile(file);
       },
       [&o](const fs::path& file) {
         o.Sections.AddSection("読む前", {});
         return ErrorOf([&] { o.Sections.LoadFromFile(file); });
       },
       [&o] { return o.Sections.Sections().empty() ? std::string() : o.Sections.Sections()[0]->FName; }, nullptr},
  };
}

struct TCase {
  size_t Kind;
  TUnreadable How;
};

void PrintTo(const TCase& c, std::ostream* out) {
  TObjects objects;
  *out << Kinds(objects)[c.Kind].Name << " " << p2test::UnreadableName(c.How);
}

class UnreadFile : public ::testing::TestWithParam<TCase> {};

TEST_P(UnreadFile, IsReportedWithItsReasonAndNotSavedOverUntilReadAgain) {
  p2test::TempDir dir;
  const fs::path file = dir / "設定.ini";
  TObjects objects;
  const TKind kind = Kinds(objects)[GetParam().Kind];
  kind.Write(file);
  const std::string bytes = ReadFileBytes(file);
  // What the object held before the load is what it holds after one that failed.
  ASSERT_EQ(kind.Load(dir / "無い.ini"), "(no error)");
  const std::string heldBefore = kind.Held();

  p2test::TUnreadableFile unreadable(file, GetParam().How, dir / "away.ini");
  {
    std::optional<p2test::TUnprivileged> unprivileged;
    if (GetParam().How == TUnreadable::NoPermission) unprivileged.emplace();
    EXPECT_EQ(kind.Load(file), FileErrorText("ファイルを読み込めません", file, unreadable.Reason()));
    EXPECT_EQ(kind.Held(), heldBefore);
    if (kind.ChangeAndSave) {
      EXPECT_EQ(ErrorOf(kind.ChangeAndSave),
                FileErrorText("ファイルを書き込めません", file, "読み込めなかったため上書きしません"));
    }
  }
  unreadable.Restore();
  EXPECT_EQ(ReadFileBytes(file), bytes);

  // Readable again: a load reads it, and a save writes it.
  ASSERT_EQ(kind.Load(file), "(no error)");
  EXPECT_NE(kind.Held(), heldBefore);
  if (!kind.ChangeAndSave) return;
  EXPECT_EQ(ErrorOf(kind.ChangeAndSave), "(no error)");
  EXPECT_NE(ReadFileBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(EachKind, UnreadFile,
                         ::testing::Values(TCase{0, TUnreadable::Folder}, TCase{0, TUnreadable::NoPermission},
                                           TCase{1, TUnreadable::Folder}, TCase{1, TUnreadable::NoPermission},
                                           TCase{2, TUnreadable::Folder}, TCase{2, TUnreadable::NoPermission},
                                           TCase{3, TUnreadable::Folder}, TCase{3, TUnreadable::NoPermission}),
                         [](const ::testing::TestParamInfo<TCase>& param) {
                           TObjects objects;
                           return std::string(Kinds(objects)[param.param.Kind].Name) +
                                  p2test::UnreadableName(param.param.How);
                         });

TEST(UnreadFile, AMissingFileIsNoErrorAndIsWritten) {
  p2test::TempDir dir;
  TObjects objects;
  for (const TKind& kind : Kinds(objects)) {
    SCOPED_TRACE(kind.Name);
    const fs::path file = dir / (std::string(kind.Name) + ".ini");
    EXPECT_EQ(kind.Load(file), "(no error)");
    if (!kind.ChangeAndSave) continue;
    EXPECT_EQ(ErrorOf(kind.ChangeAndSave), "(no error)");
    EXPECT_TRUE(fs::is_regular_file(file));
  }
}

// Text that is not UTF-8 is read in the system code page: not an error.
TEST(UnreadFile, TextInTheSystemCodePageIsNoError) {
  p2test::TempDir dir;
  const fs::path file = dir / "sjis.ini";
  WriteFileAtomic(file, "[0]\r\nName=\x82\xA0\r\n");  // あ in CP932
  TListBoxRTTIList<TNamedItem> list;
  list.Filename = PathToUtf8(file);
  EXPECT_EQ(ErrorOf([&] { list.LoadFromFile(); }), "(no error)");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->Name, "あ");
  list[0]->Name = "い";
  EXPECT_EQ(ErrorOf([&] { list.SaveToFile(); }), "(no error)");
}

}  // namespace
