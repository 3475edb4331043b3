#pragma once
// Play length of any sound file.

#include <filesystem>

namespace p2 {

// Seconds; 0 when the file is missing or unreadable. ".wav" (any letter
// case) is measured exactly from its header, other files in whole seconds.
double GetSoundFileLength(const std::filesystem::path& file);

}  // namespace p2
