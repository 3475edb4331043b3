/*
 * Tests the sound-length functions on hand-built WAVE files and on files made by sox and
 * libsndfile. The helpers assemble little-endian RIFF chunks, so each case can vary one header
 * field. GetWaveFileLength parses the chunks, ReadWaveFileLength also reports a TWaveFault
 * explaining a zero length, GetSoundFileLength picks a reader by extension, and GetMediaDuration
 * gives whole seconds for other formats. Every case is written to a file first, since the
 * functions take paths.
 */
#include "foundation/SoundFileUtils.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/SoundFileUtilsEtc.h"
#include "foundation/SoundFileUtilsWave.h"

using namespace p2;
using p2test::TempDir;
namespace fs = std::filesystem;

namespace {

// Little-endian encoding of the low 'bytes' bytes of v; for example, Le(1, 2) gives the bytes 01
// 00.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

// Builds id, 32-bit size and body, padded to an even length as RIFF requires. claimedSize lets a
// case state a size other than the body's, but 0xFFFFFFFF itself means 'use the body size', so a
// literal 0xFFFFFFFF size must be written by hand.
std::string Chunk(const std::string& id, const std::string& body, uint32_t claimedSize = 0xFFFFFFFF) {
  std::string c = id + Le(claimedSize == 0xFFFFFFFF ? static_cast<uint32_t>(body.size()) : claimedSize, 4) + body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}

// `guid` (the extensible header's sub-format) ends the extra bytes.
std::string Fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, size_t extra = 0,
                const std::string& guid = "") {
  // Bytes per frame: 2 channels of 16 bits give 4, so the byte rate at 44100 Hz is 176400. Integer
  // division makes 1 channel of 4 bits give 0.
  const uint32_t block = channels * bits / 8;
  std::string more(extra, '\0');
  // The GUID overwrites the end of the zero-filled extra bytes, so extra must be at least
  // guid.size().
  if (!guid.empty()) more.replace(more.size() - guid.size(), guid.size(), guid);
  return Chunk("fmt ",
               Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2) + more);
}

const std::string kGuidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
const std::string kPcmGuid = Le(1, 2) + kGuidTail;
// kPcmGuid and kFloatGuid differ only in their first two bytes, which hold the tags 1 and 3 that
// Fmt is given for plain PCM and float cases.
const std::string kFloatGuid = Le(3, 2) + kGuidTail;

std::string Riff(const std::string& chunks) {
  // The RIFF size counts 'WAVE' plus all chunks, hence the extra 4.
  return "RIFF" + Le(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

// Exactly one second at 2 channels, 16 bits and 44100 Hz: 44100 × 4 = 176400 bytes.
const std::string kOneSecond(176400, '\0');

void WriteFlac(const fs::path& file, int format, int rate, int frames) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  // Opened for writing with the format bits passed in; the OGG case goes through this helper too.
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
  std::vector<short> samples(static_cast<size_t>(frames));
  // A repeating ramp of nonzero samples, so the written file is not silence.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i * 37) % 2000 - 1000);
  sf_write_short(sound, samples.data(), frames);
  sf_close(sound);
}

}  // namespace

TEST(SoundFileUtils, WaveLengthFromChunkTables) {
  const struct {
    const char* name;
    std::string bytes;
    double seconds;
  } cases[] = {
      {"plain", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", kOneSecond)), 1.0},
      {"list first",
       Riff(Chunk("LIST", "INFOISFT" + Le(4, 4) + "abc") + Fmt(1, 2, 44100, 16) + Chunk("data", kOneSecond)), 1.0},
      {"fmt 18", Riff(Fmt(1, 2, 44100, 16, 2) + Chunk("data", kOneSecond)), 1.0},
      {"fmt 40", Riff(Fmt(1, 2, 44100, 16, 24) + Chunk("data", kOneSecond)), 1.0},
      {"fmt 14", Riff(Chunk("fmt ", std::string(14, '\1')) + Chunk("data", kOneSecond)), 0.0},
      {"odd chunk padded", Riff(Chunk("junk", "abc") + Fmt(1, 2, 44100, 16) + Chunk("data", kOneSecond)), 1.0},
      {"data before fmt", Riff(Chunk("data", kOneSecond) + Fmt(1, 2, 44100, 16)), 1.0},
      {"short data", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", std::string(88200, '\0'), 176400)), 0.5},
      {"float", Riff(Fmt(3, 2, 44100, 32) + Chunk("data", kOneSecond)), 0.5},
      {"extensible pcm", Riff(Fmt(0xFFFE, 2, 44100, 16, 24, kPcmGuid) + Chunk("data", kOneSecond)), 1.0},
      {"extensible float", Riff(Fmt(0xFFFE, 2, 44100, 32, 24, kFloatGuid) + Chunk("data", kOneSecond)), 0.5},
      {"extensible other", Riff(Fmt(0xFFFE, 2, 44100, 16, 24) + Chunk("data", kOneSecond)), 0.0},
      {"extensible cut", Riff(Fmt(0xFFFE, 2, 44100, 16, 2) + Chunk("data", kOneSecond)), 0.0},
      {"adpcm", Riff(Fmt(2, 2, 44100, 4) + Chunk("data", kOneSecond)), 0.0},
      {"no data", Riff(Fmt(1, 2, 44100, 16)), 0.0},
      {"no fmt", Riff(Chunk("data", kOneSecond)), 0.0},
      {"zero channels", Riff(Fmt(1, 0, 44100, 16) + Chunk("data", kOneSecond)), 0.0},
      {"zero rate", Riff(Fmt(1, 2, 0, 16) + Chunk("data", kOneSecond)), 0.0},
      {"4 bits mono", Riff(Fmt(1, 1, 8000, 4) + Chunk("data", std::string(100, '\0'))), 0.0},
      {"huge last chunk", Riff(Fmt(1, 2, 44100, 16) + "junk" + Le(0xFFFFFFFF, 4)), 0.0},
      {"not wave", "RIFF" + Le(4, 4) + "AVI " + Fmt(1, 2, 44100, 16) + Chunk("data", kOneSecond), 0.0},
      {"too short", "RIFF", 0.0},
  };
  TempDir dir;
  // Each length is data bytes ÷ (rate × block), and chunk order is free. 'short data' claims
  // 176400 but holds 88200 bytes and gives 0.5, so only bytes present count. 32-bit float stereo
  // has a block of 8, giving 176400 ÷ 352800 = 0.5. These all give 0: unknown tags, an fmt shorter
  // than 16, an extensible header without a known sub-format, a zero block, zero channels or rate,
  // a missing chunk, or a non-WAVE form.
  for (const auto& c : cases) {
    const fs::path file = dir / "t.wav";
    WriteFileAtomic(file, c.bytes);
    EXPECT_DOUBLE_EQ(GetWaveFileLength(file), c.seconds) << c.name;
    // GetSoundFileLength must agree on every '.wav' case.
    EXPECT_DOUBLE_EQ(GetSoundFileLength(file), c.seconds) << c.name;
  }
}

TEST(SoundFileUtils, AWaveWithoutLengthSaysWhy) {
  // The header is 12 bytes of RIFF, 24 of fmt and 8 of data header, so 44 bytes precede the
  // samples.
  const std::string whole = Riff(Fmt(1, 2, 44100, 16) + Chunk("data", kOneSecond));
  const struct {
    const char* name;
    std::string bytes;
    TWaveFault fault;
  } cases[] = {
      {"plain", whole, TWaveFault::None},
      {"cut in its data", whole.substr(0, 44 + 4), TWaveFault::None},
      {"empty", "", TWaveFault::Empty},
      {"cut in RIFF", whole.substr(0, 11), TWaveFault::HeaderCut},
      {"cut in fmt", whole.substr(0, 30), TWaveFault::HeaderCut},
      {"cut before data", whole.substr(0, 36), TWaveFault::HeaderCut},
      {"no data", Riff(Fmt(1, 2, 44100, 16)), TWaveFault::HeaderCut},
      {"data header only", whole.substr(0, 44), TWaveFault::NoSound},
      {"data of no bytes", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", "")), TWaveFault::NoSound},
      {"not wave", "RIFF" + Le(4, 4) + "AVI " + Fmt(1, 2, 44100, 16), TWaveFault::NotWave},
      {"text", "甲＞こんにちは", TWaveFault::NotWave},
      {"fmt 14", Riff(Chunk("fmt ", std::string(14, '\1')) + Chunk("data", kOneSecond)), TWaveFault::BadFormat},
      {"adpcm", Riff(Fmt(2, 2, 44100, 4) + Chunk("data", kOneSecond)), TWaveFault::BadFormat},
      {"zero rate", Riff(Fmt(1, 2, 0, 16) + Chunk("data", kOneSecond)), TWaveFault::BadFormat},
  };
  TempDir dir;
  // Cuts at 11, 30 and 36 end inside the RIFF header, inside fmt and right before the data header.
  // A cut at 48 keeps 4 sample bytes, one frame, so it still has a length, while 44 has a data
  // header and no samples.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "t.wav";
    WriteFileAtomic(file, c.bytes);
    const TWaveLength length = ReadWaveFileLength(file);
    EXPECT_EQ(length.Fault, c.fault);
    // Seconds is positive exactly when there is no fault and matches GetWaveFileLength, and only
    // the no-fault case has empty text.
    EXPECT_EQ(length.Seconds > 0, c.fault == TWaveFault::None);
    EXPECT_DOUBLE_EQ(length.Seconds, GetWaveFileLength(file));
    EXPECT_EQ(WaveFaultText(c.fault).empty(), c.fault == TWaveFault::None);
  }
  EXPECT_EQ(ReadWaveFileLength(dir / "missing.wav").Fault, TWaveFault::CannotOpen);
}

// What speech programs and sox write: float samples, and extensible headers
// for more than 16 bits.
TEST(SoundFileUtils, FloatAndExtensibleWavesFromSox) {
  TempDir dir;
  const struct {
    const char* options;
    double seconds;
  } cases[] = {
      {"-e floating-point -b 32 -c 1 -r 24000", 1.5},
      {"-e floating-point -b 64 -c 2 -r 44100", 0.75},
      {"-e signed-integer -b 24 -c 1 -r 48000", 2.0},
      {"-e signed-integer -b 16 -c 4 -r 16000", 1.25},
  };
  for (const auto& c : cases) {
    const fs::path file = dir / "sox.wav";
    fs::remove(file);
    // sox writes silence of the given length from its null input. ' && echo ok' leaves the output
    // empty when sox fails, which the next line turns into a failed assertion.
    const std::string command = std::string("sox -q -n ") + c.options + " '" + file.string() + "' trim 0 " +
                                std::to_string(c.seconds) + " && echo ok";
    ASSERT_FALSE(p2test::RunCommand(command).empty()) << c.options;
    EXPECT_NEAR(GetWaveFileLength(file), c.seconds, 1e-6) << c.options;
  }
}

TEST(SoundFileUtils, ExtensionCaseAndMissingFiles) {
  TempDir dir;
  // 8-bit mono at 8000 Hz has a block of 1 byte, so 4000 bytes last 0.5 seconds; the upper-case
  // extension is still recognised.
  WriteFileAtomic(dir / "LOUD.WAV", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", std::string(4000, '\x80'))));
  EXPECT_DOUBLE_EQ(GetSoundFileLength(dir / "LOUD.WAV"), 0.5);
  EXPECT_EQ(GetSoundFileLength(dir / "missing.wav"), 0.0);
  EXPECT_EQ(GetSoundFileLength(dir / "missing.mp3"), 0.0);
  // A directory path gives 0 rather than an error.
  EXPECT_EQ(GetWaveFileLength(dir.path()), 0.0);
  WriteFileAtomic(dir / "noise.mp3", "not really sound");
  // An '.mp3' file that is not sound gives no length.
  EXPECT_EQ(GetSoundFileLength(dir / "noise.mp3"), 0.0);
}

TEST(SoundFileUtils, TruncatedWaveNeverCrashes) {
  TempDir dir;
  const std::string full =
      Riff(Chunk("LIST", "abcdefg") + Fmt(1, 2, 44100, 16, 2) + Chunk("data", std::string(400, '\0')));
  for (size_t length = 0; length <= 80; ++length) {
    WriteFileAtomic(dir / "t.wav", full.substr(0, length));
    const double seconds = GetWaveFileLength(dir / "t.wav");
    EXPECT_GE(seconds, 0.0);
    // The block is 4 bytes, so the bound is the whole data chunk's 400 ÷ 4 ÷ 44100 seconds; a cut
    // file may never claim more.
    EXPECT_LE(seconds, 400.0 / 4 / 44100);
  }
}

TEST(SoundFileUtils, OtherFormatsInWholeSecondsThroughLibsndfile) {
  TempDir dir;
  const struct {
    const char* name;
    int format;
    int frames;
    int64_t seconds;
  } cases[] = {
      {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000 * 26 / 10, 3},
      {"b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000 * 25 / 10, 2},  // halves go to even
      {"c.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000 * 4, 4},
  };
  // At 8000 Hz, 20800 frames are 2.6 seconds and round to 3, 20000 are 2.5 and round to 2, and
  // 32000 are exactly 4.
  for (const auto& c : cases) {
    WriteFlac(dir / c.name, c.format, 8000, c.frames);
    EXPECT_EQ(GetMediaDuration(dir / c.name), c.seconds) << c.name;
    // GetSoundFileLength returns the same whole seconds as a double for these extensions.
    EXPECT_DOUBLE_EQ(GetSoundFileLength(dir / c.name), static_cast<double>(c.seconds)) << c.name;
  }
}
