// A script module whose one function reads every argument as text before it
// uses any of them, as a script function with several text arguments does.

#include <string>

#include "editor/AviUtl2PluginCore.h"

using namespace p2;

namespace {

// join(a, b, ...) → "a,b,..."; an absent text reads as "nil".
void Join(TSCRIPT_MODULE_PARAM* param) {
  const int32_t count = param->get_param_num();
  const char* texts[8] = {};
  for (int32_t i = 0; i < count && i < 8; ++i) texts[i] = param->get_param_string(i);
  std::string joined;
  for (int32_t i = 0; i < count && i < 8; ++i) joined += std::string(i ? "," : "") + (texts[i] ? texts[i] : "nil");
  param->push_result_string(joined.c_str());
}

TSCRIPT_MODULE_FUNCTION GFunctions[] = {{u"join", &Join}, {nullptr, nullptr}};
TSCRIPT_MODULE_TABLE GTable = {u"テストモジュール", GFunctions};

}  // namespace

extern "C" {
P2_PLUGIN_EXPORT bool InitializePlugin(uint32_t) { return true; }
P2_PLUGIN_EXPORT void UninitializePlugin() {}
P2_PLUGIN_EXPORT TSCRIPT_MODULE_TABLE* GetScriptModuleTable() { return &GTable; }
}
