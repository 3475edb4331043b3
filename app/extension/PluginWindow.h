#pragma once
// The extension's small window inside the editor: four buttons open the
// tools, the fifth copies the focused object into an alias file.

#include <QWidget>

namespace p2 {

struct TPluginCommand {
  int ID;
  const char* Caption;
  int Left;
  void (*Procedure)();
};

// 1001 立ち絵, 1002 セリフ, 1003 Explorer, 1004 音楽, 1005 コピー.
extern const TPluginCommand PluginCommandTable[5];

// Runs the procedure of the first entry with this id (what it throws is shown
// to the user); other ids do nothing.
void PluginCommand(int id);

class TPluginWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TPluginWindow(QWidget* parent = nullptr);
};

}  // namespace p2
