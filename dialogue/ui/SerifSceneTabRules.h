#pragma once
// Scene tab decisions: the name of an added scene, and which tab is selected
// after a delete. Qt-free.

#include <string>

namespace p2 {

inline constexpr const char* kFirstSceneName = "01";
inline constexpr const char* kNewSceneName = "新シーン";

// "01" for the first scene; after a scene named by a whole number n (other
// than -1), n + 1 with at least two digits; otherwise "新シーン".
std::string NextSceneName(const std::string* lastName);

// The tab selected after removing scene `index` of `count` scenes.
int SceneIndexAfterDelete(int index, int count);

}  // namespace p2
