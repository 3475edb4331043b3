#pragma once
// What an action throws, as the message the user would read.

#include <exception>
#include <functional>
#include <string>

namespace p2test {

// The message of what `action` throws, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace p2test
