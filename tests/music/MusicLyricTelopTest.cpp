// Caption document: the reading notation, line analysis, merging edited
// lyrics, and the nested section file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "common/ErrorOf.h"
#include "common/TempDir.h"
#include "common/Unprivileged.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "music/MusicLyricTelop.h"

namespace p2 {
namespace {

struct Piece {
  std::string Display;
  std::string Rubi;
  bool HasRubi;
};

std::vector<Piece> Parse(const std::string& lyric) {
  TMusicLyricTelopItem line;
  line.Lyric = lyric;
  line.ParseSource();
  std::vector<Piece> pieces;
  for (int i = 0; i < line.Source.Count(); ++i) {
    const auto& p = *line.Source.GetItem(i);
    pieces.push_back({p.Display, p.Rubi, p.HasRubi});
  }
  return pieces;
}

struct ParseCase {
  const char* Lyric;
  std::vector<Piece> Expected;
};

// Backslash makes the next character literal, as "\\[" and "\\(" give plain bracket pieces.
// "[...]" joins characters into one piece, and "(...)" after a piece is its reading. An unclosed
// "[" or "(" runs to the end of the line. A trailing backslash is dropped, and a stray "]" or ")"
// stays literal. Reading brackets after a single character set HasRubi even when empty ("空()"),
// but empty ones after a "[...]" group do not ("[ab]()").
TEST(LyricTelopParseSource, ReadingNotation) {
  const std::vector<ParseCase> cases = {
      {"a\\[b]c", {{"a", "", false}, {"[", "", false}, {"b", "", false}, {"]", "", false}, {"c", "", false}}},
      {"\\(x)", {{"(", "", false}, {"x", "", false}, {")", "", false}}},
      {"[漢字](かんじ)です", {{"漢字", "かんじ", true}, {"で", "", false}, {"す", "", false}}},
      {"空(そら)", {{"空", "そら", true}}},
      {"空()", {{"空", "", true}}},
      {"[abc", {{"abc", "", false}}},
      {"x(yz", {{"x", "yz", true}}},
      {"[ab]", {{"ab", "", false}}},
      {"[](x)", {{"", "x", true}}},
      {"[ab]()", {{"ab", "", false}}},
      {"a\\", {{"a", "", false}}},
      {"a b", {{"a", "", false}, {" ", "", false}, {"b", "", false}}},
      {"]x)", {{"]", "", false}, {"x", "", false}, {")", "", false}}},
      {"\xF0\x9F\x98\x80(えがお)x", {{"\xF0\x9F\x98\x80", "えがお", true}, {"x", "", false}}},
      {"", {}},
  };
  // ASSERT_EQ on the piece count comes first so the inner loop never indexes past Expected. A
  // count mismatch ends the whole test, not just this case.
  for (const auto& c : cases) {
    const auto pieces = Parse(c.Lyric);
    ASSERT_EQ(pieces.size(), c.Expected.size()) << c.Lyric;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].Display, c.Expected[i].Display) << c.Lyric << " piece " << i;
      EXPECT_EQ(pieces[i].Rubi, c.Expected[i].Rubi) << c.Lyric << " piece " << i;
      EXPECT_EQ(pieces[i].HasRubi, c.Expected[i].HasRubi) << c.Lyric << " piece " << i;
    }
  }
}

// The invariants every analysed line keeps.
void ExpectAnalysed(const TMusicLyricTelopItem& line) {
  // Each parsed source piece becomes exactly one group, and a group may hold no lyric characters
  // at all.
  ASSERT_EQ(line.Groups.Count(), line.Source.Count()) << line.Lyric;
  // slot walks line.Syncs in step with every lyric character of every group, in group order. So
  // each lyric character owns exactly one sync slot, and one group's slots are never interleaved
  // with another's.
  int slot = 0;
  for (int j = 0; j < line.Groups.Count(); ++j) {
    const auto& group = *line.Groups[j];
    EXPECT_EQ(group.LyricGroupIndex, j);
    // A freshly analysed group is expected to carry the neutral scale 1.
    EXPECT_EQ(group.SyncScale, 1);
    for (int k = 0; k < group.Lyrics.Count(); ++k) {
      EXPECT_EQ(group.Lyrics[k]->GroupIndex, j);
      EXPECT_EQ(group.Lyrics[k]->IndexInGroup, k);
      EXPECT_FALSE(group.Lyrics[k]->IsRubi);
      ASSERT_LT(slot, line.Syncs.Count());
      EXPECT_EQ(line.Syncs[slot]->GroupIndex, j);
      EXPECT_EQ(line.Syncs[slot]->IndexInGroup, k);
      ++slot;
    }
    for (int k = 0; k < group.Rubis.Count(); ++k) {
      EXPECT_TRUE(group.Rubis[k]->IsRubi);
      EXPECT_EQ(group.Rubis[k]->IndexInGroup, k);
    }
    // A group with no lyric characters, like "[](x)", owns no slots and marks both ends with -1.
    // Otherwise its slots are contiguous: "漢字" spans slots 0..1, so 1 - 0 + 1 = 2 characters.
    if (group.Lyrics.Count() == 0) {
      EXPECT_EQ(group.StartSyncIndex, -1);
      EXPECT_EQ(group.EndSyncIndex, -1);
    } else {
      EXPECT_EQ(group.EndSyncIndex - group.StartSyncIndex + 1, group.Lyrics.Count());
    }
  }
  // Every sync slot belongs to some lyric character; none are left over after the last group.
  EXPECT_EQ(slot, line.Syncs.Count());
}

// LyricCounts and RubiCounts give, per group, the number of lyric and reading items. "[漢字](かんじ)です"
// has three groups: "漢字" with 2 characters and 3 reading characters, then "で" and "す" with none.
TEST(LyricTelopAnalyze, GroupsWordsAndSlots) {
  struct Case {
    const char* Lyric;
    std::vector<int> LyricCounts;
    std::vector<int> RubiCounts;
  };
  const std::vector<Case> cases = {
      {"[漢字](かんじ)です", {2, 1, 1}, {3, 0, 0}},
      {"空()", {1}, {0}},
      {"[](x)", {0}, {1}},
      {"ab\xF0\x9F\x98\x80", {1, 1, 1}, {0, 0, 0}},
      {"[\xF0\x9F\x98\x80\xF0\x9F\x98\x81](ab)", {2}, {2}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    TMusicLyricTelopItem line;
    line.Lyric = c.Lyric;
    line.AnalyzeLyricLine();
    ExpectAnalysed(line);
    ASSERT_EQ(line.Groups.Count(), static_cast<int>(c.LyricCounts.size())) << c.Lyric;
    for (int j = 0; j < line.Groups.Count(); ++j) {
      const auto at = static_cast<size_t>(j);
      EXPECT_EQ(line.Groups[j]->Lyrics.Count(), c.LyricCounts[at]) << c.Lyric << " group " << j;
      EXPECT_EQ(line.Groups[j]->Rubis.Count(), c.RubiCounts[at]) << c.Lyric << " group " << j;
    }
  }
  // The four sync slots are 2 + 1 + 1. The reading is split one item per character, so the third
  // reading item is "じ".
  TMusicLyricTelopItem line;
  line.Lyric = "[漢字](かんじ)です";
  line.AnalyzeLyricLine();
  EXPECT_EQ(line.Syncs.Count(), 4);
  EXPECT_EQ(line.Groups[0]->StartSyncIndex, 0);
  EXPECT_EQ(line.Groups[0]->EndSyncIndex, 1);
  EXPECT_EQ(line.Groups[0]->Lyric(), "漢字");
  EXPECT_EQ(line.Groups[0]->Rubis[2]->Text, "じ");
}

// A character outside the basic plane must stay one lyric item, not two halves of a surrogate
// pair.
TEST(LyricTelopAnalyze, CharacterOutsideBasicPlaneIsOneWord) {
  TMusicLyricTelopItem line;
  line.Lyric = "\xF0\x9F\x8E\xB5";  // U+1F3B5
  line.AnalyzeLyricLine();
  ASSERT_EQ(line.Groups.Count(), 1);
  ASSERT_EQ(line.Groups[0]->Lyrics.Count(), 1);
  EXPECT_EQ(line.Groups[0]->Lyrics[0]->Text, "\xF0\x9F\x8E\xB5");
}

// Occur counts earlier lines whose lyric is exactly equal, with case significant. For "la", "la",
// "La", "la" that gives 0, 1, 0, 2. So occurrence 2 of "la" is index 3, and "LA" is not found.
TEST(LyricTelopList, OccurrenceComparesExactly) {
  TMusicLyricTelopList list;
  list.SetLyrics({"la", "la", "La", "la"});
  list.BuildLyricOccur();
  EXPECT_EQ(list[0]->Occur, 0);
  EXPECT_EQ(list[1]->Occur, 1);
  EXPECT_EQ(list[2]->Occur, 0);
  EXPECT_EQ(list[3]->Occur, 2);
  EXPECT_EQ(list.IndexOfLyricOccur("la", 2), 3);
  EXPECT_EQ(list.IndexOfLyricOccur("LA", 0), -1);
  EXPECT_EQ(list.IndexOfLyric("La"), 2);
  // Asking for a line at or past Count throws rather than returning null.
  EXPECT_THROW(list.GetLines(4), std::out_of_range);
}

// Marks each line with its own settings, so a merge shows which survived.
void Mark(TMusicLyricTelop& doc) {
  // Row and SyncScale are both set to 10 + old index, so after a merge any line shows where it
  // came from. The offset keeps these values apart from a fresh line's Row 0 and scale 1.
  for (int i = 0; i < doc.Lines.Count(); ++i) {
    doc.Lines[i]->Row = 10 + i;
    for (const auto& group : doc.Lines[i]->Groups) group->SyncScale = 10 + i;
  }
}

struct MergeCase {
  const char* Name;
  TStrings Before;
  TStrings After;
  std::vector<int> ExpectedRows;  // 10 + old index, or 0 for a fresh line
};

// Lines are matched by exact text and occurrence number, not by position. A swap carries settings
// with the text, and an edited or inserted line is fresh. Deleting one of two "la" lines keeps the
// first one's settings, because the surviving "la" is occurrence 0.
TEST(LyricTelopMerge, KeepsSettingsOfUnchangedLines) {
  const std::vector<MergeCase> cases = {
      {"unchanged", {"a", "b"}, {"a", "b"}, {10, 11}},
      {"swap", {"a", "b"}, {"b", "a"}, {11, 10}},
      {"edit", {"a", "b"}, {"a", "c"}, {10, 0}},
      {"insert", {"a", "b"}, {"a", "x", "b"}, {10, 0, 11}},
      {"delete", {"a", "b", "c"}, {"a", "c"}, {10, 12}},
      {"delete first duplicate", {"la", "la"}, {"la"}, {10}},
      {"delete second duplicate", {"la", "la", "x"}, {"la", "x"}, {10, 12}},
      {"case differs", {"la", "La"}, {"La", "la"}, {11, 10}},
      {"empty", {"a"}, {}, {}},
  };
  for (const auto& c : cases) {
    TMusicLyricTelop doc;
    doc.UpdateFromLyrics(c.Before);
    Mark(doc);
    doc.UpdateFromLyrics(c.After);
    ASSERT_EQ(doc.Lines.Count(), static_cast<int>(c.After.size())) << c.Name;
    int groups = 0;
    for (int i = 0; i < doc.Lines.Count(); ++i) {
      const auto& line = *doc.Lines[i];
      const auto at = static_cast<size_t>(i);
      EXPECT_EQ(line.Lyric, c.After[at]) << c.Name;
      EXPECT_EQ(line.Row, c.ExpectedRows[at]) << c.Name << " line " << i;
      // A fresh line never went through Mark, so it is expected at Row 0 with every group at scale
      // 1.
      const int scale = c.ExpectedRows[at] == 0 ? 1 : c.ExpectedRows[at];
      for (const auto& group : line.Groups) EXPECT_EQ(group->SyncScale, scale) << c.Name << " line " << i;
      // doc.Syncs is the flat list of every group across all lines in document order. Each group's
      // index there must equal the running count, so the merge rebuilds that list.
      for (const auto& group : line.Groups) EXPECT_EQ(doc.Syncs.IndexOfGroup(group.get()), groups++) << c.Name;
    }
    // No group of a dropped line may linger in the flat list.
    EXPECT_EQ(doc.Syncs.Count(), groups) << c.Name;
  }
}

// Each edited line finds its line of the document in one lookup: a lyric of many lines
// (here empty ones, as a text of line breaks gives) merges line by line, and again with a
// line put in front.
TEST(LyricTelopMerge, ManyLinesMergeOneLookupEach) {
  // 1 << 17 is 131072 lines. A merge that searched all lines for each line would need about 131072
  // squared comparisons, so this size keeps such a merge from passing quietly.
  constexpr int kLines = 1 << 17;
  // Every line is the empty string, so only the occurrence number tells the lines apart.
  TStrings lyrics(kLines);
  TMusicLyricTelop doc;
  doc.UpdateFromLyrics(lyrics);
  ASSERT_EQ(doc.Lines.Count(), kLines);
  doc.Lines[5]->Row = 7;
  lyrics.insert(lyrics.begin(), "x");
  doc.UpdateFromLyrics(lyrics);
  ASSERT_EQ(doc.Lines.Count(), kLines + 1);
  EXPECT_EQ(doc.Lines[0]->Lyric, "x");
  EXPECT_EQ(doc.Lines[6]->Row, 7);
  // The last line is the 131072nd empty line, so its occurrence is kLines - 1; "x" does not count
  // toward it.
  EXPECT_EQ(doc.Lines[kLines]->Occur, kLines - 1);
}

// Two lines come from CRLF text, and the second carries ',', '=', '&' and a tab that the key=value
// file format must keep intact. Groups get timed spans, one group a negative scale, and there is
// one style and two rows.
TMusicLyricTelop SampleDocument() {
  TMusicLyricTelop doc;
  doc.Base.Lyric = "[漢字](かんじ)です\r\nla, =&\tla";
  doc.UpdateFromLyrics(SplitLines(doc.Base.Lyric));
  // Groups in flat order get a 0.25 s span every 0.5 s (0.5–0.75, 1.0–1.25, and so on), plus one
  // matching sync note each.
  double t = 0.5;
  for (int i = 0; i < doc.Syncs.Count(); ++i) {
    auto* group = doc.Syncs.GetGroups(i);
    group->StartSec = t;
    group->EndSec = t + 0.25;
    group->AddSyncNote(t, t + 0.25);
    t += 0.5;
  }
  // The round-trip test expects the second character of "漢字" to start at 0.625. That fits the
  // group's span 0.5–0.75 being shared evenly by its two characters.
  doc.UpdateTime();
  doc.Lines[1]->Row = 2;
  doc.Lines[1]->RowIndex = 1;
  doc.Syncs.GetGroups(1)->SyncScale = -2;
  // Style 0 and row 0 are created before they are edited; AddNew then makes row 1.
  doc.EnsureStyle();
  doc.Styles[0]->FontName = "Meiryo";
  doc.Styles[0]->Caption = "標準";
  doc.EnsureRow();
  doc.Rows.AddNew()->RowHeight = 120;
  return doc;
}

TEST(LyricTelopFile, RoundTripIsStable) {
  TMusicLyricTelop doc = SampleDocument();
  TStrings saved;
  doc.SaveToStrings(saved);
  TMusicLyricTelop loaded;
  loaded.LoadFromStrings(saved);
  TStrings again;
  loaded.SaveToStrings(again);
  // Saving what was loaded reproduces the saved lines exactly, so the format loses nothing the
  // loader reads.
  EXPECT_EQ(saved, again);
  EXPECT_EQ(loaded.Base.Lyric, doc.Base.Lyric);
  ASSERT_EQ(loaded.Lines.Count(), 2);
  EXPECT_EQ(loaded.Lines[1]->Row, 2);
  EXPECT_EQ(loaded.Lines[0]->Groups[1]->SyncScale, -2);
  EXPECT_EQ(loaded.Lines[0]->Groups[0]->Rubis.Count(), 3);
  EXPECT_TRUE(loaded.Lines[0]->Groups[0]->Rubis[0]->IsRubi);
  EXPECT_DOUBLE_EQ(loaded.Lines[0]->Groups[0]->Lyrics[1]->StartSec, 0.625);
  EXPECT_EQ(loaded.Lines[0]->Groups[0]->Syncs.Count(), 1);
  EXPECT_EQ(loaded.Styles[0]->FontName, "Meiryo");
  EXPECT_EQ(loaded.Rows[1]->RowHeight, 120);
  // The flat group list is built only by merging.
  EXPECT_EQ(loaded.Syncs.Count(), 0);
  // Spot checks of the layout of the file.
  EXPECT_EQ(saved[0], "[Base]");
  // Section headers nest by bracket kind: "[...]" for a line, row or style, "{...}" within a line,
  // "(...)" within a group, and "<n>" for one item.
  EXPECT_NE(std::find(saved.begin(), saved.end(), "{Group}"), saved.end());
  EXPECT_NE(std::find(saved.begin(), saved.end(), "(Rubi_1)"), saved.end());
  EXPECT_NE(std::find(saved.begin(), saved.end(), "<0>"), saved.end());
  EXPECT_NE(std::find(saved.begin(), saved.end(), "[Row_1]"), saved.end());
}

TEST(LyricTelopFile, SavedFileHasSignatureAndCrLf) {
  p2test::TempDir dir;
  TMusicLyricTelop doc = SampleDocument();
  doc.Filename = PathToUtf8(dir / kLyricTelopFileName);
  ASSERT_TRUE(doc.SaveToFile());
  const std::string bytes = ReadFileBytes(dir / kLyricTelopFileName);
  // The three signature bytes EF BB BF plus "[Base]" and CRLF make 3 + 6 + 2 = 11 bytes.
  EXPECT_EQ(bytes.substr(0, 11), "\xEF\xBB\xBF[Base]\r\n");
  TMusicLyricTelop loaded;
  loaded.Filename = doc.Filename;
  EXPECT_TRUE(loaded.LoadFromFile());
  EXPECT_EQ(loaded.Lines.Count(), 2);
}

// "abc " analyses to four groups, the fourth being the space. If the space were trimmed on save,
// the reloaded lyric would no longer match "abc " and the merge would drop Row, scale and
// StartSec.
TEST(LyricTelopFile, TrailingBlanksSurviveSaveAndReload) {
  TMusicLyricTelop doc;
  doc.Base.Lyric = "abc \r\nx";
  doc.UpdateFromLyrics(SplitLines(doc.Base.Lyric));
  doc.Lines[0]->Row = 3;
  doc.Lines[0]->Groups[0]->SyncScale = 4;
  doc.Lines[0]->Groups[3]->StartSec = 1.5;
  TStrings saved;
  doc.SaveToStrings(saved);
  TMusicLyricTelop loaded;
  loaded.LoadFromStrings(saved);
  EXPECT_EQ(loaded.Lines[0]->Lyric, "abc ");
  EXPECT_EQ(loaded.Lines[0]->Groups[3]->Lyrics[0]->Text, " ");
  // Merging the reloaded document against its own text finds every line unchanged, so the loaded
  // settings must survive.
  loaded.UpdateFromLyrics(SplitLines(loaded.Base.Lyric));
  EXPECT_EQ(loaded.Lines[0]->Row, 3);
  EXPECT_EQ(loaded.Lines[0]->Groups[0]->SyncScale, 4);
  EXPECT_DOUBLE_EQ(loaded.Lines[0]->Groups[3]->StartSec, 1.5);
}

// A saved document with the first section of each given header removed
// (up to the next header of any level).
TStrings Without(const TStrings& lines, std::vector<std::string> headers) {
  // Any header ends a skip, but only a listed one starts one. So removing "[1]" drops only that
  // header and its keys, not the "{Base}" nested under it.
  TStrings out;
  bool skipping = false;
  for (const auto& line : lines) {
    const bool header = !line.empty() && std::string("[{(<").find(line[0]) != std::string::npos;
    if (header) {
      const auto found = std::find(headers.begin(), headers.end(), line);
      skipping = found != headers.end();
      // Erasing the matched header lets a later section with the same header through.
      if (skipping) headers.erase(found);
    }
    if (!skipping) out.push_back(line);
  }
  return out;
}

TEST(LyricTelopFile, StopRulesOfNestedSections) {
  TMusicLyricTelop doc;
  doc.UpdateFromLyrics({"[ab](xy)cde", "fg", "h"});
  for (int i = 0; i < doc.Syncs.Count(); ++i) doc.Syncs.GetGroups(i)->StartSec = 1.0 + i;
  TStrings saved;
  doc.SaveToStrings(saved);
  struct Case {
    const char* Name;
    std::vector<std::string> Removed;
    std::vector<int> GroupCounts;
  };
  const std::vector<Case> cases = {
      {"complete", {}, {4, 2, 1}},
      {"sync missing", {"(Sync_2)"}, {3, 2, 1}},
      {"lyric missing", {"(Lyric_1)"}, {1, 2, 1}},
      {"line gap", {"[1]"}, {4}},
      {"no group section", {"{Group}"}, {0, 2, 1}},
  };
  for (const auto& c : cases) {
    TMusicLyricTelop loaded;
    loaded.LoadFromStrings(Without(saved, c.Removed));
    ASSERT_EQ(loaded.Lines.Count(), static_cast<int>(c.GroupCounts.size())) << c.Name;
    for (int i = 0; i < loaded.Lines.Count(); ++i)
      EXPECT_EQ(loaded.Lines[i]->Groups.Count(), c.GroupCounts[static_cast<size_t>(i)]) << c.Name << " line " << i;
    EXPECT_EQ(loaded.Styles.Count(), 1);
    EXPECT_EQ(loaded.Rows.Count(), 1);
  }
  TMusicLyricTelop loaded;
  loaded.LoadFromStrings(Without(saved, {"(Sync_2)"}));
  // Group "d" keeps its lyric "d" but loses its start time, while "c" before it keeps 2.0.
  const auto& group2 = *loaded.Lines[0]->Groups[2];
  EXPECT_EQ(group2.Lyrics.Count(), 1);
  EXPECT_EQ(group2.Lyrics[0]->Text, "d");
  EXPECT_DOUBLE_EQ(group2.StartSec, 0.0);  // its base section came after the missing one
  EXPECT_DOUBLE_EQ(loaded.Lines[0]->Groups[1]->StartSec, 2.0);
}

TEST(LyricTelopFile, SectionNamesIgnoreCaseAndFirstCounts) {
  TMusicLyricTelop doc;
  // "[BASE]" matches "[Base]" and "[row_0]" matches "[Row_0]". The second Base section is ignored,
  // so "one" wins.
  doc.LoadFromStrings({"[BASE]", "Lyric=one", "[base]", "Lyric=two", "[row_0]", "EndOffset=0.5"});
  EXPECT_EQ(doc.Base.Lyric, "one");
  // With no lines, MaxSec is just row 0's EndOffset.
  EXPECT_DOUBLE_EQ(doc.MaxSec(), 0.5);
}

// Every number is at a type limit or non-finite. Loading must clamp each into a range, replacing
// NaN start with 0, while the group, item and row still load.
TEST(LyricTelopFile, HostileValuesAreBounded) {
  TMusicLyricTelop doc;
  doc.LoadFromStrings({"[0]",
                       "{Base}",
                       "Lyric=a",
                       "Row=2147483647",
                       "{Group}",
                       "(Base_0)",
                       "StartSec=nan",
                       "EndSec=1e308",
                       "SyncScale=-2147483648",
                       "(Lyric_0)",
                       "<0>",
                       "Text=a",
                       "X=-2147483648",
                       "Width=2147483647",
                       "(Rubi_0)",
                       "(Sync_0)",
                       "[Row_0]",
                       "RowHeight=-2147483648",
                       "EndOffset=inf",
                       "StartOffset=1e300",
                       "[Style_0]",
                       "SizeLyric=-2147483648"});
  const auto& line = *doc.Lines[0];
  EXPECT_LE(line.Row, 10000);
  EXPECT_DOUBLE_EQ(line.Groups[0]->StartSec, 0.0);
  // 360000 s is 100 hours.
  EXPECT_LE(line.Groups[0]->EndSec, 360000.0);
  EXPECT_GE(line.Groups[0]->SyncScale, -1000000);
  EXPECT_GE(line.Groups[0]->Lyrics[0]->X, -(1 << 20));
  EXPECT_GE(doc.Rows[0]->RowHeight, -10000);
  EXPECT_TRUE(std::isfinite(doc.MaxSec()));
  EXPECT_LE(doc.MaxSec(), 360000.2);
  EXPECT_GE(doc.Styles[0]->SizeLyric, -(1 << 20));
}

// A failed load clears lines and styles but leaves Base.Lyric as it was.
TEST(LyricTelopFile, MissingFileKeepsLyricAndReturnsFalse) {
  TMusicLyricTelop doc = SampleDocument();
  doc.Filename = "/nonexistent/folder/LyricTelopData.lyrictelop";
  EXPECT_FALSE(doc.LoadFromFile());
  EXPECT_EQ(doc.Lines.Count(), 0);
  EXPECT_EQ(doc.Styles.Count(), 0);
  EXPECT_EQ(doc.Base.Lyric, "[漢字](かんじ)です\r\nla, =&\tla");
}

// A document that is there but cannot be read (no read permission, or too
// large to be one) reads as none, as the editor's plug-in wants it; the music
// tool learns which file and why, and its edits are not saved over the file.
TEST(LyricTelopFile, ADocumentThatCannotBeReadIsNotSavedOver) {
  // breakIt makes the saved file unreadable, mendIt makes it readable again, and reason is the
  // expected cause in the error text.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    std::function<void(const fs::path&)> mendIt;
    std::string reason;
  } cases[] = {
      {"no permission", [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
       [](const fs::path& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); },
       "Permission denied"},
      {"too large", [](const fs::path& file) { fs::resize_file(file, uintmax_t{65} << 20); },
       [](const fs::path& file) { WriteFileAtomic(file, "[Base]\r\nLyric=歌詞\r\n"); }, "大きすぎます"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p2test::TempDir dir;
    const fs::path file = dir / kLyricTelopFileName;
    TMusicLyricTelop saved = SampleDocument();
    saved.Filename = PathToUtf8(file);
    saved.SaveToFile();
    c.breakIt(file);
    // The size is taken after breaking, so a refused save can be shown not to have written.
    const uintmax_t size = fs::file_size(file);
    TMusicLyricTelop doc;
    doc.Filename = saved.Filename;
    {
      p2test::TUnprivileged unprivileged;
      EXPECT_FALSE(doc.LoadFromFile());
      EXPECT_EQ(doc.Lines.Count(), 0);
      EXPECT_EQ(doc.ReadError(), FileErrorText("ファイルを読み込めません", file, c.reason));
      doc.Base.Lyric = "新しい歌詞";
      // After a failed read, saving throws rather than replacing the unreadable file.
      EXPECT_THROW(doc.SaveToFile(), std::runtime_error);
      EXPECT_EQ(fs::file_size(file), size);
    }
    // Once the file reads again, the error is cleared and saving is allowed.
    c.mendIt(file);
    EXPECT_TRUE(doc.LoadFromFile());
    EXPECT_EQ(doc.ReadError(), "");
    EXPECT_NO_THROW(doc.SaveToFile());
  }
}

// What the tool saves it can open again: its reader takes a document of up
// to 64 MB, counted as the file's bytes with the signature and the line ends.
// A document of just that size is saved; one byte more is refused at save,
// naming the file, and the file there is kept as it was.
TEST(LyricTelopFile, ADocumentLargerThanItsReaderTakesIsRefusedAtSave) {
  // 64 << 20 is 67108864 bytes.
  constexpr uintmax_t kReadableBytes = uintmax_t{64} << 20;
  p2test::TempDir dir;
  const fs::path file = dir / kLyricTelopFileName;
  TMusicLyricTelop doc;
  doc.Filename = PathToUtf8(file);
  // Saving an empty document measures the fixed bytes (signature, headers, CRLFs) that every save
  // adds.
  doc.SaveToFile();
  const uintmax_t empty = fs::file_size(file);
  const std::string before = ReadFileBytes(file);
  for (const uintmax_t bytes : {kReadableBytes, kReadableBytes + 1}) {
    SCOPED_TRACE(bytes);
    // Each 'a' adds one byte, so a lyric of bytes - empty characters gives a file of exactly
    // bytes. At 67108864 the save must succeed; at 67108865 it must be refused.
    doc.Base.Lyric.assign(size_t(bytes - empty), 'a');
    if (bytes > kReadableBytes) {
      EXPECT_EQ(p2test::ErrorOf([&] { doc.SaveToFile(); }),
                FileErrorText("ファイルを書き込めません", file, "大きすぎます"));
      EXPECT_TRUE(ReadFileBytes(file) == before);
    } else {
      EXPECT_NO_THROW(doc.SaveToFile());
      EXPECT_EQ(fs::file_size(file), bytes);
      // Restoring the small file lets the refused save next round be compared against before.
      WriteFileAtomic(file, before);
    }
  }
}

TEST(LyricTelopFile, ReadsCodePage932WithoutSignature) {
  p2test::TempDir dir;
  const auto file = dir / "cp932.lyrictelop";
  // Without the UTF-8 signature, the reader is expected to decode the bytes as code page 932.
  WriteFileAtomic(file, Utf8ToCp932("[Base]\r\nLyric=歌詞\r\n[0]\r\n{Base}\r\nLyric=歌\r\n"));
  TMusicLyricTelop doc;
  doc.Filename = PathToUtf8(file);
  EXPECT_TRUE(doc.LoadFromFile());
  EXPECT_EQ(doc.Base.Lyric, "歌詞");
  ASSERT_EQ(doc.Lines.Count(), 1);
  EXPECT_EQ(doc.Lines[0]->Lyric, "歌");
}

TEST(LyricTelopDocument, MaxSec) {
  TMusicLyricTelop doc;
  EXPECT_DOUBLE_EQ(doc.MaxSec(), 0.0);
  doc.EnsureRow();
  // A document with only row 0 reports 0.2, so MaxSec adds the row's end offset even when no group
  // is timed.
  EXPECT_DOUBLE_EQ(doc.MaxSec(), 0.2);
  doc.UpdateFromLyrics({"ab", "c"});
  doc.Syncs.GetGroups(1)->EndSec = 10.0;
  doc.Syncs.GetGroups(2)->EndSec = 4.0;
  // The latest group end is 10.0, above 4.0, plus the row's 0.2 gives 10.2.
  EXPECT_DOUBLE_EQ(doc.MaxSec(), 10.2);
}

}  // namespace
}  // namespace p2
