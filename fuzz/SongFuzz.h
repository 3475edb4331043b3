#pragma once
// A song file read as the music tool reads it: the music file into the song
// model, then the model through its cache file and back.

#include <string>
#include <string_view>

namespace p2fuzz {

// `fileName` names the format by its extension.
void FuzzSongFile(const std::string& fileName, std::string_view bytes);

}  // namespace p2fuzz
