// The frame of a shot_* program for scripts/screenshots: one QApplication, windows made by the
// caller, each shown, given time to settle (workers, deferred renders) and saved as a PNG.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace p2test {

// Pumps events for the given time so queued worker results and timers arrive.
inline void SettleFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows the window, lets it settle and writes <outDir>/<name>.png from the screen, so window
// decorations of other top-level windows never hide it. Returns false when the file is not written.
inline bool SaveShot(QWidget& window, const QString& outDir, const QString& name, int settleMs = 800) {
  window.show();
  window.raise();
  window.activateWindow();
  SettleFor(settleMs);
  QPixmap picture = window.grab();
  const QString path = QDir(outDir).filePath(name + ".png");
  if (!picture.save(path, "PNG")) {
    std::fprintf(stderr, "shot: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("  %s (%dx%d)\n", qPrintable(path), picture.width(), picture.height());
  return true;
}

}  // namespace p2test
