#pragma once
// Play length of sound files other than WAVE (FLAC, Ogg, MP3, AIFF, ...).

#include <cstdint>
#include <filesystem>

namespace p2 {

// Whole seconds, rounded to the nearest (halves to even); 0 when the file is
// missing or cannot be decoded.
int64_t GetMediaDuration(const std::filesystem::path& file);

}  // namespace p2
