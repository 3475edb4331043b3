#include "host/PluginLibrary.h"

#include <dlfcn.h>

#include <optional>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "module/PluginGuard.h"

namespace p2 {

std::string InitializePluginRefusal(bool (*initialize)(uint32_t), uint32_t version) {
  const std::optional<bool> accepted = RunPluginGuarded("host: InitializePlugin", std::optional<bool>(),
                                                        [&] { return std::optional(initialize(version)); });
  if (!accepted) return ": InitializePlugin が例外を投げました";
  return *accepted ? "" : ": InitializePlugin が false を返しました";
}

std::string PluginText(const char16_t* text) { return text ? Utf16ToUtf8(text) : std::string(); }

bool ReportHostFailure(std::string* error, const std::string& message) {
  // A caller that takes the error reports it itself: said once, not twice.
  if (error)
    *error = message;
  else
    OutputDebug("host: " + message);
  return false;
}

bool TPluginLibrary::Open(const std::string& path) {
  Close();
  // A plug-in is a file: a name without a folder is in the current folder,
  // never something for the library search path.
  FPath = path.find('/') == std::string::npos ? "./" + path : path;
  FError.clear();
  dlerror();
  FHandle = dlopen(FPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FHandle == nullptr) {
    const char* message = dlerror();
    FError = FPath + " を読み込めません: " + (message ? message : "原因不明");
    return false;
  }
  return true;
}

void TPluginLibrary::Close() {
  if (FHandle != nullptr) dlclose(FHandle);
  FHandle = nullptr;
}

void* TPluginLibrary::Symbol(const char* name) {
  if (FHandle == nullptr) {
    FError = name + std::string(" を探すライブラリが読み込まれていません");
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(FHandle, name);
  if (symbol == nullptr) FError = FPath + " は " + name + " を公開していません";
  return symbol;
}

}  // namespace p2
