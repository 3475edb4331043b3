/*
 * Paints the two strips of the caption preview. Each paint draws into an off-screen QImage the
 * size of the widget, filled black, and copies it to the widget in one call; WA_OpaquePaintEvent
 * tells Qt not to clear the background first. Both turn seconds into x through the shared layout
 * and draw beat lines; the piano roll also draws the chosen track's notes by key row, the lyric
 * strip each group's ruby, lyric and scale.
 */
#include "music/ui/MusicLyricTelopPreviewPaintBox.h"

#include <QPainter>

#include <algorithm>

#include "music/MusicLyricTelopLayout.h"
#include "music/MusicLyricTelopWord.h"
#include "music/SongData.h"

namespace p2 {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kLime(0, 255, 0);
const QColor kGrey(128, 128, 128);

// A new image is allocated only when the size changed, so repeated paints at one size reuse it.
void PrepareBuffer(QImage& buffer, const QSize& size) {
  if (buffer.size() != size) buffer = QImage(size, QImage::Format_RGB32);
  buffer.fill(Qt::black);
}

void SetFontHeight(QPainter& painter, int pixels) {
  QFont font = painter.font();
  // Clamped to at least one pixel, because setPixelSize needs a positive size: a KeyHeight of 1
  // gives 2*1/3 = 0, raised to 1.
  font.setPixelSize(std::max(1, pixels));
  painter.setFont(font);
}

// Beat lines from the top to `bottom`, optionally with the beat numbers.
void DrawBeats(QPainter& painter, const TSongData& song, const TMusicLyricTelopLayout& layout, int right, int bottom,
               bool labels) {
  painter.setPen(kSilver);
  SetFontHeight(painter, 2 * layout.KeyHeight() / 3);
  for (const auto& beat : song.Beats()) {
    const int x = layout.SecToPixel(beat->Sec);
    // Beats left of the view or past the right edge are skipped.
    if (x < 0 || x > right) continue;
    // The pen is reset on each beat because drawing a label leaves it black.
    painter.setPen(kSilver);
    painter.drawLine(x, 0, x, bottom);
    if (!labels) continue;
    const QString text = QString::number(beat->Index);
    // The label box is the text's bounding rect moved so its baseline sits at the font's ascent,
    // putting the number at the top against the line, on white.
    const QRect box = painter.fontMetrics().boundingRect(text).translated(x, painter.fontMetrics().ascent());
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(x, painter.fontMetrics().ascent(), text);
  }
}

}  // namespace

TMusicLyricTelopPianoRollPreviewPaintBox::TMusicLyricTelopPianoRollPreviewPaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMusicLyricTelopPianoRollPreviewPaintBox::SetTrackIndex(int index) {
  if (index == FTrackIndex) return;
  FTrackIndex = index;
  update();
}

void TMusicLyricTelopPianoRollPreviewPaintBox::paintEvent(QPaintEvent*) {
  PrepareBuffer(FBuffer, size());
  QPainter painter(&FBuffer);
  const int right = width() - 1, bottom = height() - 1;
  if (FSong && FLayout) DrawBeats(painter, *FSong, *FLayout, right, bottom, true);
  if (FLayout) {
    painter.setPen(kSilver);
    // One line per octave, at keys 0, 12, …, 120.
    for (int key = 0; key <= 120; key += 12) {
      // The line for key k falls on the bottom edge of that key's note row: with KeyPosition 60
      // and KeyHeight 10, key 60's line is at y = 80 and its notes fill y = 70..80.
      const int y = (128 - key - FLayout->KeyPosition()) * FLayout->KeyHeight();
      if (y >= 0 && y <= bottom) painter.drawLine(0, y, right, y);
    }
  }
  if (FSong && FLayout && FTrackIndex >= 0 && FTrackIndex < FSong->Tracks().Count()) {
    const int h = FLayout->KeyHeight();
    SetFontHeight(painter, 2 * h / 4);
    for (const TSongNoteItem* note : FSong->Tracks().GetTracks(FTrackIndex).Notes) {
      const int x1 = FLayout->SecToPixel(note->StartSec);
      const int x2 = FLayout->SecToPixel(note->EndSec);
      const int y = (127 - note->Key - FLayout->KeyPosition()) * h;
      // Notes wholly outside the widget are skipped.
      if (x2 < 0 || x1 > right || y + h < 0 || y > bottom) continue;
      painter.fillRect(QRect(QPoint(x1, y), QPoint(x2, y + h)), kLime);
      painter.setPen(Qt::black);
      // The key label starts 4 px inside the note, its width clamped at 0 for notes shorter than
      // that inset.
      painter.drawText(QRect(x1 + 4, y, std::max(0, x2 - x1 - 4), h), Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(KeyLabel(note->Key)));
    }
  }
  painter.end();
  QPainter(this).drawImage(0, 0, FBuffer);
}

TMusicLyricTelopLyricPreviewPaintBox::TMusicLyricTelopLyricPreviewPaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMusicLyricTelopLyricPreviewPaintBox::paintEvent(QPaintEvent*) {
  PrepareBuffer(FBuffer, size());
  QPainter painter(&FBuffer);
  if (FSong && FLayout) DrawBeats(painter, *FSong, *FLayout, width(), height(), false);
  if (FLayout && FSyncs) {
    // Rows are at least 6 px high even when the keys are zoomed smaller.
    const int h = std::max(6, FLayout->KeyHeight());
    SetFontHeight(painter, h);
    const auto drawWords = [&](const TMusicLyricTelopWordList& words, int top, bool selected) {
      for (const auto& word : words) {
        const int left = FLayout->SecToPixel(word->StartSec);
        const int rightEdge = FLayout->SecToPixel(word->EndSec);
        // Words wholly outside the strip are skipped.
        if (rightEdge < 0 || left > width()) continue;
        const QRect box(QPoint(left, top), QPoint(rightEdge, top + h));
        painter.fillRect(box, selected ? Qt::red : Qt::black);
        painter.setPen(kGrey);
        painter.drawRect(box);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(word->Text));
      }
    };
    // Each group takes three rows: ruby at 0, lyric at h, its SyncScale number from 2h to 3h; the
    // group equal by pointer to FSelectGroup is filled red.
    for (int i = 0; i < FSyncs->Count(); ++i) {
      const TMusicLyricTelopGroupItem* group = FSyncs->GetGroups(i);
      const bool selected = group == FSelectGroup;
      drawWords(group->Rubis, 0, selected);
      drawWords(group->Lyrics, h, selected);
      const int left = FLayout->SecToPixel(group->StartSec);
      const int rightEdge = FLayout->SecToPixel(group->EndSec);
      // The group's words are already drawn, so this check skips only the scale number for a group
      // outside the strip.
      if (rightEdge < 0 || left >= width()) continue;
      painter.setPen(Qt::white);
      painter.drawText(QRect(QPoint(left, 2 * h), QPoint(rightEdge, 3 * h)), Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::number(group->SyncScale));
    }
  }
  painter.end();
  QPainter(this).drawImage(0, 0, FBuffer);
}

}  // namespace p2
