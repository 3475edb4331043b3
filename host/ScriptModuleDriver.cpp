/*
 * Hosts a script module plug-in. Load resolves the three exports, initializes the plug-in and
 * keeps its function table; Unload uninitializes only a module whose table was kept. Call finds a
 * function by its UTF-16 name and hands it a copy of kParam, whose context-free entries reach the
 * call's arguments and results through the thread-local GCall. Unserved entries, set_error and
 * exceptions from a function add lines to Problems instead of failing the call.
 */
#include "host/ScriptModuleDriver.h"

#include <deque>
#include <optional>
#include <utility>

#include "foundation/Diagnostics.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "module/PluginGuard.h"

namespace p2 {
namespace {

// The call being served; the parameter record's entries take no context.
struct TCallContext {
  // The caller's argument vector, held by reference for the whole of Call.
  const std::vector<TScriptArg>* args = nullptr;
  // Argument texts handed out; a deque, so adding one never moves the others.
  std::deque<std::string> texts;
  // Values in push order, moved out as Call's result.
  std::vector<TScriptValue> results;
  // The driver's FProblems, so the problems outlast the call.
  std::vector<std::string>* problems = nullptr;
};

// The context of this thread's innermost Call in progress; null outside a call, when entries do
// nothing or return their defaults.
thread_local TCallContext* GCall = nullptr;

const TScriptArg* Arg(int32_t index) {
  // A negative index, or one at or past the argument count, gives null: with two arguments, index
  // 2 is out.
  if (GCall == nullptr || index < 0 || static_cast<size_t>(index) >= GCall->args->size()) return nullptr;
  return &(*GCall->args)[static_cast<size_t>(index)];
}

// Built in place: GCC 12 takes a moved variant's string for uninitialised.
template <class T>
void Push(T&& value) {
  // Results pushed while no call is in progress are dropped.
  if (GCall) GCall->results.emplace_back(std::forward<T>(value));
}

void Unused(const char* entry) {
  if (GCall == nullptr) return;
  OutputDebug(std::string("host: 想定外: スクリプト引数の関数 ") + entry + " が呼ばれました");
  // Reported both to the debug output and to Problems.
  GCall->problems->push_back(std::string("スクリプト引数の関数 ") + entry + " が呼ばれました");
}

int32_t GetParamNum() { return GCall ? static_cast<int32_t>(GCall->args->size()) : 0; }

int32_t GetParamInt(int32_t index) {
  const TScriptArg* arg = Arg(index);
  if (arg == nullptr) return 0;
  if (const auto* i = std::get_if<int32_t>(arg)) return *i;
  // A text is read with StrToIntDef and a fallback of 0; nil and a missing index give 0 too.
  if (const auto* s = std::get_if<std::string>(arg)) return StrToIntDef(*s, 0);
  return 0;
}

double GetParamDouble(int32_t index) {
  const TScriptArg* arg = Arg(index);
  if (arg == nullptr) return 0;
  if (const auto* i = std::get_if<int32_t>(arg)) return *i;
  if (const auto* s = std::get_if<std::string>(arg)) return StrToFloatDef(*s, 0);
  return 0;
}

const char* GetParamString(int32_t index) {
  const TScriptArg* arg = Arg(index);
  if (arg == nullptr || std::holds_alternative<TScriptNil>(*arg)) return nullptr;
  if (const auto* i = std::get_if<int32_t>(arg)) {
    // An integer's decimal text is kept in the call's deque, so the pointer stays valid until Call
    // returns. A text argument's pointer points into the caller's vector.
    GCall->texts.push_back(std::to_string(*i));
    return GCall->texts.back().c_str();
  }
  return std::get<std::string>(*arg).c_str();
}

bool GetParamBoolean(int32_t index) {
  const TScriptArg* arg = Arg(index);
  // True for any present non-nil argument, including the integer 0 and an empty text.
  return arg != nullptr && !std::holds_alternative<TScriptNil>(*arg);
}

// Each of these records the unserved entry and then, through the comma operator, returns its zero
// or null.
void* GetParamData(int32_t) { return Unused("get_param_data"), nullptr; }
int32_t GetParamTableInt(int32_t, const char*) { return Unused("get_param_table_int"), 0; }
double GetParamTableDouble(int32_t, const char*) { return Unused("get_param_table_double"), 0.0; }
const char* GetParamTableString(int32_t, const char*) { return Unused("get_param_table_string"), nullptr; }
int32_t GetParamArrayNum(int32_t) { return Unused("get_param_array_num"), 0; }
int32_t GetParamArrayInt(int32_t, int32_t) { return Unused("get_param_array_int"), 0; }
double GetParamArrayDouble(int32_t, int32_t) { return Unused("get_param_array_double"), 0.0; }
const char* GetParamArrayString(int32_t, int32_t) { return Unused("get_param_array_string"), nullptr; }

void PushResultInt(int32_t value) { Push(value); }
void PushResultDouble(double value) { Push(value); }
void PushResultString(const char* value) {
  // A null text is pushed as nil, not as an empty string.
  Push(value ? TScriptValue(std::string(value)) : TScriptValue(TScriptNil{}));
}
void PushResultBoolean(bool value) { Push(value); }
void PushResultData(void*) { Unused("push_result_data"); }
void PushResultTableInt(const char**, const int32_t*, int32_t) { Unused("push_result_table_int"); }
void PushResultTableDouble(const char**, const double*, int32_t) { Unused("push_result_table_double"); }
void PushResultTableString(const char**, const char**, int32_t) { Unused("push_result_table_string"); }
void PushResultArrayInt(const int32_t*, int32_t) { Unused("push_result_array_int"); }
void PushResultArrayDouble(const double*, int32_t) { Unused("push_result_array_double"); }
void PushResultArrayString(const char**, int32_t) { Unused("push_result_array_string"); }

bool SetError(const char* message) {
  // A null message is recorded as an empty one, and the answer is always true.
  if (GCall) GCall->problems->push_back(std::string("set_error: ") + (message ? message : ""));
  return true;
}

void SetResultNone() { Unused("set_result_none"); }
void SetResultInt(int32_t) { Unused("set_result_int"); }
void SetResultDouble(double) { Unused("set_result_double"); }
void SetResultString(const char*) { Unused("set_result_string"); }

// Positional initialization: the order here must match the field order of TSCRIPT_MODULE_PARAM.
const TSCRIPT_MODULE_PARAM kParam = {
    GetParamNum,
    GetParamInt,
    GetParamDouble,
    GetParamString,
    GetParamData,
    GetParamTableInt,
    GetParamTableDouble,
    GetParamTableString,
    GetParamArrayNum,
    GetParamArrayInt,
    GetParamArrayDouble,
    GetParamArrayString,
    PushResultInt,
    PushResultDouble,
    PushResultString,
    PushResultData,
    PushResultTableInt,
    PushResultTableDouble,
    PushResultTableString,
    PushResultArrayInt,
    PushResultArrayDouble,
    PushResultArrayString,
    SetError,
    GetParamBoolean,
    PushResultBoolean,
    SetResultNone,
    SetResultInt,
    SetResultDouble,
    SetResultString,
};

}  // namespace

std::string FormatScriptValue(const TScriptValue& value) {
  struct {
    std::string operator()(TScriptNil) const { return "nil"; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return FormatFloat(v); }
    // Texts are wrapped in quotes without escaping, so a"b prints as "a"b".
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
  } format;
  return std::visit(format, value);
}

bool TScriptModuleDriver::Load(const std::string& path, std::string* error, uint32_t version) {
  Unload();
  // Every failure reports and then unloads. FTable is still null at that point, so Unload does not
  // call UninitializePlugin.
  auto fail = [&](const std::string& message) {
    ReportHostFailure(error, message);
    Unload();
    return false;
  };
  if (!FLibrary.Open(path)) return fail(FLibrary.Error());
  auto initialize = FLibrary.Entry<TInitializePluginFunc>(P2_EXPORT_INITIALIZE_PLUGIN);
  if (initialize == nullptr) return fail(FLibrary.Error());
  FUninitialize = FLibrary.Entry<TUninitializePluginFunc>(P2_EXPORT_UNINITIALIZE_PLUGIN);
  if (FUninitialize == nullptr) return fail(FLibrary.Error());
  auto getTable = FLibrary.Entry<TGetScriptModuleTableFunc>(P2_EXPORT_GET_SCRIPT_MODULE_TABLE);
  if (getTable == nullptr) return fail(FLibrary.Error());
  // What the plug-in lets out is caught while its library is still loaded.
  if (const std::string refused = InitializePluginRefusal(initialize, version); !refused.empty())
    return fail(path + refused);
  TSCRIPT_MODULE_TABLE* table =
      RunPluginGuarded("host: GetScriptModuleTable", static_cast<TSCRIPT_MODULE_TABLE*>(nullptr), getTable);
  if (table == nullptr || table->functions == nullptr) {
    // InitializePlugin has already succeeded here, so the plug-in is uninitialized directly;
    // fail's Unload would skip this because FTable is null.
    RunPluginGuarded("host: UninitializePlugin", FUninitialize);
    return fail(path + ": GetScriptModuleTable が関数表を返しませんでした");
  }
  FTable = table;
  return true;
}

void TScriptModuleDriver::Unload() {
  // FTable is set only at the end of a successful Load, so UninitializePlugin runs once for each
  // successful load.
  if (FTable != nullptr && FUninitialize != nullptr) RunPluginGuarded("host: UninitializePlugin", FUninitialize);
  FTable = nullptr;
  FUninitialize = nullptr;
  FLibrary.Close();
}

std::string TScriptModuleDriver::Information() const {
  return FTable ? PluginText(FTable->information) : std::string();
}

std::vector<std::string> TScriptModuleDriver::FunctionNames() const {
  std::vector<std::string> names;
  if (FTable == nullptr) return names;
  // The function array ends at the first entry with a null name; Load refused a null array.
  for (const TSCRIPT_MODULE_FUNCTION* f = FTable->functions; f->name != nullptr; ++f)
    names.push_back(Utf16ToUtf8(f->name));
  return names;
}

TScriptModuleFunc TScriptModuleDriver::FindFunction(const std::string& name) const {
  if (FTable == nullptr) return nullptr;
  const std::u16string wanted = Utf8ToUtf16(name);
  for (const TSCRIPT_MODULE_FUNCTION* f = FTable->functions; f->name != nullptr; ++f) {
    // When names repeat, the first matching entry wins.
    if (wanted == f->name) return f->func;
  }
  return nullptr;
}

std::optional<std::vector<TScriptValue>> TScriptModuleDriver::Call(const std::string& name,
                                                                   const std::vector<TScriptArg>& args) {
  const TScriptModuleFunc func = FindFunction(name);
  if (func == nullptr) return std::nullopt;
  TCallContext context;
  context.args = &args;
  context.problems = &FProblems;
  // The outer context is saved and restored so that a Call made from inside a module function
  // leaves the enclosing call's arguments and results in place afterwards.
  TCallContext* outer = GCall;
  GCall = &context;
  // A local copy, so the plug-in gets a writable record and kParam stays unchanged.
  TSCRIPT_MODULE_PARAM param = kParam;
  try {
    func(&param);
  } catch (...) {
    FProblems.push_back("スクリプト関数 " + name + " から例外が出ました");
  }
  GCall = outer;
  // A function that exists but pushed nothing gives an empty vector, not nullopt.
  return std::move(context.results);
}

}  // namespace p2
