// Receiving speech-synthesis output end to end: a watcher on a real folder
// hands its settled batches to the analyser, as the dialogue form does. The
// quiet-period timer is driven by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "common/TempDir.h"
#include "common/WaitUntil.h"
#include "common/WaveBytes.h"
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SerifWatcherList.h"
#include "foundation/FileUtils.h"

using namespace p2;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

class SerifReceive : public ::testing::Test {
 protected:
  p2test::TempDir Dir;
  fs::path Watched = Dir / "watched";
  fs::path Project = Dir / "project";
  fs::path SendFolder = Project;
  TSerifAnalyzer Analyzer{[] { return TDateParts{2026, 12, 14, 9, 30, 0, 5}; }};  // every batch: one stamp
  TSerifCharaList Cast;
  TSerifConfigItem Config;
  TSerifSceneMsgList Scene;  // the messages the project stored
  bool CommitWorks = true;
  std::function<void()> OnCommit;  // runs between the copy and the deletion of the sources
  Names Errors;                    // what the form shows
  TSerifWatcherItem Watcher;
  bool Armed = false;

  void SetUp() override {
    fs::create_directories(Watched);
    Watcher.Folder = Watched.string();
    Watcher.Timer = {[this](int) { Armed = true; }, [this] { Armed = false; }};
    Watcher.OnDetectedFiles = [this](const Names& files, int& errLine) {
      TSerifSceneMsgList msgs;
      const bool ok = Analyzer.Execute(msgs, Cast, SendFolder.string(), files, Config, errLine, [&] {
        if (OnCommit) OnCommit();
        if (!CommitWorks) return false;
        for (const auto& msg : msgs) Scene.AddNew()->Assign(*msg);
        return true;
      });
      if (!ok && !Analyzer.LastError.empty()) Errors.push_back(Analyzer.LastError);
    };
  }
  void TearDown() override { Watcher.Stop(); }

  // Delivers the folder watch's reports until `done` holds.
  bool DeliverUntil(const std::function<bool()>& done) {
    return p2test::WaitUntil(done, [this] { Watcher.Watch().DeliverPending(); });
  }
  // Until the quiet period runs for a queue holding `names` (in the watched folder).
  bool Queued(const Names& names) {
    return DeliverUntil([&] {
      const Names& queue = Watcher.Queue().Queue();
      return Armed && std::all_of(names.begin(), names.end(), [&](const std::string& name) {
               return std::find(queue.begin(), queue.end(), (Watched / name).string()) != queue.end();
             });
    });
  }
  void Put(const std::string& name, const std::string& bytes) { WriteFileAtomic(Watched / name, bytes); }
  void PutPair(const std::string& base, const std::string& text) {
    Put(base + ".txt", text);
    Put(base + ".wav", p2test::SilentWaveBytes(0.25));
  }
  // The quiet period passes.
  void Fire() {
    ASSERT_TRUE(Armed);
    Watcher.TimerFired();
  }
  Names Voices() const {
    Names voices;
    for (const auto& msg : Scene) voices.push_back(msg->Voice);
    return voices;
  }
};

}  // namespace

TEST_F(SerifReceive, BatchesFromARealFolderReachTheProject) {
  ASSERT_TRUE(Watcher.Start(""));
  ASSERT_TRUE(DeliverUntil([&] { return Armed; }));  // the first, empty report
  Fire();
  EXPECT_TRUE(Scene.Count() == 0 && Errors.empty());

  PutPair("voice", "甲＞一");
  ASSERT_TRUE(Queued({"voice.txt", "voice.wav"}));
  Fire();
  EXPECT_EQ(Voices(), Names{"一"});
  EXPECT_EQ(p2test::FileNamesIn(Project), (Names{"20261214_093000_005_000.txt", "20261214_093000_005_000.wav"}));
  EXPECT_TRUE(fs::is_empty(Watched));

  // The program writes the same names again and the stamp repeats: the
  // copies take the next free number and the first ones stay as they were.
  PutPair("voice", "甲＞二");
  ASSERT_TRUE(Queued({"voice.txt", "voice.wav"}));
  Fire();
  EXPECT_EQ(Voices(), (Names{"一", "二"}));
  EXPECT_EQ(Scene[1]->FileNameText, "20261214_093000_005_001.txt");
  EXPECT_EQ(ReadFileBytes(Project / "20261214_093000_005_000.txt"), "甲＞一");

  // Names queued before a stop are handed over one quiet period after the start.
  PutPair("kept", "甲＞三");
  ASSERT_TRUE(Queued({"kept.txt", "kept.wav"}));
  Watcher.Stop();
  EXPECT_FALSE(Armed);
  ASSERT_TRUE(Watcher.Start(""));
  ASSERT_TRUE(DeliverUntil([&] { return Armed; }));
  Fire();
  EXPECT_EQ(Voices(), (Names{"一", "二", "三"}));

  // What arrived while nobody watched is offered at the next start.
  Watcher.Stop();
  PutPair("meanwhile", "甲＞四");
  ASSERT_TRUE(Watcher.Start(""));
  ASSERT_TRUE(Queued({"meanwhile.txt", "meanwhile.wav"}));
  Fire();
  EXPECT_EQ(Voices(), (Names{"一", "二", "三", "四"}));
  EXPECT_TRUE(fs::is_empty(Watched));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SerifReceive, FailedBatchesAreReportedAndOfferedAgain) {
  ASSERT_TRUE(Watcher.Start(""));
  ASSERT_TRUE(DeliverUntil([&] { return Armed; }));
  Fire();

  // The copy fails: the project folder cannot be made.
  SendFolder = Dir / "blocked";
  WriteFileAtomic(SendFolder, "a file where the folder should be");
  PutPair("a", "甲＞a");
  ASSERT_TRUE(Queued({"a.txt", "a.wav"}));
  Fire();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(p2test::FileNamesIn(Watched), (Names{"a.txt", "a.wav"}));
  EXPECT_EQ(Watcher.Queue().Queue().size(), 2u);
  EXPECT_FALSE(Armed);

  // The next quiet period, started by any change, offers the pair again.
  SendFolder = Project;
  Put("memo.lab", "not ours");
  ASSERT_TRUE(Queued({"memo.lab"}));
  Fire();
  EXPECT_EQ(Voices(), Names{"a"});
  EXPECT_EQ(p2test::FileNamesIn(Watched), Names{"memo.lab"});

  // The project cannot store the result: the copies of the run go again.
  const Names stored = p2test::FileNamesIn(Project);
  CommitWorks = false;
  PutPair("b", "甲＞b");
  ASSERT_TRUE(Queued({"b.txt", "b.wav"}));
  Fire();
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(p2test::FileNamesIn(Project), stored);
  EXPECT_EQ(p2test::FileNamesIn(Watched), (Names{"b.txt", "b.wav", "memo.lab"}));

  CommitWorks = true;
  Watcher.Stop();
  ASSERT_TRUE(Watcher.Start(""));
  ASSERT_TRUE(DeliverUntil([&] { return Armed; }));
  Fire();
  EXPECT_EQ(Voices(), (Names{"a", "b"}));
  EXPECT_EQ(p2test::FileNamesIn(Project).size(), stored.size() + 2);
}

TEST_F(SerifReceive, LoneTextWaitsForItsVoice) {
  ASSERT_TRUE(Watcher.Start(""));
  ASSERT_TRUE(DeliverUntil([&] { return Armed; }));
  Fire();

  Put("late.txt", "甲＞late");
  ASSERT_TRUE(Queued({"late.txt"}));
  Fire();  // unpaired: one more quiet period
  EXPECT_TRUE(Armed);
  EXPECT_EQ(Scene.Count(), 0);

  Put("late.wav", p2test::SilentWaveBytes(0.25));
  ASSERT_TRUE(Queued({"late.wav"}));
  Fire();
  EXPECT_EQ(Voices(), Names{"late"});
  EXPECT_EQ(p2test::FileNamesIn(Watched), Names{});
  EXPECT_TRUE(Watcher.Queue().Queue().empty());
  EXPECT_TRUE(Errors.empty());
}

// A newer take written over a source after its copy: the pair stays in the
// watched folder, the failure names both files, and the two arrive together
// as a message of their own once the change is reported.
TEST_F(SerifReceive, ASourceRewrittenAfterItsCopyArrivesAgainWithItsPartner) {
  ASSERT_TRUE(Watcher.Start(""));
  ASSERT_TRUE(DeliverUntil([&] { return Armed; }));
  Fire();

  PutPair("take-1", "甲＞もう一度");
  PutPair("other-2", "乙＞別の行");
  ASSERT_TRUE(Queued({"take-1.txt", "take-1.wav", "other-2.txt", "other-2.wav"}));
  OnCommit = [&] { Put("take-1.wav", p2test::SilentWaveBytes(0.5)); };
  Fire();
  OnCommit = nullptr;
  ASSERT_EQ(Scene.Count(), 2);
  EXPECT_NEAR(Scene[0]->WaveLength, 0.25, 0.01);  // the first take
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("take-1.txt"), std::string::npos) << Errors[0];
  EXPECT_NE(Errors[0].find("take-1.wav"), std::string::npos) << Errors[0];
  EXPECT_EQ(p2test::FileNamesIn(Watched), (Names{"take-1.txt", "take-1.wav"}));

  ASSERT_TRUE(Queued({"take-1.txt", "take-1.wav"}));
  Fire();
  ASSERT_EQ(Voices(), (Names{"もう一度", "別の行", "もう一度"}));
  EXPECT_NEAR(Scene[2]->WaveLength, 0.5, 0.01);  // the newer take
  EXPECT_TRUE(fs::is_empty(Watched));
  EXPECT_EQ(Errors.size(), 1u);
}
