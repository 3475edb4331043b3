/*
 * Checks how music projects keep their own data files and how a project's song is loaded through a
 * cache file beside its music file. The fixture builds a temporary folder with a Music subfolder
 * and a project list rooted there. AddProject and WriteUst create projects and a three-note UST,
 * and FileOf resolves a project's named data file. LoadProjectSong writes the cache on first
 * opening and reads it afterwards unless reload is asked. The lip-sync and alias-sync pages are
 * shown for one project after another to prove each starts from that project's files alone.
 */
#include "music/MusicProject.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "common/Unprivileged.h"
#include "common/UnreadableFile.h"
#include "foundation/FileUtils.h"
#include "music/MusicAliasSyncPage.h"
#include "music/MusicLipSyncPage.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicProjectSong.h"

using namespace p2;

namespace {

namespace fs = std::filesystem;

// MIDI file from a system package; the tests that need real MIDI data skip rather than fail when
// it is absent.
const char* const kBlupi = "/usr/share/planetblupi/music/music009.mid";

const char* const kBlupiMissing = "planetblupi-music-midi is not installed (scripts/install-deps installs it)";

// GTEST_SKIP returns from the test body, so this must come before anything the test does.
#define REQUIRE_BLUPI() \
  if (!fs::exists(kBlupi)) GTEST_SKIP() << kBlupiMissing

// A UST of three sung notes at 140 beats per minute, on track 0.
std::string UstText() {
  // Lines end in CR LF and each note is 480 ticks long; the three lyrics read さくら together, which
  // the lip-sync page later reports as track 0's lyric.
  return "[#SETTING]\r\nTempo=140\r\nTracks=1\r\n"
         "[#0000]\r\nLength=480\r\nLyric=さ\r\nNoteNum=60\r\n"
         "[#0001]\r\nLength=480\r\nLyric=く\r\nNoteNum=62\r\n"
         "[#0002]\r\nLength=480\r\nLyric=ら\r\nNoteNum=64\r\n";
}

// Each test gets a fresh temporary directory, with the project list rooted at its Music subfolder.
struct MusicProjects : ::testing::Test {
  p2test::TempDir dir;
  // Built after dir because members are initialised in declaration order. The trailing slash lets
  // folder + FolderName form a path in the drop test.
  std::string folder = PathToUtf8(dir / "Music") + "/";
  std::unique_ptr<TMusicProjectList> projects;

  // The Music folder must exist before the list is built over it.
  void SetUp() override {
    fs::create_directories(dir / "Music");
    projects = std::make_unique<TMusicProjectList>(folder, kMusicProjectFile);
  }
  // Appends a project and sets only its music file; the returned item is what the pages are
  // pointed at.
  TMusicProjectItem* AddProject(const std::string& music) {
    TMusicProjectItem* project = projects->ProjectAdd();
    project->MusicFileName = music;
    return project;
  }
  // An empty result from MusicProjectFile becomes an empty path.
  fs::path FileOf(const TMusicProjectItem& project, const char* name) {
    return PathFromUtf8(MusicProjectFile(folder, project, name));
  }
  // The UST goes into the temp directory, not the Music folder, so its cache lands beside it as
  // dir/<stem>.ini.
  std::string WriteUst(const std::string& name) {
    WriteFileAtomic(dir / name, UstText());
    return PathToUtf8(dir / name);
  }
};

// Only the last extension is swapped: the dot in the folder name a.b stays, and an empty music
// name gives an empty path.
TEST_F(MusicProjects, CacheFileIsTheMusicFileWithIni) {
  TMusicProjectItem project;
  project.MusicFileName = "/songs/a.b/Song.mid";
  EXPECT_EQ(project.MusicIniFile(), "/songs/a.b/Song.ini");
  project.MusicFileName = "";
  EXPECT_EQ(project.MusicIniFile(), "");
}

// ProjectCopy(1, 0) fills the new item at index 1 from index 0. The lip-sync and both caption
// files are copied, but neither the alias-sync file nor the music file name. A destination index
// past the end still returns true.
TEST_F(MusicProjects, CopyTakesLipSyncAndCaptionsButNotAliasSyncOrMusic) {
  TMusicProjectItem* from = AddProject("/songs/a.mid");
  for (const char* name : {kMusicLipSyncFile, kMusicAliasSyncFile, kMusicLyricTelopConfigFile, kLyricTelopFileName})
    WriteFileAtomic(FileOf(*from, name), std::string("from ") + name);
  TMusicProjectItem* to = projects->ProjectInsert(1);
  EXPECT_TRUE(projects->ProjectCopy(1, 0));
  for (const char* name : {kMusicLipSyncFile, kMusicLyricTelopConfigFile, kLyricTelopFileName})
    EXPECT_EQ(ReadFileBytes(FileOf(*to, name)), std::string("from ") + name);
  EXPECT_FALSE(fs::exists(FileOf(*to, kMusicAliasSyncFile)));
  EXPECT_EQ(to->MusicFileName, "");
  EXPECT_TRUE(projects->ProjectCopy(5, 0));
}

TEST_F(MusicProjects, DroppedFilesBecomeProjectsExceptTheToolsOwnDragFile) {
  // Four paths give three projects. Temp.object is refused while temp.object becomes the project
  // temp, so the drag-file match is case-sensitive. The last path dropped ends up first in the
  // list.
  EXPECT_EQ(projects->AddDroppedFiles({"/a/one.mid", "/a/Temp.object", "/a/temp.object", "/b/三曲目.ust"}), 3);
  ASSERT_EQ(projects->Count(), 3);
  EXPECT_EQ(projects->GetProjects(0)->ProjectName, "三曲目");
  EXPECT_EQ(projects->GetProjects(0)->MusicFileName, "/b/三曲目.ust");
  EXPECT_EQ(projects->GetProjects(1)->ProjectName, "temp");
  EXPECT_EQ(projects->GetProjects(2)->ProjectName, "one");
  // Each added project has its folder created under the Music folder at once.
  for (const auto& project : *projects) EXPECT_TRUE(fs::is_directory(folder + project->FolderName));
}

// With no music file the load returns an error text, leaves the song empty and writes no cache
// named just .ini in the working directory.
TEST_F(MusicProjects, ProjectWithoutMusicFileIsRefused) {
  TMusicProjectItem project;
  TSongData song;
  EXPECT_NE(LoadProjectSong(project, song), "");
  EXPECT_EQ(song.Notes().Count(), 0);
  EXPECT_FALSE(fs::exists(".ini"));
}

// The error names the file, and an unknown format writes no cache.
TEST_F(MusicProjects, UnknownExtensionIsAnErrorAndWritesNoCache) {
  WriteFileAtomic(dir / "song.wav", "RIFF");
  TMusicProjectItem project;
  project.MusicFileName = PathToUtf8(dir / "song.wav");
  TSongData song;
  const std::string error = LoadProjectSong(project, song);
  EXPECT_NE(error.find("song.wav"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "song.ini"));
}

// A plain load reads the cache written the first time, so the one-note rewrite is unseen until
// reload is true. When reload finds the music file gone, the song still holds one note.
TEST_F(MusicProjects, FirstOpeningWritesTheCacheLaterOnesReadIt) {
  TMusicProjectItem project;
  project.MusicFileName = WriteUst("sakura.ust");
  TSongData song;
  ASSERT_EQ(LoadProjectSong(project, song), "");
  ASSERT_EQ(song.Notes().Count(), 3);
  ASSERT_TRUE(IsSongCacheFile(dir / "sakura.ini"));
  // The cache is read from now on: a changed music file shows only on reload.
  WriteFileAtomic(dir / "sakura.ust", "[#SETTING]\r\nTempo=140\r\n[#0000]\r\nLength=480\r\nLyric=あ\r\nNoteNum=60\r\n");
  TSongData again;
  ASSERT_EQ(LoadProjectSong(project, again), "");
  EXPECT_EQ(again.Notes().Count(), 3);
  ASSERT_EQ(LoadProjectSong(project, again, true), "");
  EXPECT_EQ(again.Notes().Count(), 1);
  // Reloading without the music file keeps the cache.
  fs::remove(dir / "sakura.ust");
  ASSERT_EQ(LoadProjectSong(project, again, true), "");
  EXPECT_EQ(again.Notes().Count(), 1);
}

// An ini that IsSongCacheFile would not accept belongs to someone else: both plain and reload
// loads parse the UST and leave that ini byte for byte.
TEST_F(MusicProjects, IniBesideTheSongThatIsNoCacheIsNeverOverwritten) {
  TMusicProjectItem project;
  project.MusicFileName = WriteUst("sakura.ust");
  WriteFileAtomic(dir / "sakura.ini", "[General]\r\nmine=1\r\n");
  TSongData song;
  for (bool reload : {false, true}) {
    ASSERT_EQ(LoadProjectSong(project, song, reload), "");
    EXPECT_EQ(song.Notes().Count(), 3);
    EXPECT_EQ(ReadFileBytes(dir / "sakura.ini"), "[General]\r\nmine=1\r\n");
  }
}

// The cache cannot be written: a folder stands where it goes (root writes
// through read-only folders, so nothing else stops it everywhere).
TEST_F(MusicProjects, UnwritableCacheDoesNotBreakOpening) {
  fs::create_directories(dir / "sakura.ini");
  TMusicProjectItem project;
  project.MusicFileName = WriteUst("sakura.ust");
  TSongData song;
  for (bool reload : {false, true}) {
    EXPECT_EQ(LoadProjectSong(project, song, reload), "");
    EXPECT_EQ(song.Notes().Count(), 3);
  }
  // The blocking folder is neither removed nor replaced.
  EXPECT_TRUE(fs::is_directory(dir / "sakura.ini"));
}

// A song cache that is there but cannot be read is told as a file that
// cannot be read, and why; it is left as it is, and the song is read from its
// music file and kept for the pages.
TEST_F(MusicProjects, ACacheThatCannotBeReadIsToldAndKeptAndTheSongStillOpens) {
  TMusicProjectItem project;
  project.MusicFileName = WriteUst("sakura.ust");
  const fs::path cache = dir / "sakura.ini";
  TSongData song;
  ASSERT_EQ(LoadProjectSong(project, song), "");
  // The cache as first written, kept to prove that the unreadable cache is left untouched.
  const std::string cached = ReadFileBytes(cache);
  // The music file changed since: what is read shows where it came from.
  WriteFileAtomic(dir / "sakura.ust", "[#SETTING]\r\nTempo=140\r\n[#0000]\r\nLength=480\r\nLyric=あ\r\nNoteNum=60\r\n");
  // Each way of making the cache unreadable is tried with and without reload. Every case expects
  // one note, so the song came from the rewritten UST, not from the three-note cache.
  for (const p2test::TUnreadable how : {p2test::TUnreadable::Folder, p2test::TUnreadable::NoPermission})
    for (const bool reload : {false, true}) {
      SCOPED_TRACE(std::string(p2test::UnreadableName(how)) + (reload ? ", reloaded" : ""));
      p2test::TUnreadableFile unreadable(cache, how, dir / "away");
      std::string problem;
      TSongData page;
      {
        // Runs without privileges so that a permission denial actually takes effect.
        p2test::TUnprivileged unprivileged;
        ASSERT_EQ(LoadProjectSong(project, song, reload, &problem), "");
        // The pages read through LoadProjectCacheSong; it yields the one-note song as well, so the
        // freshly parsed song was kept for them.
        LoadProjectCacheSong(project, page);
      }
      // rfind at 0 checks a prefix: the problem text must begin with the read-failure message for
      // the cache path and reason, followed by a newline.
      EXPECT_EQ(problem.rfind(FileErrorText("ファイルを読み込めません", cache, unreadable.Reason()) + "\n", 0), 0u)
          << problem;
      ASSERT_EQ(song.Notes().Count(), 1);
      ASSERT_EQ(page.Notes().Count(), 1);
      EXPECT_EQ(page.Notes().GetNotes(0).Lyric, "あ");
      // The cache is put back before its bytes are compared.
      unreadable.Restore();
      EXPECT_EQ(ReadFileBytes(cache), cached);
    }
}

// The .smf copy is read as MIDI here, although GetMusicFormatFromExt maps .smf to None.
TEST_F(MusicProjects, SmfIsReadAsMidiAndBrokenMusicIsAnError) {
  REQUIRE_BLUPI();
  fs::copy_file(kBlupi, dir / "blupi.smf");
  TMusicProjectItem project;
  project.MusicFileName = PathToUtf8(dir / "blupi.smf");
  TSongData song;
  ASSERT_EQ(LoadProjectSong(project, song), "");
  EXPECT_GT(song.Notes().Count(), 100);
  EXPECT_GT(song.Beats().Count(), 10);

  // Nine bytes that start like a MIDI header and stop early: the load fails, the song is emptied
  // and no cache is written.
  WriteFileAtomic(dir / "broken.mid", std::string("MThd\0\0\0\6\0", 9));
  project.MusicFileName = PathToUtf8(dir / "broken.mid");
  EXPECT_NE(LoadProjectSong(project, song), "");
  EXPECT_EQ(song.Notes().Count(), 0);
  EXPECT_FALSE(fs::exists(dir / "broken.ini"));
}

// Two projects, the first with its own files and song, the second with none:
// switching back and forth never carries one project's entries into the other.
TEST_F(MusicProjects, LipSyncPageStartsEachProjectFromItsOwnFiles) {
  // The second project's music file is never written, so its pages get an empty song.
  TMusicProjectItem* first = AddProject(WriteUst("sakura.ust"));
  TMusicProjectItem* second = AddProject(PathToUtf8(dir / "never-read.ust"));
  TSongData song;
  ASSERT_EQ(LoadProjectSong(*first, song), "");

  TMusicLipSyncPage page;
  // With no saved lip-sync file, the page starts with one default entry on the song's first track
  // and writes nothing until Save.
  page.ShowList(folder, *first);
  ASSERT_EQ(page.LipSyncs().Count(), 1);
  EXPECT_EQ(page.LipSyncs().GetLipSyncs(0)->Caption, kLipSyncDefaultCaption);
  EXPECT_EQ(page.LipSyncs().GetLipSyncs(0)->TrackIndex, 0);  // a UST sings on track 0
  EXPECT_EQ(page.LyricOf(*page.LipSyncs().GetLipSyncs(0)), "さくら");
  EXPECT_FALSE(fs::exists(FileOf(*first, kMusicLipSyncFile)));  // not saved before a change
  // After the track change and a second entry, Save writes the project's lip-sync file; the lyric
  // for track 1 is empty because the UST sings only on track 0.
  page.LipSyncs().GetLipSyncs(0)->TrackIndex = 1;
  page.LipSyncs().AddNew()->Caption = "コーラス";
  page.Save();
  EXPECT_EQ(page.LyricOf(*page.LipSyncs().GetLipSyncs(0)), "");
  // The page reports the cache beside the song as its music file, not the UST.
  EXPECT_EQ(page.MusicFileName(), PathToUtf8(dir / "sakura.ini"));

  // Two rounds, so that each project is shown again after the other one.
  for (int round = 0; round < 2; ++round) {
    page.ShowList(folder, *second);
    ASSERT_EQ(page.LipSyncs().Count(), 1);
    EXPECT_EQ(page.LipSyncs().GetLipSyncs(0)->Caption, kLipSyncDefaultCaption);
    EXPECT_EQ(page.Song().Notes().Count(), 0);
    EXPECT_FALSE(fs::exists(FileOf(*second, kMusicLipSyncFile)));

    page.ShowList(folder, *first);
    ASSERT_EQ(page.LipSyncs().Count(), 2);
    EXPECT_EQ(page.LipSyncs().GetLipSyncs(0)->TrackIndex, 1);  // a saved entry keeps its track
    EXPECT_EQ(page.LipSyncs().GetLipSyncs(1)->Caption, "コーラス");
    EXPECT_EQ(page.Song().Notes().Count(), 3);
  }
}

TEST_F(MusicProjects, AliasSyncPageStartsEachProjectFromItsOwnSettings) {
  TMusicProjectItem* first = AddProject(WriteUst("sakura.ust"));
  // A project with no music file at all.
  TMusicProjectItem* second = AddProject("");
  TSongData song;
  ASSERT_EQ(LoadProjectSong(*first, song), "");

  TMusicAliasSyncPage page;
  // Alias-sync settings start at layer 0 with no file.
  page.ShowItem(folder, *first);
  EXPECT_EQ(page.Config().AliasSyncLayer, 0);
  page.Config().AliasSyncLayer = 4;
  page.Config().AliasSyncFile = "/objects/star.object";
  page.Save();

  for (int round = 0; round < 2; ++round) {
    page.ShowItem(folder, *second);
    EXPECT_EQ(page.Config().AliasSyncLayer, 0);
    EXPECT_EQ(page.Config().AliasSyncFile, "");
    EXPECT_EQ(page.Song().Notes().Count(), 0);
    EXPECT_FALSE(fs::exists(FileOf(*second, kMusicAliasSyncFile)));

    page.ShowItem(folder, *first);
    EXPECT_EQ(page.Config().AliasSyncLayer, 4);
    EXPECT_EQ(page.Config().AliasSyncFile, "/objects/star.object");
    EXPECT_EQ(page.Song().Notes().Count(), 3);
  }
}

// A folder name with a parent step resolves to no file. The page still shows its default entry,
// and Save creates nothing outside the Music folder.
TEST_F(MusicProjects, FolderNamesFromTheFileMustBePlain) {
  TMusicProjectItem project;
  project.FolderName = "../elsewhere";
  EXPECT_EQ(MusicProjectFile(folder, project, kMusicLipSyncFile), "");
  TMusicLipSyncPage page;
  page.ShowList(folder, project);
  EXPECT_EQ(page.LipSyncs().Count(), 1);
  page.Save();
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

}  // namespace
