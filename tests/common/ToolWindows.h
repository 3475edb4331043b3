#pragma once
// Finding the tools' windows and buttons as a user sees them and clicking
// them, and starting the dialogue tool's folder watch through its window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/TestDocuments.h"
#include "foundation/ui/ToolbarCaptions.h"

namespace p2test {

inline int WindowsOfClass(const char* className) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (std::string(widget->metaObject()->className()) == className && widget->isVisible()) ++count;
  return count;
}

inline QWidget* WindowOfClass(const char* className) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (std::string(widget->metaObject()->className()) == className && widget->isVisible()) return widget;
  return nullptr;
}

inline QPushButton* ButtonTitled(QWidget* window, const QString& text) {
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->text() == text && button->isVisible()) return button;
  return nullptr;
}

// A click on a row of a list, as the user gives it.
inline void ClickListRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A double click on a row of a list: a click first, as a user's starts.
inline void DoubleClickListRow(QListWidget* list, int row) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The caption button of a tool bar inside `root`, as the user sees it.
inline void ClickCaption(QWidget* root, const std::string& caption) {
  for (p2::TToolbarCaptionItem* item : root->findChildren<p2::TToolbarCaptionItem*>())
    if (item->CaptionText() == caption && item->isVisible()) {
      QTest::mouseClick(item, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << caption;
}

// The button of `bar` captioned `caption`, clicked as the user does; false
// when it is not shown.
inline bool ClickToolButton(QToolBar* bar, const QString& caption) {
  QApplication::processEvents();  // the bar lays out the buttons just shown
  for (QAction* action : bar->actions()) {
    QWidget* button = bar->widgetForAction(action);
    if (action->text() != caption || !action->isVisible() || button == nullptr || !button->isVisible()) continue;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
  }
  return false;
}

// The data folder of the tools under the test program's own Documents folder.
inline std::filesystem::path TestDataFolder() { return TestDocumentsFolder() / "Pelmora2"; }

// Makes every project of the dialogue tool watch `folder`.
inline void WatchInEveryProject(const std::filesystem::path& folder,
                                const std::filesystem::path& dataFolder = TestDataFolder()) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder / "Serif", error))
    if (entry.is_directory())
      std::ofstream(entry.path() / "Watchers.ini", std::ios::binary)
          << "[0]\r\nName=test\r\nFolder=" << folder.string() << "\r\nDelaySec=0.1\r\n";
}

// Opens the first project in the dialogue tool's window and presses 開始, with
// every project of the data folder watching `folder`. Returns the button (its caption changes
// while watching), or null when the window has no project or no such button.
inline QPushButton* StartWatchingFirstProject(QWidget* serif, const std::filesystem::path& folder,
                                              const std::filesystem::path& dataFolder = TestDataFolder()) {
  WatchInEveryProject(folder, dataFolder);
  auto* projects = serif->findChild<QListWidget*>();
  if (projects == nullptr || projects->count() == 0) return nullptr;
  DoubleClickListRow(projects, 0);
  QPushButton* start = ButtonTitled(serif, QStringLiteral("開始"));
  if (start == nullptr || !start->isEnabled()) return nullptr;
  QTest::mouseClick(start, Qt::LeftButton);
  return start;
}

}  // namespace p2test
