/*
 * Writes an expression-only object: one script filter section whose expression value is the Faces
 * list as text, escaped. FaceStr is published through its getter and setter, so it is stored as
 * that same text.
 */
#include "character/AliasManagerScriptFace.h"

#include "editor/AliasManagerObjectList.h"

namespace p2 {

void TAliasManagerScriptFace::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.StringProperty("FaceStr", &TAliasManagerScriptFace::GetFaceStr, &TAliasManagerScriptFace::SetFaceStr);
}

void TAliasManagerScriptFace::SaveSectionsToAlias(TAliasStringList& strings) const {
  strings.AddSectionFilter();
  strings.AddKeyValue("effect.name", "表情設定@Pelmora2_Script");
  strings.AddKeyValue("表情", EscapeScriptText(GetFaceStr()));
}

}  // namespace p2
