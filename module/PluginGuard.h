#pragma once
// No exception may leave a plug-in's entry point into the editor: a failure
// of the guarded body goes to the diagnostics output, prefixed with `what`.

#include <exception>
#include <string>

#include "foundation/Diagnostics.h"

namespace p2 {

template <typename F>
void RunPluginGuarded(const char* what, F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    try {
      OutputDebug(std::string(what) + ": " + e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      OutputDebug(std::string(what) + ": 不明な例外");
    } catch (...) {
    }
  }
}

}  // namespace p2
