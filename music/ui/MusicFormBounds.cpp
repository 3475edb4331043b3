/*
 * Moves window bounds between a TRTTIFormBounds record and a QWidget; saving copies from the
 * window first, then writes the file.
 */
#include "music/ui/MusicFormBounds.h"

#include "foundation/FormBounds.h"
#include "foundation/ui/FormBoundsUi.h"

namespace p2 {

void LoadFormBounds(TRTTIFormBounds& bounds, QWidget& form) {
  if (bounds.LoadFromFile())
    SelfToForm(bounds, form);
  else
    InitializeFromForm(bounds, form);
}

void SaveFormBounds(TRTTIFormBounds& bounds, const QWidget& form) {
  FormToSelf(bounds, form);
  bounds.SaveToFile();
}

}  // namespace p2
