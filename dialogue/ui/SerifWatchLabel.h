#pragma once
// The activity text of the watch monitor. It takes the width the window
// gives it and never asks for more: a long text (it often holds a full path)
// is wrapped, at most a few lines are shown and the last one shown leaves out
// the middle of the rest. text() is the whole text.

#include <QLabel>
#include <QStringList>

namespace p2 {

class TSerifWatchLabel : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 3;

  explicit TSerifWatchLabel(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The lines drawn at the label's width.
  QStringList ShownLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// `text` broken into lines no wider than `width` (at spaces where it can, else
// anywhere; line feeds kept), at most `maxLines`; when more were needed the
// last one holds the rest of the text with its middle left out ("…").
QStringList WrapWatchText(const QString& text, const QFont& font, int width, int maxLines);

}  // namespace p2
