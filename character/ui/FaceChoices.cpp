/*
 * Maps an element's stored part caption to the index of a row entry, and stores a chosen part back
 * into the expression's element list.
 */
#include "character/ui/FaceChoices.h"

#include "foundation/StringUtils.h"

namespace p2 {

int FaceChoiceIndex(const TListViewFaceParts& faces, const std::string& element,
                    const std::vector<std::string>& entries) {
  const int found = faces.IndexOfElement(element);
  if (found < 0) return 0;
  // Surrounding spaces in the stored caption are ignored.
  const std::string part = Trim(faces[found]->Part);
  if (part.empty()) return 0;
  // Matching starts at 1 because entry 0 is the no-part choice.
  for (size_t i = 1; i < entries.size(); ++i)
    if (SameText(entries[i], part)) return static_cast<int>(i);
  return 0;
}

void StoreFaceChoice(TListViewFaceParts& faces, const std::string& element, const std::string& part) {
  const int found = faces.IndexOfElement(element);
  TListViewFacePart* entry = found >= 0 ? faces[found] : faces.AddNew();
  // A new entry gets the element name, while an existing one keeps its own.
  if (found < 0) entry->Element = element;
  entry->Part = part;
}

}  // namespace p2
