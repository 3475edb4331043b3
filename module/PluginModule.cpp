#include "module/PluginModule.h"

#include <exception>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "module/ModuleInfo.h"
#include "module/ModuleParam.h"
#include "module/SharedMemoryManager.h"

namespace p2 {
namespace {

struct TLayerCall {
  int32_t framerate = 0;
  int32_t frame = 0;
  int32_t layer = 0;
  std::string text;
};

int32_t ParamNum(TSCRIPT_MODULE_PARAM* param) {
  return param && param->get_param_num ? param->get_param_num() : 0;
}

int32_t ParamInt(TSCRIPT_MODULE_PARAM* param, int32_t index) {
  return param->get_param_int ? param->get_param_int(index) : 0;
}

// framerate, frame, layer and text, read in the script's order.
TLayerCall ReadLayerCall(TSCRIPT_MODULE_PARAM* param) {
  TLayerCall call;
  call.framerate = ParamInt(param, 0);
  call.frame = ParamInt(param, 1);
  call.layer = ParamInt(param, 2);
  call.text = AU_GetParamString(param, 3);
  return call;
}

bool InLayers(const TSharedMemoryManager* area, int32_t layer) {
  return layer >= 0 && layer < area->MaxCount();
}

// Stores the call's text in `area` when the call carries one.
void StoreLayerText(TSCRIPT_MODULE_PARAM* param, TSharedMemoryManager* area) {
  if (area == nullptr || ParamNum(param) < 2) return;
  const TLayerCall call = ReadLayerCall(param);
  if (!InLayers(area, call.layer) || call.text.empty()) return;
  area->SetText(call.layer, Utf8ToUtf16(call.text));
}

// No exception may leave a script function into the editor.
template <typename F>
void Guarded(const char* name, F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    try {
      OutputDebug(std::string(name) + ": " + e.what());
    } catch (...) {
    }
  } catch (...) {
  }
}

}  // namespace

void set_text(TSCRIPT_MODULE_PARAM* param) {
  Guarded("set_text", [&] {
    if (GSharedSerif == nullptr || GSharedTalk == nullptr || ParamNum(param) < 2) return;
    const TLayerCall call = ReadLayerCall(param);
    if (!InLayers(GSharedSerif, call.layer) || call.text.empty()) return;
    GSharedSerif->SetText(call.layer, Utf8ToUtf16(call.text));
    std::string record;
    AddModuleInfo(record, "frame", call.frame);
    AddModuleInfo(record, "framerate", call.framerate);
    GSharedTalk->SetText(call.layer, Utf8ToUtf16(record));
  });
}

void get_text(TSCRIPT_MODULE_PARAM* param) {
  Guarded("get_text", [&] {
    if (GSharedSerif == nullptr || ParamNum(param) < 1) return;
    const int32_t layer = ParamInt(param, 0);
    if (!InLayers(GSharedSerif, layer)) return;
    const std::u16string text = GSharedSerif->GetText(layer);
    GSharedSerif->SetText(layer, u"");
    AU_PushResultString(param, Utf16ToUtf8(text));
  });
}

void set_dress(TSCRIPT_MODULE_PARAM* param) {
  Guarded("set_dress", [&] { StoreLayerText(param, GSharedDress); });
}

void set_face(TSCRIPT_MODULE_PARAM* param) {
  Guarded("set_face", [&] { StoreLayerText(param, GSharedFace); });
}

// The song record arrives with the song cache; until then the call has no effect.
void set_song(TSCRIPT_MODULE_PARAM* param) {}

namespace {

TSCRIPT_MODULE_FUNCTION GFunctions[] = {
    {u"set_text", &set_text}, {u"get_text", &get_text}, {u"set_dress", &set_dress},
    {u"set_face", &set_face}, {u"set_song", &set_song}, {nullptr, nullptr},
};

TSCRIPT_MODULE_TABLE GScriptModuleTable = {u"翠雲堂2 モジュール AviUtl2 Beta25", GFunctions};

}  // namespace
}  // namespace p2

extern "C" {

bool InitializePlugin(uint32_t version) { return p2::OpenSharedAreas(); }

void UninitializePlugin() { p2::CloseSharedAreas(); }

p2::TSCRIPT_MODULE_TABLE* GetScriptModuleTable() { return &p2::GScriptModuleTable; }

}
