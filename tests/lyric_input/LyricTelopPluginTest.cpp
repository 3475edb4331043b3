// The caption input plug-in loaded by the stand-in editor, as the editor
// loads it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/RunCommand.h"
#include "common/TempDir.h"
#include "foundation/FileUtils.h"
#include "foundation/PngCodec.h"
#include "foundation/StringUtils.h"
#include "host/InputDriver.h"
#include "music/MusicLyricTelop.h"
#include "music/MusicLyricTelopRender.h"

namespace p2 {
namespace {

namespace fs = std::filesystem;

// The built plug-in under test. kHost is the command-line host that the last test runs as a
// separate process.
const std::string kPlugin = P2_BINARY_DIR "/lyric_input/Pelmora2_LyricTelop.so";
const std::string kHost = P2_BINARY_DIR "/host/pelmora2-host";
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// 1920 * 1080 * 4 = 8,294,400 bytes, the size every successful frame read must report.
constexpr int32_t kFrameBytes = kWidth * kHeight * 4;

// Each test loads the plug-in afresh in SetUp and unloads it in TearDown, so no state carries over
// between tests.
class LyricTelopPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Input.Load(kPlugin, &error)) << error;
  }
  void TearDown() override { Input.Unload(); }

  // A document of one line whose groups take the given spans.
  std::string WriteDocument(const std::string& lyric, const std::vector<std::pair<double, double>>& spans,
                            const std::function<void(TMusicLyricTelop&)>& adjust = {}) {
    // Builds the document as the tool would. Spans go to the sync groups in order: extra spans are
    // ignored, and groups without a span keep what UpdateFromLyrics gave them. Timing, style and
    // row are settled before adjust runs, so changes made in adjust are not overwritten
    // afterwards.
    TMusicLyricTelop doc;
    doc.Base.Lyric = lyric;
    doc.UpdateFromLyrics({lyric});
    for (int i = 0; i < doc.Syncs.Count() && i < static_cast<int>(spans.size()); ++i) {
      doc.Syncs.GetGroups(i)->StartSec = spans[static_cast<size_t>(i)].first;
      doc.Syncs.GetGroups(i)->EndSec = spans[static_cast<size_t>(i)].second;
    }
    doc.UpdateTime();
    doc.EnsureStyle();
    doc.EnsureRow();
    if (adjust) adjust(doc);
    // Count numbers the files, so every call writes a new document in the test folder.
    doc.Filename = PathToUtf8(Dir / ("doc" + std::to_string(++Count) + ".lyrictelop"));
    doc.SaveToFile();
    return doc.Filename;
  }
  // Writes raw text unchanged, for documents that are malformed or not caption documents at all.
  std::string WriteText(const std::string& text) {
    const fs::path file = Dir / ("text" + std::to_string(++Count) + ".lyrictelop");
    WriteFileAtomic(file, text);
    return PathToUtf8(file);
  }
  // Opens the file through the driver, reads its info record, closes it again and returns the
  // frame count it reported.
  int32_t FrameCount(const std::string& file) {
    std::string error;
    EXPECT_TRUE(Input.Open(file, &error)) << error;
    TInputPluginInfo info{};
    EXPECT_TRUE(Input.Info(info, &error)) << error;
    Input.Close();
    return info.n;
  }

  // The plug-in's frames are the tool renderer's with the key colour transparent.
  void ExpectFramesAsTheToolRenderer(const std::string& file, std::initializer_list<int32_t> frames) {
    // The tool renderer works from the same document in-process with its AviUtl2 setting. Frame f
    // is rendered at f / 30 seconds, matching the plug-in's 30 frames per second.
    TMusicLyricTelop doc;
    doc.Filename = file;
    doc.LoadFromFile();
    TMusicLyricTelopRender render;
    render.SetLyricTelop(&doc);
    render.AviUtl2 = true;
    doc.MakeLyricBitmap(render.Width(), render.Height());
    ASSERT_TRUE(Input.Open(file));
    for (int32_t frame : frames) {
      render.Render(frame / 30.0);
      Bitmap plugin;
      ASSERT_EQ(Input.ReadFrame(frame, plugin), kFrameBytes);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const TColor32 tool = render.Bitmap().Pixel(x, y);
          // A tool pixel whose colour bits are the key 0x010101 must come out fully transparent:
          // 0xFF010101 is expected as 0x00010101. Every other pixel must match exactly, alpha
          // included.
          const TColor32 expected = (tool & 0xFFFFFF) == 0x010101 ? 0x00010101 : tool;
          ASSERT_EQ(plugin.Pixel(x, y), expected) << "frame " << frame << " at " << x << "," << y;
        }
      }
    }
    Input.Close();
  }

  TInputDriver Input;
  p2test::TempDir Dir;
  int Count = 0;
};

// Checks the table's flag, name and information. The file filter comes back split into a
// description and a pattern. The audio and configuration entries exist: an audio read with nulls
// gives 0 samples, and the configuration entry reports non-zero.
TEST_F(LyricTelopPlugin, TableNamesThePluginAndItsFiles) {
  const TInputPluginTable* table = Input.Table();
  EXPECT_EQ(table->flag, P2_INPUT_FLAG_VIDEO);
  EXPECT_EQ(Input.Name(), "Pelmora2_LyricTelop");
  EXPECT_EQ(Input.Information(), "翠雲堂2 歌詞テロッププラグイン AviUtl2 Beta27");
  EXPECT_EQ(Input.FileFilter(), (std::vector<std::string>{"歌詞テロップデータ (*.lyrictelop)", "*.lyrictelop"}));
  EXPECT_NE(table->func_read_audio, nullptr);
  EXPECT_NE(table->func_config, nullptr);
  EXPECT_EQ(table->reserved80, nullptr);
  EXPECT_EQ(table->reserved88, nullptr);
  EXPECT_EQ(table->func_read_audio(nullptr, 0, 10, nullptr), 0);
  EXPECT_NE(table->func_config(nullptr, nullptr), 0);
}

// The shared library must export GetInputPluginTable and no other symbol.
TEST_F(LyricTelopPlugin, ExportsOnlyTheTable) {
  EXPECT_EQ(p2test::LibraryExports(kPlugin), std::vector<std::string>{"GetInputPluginTable"});
}

TEST_F(LyricTelopPlugin, FrameCountFromCaptionLength) {
  struct Case {
    double LastEndSec;
    int32_t Frames;
  };
  for (const Case& c : {Case{10.0, 306}, Case{10.01, 307}})
    EXPECT_EQ(FrameCount(WriteDocument("ab", {{0.0, 1.0}, {1.0, c.LastEndSec}})), c.Frames) << c.LastEndSec;
  EXPECT_EQ(FrameCount(WriteText("")), 6);
  EXPECT_EQ(FrameCount(WriteText("not a caption document\r\n")), 6);
  EXPECT_EQ(FrameCount(WriteText("[Row_0]\r\nEndOffset=-5\r\n")), 0);
}

TEST_F(LyricTelopPlugin, InformationRecord) {
  const std::u16string path = Utf8ToUtf16(WriteDocument("a", {{0.0, 1.0}}));
  const TInputPluginTable* table = Input.Table();
  TInputHandle handle = table->func_open(path.c_str());
  ASSERT_NE(handle, nullptr);
  // Straight to the plug-in with a filled record: what it does not set must read 0.
  TInputPluginInfo info;
  // Filling the record with 0xAB first means any field the plug-in leaves untouched shows up as
  // 0xAB instead of passing as 0.
  std::memset(&info, 0xAB, sizeof info);
  ASSERT_EQ(table->func_info_get(handle, &info), P2_BOOL32_TRUE);
  EXPECT_EQ(info.flag, P2_INPUT_FLAG_VIDEO);
  EXPECT_EQ(info.rate, 30);
  EXPECT_EQ(info.scale, 1);
  // (1.0 + 0.2) * 30 = 36 frames.
  EXPECT_EQ(info.n, 36);  // the one-second line ends 0.2 s after its group
  EXPECT_EQ(info.format_size, 40);
  for (size_t i = 0; i < sizeof info.reserved28; ++i) EXPECT_EQ(info.reserved28[i], 0) << i;
  ASSERT_NE(info.format, nullptr);
  EXPECT_EQ(info.format->biSize, 40u);
  EXPECT_EQ(info.format->biWidth, kWidth);
  EXPECT_EQ(info.format->biHeight, kHeight);
  EXPECT_EQ(info.format->biPlanes, 1);
  EXPECT_EQ(info.format->biBitCount, 32);
  EXPECT_EQ(info.format->biCompression, P2_BI_RGB);
  EXPECT_EQ(info.format->biSizeImage, static_cast<uint32_t>(kFrameBytes));
  EXPECT_EQ(info.format->biXPelsPerMeter, 0);
  EXPECT_EQ(info.format->biClrImportant, 0u);
  EXPECT_EQ(table->func_close(handle), P2_BOOL32_TRUE);
}

// Only readable regular files open, and every handle that opens is closed at once.
TEST_F(LyricTelopPlugin, OnlyReadableRegularFilesOpen) {
  const TInputPluginTable* table = Input.Table();
  auto opens = [&](const fs::path& file) {
    const std::u16string path = Utf8ToUtf16(PathToUtf8(file));
    TInputHandle handle = table->func_open(path.c_str());
    if (handle != nullptr) table->func_close(handle);
    return handle != nullptr;
  };
  const fs::path folder = Dir / "folder.lyrictelop";
  fs::create_directory(folder);
  EXPECT_FALSE(opens(folder));
  const fs::path fifo = Dir / "fifo.lyrictelop";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The fifo must be refused without opening it for reading; such an open would wait for a writer
  // that never comes.
  EXPECT_FALSE(opens(fifo));  // and returns at once: nobody writes to it
  EXPECT_FALSE(opens(Dir / "missing.lyrictelop"));
  // A path that runs through an ordinary file as if it were a folder must fail.
  EXPECT_FALSE(opens(fs::path(WriteText("x")) / "below.lyrictelop"));

  const fs::path locked = WriteText("[Base]\r\nLyric=a\r\n");
  fs::permissions(locked, fs::perms::none);
  // When permissions are not enforced for the user running the test, the locked file stays
  // readable, so the expectation follows what ifstream actually manages.
  const bool readable = std::ifstream(locked).is_open();  // an administrator reads it all the same
  EXPECT_EQ(opens(locked), readable);

  const fs::path link = Dir / "link.lyrictelop";
  fs::create_symlink(WriteDocument("a", {{0.0, 1.0}}), link);
  // A symbolic link to a document opens, and so does text that is not a caption document.
  EXPECT_TRUE(opens(link));
  EXPECT_TRUE(opens(WriteText("not a caption document\r\n")));
}

// Every entry refuses null arguments, returning 0 or a null handle. The same handle still reads a
// whole frame afterwards.
TEST_F(LyricTelopPlugin, NullArgumentsAndMissingFilesAreRefused) {
  const TInputPluginTable* table = Input.Table();
  EXPECT_EQ(table->func_open(nullptr), nullptr);
  EXPECT_EQ(table->func_open(u"/nonexistent/caption.lyrictelop"), nullptr);
  EXPECT_EQ(table->func_close(nullptr), 0);
  TInputPluginInfo info{};
  EXPECT_EQ(table->func_info_get(nullptr, &info), 0);
  std::vector<uint8_t> buffer(kFrameBytes);
  EXPECT_EQ(table->func_read_video(nullptr, 0, buffer.data()), 0);

  const std::u16string path = Utf8ToUtf16(WriteDocument("a", {{0.0, 1.0}}));
  TInputHandle handle = table->func_open(path.c_str());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(table->func_info_get(handle, nullptr), 0);
  EXPECT_EQ(table->func_read_video(handle, 0, nullptr), 0);
  EXPECT_EQ(table->func_read_video(handle, 0, buffer.data()), kFrameBytes);
  EXPECT_EQ(table->func_close(handle), P2_BOOL32_TRUE);
}

// Colours of the caption, red before the wipe and blue after, so every pixel
// tells which side of the edge it belongs to even where it is blended.
void RedToBlue(TMusicLyricTelop& doc) {
  // Document colours are 0xBBGGRR, so 0x0000FF is red; the pixels read back are 0xAARRGGBB, with
  // red in bits 16–23.
  doc.Styles[0]->ColorBefore = 0x0000FF;
  doc.Styles[0]->ColorAfter = 0xFF0000;
}

// The group runs from 1.0 s to 2.0 s, so at frame 45 (1.5 s) the wipe should stand halfway between
// the first character's left edge and the second's right edge.
TEST_F(LyricTelopPlugin, WipeEdgeHalfwayThroughGroup) {
  const std::string file = WriteDocument("[歌詞]", {{1.0, 2.0}}, RedToBlue);
  // The same layout in-process gives the group's pixel extent.
  TMusicLyricTelop doc;
  doc.Filename = file;
  ASSERT_TRUE(doc.LoadFromFile());
  doc.MakeLyricBitmap(kWidth, kHeight);
  const auto& words = doc.Lines[0]->Groups[0]->Lyrics;
  const int left = words[0]->X;
  const int right = words[1]->X + words[1]->BitmapBefore->Width();
  // For example, left 800 and right 1000 put the edge at 900.
  const int edge = left + (right - left) / 2;
  const int top = words[0]->Y;

  ASSERT_TRUE(Input.Open(file));
  Bitmap frame;
  ASSERT_EQ(Input.ReadFrame(45, frame), kFrameBytes);  // 1.5 s
  int sung = 0;
  int unsung = 0;
  for (int y = top; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const TColor32 p = frame.Pixel(x, y);
      // A fully transparent pixel must be the key colour; only visible pixels are sorted by side.
      if ((p >> 24) == 0) {
        EXPECT_EQ(p & 0xFFFFFF, 0x010101u);
        continue;
      }
      const uint32_t blueByte = p & 0xFF;
      const uint32_t redByte = (p >> 16) & 0xFF;
      // A byte of 1 or less counts as absent, so the key colour's 1s never count as ink, even in
      // blended pixels.
      const bool red = redByte > 1 && blueByte <= 1;
      const bool blue = blueByte > 1 && redByte <= 1;
      ASSERT_TRUE(x < edge ? blue : red) << x << "," << y << " edge " << edge << " pixel " << std::hex << p;
      (x < edge ? sung : unsung)++;
    }
  }
  // Requiring at least 100 pixels on each side keeps a blank frame from passing.
  EXPECT_GT(sung, 100);
  EXPECT_GT(unsung, 100);
}

// The first document draws its ink in the key colour, so every pixel must come out with alpha 0
// and blue byte 1.
TEST_F(LyricTelopPlugin, FramesAreBottomUpWithKeyColourTransparent) {
  const std::string file = WriteDocument("a", {{0.0, 1.0}}, [](TMusicLyricTelop& doc) {
    doc.Styles[0]->ColorBefore = 0x010101;  // drawn exactly in the key colour
  });
  const std::u16string path = Utf8ToUtf16(file);
  const TInputPluginTable* table = Input.Table();
  TInputHandle handle = table->func_open(path.c_str());
  ASSERT_NE(handle, nullptr);
  std::vector<uint8_t> buffer(kFrameBytes);
  ASSERT_EQ(table->func_read_video(handle, 0, buffer.data()), kFrameBytes);
  table->func_close(handle);
  // Nothing but the key colour: the ink is the key colour too.
  for (size_t i = 0; i < buffer.size(); i += 4) {
    ASSERT_EQ(buffer[i + 3], 0) << i / 4;
    ASSERT_EQ(buffer[i], 1);
  }

  // The second document is ordinary ink. ReadFrame gives the picture top-down, so the ink shows up
  // in the picture's last 96 rows near the centre.
  Input.Open(WriteDocument("a", {{0.0, 1.0}}));
  Bitmap frame;
  ASSERT_EQ(Input.ReadFrame(0, frame), kFrameBytes);
  // The caption stands on the bottom edge: its ink is in the picture's last
  // rows, which come first in the buffer the plug-in fills.
  int inkInBottomRows = 0;
  for (int y = kHeight - 96; y < kHeight; ++y)
    for (int x = 900; x < 1020; ++x) inkInBottomRows += (frame.Pixel(x, y) >> 24) == 255;
  EXPECT_GT(inkInBottomRows, 100);
  // Sampling every 7th row at the centre column, above the bottom 200 rows, must find only the
  // transparent key colour.
  for (int y = 0; y < kHeight - 200; y += 7) ASSERT_EQ(frame.Pixel(960, y), 0x00010101u);
}

TEST_F(LyricTelopPlugin, SameFramesAsTheToolRenderer) {
  // At 30 fps these frames fall at 0 s, 0.5 s, 1.33 s, 2.67 s and 3.17 s. They cover each group's
  // wipe and the 0.2 s tail after the last group ends at 3.0 s.
  ExpectFramesAsTheToolRenderer(WriteDocument("[漢字](かんじ)です", {{0.0, 1.0}, {1.0, 1.5}, {1.5, 3.0}}),
                                {0, 15, 40, 80, 95});
}

// Words written over each other, and a line wider than the frame cut at both
// sides: the last drawn word wins and nothing outside the frame is written.
TEST_F(LyricTelopPlugin, OverlappingAndClippedWordsAsTheToolRenderer) {
  // Passing no spans leaves all timing to adjust. Three lines are forced onto row 0 so they
  // overlap. The second line has 30 kanji with ruby, wider than 1920 pixels. Each group lasts 0.1
  // s.
  const std::string file = WriteDocument("a", {}, [](TMusicLyricTelop& doc) {
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "[漢](かん)";
    doc.UpdateFromLyrics({"[歌詞](かし)です", wide, "[重](かさ)なり"});
    for (int i = 0; i < doc.Lines.Count(); ++i) {
      doc.Lines[i]->Row = 0;
      auto& groups = doc.Lines[i]->Groups;
      for (int j = 0; j < groups.Count(); ++j) {
        groups[j]->StartSec = 0.1 * j;
        groups[j]->EndSec = 0.1 * j + 0.1;
      }
    }
    doc.UpdateTime();
    doc.EnsureRow();
  });
  ExpectFramesAsTheToolRenderer(file, {0, 2, 7, 30, 200});
}

// Extreme rows, widths, positions and sizes, NaN and huge times, and a 300-character font name.
// The info record must still give a non-negative frame count.
TEST_F(LyricTelopPlugin, HostileDocumentRendersClipped) {
  std::string text = "[Base]\r\nLyric=x\r\n";
  for (int i = 0; i < 3; ++i) {
    text += "[" + std::to_string(i) + "]\r\n{Base}\r\nLyric=x\r\nRow=" + std::to_string(i == 0 ? 2147483647 : -99999) +
            "\r\nRowIndex=-5\r\n{Group}\r\n";
    for (int j = 0; j < 40; ++j) {
      const std::string n = std::to_string(j);
      text += "(Base_" + n + ")\r\nStartSec=-1e308\r\nEndSec=nan\r\nSyncScale=-2147483648\r\n(Lyric_" + n +
              ")\r\n<0>\r\nText=" + (j % 2 ? "W" : "漢") + "\r\nStyleIndex=" + std::to_string(j % 3) +
              "\r\nWidth=2147483647\r\nX=-2147483648\r\n<1>\r\nText=\r\nWidth=2000000000\r\n(Rubi_" + n +
              ")\r\n<0>\r\nText=r\r\nIsRubi=True\r\n(Sync_" + n + ")\r\n";
    }
  }
  text +=
      "[Style_0]\r\nSizeLyric=2147483647\r\nSizeRubi=-2147483648\r\n[Style_1]\r\nSizeLyric=0\r\n"
      "[Style_2]\r\nSizeLyric=5000\r\nFontName=" +
      std::string(300, 'z') + "\r\n[Row_0]\r\nRowHeight=-2147483648\r\nStartOffset=1e300\r\nEndOffset=1e300\r\n";
  ASSERT_TRUE(Input.Open(WriteText(text)));
  TInputPluginInfo info{};
  ASSERT_TRUE(Input.Info(info));
  EXPECT_GE(info.n, 0);
  Bitmap frame;
  // Even negative frames and the int32 extremes must fill a whole frame.
  for (int32_t f : {0, -1, 2147483647, -2147483647 - 1}) EXPECT_EQ(Input.ReadFrame(f, frame), kFrameBytes) << f;
}

// Runs the command-line host as its own process with its output silenced. The PNG it writes must
// decode to exactly the frame read in-process.
TEST_F(LyricTelopPlugin, CommandLineWritesFrameToPng) {
  const std::string file = WriteDocument("[歌詞](かし)", {{0.0, 2.0}});
  const fs::path png = Dir / "frame.png";
  const std::string command =
      kHost + " --input " + kPlugin + " --open '" + file + "' --frame 30 '" + png.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Bitmap saved = DecodePng(ReadFileBytes(png));
  ASSERT_TRUE(Input.Open(file));
  Bitmap frame;
  ASSERT_EQ(Input.ReadFrame(30, frame), kFrameBytes);
  EXPECT_TRUE(saved == frame);
}

}  // namespace
}  // namespace p2
