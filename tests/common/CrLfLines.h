#pragma once
// Expected text of files written with CR LF line ends.

#include <initializer_list>
#include <string>

namespace p2test {

// Each line followed by CR LF, the last one too.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace p2test
