#pragma once
// The start of the desktop program after its tools are registered: the tool
// named by the argument becomes the main window, or else the tool bar does;
// the application quits when the main window is gone.

#include <string>

class QApplication;
class QWidget;

namespace p2 {

class TBootManager;

// The application name, which is the class of the program's windows (the
// desktop entry's StartupWMClass), and the desktop entry's name.
inline constexpr char kDesktopApplicationName[] = "Pelmora2_Desktop";
inline constexpr char kDesktopEntryName[] = "pelmora2-desktop";

// Returns the main window (shown). Tools that close themselves end the program
// only when they are the main window; the bar hiding while a tool runs does not.
QWidget* StartDesktop(QApplication& app, TBootManager& manager, const std::string& arg);

}  // namespace p2
