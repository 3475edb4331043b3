/*
 * Writes a costume-only object: one filter section for the costume script, whose costume value is
 * DressStr escaped as script text. DressStr is also a published property.
 */
#include "character/AliasManagerScriptDress.h"

#include "editor/AliasManagerObjectList.h"

namespace p2 {

void TAliasManagerScriptDress::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("DressStr", &TAliasManagerScriptDress::DressStr);
}

void TAliasManagerScriptDress::SaveSectionsToAlias(TAliasStringList& strings) const {
  strings.AddSectionFilter();
  strings.AddKeyValue("effect.name", "服装設定@Pelmora2_Script");
  strings.AddKeyValue("服装", EscapeScriptText(DressStr));
}

}  // namespace p2
