/*
 * Chooses the name of a newly added scene tab and the tab to select after a scene is deleted,
 * using plain string and integer rules.
 */
#include "dialogue/ui/SerifSceneTabRules.h"

#include <cstdio>

#include "foundation/NumberText.h"

namespace p2 {

std::string NextSceneName(const std::string* lastName) {
  if (!lastName) return kFirstSceneName;
  const auto number = ParseInt32(*lastName);
  if (!number || *number == -1) return kNewSceneName;
  char text[32];
  // Adds one and pads to two digits, so "07" gives "08", "9" gives "10" and "99" gives "100".
  std::snprintf(text, sizeof text, "%2.2lld", static_cast<long long>(*number) + 1);
  return text;
}

int SceneIndexAfterDelete(int index, int count) {
  const int left = count - 1;
  if (left <= 0) return -1;
  // With 3 scenes, deleting index 2 selects 1 and deleting index 0 selects 0; with 1 scene nothing
  // is left, which gives -1.
  return index < left ? index : left - 1;
}

}  // namespace p2
