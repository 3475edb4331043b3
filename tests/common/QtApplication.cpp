// Gives every UI test program one QApplication (offscreen under ctest).
#include <gtest/gtest.h>

#include <QApplication>

#include "foundation/ui/QtTranslations.h"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "p2-ui-tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    // Dialogs shown by the tests speak Japanese, as in the programs.
    p2::LoadQtTranslations(*app_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
