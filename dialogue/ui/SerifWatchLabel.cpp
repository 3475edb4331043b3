/*
 * Wraps a watch label's text to the label's width with at most kMaxLines lines, eliding the middle
 * of the last line when more lines are needed. sizeHint and paintEvent both take their lines from
 * ShownLines at the current contents width. resizeEvent asks for a new layout when the line count
 * changes with the width.
 */
#include "dialogue/ui/SerifWatchLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace p2 {

QStringList WrapWatchText(const QString& text, const QFont& font, int width, int maxLines) {
  QStringList lines;
  if (text.isEmpty() || maxLines < 1) return lines;
  width = std::max(width, 1);
  QString body = text;
  // Line feeds become Unicode line separators, which QTextLayout treats as forced breaks.
  body.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(body, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lastStart = 0;
  bool more = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The check runs when the line after the last allowed one is created. For example, with
    // maxLines 3 and a text needing 5 lines, the loop stops at the fourth line and lastStart is
    // left at the start of the third.
    if (lines.size() == maxLines) {
      more = true;
      break;
    }
    line.setLineWidth(width);
    lastStart = line.textStart();
    QString part = body.mid(lastStart, line.textLength());
    part.remove(QChar::LineSeparator);
    lines << part.trimmed();
  }
  layout.endLayout();
  if (more) {
    // The rest in the last line, cut in its middle: the end of a path names the folder.
    QString rest = body.mid(lastStart);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    lines.last() = QFontMetrics(font).elidedText(rest.trimmed(), Qt::ElideMiddle, width);
  }
  return lines;
}

TSerifWatchLabel::TSerifWatchLabel(QWidget* parent) : QLabel(parent) {
  // With an ignored horizontal size policy the label takes whatever width the layout gives it, and
  // its height is fixed by sizeHint.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QStringList TSerifWatchLabel::ShownLines() const {
  return WrapWatchText(text(), font(), contentsRect().width(), kMaxLines);
}

// One line at least, so that a short text coming and going moves nothing.
QSize TSerifWatchLabel::sizeHint() const {
  const int lines = std::max<int>(1, static_cast<int>(ShownLines().size()));
  const QMargins margins = contentsMargins();
  // The width covers only the margins, so the label never asks for more room across; the height is
  // one line spacing per shown line.
  return {margins.left() + margins.right(), lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

QSize TSerifWatchLabel::minimumSizeHint() const { return sizeHint(); }

void TSerifWatchLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  const int step = fontMetrics().lineSpacing();
  int top = area.top();
  for (const QString& line : ShownLines()) {
    painter.drawText(QRect(area.left(), top, area.width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
    top += step;
  }
}

// The number of lines follows the width.
void TSerifWatchLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // A new layout is asked for only when the wrapped height differs from the current height.
  if (sizeHint().height() != height()) updateGeometry();
}

}  // namespace p2
