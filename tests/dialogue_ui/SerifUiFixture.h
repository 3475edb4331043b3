#pragma once
// A fresh data folder per test and a dialogue project on disk, as the
// analyser leaves one.

#include <QApplication>
#include <QKeyEvent>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/ProcessEventsUntil.h"
#include "common/TempDir.h"
#include "common/WaveBytes.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifSceneList.h"
#include "foundation/AppFolderUtils.h"

namespace p2test {

struct SerifDataFolder {
  TempDir Documents;
  SerifDataFolder() {
    setenv("XDG_DOCUMENTS_DIR", Documents.path().c_str(), 1);
    p2::SetAppFolderRoot("Pelmora2");
  }
  std::string SerifFolder() const { return p2::GetAppFolder("Serif"); }
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Pumps events until `done` or the (generous) time runs out.
template <class F>
bool WaitFor(F done) {
  return ProcessEventsUntil(done);
}

// A typed character ("!" or "?") as the keyboard delivers it, with Shift.
inline void TypeChar(QWidget* widget, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::ShiftModifier, text);
  QApplication::sendEvent(widget, &release);
}

inline p2::TSerifSceneMsgItem* AddMsg(p2::TSerifSceneMsgList& msgs, const std::string& chara, const std::string& voice,
                                      double seconds = 1.0) {
  p2::TSerifSceneMsgItem* msg = msgs.AddNew();
  msg->Chara = chara;
  msg->Voice = voice;
  msg->WaveLength = seconds;
  msg->FileNameWave = voice.substr(0, 3) + ".wav";
  return msg;
}

}  // namespace p2test
