// The explorer's 開く button and the folder dialog it opens.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "explorer/ui/FormExplorer.h"
#include "explorer_ui/ExplorerUiFixture.h"

using namespace p2;
using namespace p2test;

namespace {

class FolderDialogTest : public ExplorerUiTest {
 protected:
  // Closing queues a deferred deletion; sending it here runs it before the base tear-down clears
  // the error reporter.
  void TearDown() override {
    if (form) {
      form->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ExplorerUiTest::TearDown();
  }

  // Clicks 開く and gives the folder the dialog shows when it opens; the
  // dialog is then cancelled.
  std::string FolderTheDialogOpensIn() {
    // Stays as the placeholder when no visible file dialog turns up before polling gives up.
    std::string shown = "(no dialog)";
    QTimer poll;
    int waited = 0;
    // The timer keeps firing while the click is still in progress, so a shown dialog can be read
    // and rejected from here.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      waited += poll.interval();
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog || !dialog->isVisible()) continue;
        shown = dialog->directory().absolutePath().toStdString();
        dialog->reject();
        poll.stop();
        return;
      }
      // Each tick adds 20 ms, so the search gives up after about 1000 ticks without a dialog.
      if (waited > 20000) poll.stop();
    });
    poll.start(20);
    form->FrameHist()->OpenButton()->click();
    // Also stops the timer when the click returned without any dialog.
    poll.stop();
    return shown;
  }

  TFormExplorer* form = nullptr;
};

TEST_F(FolderDialogTest, TheFolderDialogOpensInTheFolderThePageShows) {
  fs::create_directories(pictures / "下");
  form = CreateFormExplorer();
  form->show();
  for (const fs::path& folder : {pictures, pictures / "下"}) {
    SCOPED_TRACE(folder.string());
    form->OpenFolder(folder.string());
    ASSERT_EQ(form->FrameExplorer()->Folder(), folder.string() + "/");
    const int folders = form->Hists().Count();
    // QDir normalises the path the same way the dialog reports it, so the comparison holds.
    EXPECT_EQ(FolderTheDialogOpensIn(), QDir(QString::fromStdString(folder.string())).absolutePath().toStdString());
    EXPECT_EQ(form->Hists().Count(), folders) << "a cancelled dialog adds no folder";
  }
}

}  // namespace
