// scripts/screenshots: the explorer window showing a folder of generated pictures.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "explorer/ui/FormExplorer.h"
#include "foundation/AppFolderUtils.h"
#include "shots/ShotMain.h"

namespace fs = std::filesystem;

namespace {

// A small landscape picture in the given colours.
void WritePicture(const fs::path& file, QColor sky, QColor ground, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(255, 230, 120));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(width * 0.75, height * 0.28), height * 0.12, height * 0.12);
  p.setBrush(ground);
  p.drawPolygon(QPolygonF({QPointF(0, height), QPointF(0, height * 0.6), QPointF(width * 0.35, height * 0.35),
                           QPointF(width * 0.7, height * 0.65), QPointF(width, height * 0.5), QPointF(width, height)}));
  p.end();
  image.save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  // The window keeps its files in the data folder under $HOME (a fresh one per run).
  const fs::path home = std::getenv("HOME") ? fs::path(std::getenv("HOME")) : fs::temp_directory_path();
  setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
  const fs::path pictures = home / "写真フォルダ";
  fs::create_directories(pictures);
  const struct {
    const char* name;
    QColor sky, ground;
    int width, height;
  } samples[] = {
      {"夕焼け.png", QColor(240, 150, 90), QColor(90, 60, 80), 320, 200},
      {"草原.png", QColor(140, 200, 250), QColor(80, 160, 70), 300, 200},
      {"夜空.png", QColor(30, 40, 90), QColor(20, 30, 40), 200, 300},
      {"海辺.png", QColor(170, 220, 250), QColor(40, 120, 200), 320, 180},
      {"雪山.png", QColor(200, 215, 235), QColor(245, 245, 250), 240, 240},
      {"秋の森.png", QColor(250, 220, 160), QColor(190, 90, 40), 320, 220},
  };
  for (const auto& s : samples) WritePicture(pictures / s.name, s.sky, s.ground, s.width, s.height);
  // More history rows: the user's Pictures folder (first start) and a folder of sounds.
  fs::create_directories(home / "Pictures");
  const fs::path sounds = home / "効果音";
  fs::create_directories(sounds);
  for (const char* name : {"拍手.wav", "チャイム.wav"}) std::ofstream(sounds / name) << "RIFF";

  p2::TFormExplorer* form = p2::CreateFormExplorer();
  form->show();
  p2test::SettleFor(200);
  form->OpenFolder(sounds.string());
  // Only pictures in the folder: it opens as a picture list.
  form->OpenFolder(pictures.string());
  const bool ok = p2test::SaveShot(*form, outDir, "explorer", 2500);
  form->close();
  return ok ? 0 : 1;
}
