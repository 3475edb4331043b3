#pragma once
// Placement of a character's editor object, its mirror mode and the choice
// of its filters; the placement is bound to the editor's video-playback items.

#include <cstdint>
#include <string>

#include "editor/AviUtl2RTTIBind.h"

namespace p2 {

class TPSDConfigBase : public TAviUtl2RTTIBind {
 public:
  P2_PUBLISHED(TPSDConfigBase, TAviUtl2RTTIBind)
  TPSDConfigBase();
  // Only an object that has the video-playback effect.

  std::string PSDFile;  // written into the editor object
  double X = 0, Y = 0, Z = 0;
  double Scale = 100;
  double Transparent = 0;
  double RotateX = 0, RotateY = 0, RotateZ = 0;
  std::string BlendMode = "通常";
  double AspectRatio = 0;
  double Volume = 100;
  double CenterX = 0, CenterY = 0, CenterZ = 0;
  int32_t Inversion = 0;  // mirror mode 0..3
  // Above 0: the object gets the eye-blink, talk-mouth, expression and song-mouth filters.
  int32_t EyeStyle = 0, LipStyle = 0, FaceStyle = 0, SongStyle = 0;
};

}  // namespace p2
