// Peak memory of the explorer's picture list while it draws the thumbnails of a folder: pictures
// padded with junk behind headers claiming 16384 x 16384, a real 12000 x 12000 PNG, and a folder
// of 5,000 pictures. Each case runs once in a fresh view with an empty thumbnail cache; the
// counters give the process's peak resident memory in MB while the folder was shown (the peak is
// reset before each case) and the wall time until every thumbnail was drawn.
#include <benchmark/benchmark.h>
#include <png.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/PictureBytes.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ui/ExplorerListView.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/Bitmap.h"
#include "foundation/FileUtils.h"
#include "foundation/GifCodec.h"
#include "foundation/JpegCodec.h"
#include "foundation/PngCodec.h"

namespace fs = std::filesystem;
using namespace p2;

namespace {

// "VmHWM" of /proc/self/status in MB.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

using p2test::PutBE32;
using p2test::PutPngChunk;

// 16384 x 16384, one bit per pixel, a few bytes of image data and a 32 KB text chunk.
std::string PaddedPng() {
  std::string header;
  PutBE32(header, 16384);
  PutBE32(header, 16384);
  header += std::string{1, 0, 0, 0, 0};
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutPngChunk(png, "IHDR", header);
  PutPngChunk(png, "tEXt", "Comment" + std::string(1, '\0') + std::string(33000, 'x'));
  PutPngChunk(png, "IDAT", p2test::Deflate(std::string(64, '\0')));
  PutPngChunk(png, "IEND", "");
  return png;
}

// A 16384 x 16384 screen and image, a 25,000-byte comment and a few bytes of LZW data.
std::string PaddedGif() {
  std::string gif = "GIF89a";
  gif += std::string("\x00\x40\x00\x40\x80\x00\x00", 7);
  gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
  gif += "\x21\xfe";
  for (int i = 0; i < 100; ++i) gif += static_cast<char>(250) + std::string(250, 'x');
  gif += '\0';
  gif += std::string("\x2c\x00\x00\x00\x00\x00\x40\x00\x40\x00", 10);
  gif += std::string("\x02\x02\x44\x01\x00\x3b", 6);
  return gif;
}

// A real 8 x 8 JPEG whose frame says 16384 x 16384, with 9 comment segments of 65,000 bytes.
std::string PaddedJpeg() {
  Bitmap bitmap(8, 8);
  bitmap.Fill(0xFF808080u);
  std::string jpeg = EncodeJpeg(bitmap, 90);
  const size_t sof = jpeg.find("\xff\xc0");
  jpeg[sof + 5] = jpeg[sof + 7] = '\x40';
  jpeg[sof + 6] = jpeg[sof + 8] = '\x00';
  for (int i = 0; i < 9; ++i) jpeg.insert(2, std::string("\xff\xfe\xfd\xea", 4) + std::string(65000, 'x'));
  return jpeg;
}

// A 12000 x 12000 RGB PNG of soft bands with grain, written row by row.
void WriteLargePng(const fs::path& file) {
  constexpr int kSide = 12000;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(kSide * 3);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int grain = (x * 7 + y * 13) % 5;
      const auto at = static_cast<size_t>(x) * 3;
      row[at] = static_cast<png_byte>(x / 47 + grain);
      row[at + 1] = static_cast<png_byte>(y / 47 + grain);
      row[at + 2] = static_cast<png_byte>((x + y) / 94);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

// A home folder with the data folder and the picture folders, made once per run.
class TPictureFolders {
 public:
  TPictureFolders() {
    std::string pattern = (fs::temp_directory_path() / "p2bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    FHome = pattern;
    setenv("HOME", FHome.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (FHome / "Documents").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FHome / ".config").c_str(), 1);
    fs::create_directories(FHome / "Pictures");
    SetAppFolderRoot("Pelmora2");
    const fs::path padded = Folder("padded");
    for (int i = 0; i < 4; ++i) {
      WriteFileAtomic(padded / ("download" + std::to_string(i) + ".gif"), PaddedGif());
      WriteFileAtomic(padded / ("text" + std::to_string(i) + ".png"), PaddedPng());
      WriteFileAtomic(padded / ("comments" + std::to_string(i) + ".jpg"), PaddedJpeg());
    }
    WriteLargePng(Folder("large") / "large.png");
    const fs::path many = Folder("many");
    Bitmap picture(160, 120);
    for (int i = 0; i < 5000; ++i) {
      picture.Fill(0xFF000000u | static_cast<TColor32>(static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF));
      const std::string name = "shot" + std::to_string(i);
      if (i % 4 == 0)
        WriteFileAtomic(many / (name + ".jpg"), EncodeJpeg(picture));
      else if (i % 4 == 1)
        WriteFileAtomic(many / (name + ".gif"), EncodeGif(picture));
      else
        WriteFileAtomic(many / (name + ".png"), EncodePng(picture));
    }
  }
  ~TPictureFolders() {
    std::error_code error;
    fs::remove_all(FHome, error);
  }
  fs::path Folder(const std::string& name) const {
    fs::create_directories(FHome / name);
    return FHome / name;
  }

 private:
  fs::path FHome;
};

const TPictureFolders& Folders() {
  static const TPictureFolders folders;
  return folders;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Shows the folder in a fresh picture list and waits until every thumbnail is drawn.
void ShowFolder(benchmark::State& state, const std::string& name) {
  const std::string folder = Folders().Folder(name).string();
  for (auto _ : state) {
    TExplorerFolderList folders;
    folders.AddFolder(folder, GetExplorerFolder());
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    {
      TExplorerListViewPicture view;
      view.Cache().ClearCache();
      view.resize(800, 600);
      view.show();
      view.ShowList(*folders.GetFolders(0));
      if (!PumpUntil([&] { return !view.FillRunning(); }, 600000)) state.SkipWithError("thumbnails not drawn");
      state.counters["thumbnails"] = view.ItemCount();
      view.Cache().ClearCache();
    }
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["seconds"] = static_cast<double>(timer.elapsed()) / 1000.0;
  }
}

void PaddedPictures(benchmark::State& state) { ShowFolder(state, "padded"); }
BENCHMARK(PaddedPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

void LargePng(benchmark::State& state) { ShowFolder(state, "large"); }
BENCHMARK(LargePng)->Iterations(1)->Unit(benchmark::kMillisecond);

void FiveThousandPictures(benchmark::State& state) { ShowFolder(state, "many"); }
BENCHMARK(FiveThousandPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  Folders();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
