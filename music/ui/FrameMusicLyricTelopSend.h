#pragma once
// The send page of the caption tool: a layer list and the button that
// places the caption document on that layer; the document itself can be
// dragged out of the layer list.

#include <QWidget>

#include <string>

class QListWidget;
class QPushButton;

namespace p2 {

class TDragShellFile;

class TFrameMusicLyricTelopSend : public QWidget {
  Q_OBJECT

 public:
  explicit TFrameMusicLyricTelopSend(QWidget* parent = nullptr);

  void SetSendFileName(const std::string& fileName) { FSendFileName = fileName; }
  // Fills the layer list ("レイヤー 1" .. "レイヤー 100").
  void ShowSend();
  // The button's work: throws, for the user, why the editor refused the caption.
  void Send();

  QListWidget* LBoxLayer() const { return FLBoxLayer; }
  QPushButton* SendButton() const { return FButton1; }
  TDragShellFile* Drag() const { return FDrag; }

 private:
  std::string FSendFileName;
  QListWidget* FLBoxLayer = nullptr;
  QPushButton* FButton1 = nullptr;
  TDragShellFile* FDrag = nullptr;
};

}  // namespace p2
