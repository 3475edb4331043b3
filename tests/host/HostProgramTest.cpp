// pelmora2-host run as a person or a script would run it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "common/RunCommand.h"
#include "common/SharedAreaTestScope.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/PngCodec.h"

namespace p2 {
namespace {

const std::string kProgram = P2_BINARY_DIR "/host/pelmora2-host";
const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";
const std::string kInput = P2_BINARY_DIR "/tests/host/TestInputPlugin.so";
const std::string kFaulty = P2_BINARY_DIR "/tests/host/TestFaultyPlugin.so";

using TRun = p2test::TCommandRun;

// A run that never ends fails instead of holding up the suite.
TRun RunHost(const std::string& args) {
  // timeout stops a hung run after 120 seconds with status 124. stderr is discarded, so output
  // holds only what the program prints to stdout.
  return p2test::RunCommandWithStatus("timeout 120 " + kProgram + " " + args + " 2>/dev/null");
}

TRun RunIn(const std::string& folder, const std::string& command) {
  // stderr is merged into output here, so tests can check error messages; the folder is quoted so
  // a path with spaces still works.
  return p2test::RunCommandWithStatus("cd '" + folder + "' && timeout 120 " + command + " 2>&1");
}

// The pelmora2-host command lines of the README's shell blocks.
std::vector<std::string> ReadmeHostCommands() {
  std::vector<std::string> commands;
  std::istringstream readme(ReadFileBytes(P2_SOURCE_DIR "/README.md"));
  bool inShell = false;
  for (std::string line; std::getline(readme, line);) {
    // Every fence line resets the state: only an opening "```sh" starts collecting, and any other
    // fence, including a closing one, stops it.
    if (line.rfind("```", 0) == 0)
      inShell = line == "```sh";
    else if (inShell && line.find("pelmora2-host ") != std::string::npos)
      commands.push_back(line);
  }
  return commands;
}

// The README's build folder and picture files made this test's own.
std::string ForThisBuild(std::string command, const std::string& pngFolder) {
  // The README's build/release/ prefix becomes this build's folder. Any path ending in a .png name
  // is moved into pngFolder; for example, "out/pelmora2-frame.png" becomes
  // "<pngFolder>/pelmora2-frame.png", so the README runs write only into the test's temporary
  // folder.
  command = std::regex_replace(command, std::regex("build/release/"), P2_BINARY_DIR "/");
  return std::regex_replace(command, std::regex("\\S*/([^/ ]+\\.png)"), pngFolder + "/$1");
}

class HostProgramTest : public ::testing::Test {
 protected:
  std::filesystem::path TempFile(const std::string& name, const std::string& content) {
    const auto path = dir_ / name;
    // Binary mode writes CRLF alias text unchanged.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  p2test::TSharedAreaTestScope scope_;
  p2test::TempDir dir_;
};

TEST_F(HostProgramTest, CallsScriptFunctionsAndPrintsAreas) {
  // Steps run in command-line order. set_text fills layer 3 and the first get_text 3 returns "a".
  // The expected output shows the second read giving an empty text and layer 100 giving no value,
  // and the ShareTalk entry for layer 3 holding the frame 12 and rate 30 passed to set_text.
  const TRun run = RunHost("--module " + kModule + " --call set_text 30 12 3 a --call get_text 3 --call get_text 3" +
                           " --call get_text 100 --call set_face 30 0 2 s:42 --area SharedFace --area ShareTalk");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "モジュール: 翠雲堂2 モジュール AviUtl2 Beta25\n"
            "set_text -> (なし)\n"
            "get_text -> \"a\"\n"
            "get_text -> \"\"\n"
            "get_text -> (なし)\n"
            "set_face -> (なし)\n"
            "Local\\SharedFace 件数=0\n"
            "2: 42\n"
            "Local\\ShareTalk 件数=0\n"
            "3: frame=12;framerate=30;\n");
  // After the program exits, none of the shared areas it opened may remain.
  EXPECT_EQ(scope_.CountLeftovers(), 0);
}

TEST_F(HostProgramTest, PlaysAnAliasFile) {
  const std::string kLine = "effect.name=セリフ入力@Pelmora2_Script\r\nセリフ=hi\r\n";
  const struct {
    std::string alias, frames, played;
  } cases[] = {
      {"[0]\r\nlayer=0\r\nframe=0,10\r\n[0.0]\r\n" + kLine +
           "[1]\r\nlayer=1\r\nframe=0,10\r\n[1.0]\r\neffect.name=テキスト\r\n"
           "テキスト=<?\\nlocal layer=1\\nmes(func.get_text(layer));\\n?>\\n\r\n",
       "2",
       "フレーム 2 レイヤー 1: セリフ入力@Pelmora2_Script: set_text(30, 2, 1, \"hi\")\n"
       "フレーム 2 レイヤー 2: テキスト: get_text(1) -> \"hi\"\n"},
      // Up to the largest frame there is.
      {"[0]\r\nlayer=0\r\nframe=2147483645,2147483647\r\n[0.0]\r\n" + kLine, "2147483646:2147483647",
       "フレーム 2147483646 レイヤー 1: セリフ入力@Pelmora2_Script: set_text(30, 1, 1, \"hi\")\n"
       "フレーム 2147483647 レイヤー 1: セリフ入力@Pelmora2_Script: set_text(30, 2, 1, \"hi\")\n"},
  };
  for (const auto& c : cases) {
    const auto alias = TempFile("a.object", c.alias);
    const TRun run = RunHost("--module " + kModule + " --alias " + alias.string() + " --play " + c.frames);
    EXPECT_EQ(run.status, 0) << c.frames;
    EXPECT_EQ(run.output, "モジュール: 翠雲堂2 モジュール AviUtl2 Beta25\n" + c.played);
  }
}

TEST_F(HostProgramTest, ReadsAnInputFrameIntoAPng) {
  const auto file = TempFile("f.tst", "x");
  const auto png = dir_ / "frame.png";
  const TRun run = RunHost("--input " + kInput + " --open " + file.string() + " --frame 1 " + png.string());
  EXPECT_EQ(run.status, 0) << run.output;
  const Bitmap bitmap = DecodePng(ReadFileBytes(png));
  ASSERT_EQ(bitmap.Width(), 4);
  // Frame 1, row 1, column 3 gives red 01, green 01 and blue 03 under the test plug-in's colour
  // scheme.
  EXPECT_EQ(bitmap.Pixel(3, 1), 0xFF010103u);
}

TEST_F(HostProgramTest, ReadmeCommandsRunFromTheProjectRoot) {
  const std::vector<std::string> commands = ReadmeHostCommands();
  // The count is pinned, so adding or removing a pelmora2-host line in the README's sh blocks
  // fails here.
  ASSERT_EQ(commands.size(), 3u);
  for (const std::string& command : commands) {
    // ForThisBuild can rewrite a command only if it starts with this exact prefix.
    EXPECT_EQ(command.rfind("build/release/host/pelmora2-host ", 0), 0u) << command;
    const TRun run = RunIn(P2_SOURCE_DIR, ForThisBuild(command, dir_.path().string()));
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
  }
  // One README command writes this picture, and ForThisBuild redirects it into dir_.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "pelmora2-frame.png"));
  EXPECT_EQ(scope_.CountLeftovers(), 0);
}

TEST_F(HostProgramTest, PluginNamedWithoutFolderIsTakenFromTheCurrentFolder) {
  // A bare file name is looked up in the current folder, where the module lives.
  const TRun run = RunIn(P2_BINARY_DIR "/module", kProgram + " --module Pelmora2_Module.so --call get_text 1");
  EXPECT_EQ(run.status, 0) << run.output;
  // Elsewhere the message names the file it tried, once.
  const TRun elsewhere = RunIn(P2_BINARY_DIR, kProgram + " --module Pelmora2_Module.so");
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_EQ(elsewhere.output.rfind("pelmora2-host: ./Pelmora2_Module.so を読み込めません: ", 0), 0u)
      << elsewhere.output;
  // Equal first and last positions prove the load failure is reported only once.
  EXPECT_EQ(elsewhere.output.find("を読み込めません"), elsewhere.output.rfind("を読み込めません")) << elsewhere.output;
}

TEST_F(HostProgramTest, FailuresGiveAnErrorStatus) {
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {"", 2},
      {"--nonsense", 2},
      {"--module /nonexistent.so", 1},
      {"--call get_text 1", 1},
      {"--module " + kModule + " --call no_such 1", 1},
      {"--plugin " + kModule, 1},
      {"--fps 0", 1},
      {"--play x", 1},
      {"--plugin " + kFaulty + " --menu 例外", 1},  // lets out what is no standard exception
  };
  for (const auto& c : cases) EXPECT_EQ(RunHost(c.args).status, c.status) << c.args;
  // The faulty run is repeated with stderr kept, to check that the message is printed. It must
  // also show no sanitizer report.
  const TRun faulty = RunIn(dir_.path().string(), kProgram + " --plugin " + kFaulty + " --menu 例外");
  EXPECT_NE(faulty.output.find("pelmora2-host: --menu: 不明な例外"), std::string::npos) << faulty.output;
  EXPECT_EQ(faulty.output.find("Sanitizer"), std::string::npos) << faulty.output;
}

}  // namespace
}  // namespace p2
