/*
 * Checks the VSQX reader on a small vsq4 document: master track settings and which notes are kept.
 * It also covers namespace prefixes, refused versions and broken XML with their messages, several
 * text encodings, cache round trips at three tempos, and every truncation of the file. Load clears
 * the song, reads the raw bytes and returns the song.
 */
#include "music/SongReaderVSQX.h"

#include <gtest/gtest.h>

#include "foundation/StringUtils.h"
#include "music/SongData.h"
#include "music/SongReaderCommon.h"
#include "music/SongTestSupport.h"

using namespace p2;
using namespace p2test;

namespace {

// The tempo's <v> is hundredths of a beat per minute: 12000 is 120 bpm, or 500000 microseconds per
// quarter. The part's <t> of 7680 does not shift its notes. Of track 1's five notes, the one at
// 960 without <n> and the one at "abc" without a numeric tick are dropped, while the one at 1440
// without <y> is kept with an empty lyric.
const char* const kVsqx = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<vsq4 xmlns="http://www.yamaha.co.jp/vocaloid/schema/vsq4/">
  <vender><![CDATA[x]]></vender>
  <masterTrack>
    <seqName><![CDATA[song]]></seqName>
    <resolution>480</resolution>
    <timeSig><m>0</m><nu>3</nu><de>4</de></timeSig>
    <tempo><t>0</t><v>12000</v></tempo>
    <tempo><t>1920</t><v>6000</v></tempo>
  </masterTrack>
  <vsTrack>
    <tNo>1</tNo>
    <vsPart>
      <t>7680</t>
      <note><t>480</t><dur>240</dur><n>64</n><v>64</v><y><![CDATA[あ]]></y><p><![CDATA[a]]></p></note>
      <note><t>720</t><dur>240</dur><n>65</n><y>きゃ</y></note>
      <note><t>960</t><dur>480</dur><y>x</y></note>
      <note><t>abc</t><dur>480</dur><n>60</n><y>x</y></note>
      <note><t>1440</t><dur>480</dur><n>62</n></note>
    </vsPart>
  </vsTrack>
  <vsTrack>
    <tNo>2</tNo>
    <vsPart><note><t>0</t><dur>480</dur><n>50</n><y>ら</y></note></vsPart>
  </vsTrack>
</vsq4>
)";

TSongData& Load(const std::string& bytes, TSongData& song) {
  song.Clear();
  TSongReaderVSQX().LoadFromBytes(bytes, song);
  return song;
}

}  // namespace

TEST(SongReaderVSQX, ReadsMasterTrackAndNotes) {
  TSongData song;
  Load(kVsqx, song);
  EXPECT_EQ(song.Info().Division, 480);
  EXPECT_EQ(song.Info().TimeSigNumerator, 3);
  EXPECT_EQ(song.Info().TimeSigDenominator, 4);
  ASSERT_EQ(song.Tempos().Count(), 1);  // later tempo changes are not read
  EXPECT_EQ(song.Tempos().GetTempos(0).Tempo, 500000);
  // Notes keep the file's order, so the second track's note at tick 0 comes last, and <tNo> gives
  // the track index.
  ASSERT_EQ(song.Notes().Count(), 4);
  const TSongNoteItem& a = song.Notes().GetNotes(0);
  EXPECT_EQ(a.StartSec, 0.5);
  EXPECT_EQ(a.EndSec, 0.75);
  EXPECT_EQ(a.Key, 64);
  // The note's own <v> of 64 is not used; the velocity read is 100.
  EXPECT_EQ(a.Velocity, 100);
  EXPECT_EQ(a.Lyric, "あ");
  EXPECT_EQ(a.TrackIndex, 1);
  EXPECT_EQ(song.Notes().GetNotes(1).Lyric, "きゃ");
  EXPECT_EQ(song.Notes().GetNotes(2).Lyric, "");
  EXPECT_EQ(song.Notes().GetNotes(3).TrackIndex, 2);
}

TEST(SongReaderVSQX, EveryEncodingGivesTheSameSong) {
  P2_REQUIRE_PROGRAM("iconv");
  p2test::TempDir folder;
  TSongData reference;
  Load(kVsqx, reference);
  reference.NotesToTrack();
  reference.BuildBeats();
  std::string sjis = kVsqx;
  // The copy declares Shift_JIS so the CP932 bytes name their own encoding. The UTF-16 variant is
  // converted from this same copy, so its byte-order mark must win over that declaration.
  sjis.replace(sjis.find("UTF-8"), 5, "Shift_JIS");
  WriteFileAtomic(folder / "in.xml", sjis);
  const std::pair<const char*, std::string> variants[] = {
      {"UTF-8", kVsqx},
      {"UTF-8 with signature", "\xEF\xBB\xBF" + std::string(kVsqx)},
      {"UTF-16 with signature", RunCommand("iconv -f UTF-8 -t UTF-16 " + Quote(folder / "in.xml"))},
      {"Shift_JIS", RunCommand("iconv -f UTF-8 -t CP932 " + Quote(folder / "in.xml"))},
  };
  ExpectEveryVariantLoadsAs(reference, folder / "song.vsqx", variants);
}

TEST(SongReaderVSQX, ReadBackFromItsCacheGivesTheSameSong) {
  p2test::TempDir folder;
  for (const char* tempo : {"12000", "14000", "9730"}) {  // hundredths of a beat per minute
    // 9730 is 97.3 bpm, a quarter note of about 616649.5 microseconds, which is not a whole
    // number.
    WriteFileAtomic(folder / "song.vsqx", ReplaceAll(kVsqx, "<v>12000</v>", std::string("<v>") + tempo + "</v>"));
    TSongData song;
    ASSERT_TRUE(song.LoadFromMusicFile(folder / "song.vsqx")) << tempo;
    ExpectCacheReadsBackAsTheSameSong(song, std::string("tempo ") + tempo);
  }
}

TEST(SongReaderVSQX, PrefixedNamesAndMissingParts) {
  TSongData song;
  // A namespace prefix and an upper-case root name are accepted. A tempo of 0 is refused, so times
  // use 120 bpm: at 960 ticks per quarter, tick 960 is 0.5 s and the note ends at 1.0 s. With no
  // <tNo> the track index is 0.
  Load(R"(<v:VSQ4 xmlns:v="urn:x"><v:masterTrack><v:resolution>960</v:resolution>
          <v:tempo><v:t>0</v:t><v:v>0</v:v></v:tempo></v:masterTrack>
          <v:vsTrack><v:vsPart><v:note><v:t>960</v:t><v:dur>960</v:dur><v:n>60</v:n><v:y>い</v:y></v:note></v:vsPart></v:vsTrack>
          </v:VSQ4>)",
       song);
  EXPECT_EQ(song.Info().Division, 960);
  EXPECT_EQ(song.Tempos().Count(), 0);  // no usable tempo: 120 bpm
  ASSERT_EQ(song.Notes().Count(), 1);
  EXPECT_EQ(song.Notes().GetNotes(0).TrackIndex, 0);
  EXPECT_EQ(song.Notes().GetNotes(0).StartSec, 0.5);
  EXPECT_EQ(song.Notes().GetNotes(0).EndSec, 1.0);
}

TEST(SongReaderVSQX, UnsupportedAndBrokenFilesAreErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"<vsq3><masterTrack><resolution>480</resolution></masterTrack></vsq3>", "Unsupported VSQX version"},
      {"<song/>", "Unsupported VSQX version"},
      {"MThd\x00\x00\x00\x06", "Unsupported song file: VSQ files (MIDI data) cannot be read"},
      {"<vsq4><masterTrack>", "Invalid VSQX XML: Start-end tags mismatch at byte offset 18"},
      {"", "Invalid VSQX XML: No document element found at byte offset 0"},
  };
  // Only vsq4 roots are read. Bytes starting with "MThd" get their own message, and XML errors
  // carry the byte offset where parsing stopped.
  for (const auto& [bytes, message] : cases) EXPECT_EQ(ReadErrorOf<TSongReaderVSQX>(bytes), message) << bytes;
  TSongData song;  // the master track is read before the version is refused
  EXPECT_THROW(Load("<vsq3><masterTrack><resolution>96</resolution></masterTrack></vsq3>", song), ESongReadError);
  EXPECT_EQ(song.Info().Division, 96);
}

TEST(SongReaderVSQX, TruncatedAtEveryByte) {
  const std::string bytes = kVsqx;
  TSongData whole;
  Load(bytes, whole);
  // Past the closing tag only the final newline remains, so just the prefix ending at </vsq4> must
  // read as the whole song. Every shorter prefix must fail as invalid XML.
  const size_t complete = bytes.find("</vsq4>") + 7;
  for (size_t n = 0; n < bytes.size(); ++n) {
    TSongData song;
    std::string error;
    try {
      TSongReaderVSQX().LoadFromBytes(bytes.substr(0, n), song);
    } catch (const ESongReadError& e) {
      error = e.what();
    }
    if (n < complete) {
      EXPECT_TRUE(StartsWith(error, "Invalid VSQX XML: ")) << n << ": " << error;
    } else {
      EXPECT_EQ(error, "") << n;
      ExpectSameSong(whole, song, "length " + std::to_string(n));
    }
  }
}
