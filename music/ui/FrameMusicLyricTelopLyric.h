#pragma once
// The lyric page of the caption tool: the lyric text with rubi notation
// ("[漢字](かんじ)"), the caret's line previewed as a caption in the song
// preview window, and the text handed on one second after the last key.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "music/MusicLyricTelopList.h"
#include "music/MusicLyricTelopTestRender.h"

namespace p2 {

class TFormMusicPreview;
class TMusicLyricTelopMemo;

class TFrameMusicLyricTelopLyric : public QWidget {
  Q_OBJECT

 public:
  // `dataFolder` holds the preview window's bounds file.
  explicit TFrameMusicLyricTelopLyric(QWidget* parent = nullptr, const std::string& dataFolder = "");
  ~TFrameMusicLyricTelopLyric() override;

  std::string Lyric() const;
  void SetLyric(const std::string& lyric);
  TMusicLyricTelopTestRender& Render() { return FRender; }
  TMusicLyricTelopMemo* Memo() const { return FMemo; }
  TFormMusicPreview* Preview() const { return FPreview; }
  QTimer& TimerSave() { return FTimerSave; }

  void PreviewShow();
  // Saves where the preview is and hides it; a failure is shown on `owner`'s
  // window, the preview's when none.
  void PreviewHide(QWidget* owner = nullptr);
  // Lays out and renders the caret's line as the sample.
  void PreviewCaretLine();

  std::function<void(QObject* sender)> OnLyricChange;

 private:
  std::string FDataFolder;
  TMusicLyricTelopMemo* FMemo = nullptr;
  TMusicLyricTelopItem FSample;
  TMusicLyricTelopConfigStyleList FStyles;
  TMusicLyricTelopConfigRowList FRows;
  TMusicLyricTelopTestRender FRender;
  TFormMusicPreview* FPreview = nullptr;
  int FLastLine = -1;
  QTimer FTimerSave;
};

}  // namespace p2
