#pragma once
// Planes decoded from a file, shared by every picture open on it: a file the
// character tool shows in several views at once is decoded and held once.
// The cache keeps no plane alive: a plane goes with the last picture that
// holds it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "character/PsdPlane.h"

namespace p2 {

class TPsdPlaneCache {
 public:
  // Names the file as it is now (path, size and time of change); empty when
  // it cannot be read, and nothing is shared under an empty name.
  static std::string FileKey(const std::filesystem::path& fileName);
  // The planes of layer record `index` of the file, one per channel, when
  // another picture still holds every one of them.
  static bool Find(const std::string& fileKey, int index, std::vector<TPsdPlane>& planes);
  static void Add(const std::string& fileKey, int index, const std::vector<TPsdPlane>& planes);
  // Layers of the file whose planes some picture still holds.
  static size_t HeldLayers(const std::string& fileKey);
};

}  // namespace p2
