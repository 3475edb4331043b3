/*
 * Tests how TSerifAnalyzer::Execute turns a batch of watched-folder file names into dialogue
 * messages. It pairs .txt and .wav files by base name, reads speaker, emotion and line from the
 * text and the length from the voice, and copies each pair into the project folder under a
 * time-stamp name. On success the sources are deleted and new speakers join the cast. Each failure
 * case checks that sources stay in place, what errLine comes back as, and what LastError names.
 * Every test builds a fresh Fixture, so the temp folders, cast and clock are not shared between
 * tests.
 */
#include "dialogue/SerifAnalyzer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/FullDisk.h"
#include "common/TempDir.h"
#include "common/WaveBytes.h"
#include "dialogue/SerifWatcherList.h"
#include "foundation/FileUtils.h"

using namespace p2;
using p2test::SilentWaveBytes;
using p2test::TempDir;
namespace fs = std::filesystem;

namespace {

// Gives each case its own temp folders, lists and analyzer. The clock is fixed at `now`, so every
// copy name starts with the same stamp and only the trailing counter differs between copies.
struct Fixture {
  TempDir dir;
  fs::path watched = dir / "watched";
  fs::path project = dir / "project";
  TSerifSceneMsgList msgs;
  TSerifCharaList cast;
  TSerifConfigItem config;
  // Becomes the stamp 20261213_183859_007 in copy names such as 20261213_183859_007_000.txt.
  TDateParts now{2026, 12, 13, 18, 38, 59, 7};
  // The clock lambda captures `this`, so a Fixture must not be copied or moved. A copy's analyzer
  // would still read the original's `now`.
  TSerifAnalyzer analyzer{[this] { return now; }};

  // Only the watched folder is made. The project folder is left for Execute to create, which the
  // failure tests rely on when they check that it does not exist.
  Fixture() { fs::create_directories(watched); }

  // Returns the full path as a string, the form in which Execute receives names.
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteFileAtomic(watched / name, bytes);
    return (watched / name).string();
  }
  // Returns the text path before the wave path. The wave is silence of `seconds` length, 1 second
  // by default.
  std::vector<std::string> Pair(const std::string& base, const std::string& text, double seconds = 1.0) {
    return {Put(base + ".txt", text), Put(base + ".wav", SilentWaveBytes(seconds))};
  }
  bool Run(const std::vector<std::string>& names, int& errLine, const TSerifAnalyzer::TCommit& commit = nullptr) {
    return analyzer.Execute(msgs, cast, project.string(), names, config, errLine, commit);
  }
  // Starts errLine at the batch size, as the tests that pass errLine themselves also do.
  bool Run(const std::vector<std::string>& names) {
    int errLine = static_cast<int>(names.size());
    return Run(names, errLine);
  }
};

// Takes `a` by value, so the caller's vector is left unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// voice-3 sorts before voice-5, so its message is first, gets counter 000 and has the 0.5 s
// length. voice-5's copies get 001. All four sources are gone after the run.
TEST(SerifAnalyzer, PairsAreOrderedByTheNumberAfterTheLastDashAndCopied) {
  Fixture f;
  const auto names = Join(f.Pair("voice-5", "甲＞五"), f.Pair("voice-3", "乙＞三", 0.5));
  ASSERT_TRUE(f.Run(names));
  ASSERT_EQ(f.msgs.Count(), 2);
  EXPECT_EQ(f.msgs[0]->Voice, "三");
  EXPECT_EQ(f.msgs[0]->FileNameText, "20261213_183859_007_000.txt");
  EXPECT_EQ(f.msgs[1]->FileNameWave, "20261213_183859_007_001.wav");
  EXPECT_DOUBLE_EQ(f.msgs[0]->WaveLength, 0.5);
  EXPECT_TRUE(fs::exists(f.project / "20261213_183859_007_001.wav"));
  for (const auto& name : names) EXPECT_FALSE(fs::exists(name)) << name;
}

// A lone text fails with errLine 0. Two pairs plus an unpaired c.wav fail with errLine 2, with no
// project folder made and every source kept.
TEST(SerifAnalyzer, IncompleteBatchesChangeNothing) {
  Fixture f;
  int errLine = 1;
  const std::string lone = f.Put("only.txt", "x");
  EXPECT_FALSE(f.Run({lone}, errLine));
  EXPECT_EQ(errLine, 0);

  const auto names = Join(Join(f.Pair("a", "甲＞a"), f.Pair("b", "甲＞b")), {f.Put("c.wav", SilentWaveBytes(1))});
  errLine = static_cast<int>(names.size());
  EXPECT_FALSE(f.Run(names, errLine));
  EXPECT_EQ(errLine, 2);
  EXPECT_FALSE(fs::exists(f.project));
  for (const auto& name : names) EXPECT_TRUE(fs::exists(name));

  // Handed the same index again, the pairs go in and the unpaired file stays.
  EXPECT_TRUE(f.Run(names, errLine));
  // The second run with errLine 2 stores both pairs. c.wav, having no partner, stays in the
  // watched folder.
  EXPECT_EQ(f.msgs.Count(), 2);
  EXPECT_TRUE(fs::exists(f.watched / "c.wav"));
  EXPECT_FALSE(fs::exists(f.watched / "a.txt"));
}

// No names: returns false, sets errLine to -1 and leaves the existing cast member and the message
// list as they were.
TEST(SerifAnalyzer, EmptyBatchIsANeutralFailure) {
  Fixture f;
  f.cast.AddChara("甲");
  int errLine = 0;
  EXPECT_FALSE(f.Run({}, errLine));
  EXPECT_EQ(errLine, -1);
  EXPECT_EQ(f.cast.Count(), 1);
  EXPECT_EQ(f.msgs.Count(), 0);
}

// .TXT and .Wav still pair because extensions ignore case. Two.txt and two.wav do not pair, and
// errLine comes back as 1.
TEST(SerifAnalyzer, ExtensionsIgnoreCaseButBaseNamesDoNot) {
  Fixture f;
  const std::vector<std::string> mixed{f.Put("Line.TXT", "甲＞x"), f.Put("Line.Wav", SilentWaveBytes(1))};
  EXPECT_TRUE(f.Run(mixed));
  const std::vector<std::string> split{f.Put("Two.txt", "甲＞x"), f.Put("two.wav", SilentWaveBytes(1))};
  int errLine = 2;
  EXPECT_FALSE(f.Run(split, errLine));
  EXPECT_EQ(errLine, 1);
}

// A .lab file with the same base name is neither consumed nor deleted when its neighbours are.
TEST(SerifAnalyzer, LabelFileBesideAPairIsLeftAlone) {
  Fixture f;
  const std::string label = f.Put("x.lab", "0 1 a");
  const auto names = Join({label}, f.Pair("x", "甲＞x"));
  EXPECT_TRUE(f.Run(names));
  EXPECT_EQ(f.msgs.Count(), 1);
  EXPECT_TRUE(fs::exists(label));
}

// Cases cover blank and CR/LF trimming, an unclosed bracket that keeps the whole speaker with no
// emotion, and text after a closing bracket being dropped. The name pattern
// number_speaker(emotion)_rest supplies the index, speaker and emotion, and then the whole text is
// the line. The last three cases use other encodings.
TEST(SerifAnalyzer, SpeakerTextsTable) {
  struct Case {
    const char* file;
    const char* text;
    const char* chara;
    const char* emotion;
    const char* voice;
    int index;
  } cases[] = {
      {"a", " 甲 （ 怒り ）＞行\r\n", "甲", "怒り", "行", 0},
      {"b", "甲(怒り＞行", "甲(怒り", "", "行", 0},
      {"c", "甲［普通］余り＞行", "甲", "普通", "行", 0},
      {"12_乙（喜び）_rest", "そのまま", "乙", "喜び", "そのまま", 12},
      {"bom8", "\xEF\xBB\xBF甲＞行", "甲", "", "行", 0},
      {"bom16", "\xFF\xFE\x32\x75\x1E\xFF\x4C\x88", "甲", "", "行", 0},
      {"cp932", "\x8D\x62\x81\x84\x8D\x73", "甲", "", "行", 0},
  };
  // A fresh Fixture per case keeps earlier cases' copies and cast out of each check.
  for (const auto& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.Run(f.Pair(c.file, c.text))) << c.file;
    const TSerifSceneMsgItem* msg = f.msgs[0];
    EXPECT_EQ(msg->Chara, c.chara) << c.file;
    EXPECT_EQ(msg->Emotion, c.emotion) << c.file;
    EXPECT_EQ(msg->Voice, c.voice) << c.file;
    EXPECT_EQ(msg->Index, c.index) << c.file;
  }
}

// A text that decodes to no speaker would become a blank card and a nameless
// cast member: its pair stays in the watched folder and the error names it.
TEST(SerifAnalyzer, TextsThatCannotBeReadStayInTheWatchedFolder) {
  // Each text here yields no speaker, whether from its content or, for x_乙_rest, from its name
  // pattern.
  const struct {
    const char* file;
    std::string text;
  } cases[] = {
      {"euc", "\xB9\xC3\xA1\xE4\xA4\xB3\xA4\xF3\xA4\xCB"},    // 甲＞こんに in EUC-JP
      {"utf16", std::string("\x32\x75\x1E\xFF\x53\x30", 6)},  // 甲＞こ, no signature
      {"ascii16", std::string("a\0>\0b\0", 6)},
      {"x_乙_rest", "そのまま"},
  };
  for (const auto& c : cases) {
    Fixture f;
    const auto bad = f.Pair(c.file, c.text);
    const auto names = Join(bad, f.Pair("good", "甲＞読める"));
    // The mixed run's return value is not checked. The test only requires that the good pair is
    // stored and the bad one is reported.
    f.Run(names);
    ASSERT_EQ(f.msgs.Count(), 1) << c.file;
    EXPECT_EQ(f.msgs[0]->Voice, "読める");
    EXPECT_EQ(f.cast.Count(), 1) << c.file;
    for (const auto& name : bad) EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_NE(f.analyzer.LastError.find(std::string(c.file) + ".txt"), std::string::npos) << f.analyzer.LastError;

    // On its own, the unreadable pair makes the whole run fail.
    Fixture alone;
    EXPECT_FALSE(alone.Run(alone.Pair(c.file, c.text))) << c.file;
    EXPECT_EQ(alone.msgs.Count(), 0);
    EXPECT_FALSE(alone.analyzer.LastError.empty());
  }
}

// A voice that gives no length would become a card of no length and objects
// one frame long: its pair stays in the watched folder and the error names the
// voice and why.
TEST(SerifAnalyzer, VoicesThatCannotBeReadStayInTheWatchedFolder) {
  const std::string whole = SilentWaveBytes(1.0);
  const struct {
    const char* file;
    std::string text;
    std::string voice;
    const char* why;
  } cases[] = {
      {"empty", "甲＞空の音声", "", "空のファイル"},
      {"header30", "甲＞途中まで", whole.substr(0, 30), "ヘッダーが途中で切れています"},
      {"text29", "甲＞" + std::string(23, 'a'), "", "空のファイル"},
      {"header44", "甲＞データなし", whole.substr(0, 44), "音声データがありません"},
      {"riff", "甲＞別の形式", std::string("RIFF\x04\0\0\0AVI ", 12), "WAVE ファイルではありません"},
  };
  // text29 pairs a readable text with an empty voice. The reason given is about the voice, not
  // about the text's length.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Fixture f;
    const std::vector<std::string> bad = {f.Put(std::string(c.file) + ".txt", c.text),
                                          f.Put(std::string(c.file) + ".wav", c.voice)};
    f.Run(Join(bad, f.Pair("good", "甲＞読める")));
    ASSERT_EQ(f.msgs.Count(), 1);
    EXPECT_EQ(f.msgs[0]->Voice, "読める");
    // The good pair's voice is 1 second long.
    EXPECT_GT(f.msgs[0]->WaveLength, 0.9);
    EXPECT_EQ(p2test::FileNamesIn(f.project).size(), 2u);  // the good pair's copies only
    for (const auto& name : bad) EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_NE(f.analyzer.LastError.find(std::string(c.file) + ".wav"), std::string::npos) << f.analyzer.LastError;
    EXPECT_NE(f.analyzer.LastError.find(c.why), std::string::npos) << f.analyzer.LastError;

    // Checks that a bad voice alone leaves no message, no cast member and no copy.
    Fixture alone;
    EXPECT_FALSE(
        alone.Run({alone.Put(std::string(c.file) + ".txt", c.text), alone.Put(std::string(c.file) + ".wav", c.voice)}));
    EXPECT_EQ(alone.msgs.Count(), 0);
    EXPECT_EQ(alone.cast.Count(), 0);
    EXPECT_EQ(p2test::FileNamesIn(alone.project), std::vector<std::string>{});
    EXPECT_NE(alone.analyzer.LastError.find(std::string(c.file) + ".wav"), std::string::npos);
  }
}

// A take cut off after its header is measured by the sound it holds.
TEST(SerifAnalyzer, CutOffTakesAreTakenWithTheLengthOfTheirSound) {
  // Implies 16000 bytes per second with 2-byte frames, which is 8000 frames per second.
  const std::string whole = SilentWaveBytes(1.0);  // 44 header bytes, 16000 of sound
  const struct {
    const char* file;
    size_t bytes;
    double seconds;
  } cases[] = {
      {"whole", whole.size(), 1.0},
      {"half", 44 + 8000, 0.5},
      {"mid-sample", 44 + 1601, 0.1},
      {"one frame", 44 + 2, 1.0 / 8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Fixture f;
    const std::vector<std::string> names = {f.Put(std::string(c.file) + ".txt", "甲＞切れた"),
                                            f.Put(std::string(c.file) + ".wav", whole.substr(0, c.bytes))};
    // A cut-off take counts as a success with no error text, and its sources are consumed.
    ASSERT_TRUE(f.Run(names)) << f.analyzer.LastError;
    ASSERT_EQ(f.msgs.Count(), 1);
    EXPECT_NEAR(f.msgs[0]->WaveLength, c.seconds, 1e-4);
    for (const auto& name : names) EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_TRUE(f.analyzer.LastError.empty()) << f.analyzer.LastError;
  }
}

// Names unpacked from an archive made on a Japanese system are CP932 bytes.
TEST(SerifAnalyzer, Cp932FileNamesGiveUtf8Speakers) {
  Fixture f;
  const std::string name = "0001_\x82\xB8\x82\xF1\x82\xBE_x";  // 0001_ずんだ_x
  ASSERT_TRUE(f.Run(f.Pair(name, "hello")));
  ASSERT_EQ(f.msgs.Count(), 1);
  EXPECT_EQ(f.msgs[0]->Chara, "ずんだ");
  // The leading 0001 in the name gives Index 1.
  EXPECT_EQ(f.msgs[0]->Index, 1);
  ASSERT_EQ(f.cast.Count(), 1);
  EXPECT_EQ(f.cast[0]->Name, "ずんだ");
}

// Numbered names sort by their leading index, so 1_乙 comes first. Unnumbered names keep the order
// they were handed in, so z stays ahead of y.
TEST(SerifAnalyzer, MessagesSortByIndexOnlyWhenNumbered) {
  Fixture f;
  auto names = Join(f.Pair("2_甲_a", "x"), f.Pair("1_乙_b", "y"));
  ASSERT_TRUE(f.Run(names));
  EXPECT_EQ(f.msgs[0]->Chara, "乙");

  names = Join(f.Pair("z", "丙＞first"), f.Pair("y", "丁＞second"));
  ASSERT_TRUE(f.Run(names));
  EXPECT_EQ(f.msgs[0]->Voice, "first");
}

// 新人A appears twice but joins once, keeping the first emotion 笑. Its colour matches the table
// entry for 新人. "既 存" matches the existing 既存, so no new member is added. 誰でもない joins with the
// white default, which makes three members.
TEST(SerifAnalyzer, NewSpeakersJoinTheCastOnceWithTableColours) {
  Fixture f;
  f.cast.AddChara("既存");
  const auto names = Join(Join(f.Pair("a-1", "新人A（笑）＞x"), f.Pair("a-2", "新人A（泣）＞y")),
                          Join(f.Pair("a-3", "既 存＞z"), f.Pair("a-4", "誰でもない＞w")));
  ASSERT_TRUE(f.Run(names));
  ASSERT_EQ(f.cast.Count(), 3);
  EXPECT_EQ(f.cast.GetCharas(1)->Name, "新人A");
  EXPECT_EQ(f.cast.GetCharas(1)->Emotion, "笑");
  EXPECT_EQ(f.cast.GetCharas(1)->ColorBack, f.analyzer.ColorCharas.GetCharaColor("新人"));
  EXPECT_NE(f.cast.GetCharas(1)->ColorBack, 0xFFFFFF);
  EXPECT_EQ(f.cast.GetCharas(2)->ColorBack, 0xFFFFFF);
}

// A commit that returns false must undo the run: no project files, no messages, errLine set to
// kSerifBatchFailed, and the sources kept.
TEST(SerifAnalyzer, SourcesStayWhenTheProjectCannotStoreTheResult) {
  Fixture f;
  const auto names = f.Pair("a", "甲＞x");
  int errLine = 2;
  EXPECT_FALSE(f.Run(names, errLine, [] { return false; }));
  for (const auto& name : names) EXPECT_TRUE(fs::exists(name));
  // The batch is handed over again later: nothing of this run may stay.
  EXPECT_EQ(errLine, kSerifBatchFailed);
  EXPECT_EQ(p2test::FileNamesIn(f.project), std::vector<std::string>{});
  EXPECT_EQ(f.msgs.Count(), 0);
  EXPECT_FALSE(f.analyzer.LastError.empty());
}

TEST(SerifAnalyzer, FailedCopyRemovesThePartialCopiesOfTheRun) {
  Fixture f;
  ASSERT_TRUE(f.Run(f.Pair("earlier", "甲＞kept")));
  const auto before = p2test::FileNamesIn(f.project);
  // The second pair's voice cannot be copied (the disk has no room for a
  // file of its size): the first pair's copies and the second's text copy are
  // removed again.
  const auto names = Join(f.Pair("a", "甲＞a", 1.0), f.Pair("b", "甲＞b", 3.0));
  int errLine = static_cast<int>(names.size());
  {
    // Room is one byte more than a.wav needs. b.wav, at 3 seconds, does not fit. Leaving the block
    // ends the limit before the checks run.
    p2test::TFullDisk room(fs::file_size(names[1]) + 1);
    EXPECT_FALSE(f.Run(names, errLine));
  }
  EXPECT_EQ(errLine, kSerifBatchFailed);
  // Only the earlier run's copies remain, and the error names b.txt.
  EXPECT_EQ(p2test::FileNamesIn(f.project), before);
  EXPECT_EQ(f.msgs.Count(), 0);
  for (const auto& name : names) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_NE(f.analyzer.LastError.find("b.txt"), std::string::npos);
}

TEST(SerifAnalyzer, ProjectFolderThatCannotBeMadeFailsTheBatch) {
  Fixture f;
  // A file where the project folder should be makes folder creation fail.
  WriteFileAtomic(f.project, "not a folder");
  const auto names = f.Pair("a", "甲＞x");
  int errLine = 2;
  EXPECT_FALSE(f.Run(names, errLine));
  EXPECT_EQ(errLine, kSerifBatchFailed);
  for (const auto& name : names) EXPECT_TRUE(fs::exists(name));
}

// A newer take written over either source after the copy: both files of the
// pair stay, so that they arrive together again; the first take is stored.
TEST(SerifAnalyzer, SourceRewrittenAfterItsCopyKeepsItsPair) {
  // The commit rewrites one source after the copy and still returns true. Execute then returns
  // false with kSerifBatchKept, keeps the first take's message and keeps both sources.
  for (const char* rewritten : {"a.txt", "a.wav"}) {
    Fixture f;
    const auto names = f.Pair("a", "甲＞x");
    int errLine = 2;
    EXPECT_FALSE(f.Run(names, errLine, [&] {
      f.Put(rewritten, "newer take");
      return true;
    }));
    for (const auto& name : names) EXPECT_TRUE(fs::exists(name)) << rewritten << " " << name;
    EXPECT_NE(f.analyzer.LastError.find("a.txt"), std::string::npos) << f.analyzer.LastError;
    EXPECT_NE(f.analyzer.LastError.find("a.wav"), std::string::npos) << f.analyzer.LastError;
    EXPECT_EQ(errLine, kSerifBatchKept) << rewritten;  // handed over again with the change
    EXPECT_EQ(f.msgs.Count(), 1) << rewritten;
  }
}

// The second run's stamp repeats, so b's copies take 001. The first text copy keeps a's content.
TEST(SerifAnalyzer, RepeatedTimeStampTakesTheNextFreeNumber) {
  Fixture f;
  ASSERT_TRUE(f.Run(f.Pair("a", "甲＞1")));
  ASSERT_TRUE(f.Run(f.Pair("b", "甲＞2")));
  EXPECT_EQ(f.msgs[0]->FileNameText, "20261213_183859_007_001.txt");
  EXPECT_EQ(ReadFileBytes(f.project / "20261213_183859_007_000.txt"), "甲＞1");
}

// The colour table has 108 rows. A speaker with spaces around known words still finds row 104. An
// unknown speaker gets white.
TEST(SerifAnalyzer, ColourTableRowsAndMatching) {
  TSerifAnalyzerCharaList table;
  EXPECT_EQ(table.Count(), 108);
  EXPECT_EQ(table.GetCharas(75).Name, "女性1（やさしい）");
  EXPECT_EQ(table.GetCharas(75).Color, 0xFFF5E8);
  EXPECT_EQ(table.GetCharas(105).Name, "罵りオノマトペ");
  EXPECT_EQ(table.IndexOfChara("叫び オノマトペ の声"), 104);
  EXPECT_EQ(table.GetCharaColor("no such speaker"), 0xFFFFFF);
}

// Blanks in a long speaker and line breaks in a long line are removed in one pass each: a
// megabyte text is read, matched against the cast and the colour table, and broken as set.
TEST(SerifAnalyzer, MegabyteSpeakerAndLineAreAnalysed) {
  // The speaker is "a " repeated 2^19 times, about a megabyte. The line is 2^18 copies of "x\r\n".
  Fixture f;
  std::string speaker, line, voice;
  for (int i = 0; i < (1 << 19); ++i) speaker += "a ";
  for (int i = 0; i < (1 << 18); ++i) {
    line += "x\r\n";
    voice += 'x';
  }
  f.cast.AddChara("既存");
  ASSERT_TRUE(f.Run(f.Pair("long", speaker + "＞" + line)));
  ASSERT_EQ(f.msgs.Count(), 1);
  EXPECT_EQ(f.msgs[0]->Voice, voice);
  // Only the trailing blank is trimmed, so the inner blanks stay in Chara. Every CR/LF is removed
  // from the line.
  EXPECT_EQ(f.msgs[0]->Chara, speaker.substr(0, speaker.size() - 1));
  ASSERT_EQ(f.cast.Count(), 2);
  // The long speaker matches neither 既存 nor any table row, so it joins the cast with white.
  EXPECT_EQ(f.cast.GetCharas(1)->ColorBack, 0xFFFFFF);
}
