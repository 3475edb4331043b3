#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "foundation/ui/QtTranslations.h"

namespace p2 {
namespace {

TEST(QtTranslations, StandardDialogsSpeakJapanese) {
  ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
  QColorDialog colour;
  EXPECT_NE(colour.windowTitle(), QStringLiteral("Select Color"));
  QFileDialog file;
  file.setOption(QFileDialog::DontUseNativeDialog);
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

}  // namespace
}  // namespace p2
