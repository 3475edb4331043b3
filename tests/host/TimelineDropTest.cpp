/*
 * Checks DropAliasFiles and DescribeTimelineDrop together. DropAliasFiles reads alias files from
 * disk and creates their objects on a TTimeline at a given layer and frame. DescribeTimelineDrop
 * turns the result's object count and per-file errors into the log text. Each case writes its
 * files into a fresh temporary folder, drops them on an empty timeline, and compares the drop's
 * count, the timeline's count and the message.
 */
#include "host/TimelineDrop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "host/Timeline.h"

namespace p2 {
namespace {

// Builds one object's sections, "[index]" and "[index.0]", with CRLF line ends and a single text
// effect, so sections from several calls can be concatenated.
std::string Object(int index, int layer, int start, int end) {
  const std::string section = "[" + std::to_string(index) + "]";
  return section + "\r\nlayer=" + std::to_string(layer) + "\r\nframe=" + std::to_string(start) + "," +
         std::to_string(end) + "\r\n[" + std::to_string(index) + ".0]\r\neffect.name=テキスト\r\nテキスト=a\r\n";
}

// Files dropped together on layer 2, frame 10 of an empty timeline: the
// objects made and the log's text ("<dir>" stands for the folder of the files).
TEST(TimelineDrop, CountsObjectsAndNamesEachRefusedFileOnItsOwnLine) {
  // Dropped at layer 2, frame 10, "two" fills layers 2 and 3 at frames 10–19. The third case's
  // "one" then wants layer 2 at frames 10–19 again, so that whole file is refused. The message
  // shows the layer one-based, as 3.
  const std::string two = Object(0, 0, 0, 9) + Object(1, 1, 0, 9);
  const std::string one = Object(0, 0, 0, 9);
  const std::string three = two + Object(2, 0, 20, 29);
  const struct {
    std::vector<std::pair<std::string, std::string>> files;  // name, text
    int objects;
    std::string log;
  } cases[] = {
      {{{"two.object", two}}, 2, "オブジェクトを 2 個作りました"},
      {{{"three.EXO", three}}, 3, "オブジェクトを 3 個作りました"},
      {{{"two.object", two}, {"one.object", one}},
       2,
       "<dir>/one.object: レイヤー 3 のフレーム 10～19 には既にオブジェクトがあります"},
      {{{"note.txt", one}}, 0, "<dir>/note.txt: エイリアスファイルではありません"},
      {{{"note.txt", one}, {"empty.object", ""}},
       0,
       "<dir>/note.txt: エイリアスファイルではありません\n<dir>/empty.object: エイリアスにオブジェクトがありません"},
  };
  for (const auto& c : cases) {
    p2test::TempDir dir;
    std::vector<std::string> files;
    for (const auto& [name, text] : c.files) {
      std::ofstream(dir / name, std::ios::binary) << text;
      files.push_back((dir / name).string());
    }
    TTimeline timeline;
    const TTimelineDrop drop = DropAliasFiles(timeline, files, 2, 10);
    // The log text is streamed as the failure note so a failing case can be told apart from the
    // others.
    EXPECT_EQ(drop.Objects, c.objects) << c.log;
    EXPECT_EQ(timeline.Count(), static_cast<size_t>(c.objects)) << c.log;
    std::string log = c.log;
    // Searches from the start again after each replacement. This ends only because the temporary
    // path itself never contains "<dir>".
    for (size_t at = log.find("<dir>"); at != std::string::npos; at = log.find("<dir>"))
      log.replace(at, 5, dir.path().string());
    EXPECT_EQ(DescribeTimelineDrop(drop), log);
  }
}

// A path that does not exist: nothing is created and exactly one error comes back for it.
TEST(TimelineDrop, AFileThatCannotBeReadIsNamed) {
  p2test::TempDir dir;
  TTimeline timeline;
  const TTimelineDrop drop = DropAliasFiles(timeline, {(dir / "gone.object").string()}, 0, 0);
  EXPECT_EQ(drop.Objects, 0);
  ASSERT_EQ(drop.Errors.size(), 1u);
  // rfind with position 0 is a starts-with test: the message must begin with the full path and ":
  // ".
  EXPECT_EQ(drop.Errors[0].rfind((dir / "gone.object").string() + ": ", 0), 0u) << drop.Errors[0];
  // Further on, the message names the file again followed by " (".
  EXPECT_NE(drop.Errors[0].find("gone.object ("), std::string::npos) << drop.Errors[0];
}

}  // namespace
}  // namespace p2
