/*
 * Checks that LoadQtTranslations installs Qt's own translations so that stock widgets show
 * Japanese. It also checks that loading again into the same application leaves the number of
 * QTranslator children unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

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
  // This asks the translation catalogue directly for a QFileDialog string, rather than reading a
  // label off the dialog.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

// A plug-in registered again into the same application adds no second copy.
TEST(QtTranslations, LoadedOncePerApplication) {
  QCoreApplication& app = *QCoreApplication::instance();
  ASSERT_TRUE(LoadQtTranslations(app));
  // Baseline after the first load; the later calls must add no translator.
  const auto before = app.findChildren<QTranslator*>().size();
  ASSERT_TRUE(LoadQtTranslations(app));
  ASSERT_TRUE(LoadQtTranslations(app));
  EXPECT_EQ(app.findChildren<QTranslator*>().size(), before);
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").isEmpty(), false);
}

}  // namespace
}  // namespace p2
