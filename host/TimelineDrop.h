#pragma once
// Alias files dropped on the stand-in's timeline: the objects of each file
// are created at the layer and frame dropped on, and the window's log says
// how many objects were made or why a file was refused.

#include <cstdint>
#include <string>
#include <vector>

namespace p2 {

class TTimeline;

struct TTimelineDrop {
  int Objects = 0;                  // objects created, over every file
  std::vector<std::string> Errors;  // one per refused file: "file: reason"
};

// Creates the objects of each alias file (".object" or ".exo") in turn.
TTimelineDrop DropAliasFiles(TTimeline& timeline, const std::vector<std::string>& files, int32_t layer, int32_t frame);

// The log's text: the refused files one per line, or the count of objects made.
std::string DescribeTimelineDrop(const TTimelineDrop& drop);

}  // namespace p2
