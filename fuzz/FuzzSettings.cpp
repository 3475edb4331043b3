/*
 * Registers every field of the two fuzz settings classes by name, base properties first, so the
 * persistence layer can save and reload each kind.
 */
#include "fuzz/FuzzSettings.h"

namespace p2fuzz {

void TFuzzInner::DefineProperties(p2::TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Text", &TFuzzInner::Text);
  b.Integer("Size", &TFuzzInner::Size);
}

void TFuzzAllKinds::DefineProperties(p2::TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Count", &TFuzzAllKinds::Count);
  b.Integer("Big", &TFuzzAllKinds::Big);
  // The names go in TFuzzMode's order, fmNone to fmSlow.
  b.Enumeration("Mode", &TFuzzAllKinds::Mode, {"fmNone", "fmFast", "fmSlow"});
  b.Boolean("Enabled", &TFuzzAllKinds::Enabled);
  b.Float("Scale", &TFuzzAllKinds::Scale);
  b.DateTime("When", &TFuzzAllKinds::When);
  b.Char("Letter", &TFuzzAllKinds::Letter);
  b.String("Name", &TFuzzAllKinds::Name);
  b.Object("Inner", &TFuzzAllKinds::Inner);
}

}  // namespace p2fuzz
