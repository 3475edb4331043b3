#pragma once
// No exception may leave a plug-in's entry point into the editor, nor the
// stand-in editor's main: whatever the guarded body throws, standard or not,
// goes to the diagnostics output prefixed with `what`, and the entry gives its
// neutral result. Writing that line never throws either.

#include <exception>
#include <string>

#include "foundation/Diagnostics.h"

namespace p2 {

// The exception in flight after `what` (call from a catch block).
inline std::string PluginFailureText(const char* what) {
  std::string line(what);
  try {
    throw;
  } catch (const std::exception& e) {
    line += std::string(": ") + e.what();
  } catch (...) {
    line += ": 不明な例外";
  }
  return line;
}

// Writes the exception in flight after `what` (call from a catch block).
inline void ReportPluginFailure(const char* what) noexcept {
  try {
    OutputDebug(PluginFailureText(what));
  } catch (...) {
    // No memory even for the line: the entry's name alone still says where.
    try {
      OutputDebug(what);
    } catch (...) {
    }
  }
}

template <typename F>
void RunPluginGuarded(const char* what, F&& body) noexcept {
  try {
    body();
  } catch (...) {
    ReportPluginFailure(what);
  }
}

// The same for an entry with a result: `neutral` when the body threw.
template <typename R, typename F>
R RunPluginGuarded(const char* what, R neutral, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportPluginFailure(what);
    return neutral;
  }
}

}  // namespace p2
