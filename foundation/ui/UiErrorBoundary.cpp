#include "foundation/ui/UiErrorBoundary.h"

#include <QMessageBox>
#include <QPointer>

#include <filesystem>
#include <mutex>
#include <new>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

std::mutex gReporterLock;
TUiErrorReporter gReporter;
bool gMessageBoxOpen = false;

bool IsJapanese(char32_t cp) {
  return (cp >= 0x3000 && cp <= 0x30FF) ||  // punctuation, hiragana, katakana
         (cp >= 0x31F0 && cp <= 0x31FF) ||  // small katakana
         (cp >= 0x3400 && cp <= 0x9FFF) ||  // kanji
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility kanji
         (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width and half-width forms
         (cp >= 0x20000 && cp <= 0x3134F);  // rare kanji
}

bool HoldsJapanese(const std::string& text) {
  size_t i = 0;
  char32_t cp = 0;
  while (i < text.size())
    if (ReadUtf8CodePoint(text, i, cp) && IsJapanese(cp)) return true;
  return false;
}

// Messages meant for the user hold Japanese and are shown as they are; any
// other text is a detail behind a Japanese lead.
std::string UserText(const std::string& text) {
  if (text.empty()) return "エラーが発生しました。";
  if (HoldsJapanese(text)) return text;
  return "エラーが発生しました (" + text + ")";
}

std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "メモリが足りません。";
  } catch (const std::filesystem::filesystem_error& e) {
    return FileErrorText("ファイルを操作できません", e.path1(), e.code().message());
  } catch (const std::exception& e) {
    return UserText(e.what());
  } catch (...) {
    return "不明なエラーが発生しました。";
  }
}

// The message box opens from the event loop, never from inside the handler
// that failed (which may be a paint), and only one at a time.
void ShowMessageBoxLater(const std::string& message) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || gMessageBoxOpen) return;
  gMessageBoxOpen = true;
  QMetaObject::invokeMethod(
      app,
      [text = QString::fromStdString(message)] {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("エラー"), text);
        gMessageBoxOpen = false;
      },
      Qt::QueuedConnection);
}

void ShowToUser(const std::string& message) {
  TUiErrorReporter reporter;
  {
    std::lock_guard guard(gReporterLock);
    reporter = gReporter;
  }
  if (reporter)
    reporter(message);
  else
    ShowMessageBoxLater(message);
}

}  // namespace

void SetUiErrorReporter(TUiErrorReporter reporter) {
  std::lock_guard guard(gReporterLock);
  gReporter = std::move(reporter);
}

void ReportCurrentUiException() noexcept {
  try {
    const std::string message = CurrentExceptionText();
    OutputDebug(message);
    ShowToUser(message);
  } catch (...) {
    OutputDebug("エラーの表示に失敗しました");
  }
}

bool RunGuarded(const std::function<void()>& fn) noexcept {
  try {
    fn();
    return true;
  } catch (...) {
    ReportCurrentUiException();
    return false;
  }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentUiException();
    return false;
  }
}

}  // namespace p2
