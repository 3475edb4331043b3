/*
 * Lets the user pick a layer and send the caption file there for a fixed ten seconds starting at
 * time zero, or drag the file out of the layer list. The file name comes from SetSendFileName.
 * ShowSend refills the layers and clears the choice, which keeps the button disabled until a row
 * is chosen.
 */
#include "music/ui/FrameMusicLyricTelopSend.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "foundation/ui/DragAgent.h"
#include "foundation/ui/UiErrorBoundary.h"
#include "music/MusicLyricTelopSend.h"

namespace p2 {

namespace {

constexpr double kSendSeconds = 10.0;

}  // namespace

TFrameMusicLyricTelopSend::TFrameMusicLyricTelopSend(QWidget* parent) : QWidget(parent) {
  auto* caption = new QLabel("出力先レイヤー", this);
  caption->setObjectName("Panel1");
  FLBoxLayer = new QListWidget(this);
  FLBoxLayer->setObjectName("LBoxLayer");
  FLBoxLayer->setMinimumHeight(97);
  FButton1 = new QPushButton("指定レイヤーに送信", this);
  FButton1->setObjectName("Button1");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(caption);
  layout->addWidget(FLBoxLayer, 1);
  layout->addWidget(FButton1);
  // Sending needs a layer.
  FButton1->setEnabled(false);
  // The button follows the current row; the -1 that ShowSend sets disables it.
  connect(FLBoxLayer, &QListWidget::currentRowChanged, this, [this](int row) { FButton1->setEnabled(row >= 0); });
  connect(FButton1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Send(); }); });
  FDrag = new TDragShellFile(this);
  FDrag->OnDragRequest = [this](TDragShellFile*, std::vector<std::string>& files) { files = {FSendFileName}; };
  FDrag->Attach(FLBoxLayer);
}

void TFrameMusicLyricTelopSend::Send() {
  const TLyricTelopSendResult result =
      SendLyricTelopToLayer(FSendFileName, FLBoxLayer->currentRow(), 0.0, kSendSeconds);
  if (!result.Error.empty()) throw std::runtime_error("歌詞送信失敗: " + result.Error);
}

void TFrameMusicLyricTelopSend::ShowSend() {
  // Blocked so that clearing and refilling do not reach the row handler; the button is set
  // directly below.
  const QSignalBlocker blocker(FLBoxLayer);
  FLBoxLayer->clear();
  for (int i = 1; i <= 100; ++i) FLBoxLayer->addItem(QString("レイヤー %1").arg(i));
  FLBoxLayer->setCurrentRow(-1);
  FButton1->setEnabled(false);
}

}  // namespace p2
