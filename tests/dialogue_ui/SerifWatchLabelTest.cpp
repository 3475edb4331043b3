// The watch monitor's activity text in the width it is given.
#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "dialogue/ui/SerifWatchLabel.h"

using namespace p2;

namespace {

const QString kEllipsis(QChar(0x2026));

struct WrapCase {
  const char* what;
  QString text;
  int lines;  // how many are shown
  bool cut;   // the last one shown leaves out the middle of the rest
};

}  // namespace

TEST(SerifWatchLabel, TextIsWrappedToTheWidthAndTheRestCutInItsMiddle) {
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("監視フォルダが見つからない"));
  const QString path = QStringLiteral("/home/user/") + QString(80, QLatin1Char('x')) + QStringLiteral("/出力");
  const WrapCase cases[] = {
      {"nothing", QString(), 0, false},
      {"short", QStringLiteral("解析中"), 1, false},
      {"two given lines", QStringLiteral("一行目\n二行目"), 2, false},
      {"a long path with no place to break", path, 3, true},
      {"more given lines than are shown", QStringLiteral("一\n二\n三\n") + path, 3, true},
  };
  for (const WrapCase& c : cases) {
    const QStringList lines = WrapWatchText(c.text, font, width, 3);
    ASSERT_EQ(lines.size(), c.lines) << c.what;
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << c.what;
    if (!c.cut) {
      EXPECT_EQ(lines.join(QLatin1Char('\n')), c.text) << c.what;
      continue;
    }
    EXPECT_TRUE(lines.last().contains(kEllipsis)) << c.what;
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("/出力"))) << c.what;
  }
  EXPECT_TRUE(WrapWatchText(path, font, width, 3).first().startsWith(QStringLiteral("/home/user/")));
}

// However long the text, the label asks for no width of its own.
TEST(SerifWatchLabel, ALongTextAsksForNoWidth) {
  TSerifWatchLabel label;
  const int empty = label.sizeHint().width();
  label.setText(QString(500, QLatin1Char('x')));
  EXPECT_EQ(label.sizeHint().width(), empty);
  EXPECT_EQ(label.minimumSizeHint().width(), empty);
  EXPECT_LE(label.sizeHint().height(), TSerifWatchLabel::kMaxLines * label.fontMetrics().lineSpacing() +
                                           label.contentsMargins().top() + label.contentsMargins().bottom());
}
