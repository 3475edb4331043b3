#pragma once
// The character picture the character tool works with: on top of the PSD
// model it adds virtual "*" layers, elements and parts switched by name or
// number, and mirrored layer variants.

#include <memory>
#include <string>

#include "character/PSDImageAviUtl2Filter.h"
#include "character/PSDImageElementList.h"
#include "character/PSDImageFlipLayer.h"

namespace p2 {

class TPSDImageAviUtl2 : public TPSDImageAviUtl2Filter {
 public:
  TPSDImageAviUtl2();
  ~TPSDImageAviUtl2() override;

  // Loads the picture, then adds virtual stars when it has no "*" layer and
  // finds its elements, parts and flip groups.
  void LoadFromFile(const fs::path& fileName) override;

  // Some layer's name begins with "*".
  bool HasStarLayer() const;
  // In every sibling list with two or more leaves, the leaves are made
  // exclusive by prefixing "*" to their names.
  void ApplyVirtualStar();
  // The next read of Bitmap renders again, the whole picture.
  void Invalidate() {
    FRendered = false;
    FDrawnValid = false;
  }
  void ApplyFlip(int flip);

  // Shows part `part` of element `element`, preferring visible nodes.
  void SetElementPart(const std::string& element, const std::string& part);
  // Shows the part numbered `index` (ElementPartIndex); nothing when none is.
  void SetElementPartIndex(int index);
  // Part index counts from 1; nothing when either index is out of range.
  void SetElementIndexPartIndex(int elementIndex, int partIndex);

  TPSDElementList& Elements() { return *FElements; }
  TPSDImageFlipLayer& Flip() { return *FFlip; }

 private:
  bool FindElementPart(const TPsdFileTrees& trees, const std::string& element, const std::string& part,
                       bool visibleOnly);
  bool FindAndShowPart(const TPsdFileTrees& trees, const std::string& part);
  std::unique_ptr<TPSDElementList> FElements;
  std::unique_ptr<TPSDImageFlipLayer> FFlip;
};

}  // namespace p2
