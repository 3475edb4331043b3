#pragma once
// Windows with a title bar but no close, minimise or maximise button. Qt
// asks X11 window managers for that through the Motif functions hint alone,
// and window managers that take their buttons from the decorations hint still
// draw them; such windows get both hints, written again before every map.

#include <QWidget>

#include <cstdint>
#include <functional>

namespace p2 {

// The five 32-bit values of the _MOTIF_WM_HINTS property.
struct TMotifWmHints {
  uint32_t Flags = 0;
  uint32_t Functions = 0;
  uint32_t Decorations = 0;
  int32_t InputMode = 0;
  uint32_t Status = 0;
};

// Motif bits used here.
inline constexpr uint32_t kMwmHintsFunctions = 1u << 0;
inline constexpr uint32_t kMwmHintsDecorations = 1u << 1;
inline constexpr uint32_t kMwmFuncResize = 1u << 1;
inline constexpr uint32_t kMwmFuncMove = 1u << 2;
inline constexpr uint32_t kMwmFuncMinimize = 1u << 3;
inline constexpr uint32_t kMwmFuncMaximize = 1u << 4;
inline constexpr uint32_t kMwmFuncClose = 1u << 5;
inline constexpr uint32_t kMwmDecorBorder = 1u << 1;
inline constexpr uint32_t kMwmDecorResizeH = 1u << 2;
inline constexpr uint32_t kMwmDecorTitle = 1u << 3;
inline constexpr uint32_t kMwmDecorMenu = 1u << 4;
inline constexpr uint32_t kMwmDecorMinimize = 1u << 5;
inline constexpr uint32_t kMwmDecorMaximize = 1u << 6;

// Title and border, moved and resized; nothing else.
TMotifWmHints NoBorderIconHints();

// `type` (Qt::Window, Qt::Tool) with the title bar and no button hints: the
// only flags for which Qt leaves close, minimise and maximise out of the hints.
Qt::WindowFlags NoBorderIconFlags(Qt::WindowFlags type);

// Sets the flags on `window` and writes the hints each time it is shown.
void KeepNoBorderIcons(QWidget* window);

// Where the hints go; the default writes the property on X11 and does nothing
// elsewhere. Tests put a recorder in place; nullptr restores the default.
using TFrameHintWriter = std::function<void(QWidget& window, const TMotifWmHints& hints)>;
void SetFrameHintWriter(TFrameHintWriter writer);

}  // namespace p2
