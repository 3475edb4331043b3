// pelmora2-host run as a person or a script would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/PngCodec.h"
#include "support/SharedAreaTestScope.h"

namespace p2 {
namespace {

const std::string kProgram = P2_BINARY_DIR "/host/pelmora2-host";
const std::string kModule = P2_BINARY_DIR "/module/Pelmora2_Module.so";
const std::string kInput = P2_BINARY_DIR "/tests/host/TestInputPlugin.so";

struct TRun {
  int status = -1;
  std::string out;
};

TRun RunHost(const std::string& args) {
  TRun run;
  FILE* pipe = popen((kProgram + " " + args + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class HostProgramTest : public ::testing::Test {
 protected:
  std::filesystem::path TempFile(const std::string& name, const std::string& content) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  test::TSharedAreaTestScope scope_;
  p2test::TempDir dir_;
};

TEST_F(HostProgramTest, CallsScriptFunctionsAndPrintsAreas) {
  const TRun run = RunHost("--module " + kModule + " --call set_text 30 12 3 a --call get_text 3 --call get_text 3" +
                       " --call get_text 100 --call set_face 30 0 2 s:42 --area SharedFace --area ShareTalk");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "module: 翠雲堂2 モジュール AviUtl2 Beta25\n"
            "set_text -> (nothing)\n"
            "get_text -> \"a\"\n"
            "get_text -> \"\"\n"
            "get_text -> (nothing)\n"
            "set_face -> (nothing)\n"
            "Local\\SharedFace count=0\n"
            "2: 42\n"
            "Local\\ShareTalk count=0\n"
            "3: frame=12;framerate=30;\n");
  EXPECT_EQ(scope_.CountLeftovers(), 0);
}

TEST_F(HostProgramTest, PlaysAnAliasFile) {
  const auto alias = TempFile("a.object",
                              "[0]\r\nlayer=0\r\nframe=0,10\r\n[0.0]\r\neffect.name=セリフ入力@Pelmora2_Script\r\n"
                              "セリフ=hi\r\n[1]\r\nlayer=1\r\nframe=0,10\r\n[1.0]\r\neffect.name=テキスト\r\n"
                              "テキスト=<?\\nlocal layer=1\\nmes(func.get_text(layer));\\n?>\\n\r\n");
  const TRun run = RunHost("--module " + kModule + " --alias " + alias.string() + " --play 2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "module: 翠雲堂2 モジュール AviUtl2 Beta25\n"
            "frame 2 layer 1: set_text(30, 2, 1, \"hi\")\n"
            "frame 2 layer 2: get_text(1) -> \"hi\"\n");
}

TEST_F(HostProgramTest, ReadsAnInputFrameIntoAPng) {
  const auto file = TempFile("f.tst", "x");
  const auto png = dir_ / "frame.png";
  const TRun run = RunHost("--input " + kInput + " --open " + file.string() + " --frame 1 " + png.string());
  EXPECT_EQ(run.status, 0) << run.out;
  const Bitmap bitmap = DecodePng(ReadFileBytes(png));
  ASSERT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Pixel(3, 1), 0xFF010103u);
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
  };
  for (const auto& c : cases) EXPECT_EQ(RunHost(c.args).status, c.status) << c.args;
}

}  // namespace
}  // namespace p2
