#pragma once
// Argument adapter between the editor's script parameter record and the
// core's strings.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/AviUtl2PluginCore.h"

namespace p2 {

// The text argument at `index` (UTF-8); empty when param is null or the
// argument is absent.
std::string AU_GetParamString(TSCRIPT_MODULE_PARAM* param, int32_t index);
// Adds `s` as a text result; nothing when param is null.
void AU_PushResultString(TSCRIPT_MODULE_PARAM* param, std::string_view s);

}  // namespace p2
