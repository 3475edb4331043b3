#pragma once
// Loads a script module and calls its functions as the editor's scripts do:
// InitializePlugin, GetScriptModuleTable, functions found by their UTF-16
// name with a TSCRIPT_MODULE_PARAM over the call's arguments, results
// collected in push order, UninitializePlugin at unload.
//
//   TScriptModuleDriver module;
//   module.Load(path, &error);
//   auto results = module.Call("set_text", {30, 12, 3, std::string("a")});
//   // results: nullopt when the module has no such function
//
// Arguments: integers, texts, or TScriptNil for an absent one (its text
// reads as null). get_param_int of a text or an index past the arguments
// gives 0; get_param_string of an integer gives its decimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/AviUtl2PluginCore.h"
#include "host/PluginLibrary.h"

namespace p2 {

struct TScriptNil {
  bool operator==(const TScriptNil&) const = default;
};
using TScriptArg = std::variant<TScriptNil, int32_t, std::string>;
// A pushed or set result.
using TScriptValue = std::variant<TScriptNil, int32_t, double, std::string, bool>;

// "nil", "12", "\"text\"", "1.5", "true" for printing.
std::string FormatScriptValue(const TScriptValue& value);

class TScriptModuleDriver {
 public:
  TScriptModuleDriver() = default;
  ~TScriptModuleDriver() { Unload(); }
  TScriptModuleDriver(const TScriptModuleDriver&) = delete;
  TScriptModuleDriver& operator=(const TScriptModuleDriver&) = delete;

  // False with `error` naming the missing export or failed step.
  bool Load(const std::string& path, std::string* error = nullptr, uint32_t version = 2000000);
  void Unload();
  bool IsLoaded() const { return FTable != nullptr; }

  std::string Information() const;
  std::vector<std::string> FunctionNames() const;
  // The results pushed by the call, or nullopt when no function has that name.
  std::optional<std::vector<TScriptValue>> Call(const std::string& name, const std::vector<TScriptArg>& args);

  // set_error messages and calls of parameter entries the project never uses.
  const std::vector<std::string>& Problems() const { return FProblems; }

 private:
  TScriptModuleFunc FindFunction(const std::string& name) const;

  TPluginLibrary FLibrary;
  TSCRIPT_MODULE_TABLE* FTable = nullptr;
  TUninitializePluginFunc FUninitialize = nullptr;
  std::vector<std::string> FProblems;
};

}  // namespace p2
