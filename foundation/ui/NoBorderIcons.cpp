/*
 * Gives windows a title bar and border without buttons. KeepNoBorderIcons sets Qt flags that leave
 * the button hints out and installs a filter on the window; on each Show event the filter writes
 * the hints from NoBorderIconHints through gWriter, or straight into the _MOTIF_WM_HINTS property
 * over XCB when no writer is set.
 */
#include "foundation/ui/NoBorderIcons.h"

#include <QEvent>
#include <QGuiApplication>

#include <cstdlib>

#include <xcb/xcb.h>

namespace p2 {
namespace {

// Empty by default; SetFrameHintWriter replaces it.
TFrameHintWriter gWriter;

void WriteX11Hints(QWidget& window, const TMotifWmHints& hints) {
  // Without an X11 connection nothing is written.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  static const char kName[] = "_MOTIF_WM_HINTS";
  // only_if_exists is 0, so the atom is created when missing; the reply is the caller's to free.
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (atom == nullptr) return;
  // Order follows the property: flags, functions, decorations, input mode, status.
  const uint32_t values[5] = {hints.Flags, hints.Functions, hints.Decorations, static_cast<uint32_t>(hints.InputMode),
                              hints.Status};
  // Replaces the whole property with five 32-bit items whose type is the atom itself.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom->atom,
                      atom->atom, 32, 5, values);
  std::free(atom);
  // The request is sent now, before the window is mapped.
  xcb_flush(connection);
}

// Qt writes its own hints when it creates the native window; the show event
// comes after that and before the window is mapped.
class TNoBorderIconsFilter : public QObject {
 public:
  explicit TNoBorderIconsFilter(QWidget* window) : QObject(window) { setObjectName("NoBorderIcons"); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only Show events of the window itself are handled, and every event passes on unchanged.
    if (event->type() == QEvent::Show && watched == parent()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow() && window->windowHandle() != nullptr) {
        if (gWriter)
          gWriter(*window, NoBorderIconHints());
        else
          WriteX11Hints(*window, NoBorderIconHints());
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

TMotifWmHints NoBorderIconHints() {
  TMotifWmHints hints;
  hints.Flags = kMwmHintsFunctions | kMwmHintsDecorations;
  hints.Functions = kMwmFuncMove | kMwmFuncResize;
  hints.Decorations = kMwmDecorBorder | kMwmDecorResizeH | kMwmDecorTitle;
  return hints;
}

Qt::WindowFlags NoBorderIconFlags(Qt::WindowFlags type) { return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint; }

void KeepNoBorderIcons(QWidget* window) {
  // A window that already has the filter as a direct child gets no second one.
  if (window == nullptr || window->findChild<TNoBorderIconsFilter*>(QString(), Qt::FindDirectChildrenOnly)) return;
  const Qt::WindowFlags type = window->windowFlags() & Qt::WindowType_Mask;
  // Only these two flags survive; every other hint is replaced by the no-button set.
  const Qt::WindowFlags kept = window->windowFlags() & (Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  const Qt::WindowFlags wanted = NoBorderIconFlags(type) | kept;
  // Skipped when unchanged, since setting window flags hides a shown window.
  if (window->windowFlags() != wanted) window->setWindowFlags(wanted);
  window->installEventFilter(new TNoBorderIconsFilter(window));
}

void SetFrameHintWriter(TFrameHintWriter writer) { gWriter = std::move(writer); }

}  // namespace p2
