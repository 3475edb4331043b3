#pragma once
// Alias text kept as a new alias file in the data folder's "Alias" folder.

#include <string>
#include <string_view>

namespace p2 {

// The bytes of an alias file: UTF-8 without signature, each line (split at
// CR, LF or CR LF) followed by CR LF, the last one included.
std::string AliasTextFileBytes(std::string_view text);
// Writes the text to <data folder>/Alias/<yyyymmddhhnnsszzz>.object, a name
// no file there has yet, and returns the file's path. Write errors throw.
std::string SaveAliasTextFile(std::string_view text);

}  // namespace p2
