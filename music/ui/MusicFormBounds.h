#pragma once
// The music tool's windows keep their bounds in a file of the music data
// folder: applied when shown, written when closed.

class QWidget;

namespace p2 {

class TRTTIFormBounds;

// Applies the saved bounds, or takes them from the window when there is no file yet.
void LoadFormBounds(TRTTIFormBounds& bounds, QWidget& form);
void SaveFormBounds(TRTTIFormBounds& bounds, const QWidget& form);

}  // namespace p2
