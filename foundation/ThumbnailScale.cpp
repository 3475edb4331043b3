/*
 * Registers the five thumbnail fields with the class builder under their own names, after the base
 * class registers its properties.
 */
#include "foundation/ThumbnailScale.h"

namespace p2 {

void ThumbnailScaleItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("FileName", &ThumbnailScaleItem::FileName);
  b.String("Name", &ThumbnailScaleItem::Name);
  b.Integer("ThumbnailScale", &ThumbnailScaleItem::ThumbnailScale);
  b.Integer("ThumbnailX", &ThumbnailScaleItem::ThumbnailX);
  b.Integer("ThumbnailY", &ThumbnailScaleItem::ThumbnailY);
}

}  // namespace p2
