/*
 * Builds the drag's files in CreateDataObject, for a drag that has started, instead of in
 * PrepareDrag; a clearing call builds none.
 */
#include "dialogue/ui/SerifDragShellFile.h"

namespace p2 {

void TSerifDragShellFile::CreateDataObject(bool clear) {
  if (!clear) TDragShellFile::PrepareDrag();
  TDragShellFile::CreateDataObject(clear);
}

}  // namespace p2
