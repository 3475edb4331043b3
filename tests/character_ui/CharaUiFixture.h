#pragma once
// Set-up shared by the character tool's UI tests: a data folder of its own,
// PSD files built in a temporary folder, and event pumping.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>

#include "character/PsdTestFiles.h"
#include "character_ui/SamplePsd.h"
#include "common/ProcessEventsUntil.h"
#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

namespace p2test {

using namespace p2;

class CharaUiTest : public ::testing::Test {
 protected:
  p2test::TempDir Docs;
  TPsdTempDir Pictures;

  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", Docs.path().c_str(), 1);
    SetAppFolderRoot("Pelmora2");
    ReleaseMouse();
  }
  // QTest's double click leaves the application thinking the left button is
  // held, which key shortcuts then see in their shift state.
  static void ReleaseMouse() {
    if (QGuiApplication::mouseButtons() == Qt::NoButton) return;
    QWidget target;
    target.resize(10, 10);
    target.show();
    QTest::mouseRelease(&target, QGuiApplication::mouseButtons() & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton);
  }
  std::string SavePsd(const TPsdBuilder& builder, const std::string& name = "chara.psd") {
    return PathToUtf8(Pictures.Save(builder, name));
  }
  // Pumps events until `done` or the time is up; true when done.
  static bool PumpUntil(const std::function<bool()>& done) {
    if (!p2test::ProcessEventsUntil(done)) return false;
    QApplication::processEvents();
    return true;
  }
  static void PumpFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

}  // namespace p2test
