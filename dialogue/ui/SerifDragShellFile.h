#pragma once
// A shell drag whose files are asked for only once a drag really starts:
// building a dialogue alias marks the messages as placed, which a mere click
// on the list must not do.

#include <QWidget>  // DragAgent.h needs the whole class for its QPointer

#include "foundation/ui/DragAgent.h"

namespace p2 {

class TSerifDragShellFile : public TDragShellFile {
 public:
  explicit TSerifDragShellFile(QObject* owner = nullptr) : TDragShellFile(owner) {}

 protected:
  void PrepareDrag() override {}
  void CreateDataObject(bool clear) override;
};

}  // namespace p2
