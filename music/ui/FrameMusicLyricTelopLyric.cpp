/*
 * Edits the lyric text and previews the caret's line as a rendered caption. Each edit renders the
 * caret's line at once and restarts a one-second single-shot timer, whose timeout calls
 * OnLyricChange. A caret move renders only when it enters another line. The sample is laid out
 * against one default style and one default row, and FRender draws it into a preview window that
 * is created on first show and deleted with the page.
 */
#include "music/ui/FrameMusicLyricTelopLyric.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "foundation/FileUtils.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "foundation/ui/WindowPlacementUi.h"
#include "music/ui/FormMusicPreview.h"
#include "music/ui/MusicLyricTelopMemo.h"

namespace p2 {

namespace {

const char* const kPlaceholder =
    "ここに歌詞を入力してください。\n[漢字](ルビ) の形式でルビを指定できます。\n例：\n[世界](せかい)は広い";

}  // namespace

TFrameMusicLyricTelopLyric::TFrameMusicLyricTelopLyric(QWidget* parent, const std::string& dataFolder)
    : QWidget(parent), FDataFolder(dataFolder) {
  FMemo = new TMusicLyricTelopMemo(this);
  FMemo->setObjectName("Memo");
  FMemo->SetPlaceholderText(QString::fromUtf8(kPlaceholder));
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FMemo);
  // The sample is laid out against these lists, and each gets one default entry here.
  FStyles.AddNew();
  FRows.AddNew();
  FRender.SetLyric(&FSample);
  FTimerSave.setSingleShot(true);
  FTimerSave.setInterval(1000);
  connect(&FTimerSave, &QTimer::timeout, this, [this] {
    if (OnLyricChange) RunGuarded(this, [this] { OnLyricChange(this); });
  });
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
    RunGuarded([this] { PreviewCaretLine(); });
    // Because the timer restarts on every edit, OnLyricChange runs only after a one-second pause
    // in typing.
    FTimerSave.start();
  });
  connect(FMemo, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    // FLastLine prevents re-rendering while the caret moves within the same line.
    if (FMemo->textCursor().blockNumber() != FLastLine) RunGuarded([this] { PreviewCaretLine(); });
  });
}

TFrameMusicLyricTelopLyric::~TFrameMusicLyricTelopLyric() { delete FPreview; }

std::string TFrameMusicLyricTelopLyric::Lyric() const { return FMemo->toPlainText().toStdString(); }

void TFrameMusicLyricTelopLyric::SetLyric(const std::string& lyric) {
  // Blocked so that loading a text neither renders nor starts the save timer.
  const QSignalBlocker blocker(FMemo);
  FMemo->setPlainText(QString::fromStdString(lyric));
  // -1 matches no line, so the next caret move renders whatever line it lands on.
  FLastLine = -1;
}

void TFrameMusicLyricTelopLyric::PreviewShow() {
  const bool firstUse = !FPreview;
  // The parent is null, so the preview is a top-level window that this page deletes in its
  // destructor.
  if (!FPreview) FPreview = new TFormMusicPreview(nullptr, FDataFolder, this);
  std::error_code error;
  // The existence of a bounds file means a position was saved before. The error code keeps the
  // check from throwing, and a failed check counts as not saved.
  const bool saved = fs::exists(PathFromUtf8(FPreview->BoundsFile()), error);
  FPreview->SetRender(&FRender);
  FPreview->show();
  // The window opens where the window manager puts it, often under the tool's
  // window, which is kept above others: the first time it goes beside the tool.
  if (firstUse && !saved) PlacePreviewClearOfTool(*FPreview, *this);
  PreviewCaretLine();
}

void TFrameMusicLyricTelopLyric::PreviewHide(QWidget* owner) {
  if (!FPreview) return;
  // A position that cannot be saved is reported; the preview hides all the same.
  FPreview->PositionSave(owner);
  FPreview->hide();
}

void TFrameMusicLyricTelopLyric::PreviewCaretLine() {
  const QTextBlock block = FMemo->textCursor().block();
  FLastLine = block.blockNumber();
  // An invalid block leaves the last sample in place.
  if (!block.isValid()) return;
  FSample.Lyric = block.text().toStdString();
  FSample.AnalyzeLyricLine();
  FSample.LayoutAndRender(FStyles, FRows);
  // The words are centred on half the render height, across the full render width.
  FSample.LayoutWords(0, FRender.Height() / 2, FRender.Width(), FRender.Height(), mlaCenter);
  FRender.RenderLyric();
  if (FPreview) FPreview->View();
}

}  // namespace p2
