// The desktop program started as a user starts it, when its data folder
// cannot be made: it says so in a box and ends with a failure status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/RunCommand.h"
#include "common/TempDir.h"

using namespace p2test;
namespace fs = std::filesystem;

namespace {

const std::string kProgram = P2_BINARY_DIR "/desktop/Pelmora2_Desktop";

void MakeFile(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "not a folder";
}

// Runs the program with `documents` as the Documents folder; a plug-in answers
// its message boxes and writes what they said to the output.
TCommandRun RunDesktop(const fs::path& documents, const std::string& arg) {
  return RunCommandWithStatus("QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH='" P2_BOX_ANSWER_PLUGINS
                              "' QT_QPA_GENERIC_PLUGINS=p2boxanswer XDG_DOCUMENTS_DIR='" +
                              documents.string() + "' timeout 120 '" + kProgram + "' " + arg + " 2>&1");
}

TEST(DesktopFailedStart, AFolderThatCannotBeMadeIsShownInABoxAndTheProgramEnds) {
  TempDir dir;
  // A file stands where a folder must go: refused even to root.
  MakeFile(dir / "unmounted");
  MakeFile(dir / "docs2" / "Pelmora2" / "ToolBar");
  MakeFile(dir / "docs3" / "Pelmora2" / "Dress");
  const struct {
    fs::path documents;
    const char* arg;
    std::string folder;  // the folder the box names
  } cases[] = {
      {dir / "unmounted" / "Documents", "", (dir / "unmounted" / "Documents" / "Pelmora2").string() + "/"},
      {dir / "unmounted" / "Documents", "PSD", (dir / "unmounted" / "Documents" / "Pelmora2").string() + "/"},
      {dir / "docs2", "", (dir / "docs2" / "Pelmora2" / "ToolBar").string() + "/"},
      {dir / "docs3", "psd", (dir / "docs3" / "Pelmora2" / "Dress").string() + "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.arg);
    const TCommandRun run = RunDesktop(c.documents, c.arg);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("メッセージボックス エラー: フォルダを作成できません: " + c.folder + " ("),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
  }
}

}  // namespace
