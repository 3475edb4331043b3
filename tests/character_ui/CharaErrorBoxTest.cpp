// The character tool started alone, as the desktop program starts it: the
// boxes its failures open belong to its window however the user got there.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

#include "character/CharaList.h"
#include "character/ui/CharaForm.h"
#include "character/ui/CharaListViewFrame.h"
#include "character_ui/CharaUiFixture.h"
#include "common/FailureBoxes.h"
#include "common/MessageBoxWatch.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/ui/FormConfirmDialog.h"
#include "foundation/ui/UiErrorBoundary.h"

namespace p2test {
namespace {

namespace fs = std::filesystem;

QToolButton* ToolButtonOf(QWidget* window, const char* name) {
  for (QToolButton* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(name)) return button;
  return nullptr;
}

// Answers the dialogs a user would: the file dialog with `file`, the question
// with OK. Each is answered by the mouse, from inside its own event loop.
class TDialogAnswers {
 public:
  explicit TDialogAnswers(std::string file) : file_(std::move(file)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }

 private:
  void Answer() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      if (auto* files = qobject_cast<QFileDialog*>(widget)) {
        files->selectFile(QString::fromStdString(file_));
        auto* buttons = files->findChild<QDialogButtonBox*>();
        if (buttons && buttons->button(QDialogButtonBox::Open))
          QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
      } else if (auto* question = qobject_cast<TFormConfirmDialog*>(widget)) {
        QTest::mouseClick(question->OkButton(), Qt::LeftButton);
      }
    }
  }

  std::string file_;
  QTimer timer_;
};

// Files dropped from another program, whose window was the active one.
void DropFromAnotherProgram(QWidget* target, const std::string& file) {
  QWidget other;
  other.setWindowTitle(QStringLiteral("another program"));
  other.show();
  other.activateWindow();
  ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &other; }));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

TEST_F(CharaUiTest, AFailureBoxBelongsToTheToolWindowTheUserActedIn) {
  WatchUserInput();  // as the programs' application does
  const std::string notPsd = PathToUtf8(Pictures.Path() / "notes.psd");
  WriteFileAtomic(PathFromUtf8(notPsd), "just some text, no picture");
  const std::string kept = SavePsd(SampleCharacter(), "kept.psd");
  const std::string gone = SavePsd(SampleCharacter(), "gone.psd");
  struct Case {
    const char* way;
    std::function<void(TFormChara*)> act;
    std::string named;  // the file the box speaks of
  } cases[] = {
      {"開く", [&](TFormChara* form) { QTest::mouseClick(ToolButtonOf(form, "tbFileOpen"), Qt::LeftButton); }, notPsd},
      {"drop", [&](TFormChara* form) { DropFromAnotherProgram(form, notPsd); }, notPsd},
      {"解除 with the next character missing",
       [&](TFormChara* form) {
         form->DropFiles({kept, gone});
         fs::remove(PathFromUtf8(gone));
         form->FrameList()->SetItemIndex(0);
         QTest::mouseClick(ToolButtonOf(form, "tbDelete"), Qt::LeftButton);
       },
       gone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    fs::remove_all(Docs.path() / "Pelmora2");
    std::unique_ptr<TFormChara> form(CreateFormChara());
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return form->isActiveWindow(); }));
    TDialogAnswers answers(notPsd);
    TMessageBoxWatch boxes;
    c.act(form.get());
    ASSERT_TRUE(boxes.WaitForBoxes());
    const TSeenBox& box = boxes.Seen()[0];
    ExpectAboveTool(box, form.get());
    EXPECT_NE(box.Text.find("PSD ファイル「" + c.named + "」"), std::string::npos) << box.Text;
  }
}

// However the window is shown, what fails while it opens is told on it, not
// on the window the user touched last: here the first character, whose
// picture is gone.
TEST_F(CharaUiTest, AFailureWhileTheWindowOpensIsToldOnIt) {
  WatchUserInput();  // as the programs' application does
  const std::string gone = PathToUtf8(Pictures.Path() / "gone.psd");
  {
    TCharaList charas;
    charas.Filename = GetAppFolder("PSD") + "PSDList.Ini";
    charas.AddNew()->FileName = gone;
    charas.SaveToFile();
  }
  TInputElsewhere elsewhere;
  TMessageBoxWatch boxes;
  std::unique_ptr<TFormChara> form(CreateFormChara());
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  form->show();
  ASSERT_TRUE(boxes.WaitForBoxes());
  ExpectAboveTool(boxes.Seen()[0], form.get());
  EXPECT_NE(boxes.Seen()[0].Text.find("PSD ファイル「" + gone + "」が見つかりません"), std::string::npos)
      << boxes.Seen()[0].Text;
}

}  // namespace
}  // namespace p2test
