// Writes the seed corpus of the fuzz programs (fuzz/corpus/<name>/) with the
// project's own writers and the test fixture makers: small files of every
// reader's format, so each program starts from inputs that read.
//
//   build/fuzz/fuzz/fuzz_seeds fuzz/corpus

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "character/CharaPSDList.h"
#include "character/PSDImageElementList.h"
#include "character/PsdBuilder.h"
#include "common/AllKindsSettings.h"
#include "common/GifFile.h"
#include "common/PictureBytes.h"
#include "common/SongBytes.h"
#include "common/WaveBytes.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/BitmapCache.h"
#include "foundation/BmpCodec.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/JpegCodec.h"
#include "foundation/NumberText.h"
#include "foundation/PngCodec.h"
#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"
#include "music/AliasList.h"
#include "music/SongCacheFile.h"
#include "music/SongData.h"
#include "music/SongReaderUST.h"

namespace fs = std::filesystem;
using namespace p2;
using namespace std::string_literals;
using p2test::Be16;
using p2test::Bytes;
using p2test::Chunk;
using p2test::Deflate;
using p2test::PutBE32;
using p2test::PutPngChunk;
using p2test::RawJpeg;
using p2test::UstWithLyric;
using p2test::VarLen;
using p2test::VsqxWithLyric;

namespace {

// The corpus root, set from the command line in main before any seed is written; every Put path is
// relative to it.
fs::path gCorpus;

// Makes the seed's subfolder (bmp/, png/ and so on) first, then writes the whole file at once,
// replacing a seed of the same name.
void Put(const std::string& name, const std::string& bytes) {
  const fs::path file = gCorpus / name;
  fs::create_directories(file.parent_path());
  WriteFileAtomic(file, bytes);
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Colours, and alpha from opaque to clear, so no writer takes a shortcut.
Bitmap Sample(int width, int height) {
  // The top byte is x * 255 / width, so a 5-pixel row takes 0, 51, 102, 153 and 204; the low byte
  // is (x + y) * 20 cut to 8 bits.
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.SetPixel(x, y, TColor32((x * 255 / width) << 24 | (x * 40) << 16 | (y * 60) << 8 | ((x + y) * 20 & 0xFF)));
  return b;
}

// Appends the low `bytes` bytes of `v`, least significant first: Le(s, 0x1234, 2) appends 0x34
// then 0x12.
void Le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
}

enum : uint32_t { kBmpRgb = 0, kBmpBitFields = 3 };

// A BMP with an info header of `infoSize` bytes (40, 108 for V4, 124 for V5) and masks (red,
// green, blue, alpha) or a palette after it, then the rows as given.
std::string BmpFile(int width, int height, int bits, uint32_t infoSize, uint32_t compression,
                    const std::vector<uint32_t>& masks, const std::vector<uint32_t>& palette, const std::string& rows) {
  std::string info;
  // The 40-byte info header fields in BMP order: size, width, height (negative for rows stored
  // top-down), one plane, bits per pixel, compression, pixel data size, 2835 pixels per metre each
  // way, palette entries in use, and no important colours.
  Le(info, infoSize, 4), Le(info, uint32_t(width), 4), Le(info, uint32_t(height), 4), Le(info, 1, 2);
  Le(info, uint32_t(bits), 2), Le(info, compression, 4), Le(info, uint32_t(rows.size()), 4);
  Le(info, 2835, 4), Le(info, 2835, 4), Le(info, uint32_t(palette.size()), 4), Le(info, 0, 4);
  for (uint32_t mask : masks) Le(info, mask, 4);
  if (infoSize > 40) Le(info, 0x73524742, 4);  // "sRGB" colour space
  // Zero-fills a V4 or V5 header up to its declared size after the masks and colour space tag; a
  // 40-byte header with no masks is already full and stays as is.
  info.resize(infoSize, '\0');
  for (uint32_t entry : palette) Le(info, entry, 4);
  std::string file = "BM";
  // The 14-byte file header: total size, a reserved zero and the offset of the pixels after header
  // and palette; for palette4.bmp that is 14 + 40 + 8 = 62.
  Le(file, uint32_t(14 + info.size() + rows.size()), 4), Le(file, 0, 4), Le(file, uint32_t(14 + info.size()), 4);
  return file + info + rows;
}

void Bmps(const Bitmap& sample) {
  const int width = sample.Width(), height = sample.Height();
  const std::vector<uint32_t> argbMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  Put("bmp/rgba32.bmp", EncodeBmp(sample));
  // The bitmap's own 4-byte pixels in scanline order, given a negative height so they read
  // top-down.
  std::string rows32(reinterpret_cast<const char*>(sample.Bits()), sample.ByteCount());
  Put("bmp/v5-bitfields32.bmp", BmpFile(width, -height, 32, 124, kBmpBitFields, argbMasks, {}, rows32));
  std::string rows24, rows16;
  for (int y = 0; y < height; ++y) {
    // Keeps the first 3 of each pixel's 4 bytes, then pads each row to a multiple of 4: 5 pixels
    // give 15 bytes, padded to 16.
    for (int x = 0; x < width; ++x) rows24.append(reinterpret_cast<const char*>(sample.Scanline(y) + x * 4), 3);
    rows24.resize((rows24.size() + 3) / 4 * 4, '\0');
  }
  Put("bmp/rgb24-topdown.bmp", BmpFile(width, -height, 24, 40, kBmpRgb, {}, {}, rows24));
  // What common tools write for an opaque picture: a V5 header with an alpha mask.
  Put("bmp/v5-rgb24.bmp", BmpFile(width, -height, 24, 124, kBmpRgb, argbMasks, {}, rows24));
  // Bottom-up this time (positive height), so the last scanline goes first; each pixel keeps the
  // top 5, 6 and 5 bits of bytes 2, 1 and 0, and a 5-pixel row of 10 bytes pads to 12.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = sample.Scanline(y) + x * 4;
      Le(rows16, uint32_t(p[2] >> 3 << 11 | p[1] >> 2 << 5 | p[0] >> 3), 2);
    }
    rows16.resize((rows16.size() + 3) / 4 * 4, '\0');
  }
  Put("bmp/v4-rgb565.bmp", BmpFile(width, height, 16, 108, kBmpBitFields, {0xF800, 0x07E0, 0x001F, 0}, {}, rows16));
  // 4 bits per pixel, two palette entries, as the reader's tests build it.
  Put("bmp/palette4.bmp",
      BmpFile(3, 2, 4, 40, kBmpRgb, {}, {0x00FF0000, 0x0000FF00}, std::string("\x01\x10\0\0\x10\0\0\0", 8)));
}

// 4 x 3 pixels of 8-bit palette indexes, a transparent entry and a text chunk: the chunks
// other writers add.
std::string PalettePng() {
  // Each of the 3 rows is a filter byte then 4 palette indexes (x + y) % 3, so only the three PLTE
  // entries are used.
  std::string raw;
  for (int y = 0; y < 3; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < 4; ++x) raw += char((x + y) % 3);
  }
  std::string header;
  PutBE32(header, 4);
  PutBE32(header, 3);
  // After the 4 x 3 size: bit depth 8, colour type 3 (palette), then default compression and
  // filter and no interlace.
  header += "\x08\x03\0\0\0"s;
  std::string png = "\x89PNG\r\n\x1a\n";
  PutPngChunk(png, "IHDR", header);
  PutPngChunk(png, "tEXt", "Software\0Pelmora2"s);
  PutPngChunk(png, "PLTE", "\xff\0\0\0\xff\0\0\0\xff"s);
  // A single tRNS entry gives palette index 0 its alpha; the other two entries stay opaque.
  PutPngChunk(png, "tRNS", "\x80"s);
  PutPngChunk(png, "IDAT", Deflate(raw));
  PutPngChunk(png, "IEND", "");
  return png;
}

void Pictures() {
  const Bitmap sample = Sample(5, 3);
  Bmps(sample);
  Put("png/rgba.png", EncodePng(sample));
  Put("png/palette-text.png", PalettePng());
  Put("jpeg/colour.jpg", EncodeJpeg(Sample(16, 9), 75));
  Put("jpeg/grey-progressive.jpg", RawJpeg(JCS_GRAYSCALE, {0x60}, 16, 9, {.Quality = 75, .Progressive = true}));
  Put("gif/transparent.gif", EncodeGif(sample));
  Put("gif/many-colours.gif", EncodeGif(Sample(20, 16)));
  // A screen larger than any picture takes freely and one pixel whose data is padded: refused whole.
  Put("gif/padded-pixel.gif", p2test::PaddedFrameGif(4096, 1, 4));
  // Frames smaller than their screen, the second interlaced.
  Put("gif/small-frames.gif", p2test::WriteGif(40, 30, [](GifFileType* gif) {
        std::vector<GifByteType> line(8, 3);
        for (const bool interlaced : {false, true}) {
          // Two 8 x 8 frames of colour index 3 inside the 40 x 30 screen, at (5, 5) and at (20,
          // 12), the second interlaced; with no colour map of their own they use the screen's.
          EGifPutImageDesc(gif, interlaced ? 20 : 5, interlaced ? 12 : 5, 8, 8, interlaced, nullptr);
          for (int y = 0; y < 8; ++y) EGifPutLine(gif, line.data(), 8);
        }
      }));
}

void Psd() {
  using namespace p2test;
  TPsdBuilder psd;
  psd.Width = 6;
  psd.Height = 4;
  // Layers listed top-down, each GroupOpen closed by a GroupEnd: the 顔 group holds the !目 group
  // with two leaves and two 髪 layers, and 背景 lies below it.
  psd.Layers = TopDown({GroupOpen("顔"), GroupOpen("!目"), LeafLayer("*開"), LeafLayer("*閉", false), GroupEnd(),
                        SolidLayer("髪", 0, 0, 3, 2, 0xFF402010u), SolidLayer("髪:flipx", 3, 0, 3, 2, 0x80402010u, 0),
                        GroupEnd(), SolidLayer("背景", 0, 0, 6, 4, 0xFFFFFFFFu)});
  Put("psd/character.psd", Text(psd.Build()));
  TPsdBuilder thumbnail;
  thumbnail.ThumbnailJpeg = p2test::EncodeJpeg(4, 4, std::vector<uint32_t>(16, 0xFF8080FFu), 50);
  thumbnail.ThumbnailWidth = thumbnail.ThumbnailHeight = 4;
  TPsdLayerSpec masked = PixelLayer("mul", 1, 1, 2, 2, {0xFF0000FFu, 0x8000FF00u, 0x40FF0000u, 0xFFFFFFFFu}, 0);
  masked.BlendKey = "mul ";
  masked.MaskLength = 20;
  masked.MaskRight = masked.MaskBottom = 2;
  thumbnail.Layers = {SolidLayer("下", 0, 0, 4, 4, 0xFF000080u), masked};
  Put("psd/thumbnail-mask.psd", Text(thumbnail.Build()));
  // A canvas far wider than its layer, filled by the merged picture's run-length rows.
  TPsdBuilder wide;
  // A 3000 x 6 canvas with one 5 x 3 layer, so nearly all of it comes only from the PackBits
  // merged picture.
  wide.Width = 3000;
  wide.Height = 6;
  wide.Layers = {SolidLayer("口", 2, 1, 5, 3, 0xFF204080u)};
  wide.Merged = TPsdMerged::PackBits;
  Put("psd/wide-canvas.psd", Text(wide.Build()));
  // A canvas without layers filled by a deflated merged picture.
  Put("psd/deflated-merged.psd", Text(ClaimingPsdBytes(64, 48, 2)) + Deflate(std::string(64 * 48 * 3, '\xff')));
  // A canvas its file holds no data for: refused.
  Put("psd/claiming-canvas.psd", Text(ClaimingPsdBytes(16000, 16000, 1)) + '\0');
}

void Sound() {
  Put("sound/silent.wav", p2test::SilentWaveBytes(0.01));
  // 32-bit float stereo in an extensible header, 4 frames.
  std::string w = "RIFF";
  const auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
  // The RIFF size counts everything after itself: 4 for WAVE, 8 + 40 for the fmt chunk, 8 + 32 for
  // the data chunk, 92 in all.
  u32(4 + 8 + 40 + 8 + 32);
  w += "WAVEfmt ";
  u32(40);
  // Extensible format tag 0xFFFE, 2 channels at 44100 Hz, byte rate 44100 * 8 and block align 8 (2
  // channels of 4 bytes), 32 bits, 22 extension bytes, 32 valid bits and channel mask 3.
  u16(0xFFFE), u16(2), u32(44100), u32(44100 * 8), u16(8), u16(32), u16(22), u16(32), u32(3);
  w += std::string("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
  w += "data";
  // 32 bytes of zeros: 4 frames of 8 bytes.
  u32(32);
  w.append(32, '\0');
  Put("sound/float-extensible.wav", w);
}

const char* const kUst =
    "[#VERSION]\r\nUST Version1.2\r\n[#SETTING]\r\nTempo=140,00\r\nTracks=1\r\n"
    "[#0000]\r\nLength=480\r\nLyric=あ\r\nNoteNum=64\r\n[#0001]\r\nLength=480\r\nLyric=R\r\nNoteNum=64\r\n"
    "[#0002]\r\nLength=960\r\nLyric=さくら\r\nTempo=60\r\n[#0003]\r\nLength=240\r\nLyric=ー\r\nNoteNum=65\r\n"
    "[#TRACKEND]\r\n";

const char* const kVsqx = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<vsq4 xmlns="http://www.yamaha.co.jp/vocaloid/schema/vsq4/">
  <masterTrack>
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
    </vsPart>
  </vsTrack>
</vsq4>
)";

// One note whose lyric is nearly as long as the programs' inputs may be: every sung character
// of a lyric becomes an item of its own.
void LongLyricSongs() {
  // Steps of 5 bytes reach exactly 60000, after 12000 repeats.
  std::string lyric;
  while (lyric.size() < 60000) lyric += "aiueo";
  const std::string ust = UstWithLyric(lyric);
  Put("ust/long-lyric.ust", ust);
  // Note on key 60 velocity 100, note off 480 ticks later (0x83 0x60 is 3 * 128 + 96), then end of
  // track.
  const std::string note = Bytes({0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  // A lyric meta event (FF 05) whose variable-length size covers the whole lyric, followed by the
  // note.
  const std::string track = Bytes({0x00, 0xFF, 0x05}) + VarLen(uint32_t(lyric.size())) + lyric + note;
  // Format 0, one track, 480 ticks per quarter note.
  Put("smf/long-lyric.mid", Chunk("MThd", Be16(0) + Be16(1) + Be16(480)) + Chunk("MTrk", track));
  Put("vsqx/long-lyric.vsqx", VsqxWithLyric(lyric));
  TSongData song;
  // Reads the long-lyric UST back and turns its notes into the track before the cache lines are
  // written from it.
  TSongReaderUST().LoadFromLines(SplitLines(ust), song);
  song.NotesToTrack();
  TStrings lines;
  SaveSongCacheLines(song, lines);
  Put("songcache/long-lyric.ini", kUtf8Bom + JoinLinesCrLf(lines));
}

void Songs() {
  // Format 1: a tempo track, and a track with its name, lyrics and notes (a
  // running status, a velocity-0 note-off and a chord).
  const std::string tempo = Chunk("MTrk", Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x03,
                                                 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00}));
  // After the name vox and lyric sa, a note on at 60 is ended 480 ticks later by running status
  // with velocity 0; then lyric ku and a chord of 62 and 64, the second again by running status,
  // both ended by 0x80 note-offs.
  const std::string melody = Chunk(
      "MTrk", Bytes({0x00, 0xFF, 0x03, 0x03, 'v',  'o',  'x',  0x00, 0xFF, 0x05, 0x02, 's', 'a',  0x00, 0x90, 60,
                     100,  0x83, 0x60, 60,   0,    0x00, 0xFF, 0x05, 0x03, 'k',  'u',  ' ', 0x00, 0x90, 62,   90,
                     0x00, 64,   80,   0x83, 0x60, 0x80, 62,   0,    0x00, 0x80, 64,   0,   0x00, 0xFF, 0x2F, 0x00}));
  // Format 1, two tracks (tempo and melody), 480 ticks per quarter note.
  Put("smf/two-tracks.mid", Chunk("MThd", Be16(1) + Be16(2) + Be16(480)) + tempo + melody);
  Put("ust/song.ust", kUst);
  Put("vsqx/song.vsqx", kVsqx);

  TSongData song;
  TSongReaderUST().LoadFromLines(SplitLines(kUst), song);
  song.NotesToTrack();
  // Unlike the long-lyric cache, this one also builds beats before saving.
  song.BuildBeats();
  TStrings lines;
  SaveSongCacheLines(song, lines);
  Put("songcache/song.ini", kUtf8Bom + JoinLinesCrLf(lines));
  LongLyricSongs();
}

void Captions() { Put("caption/song.lyrictelop", ReadFileBytes(P2_SOURCE_DIR "/docs/examples/song.lyrictelop")); }

void Texts() {
  Put("text/utf8.txt", "甲（笑顔）＞こんにちは\r\n");
  Put("text/cp932.txt", "\x89\xB3\x81\x84\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD");  // 乙＞こんにちは
  Put("text/utf16le.txt", "\xFF\xFE\x19\x4E\x1E\xFF\x42\x30");                        // 丙＞あ
  // The fuzz program takes what comes before a NUL as the pair's file name.
  Put("text/named.txt", "003_丁（怒り）_line\0台詞です"s);
}

void Aliases() {
  // The example alias file is stored raw, and its model as LoadFromText reads it is stored
  // serialized as a second seed.
  const std::string scene = ReadFileBytes(P2_SOURCE_DIR "/docs/examples/scene.object");
  Put("alias/scene.object", scene);
  TALiasList aliases;
  aliases.LoadFromText(scene);
  Put("alias/model.txt", aliases.SerializeToText());
}

void Settings() {
  // Each settings seed is the class's own text serialization with a UTF-8 byte order mark in
  // front.
  const p2test::TAllKinds settings = p2test::FilledAllKinds();
  Put("settings/all-kinds.ini", kUtf8Bom + settings.SerializeToText(settings));

  TSerifSceneMsgList msgs;
  TSerifSceneMsgItem* msg = msgs.AddNew();
  msg->SetText("甲＞こんにちは");
  msg->FileNameWave = "20260102_030405_006_000.wav";
  msg->WaveLength = 1.25;
  msg->IsOutput = true;
  Put("settings/messages.ini", kUtf8Bom + msgs.SerializeToText());

  TBitmapCache cache;
  TBitmapCacheItem* item = cache.AddNew();
  item->UID = "/pictures/red.png";
  item->Width = 64;
  item->Height = 48;
  item->CacheFileName = "20260102030405006_0001.png";
  item->CreatedAt = EncodeDateTime({2026, 1, 2, 3, 4, 5, 6});
  Put("settings/ListViewCache.ini", kUtf8Bom + cache.SerializeToText());
}

// Each list is saved with SaveToFile into the work folder, and the file's bytes are then copied
// into the corpus.
void Sections(const fs::path& work) {
  TSerifSceneList scenes;
  TSerifSceneItem* scene = scenes.AddNew();
  scene->Name = "シーン1";
  scene->Msgs().AddNew()->SetText("甲（笑顔）＞こんにちは");
  scene->Msgs().AddNew()->SetText("乙＞はい");
  scenes.Filename = PathToUtf8(work / "Scene.ini");
  scenes.SaveToFile();
  Put("sections/Scene.ini", ReadFileBytes(work / "Scene.ini"));

  TCharaPSDList setups;
  setups.AddNew()->Name = "立ち絵";
  setups.Filename = PathToUtf8(work / "PSD.ini");
  setups.SaveToFile();
  Put("sections/PSD.ini", ReadFileBytes(work / "PSD.ini"));

  TPSDElementList elements;
  TPSDElementItem* element = elements.AddNew();
  element->FName = "!目";
  TPSDElementPart* part = element->Parts().AddNew();
  part->FName = "*開";
  // The layer path names the groups and layer of psd/character.psd: 顔, then !目, then *開.
  part->FLayerName = "顔/!目/*開";
  part->FElementPartIndex = 1;
  elements.Filename = PathToUtf8(work / "Element.ini");
  elements.SaveToFile();
  Put("sections/Element.ini", ReadFileBytes(work / "Element.ini"));
}

}  // namespace

// Exits with 2 on a wrong argument count and 1 when any seed fails; an exception skips removing
// the work folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  try {
    gCorpus = argv[1];
    // Scratch space for the list files saved by Sections, kept inside the corpus and removed after
    // all seeds are written.
    const fs::path work = gCorpus / ".work";
    fs::create_directories(work);
    Pictures();
    Psd();
    Sound();
    Songs();
    Captions();
    Texts();
    Aliases();
    Settings();
    Sections(work);
    fs::remove_all(work);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
