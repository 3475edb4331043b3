#pragma once
// The two boxes of the caption preview window: the piano roll of the chosen
// track with beat and octave lines, and the caption's characters as boxes
// at their synchronised times with the selected group in red.

#include <QImage>
#include <QWidget>

namespace p2 {

class TMusicLyricTelopGroupItem;
class TMusicLyricTelopGroupListEx;
class TMusicLyricTelopLayout;
class TSongData;

class TMusicLyricTelopPianoRollPreviewPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TMusicLyricTelopPianoRollPreviewPaintBox(QWidget* parent = nullptr);
  void SetSongData(const TSongData* song) { FSong = song; }
  void SetLayout(const TMusicLyricTelopLayout* layout) { FLayout = layout; }
  int TrackIndex() const { return FTrackIndex; }
  void SetTrackIndex(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TSongData* FSong = nullptr;
  const TMusicLyricTelopLayout* FLayout = nullptr;
  int FTrackIndex = -1;
  QImage FBuffer;
};

class TMusicLyricTelopLyricPreviewPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TMusicLyricTelopLyricPreviewPaintBox(QWidget* parent = nullptr);
  void SetSongData(const TSongData* song) { FSong = song; }
  void SetLayout(const TMusicLyricTelopLayout* layout) { FLayout = layout; }
  void SetSyncs(const TMusicLyricTelopGroupListEx* syncs) { FSyncs = syncs; }
  void SetSelectGroup(const TMusicLyricTelopGroupItem* group) { FSelectGroup = group; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TSongData* FSong = nullptr;
  const TMusicLyricTelopLayout* FLayout = nullptr;
  const TMusicLyricTelopGroupListEx* FSyncs = nullptr;
  const TMusicLyricTelopGroupItem* FSelectGroup = nullptr;
  QImage FBuffer;
};

}  // namespace p2
