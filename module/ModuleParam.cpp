/*
 * Wraps the script record's string callbacks, doing nothing when the record or the callback is
 * null.
 */
#include "module/ModuleParam.h"

namespace p2 {

std::string AU_GetParamString(TSCRIPT_MODULE_PARAM* param, int32_t index) {
  if (param == nullptr || param->get_param_string == nullptr) return {};
  const char* text = param->get_param_string(index);
  return text ? std::string(text) : std::string();
}

void AU_PushResultString(TSCRIPT_MODULE_PARAM* param, std::string_view s) {
  if (param == nullptr || param->push_result_string == nullptr) return;
  // The copy gives the callback a NUL-terminated string, which a string_view need not be.
  const std::string text(s);
  param->push_result_string(text.c_str());
}

}  // namespace p2
