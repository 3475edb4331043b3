// A data folder and a folder of generated pictures for the explorer window tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/HomeOfItsOwn.h"
#include "common/ProcessEventsUntil.h"
#include "common/TempDir.h"
#include "common/WatchBatches.h"
#include "explorer/ExplorerFileList.h"
#include "explorer/ui/ExplorerListView.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/FolderWatch.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2test {

namespace fs = std::filesystem;

// Pumps events until `done` holds or the time is up; the result of `done`.
inline bool PumpUntil(const std::function<bool()>& done) { return ProcessEventsUntil(done); }

inline void WritePng(const fs::path& file, QColor color, int width = 40, int height = 30) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;
}

// Moves the file's time back so that a later write counts as a change.
inline void AgeFile(const fs::path& file) {
  fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(30));
}

// The uri-list a drag from the row offers.
inline std::vector<std::string> DragFrom(p2::TExplorerListViewBase& view, int row) {
  std::vector<std::string> offered;
  view.DragSource().SetDragExecutor([&](QWidget*, std::unique_ptr<QMimeData> data) {
    for (const QUrl& url : data->urls()) offered.push_back(url.toLocalFile().toStdString());
  });
  view.SetItemIndex(row);
  QWidget* viewport = view.ActiveView()->viewport();
  const QPoint at = view.ItemRect(row).center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, 30)), QPointF(viewport->mapToGlobal(at + QPoint(0, 30))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
  return offered;
}

class ExplorerUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The history drops folders that are gone, the user's Pictures folder too.
    p2test::UseHomeOfItsOwn(home.path());
    p2::SetUiErrorReporter([this](const std::string& message) { errors.push_back(message); });
    pictures = home / "pics";
    fs::create_directories(pictures);
  }
  void TearDown() override { p2::SetUiErrorReporter(nullptr); }

  // Three pictures: red a.png, green b.png, blue c.png, aged.
  void MakePictures() {
    WritePng(pictures / "a.png", Qt::red);
    WritePng(pictures / "b.png", Qt::green);
    WritePng(pictures / "c.png", Qt::blue);
    for (const char* name : {"a.png", "b.png", "c.png"}) AgeFile(pictures / name);
  }
  std::string Path(const std::string& name) const { return (pictures / name).string(); }
  std::string Explorer() const { return p2::GetExplorerFolder(); }

  TempDir home;
  fs::path pictures;
  std::vector<std::string> errors;
};

}  // namespace p2test
