/*
 * Turns an explorer picture entry into alias text. SaveSectionsToAlias writes a picture-file
 * filter and then a placement filter from the entry's fields. CreatePictureAlias makes the picture
 * the only object of the global writer and saves the file.
 */
#include "explorer/AliasManagerObjectPicture.h"

#include <stdexcept>

#include "editor/AliasManagerObjectList.h"
#include "editor/AviUtl2EditAccess.h"

namespace p2 {

void TAliasManagerObjectPicture::SaveSectionsToAlias(TAliasStringList& s) const {
  if (!Picture) throw std::logic_error("Picture alias object without a picture entry");
  const TExplorerFilePicturelItem& p = *Picture;
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "画像ファイル");
  s.AddKeyValue("ファイル", p.FileName);
  s.AddKeyValue("表示番号", 0);
  s.AddKeyValue("連番ファイル", 0);
  s.AddSectionFilter();
  s.AddKeyValue("effect.name", "映像再生");
  // Positions, centres, rotations and transparency keep two decimals; scale and aspect ratio keep
  // three.
  s.AddKeyFloat("X", p.X, 2);
  s.AddKeyFloat("Y", p.Y, 2);
  s.AddKeyFloat("Z", p.Z, 2);
  s.AddKeyValue("Group", p.Group);
  s.AddKeyFloat("中心X", p.CenterX, 2);
  s.AddKeyFloat("中心Y", p.CenterY, 2);
  s.AddKeyFloat("中心Z", p.CenterZ, 2);
  s.AddKeyFloat("X軸回転", p.RotateX, 2);
  s.AddKeyFloat("Y軸回転", p.RotateY, 2);
  s.AddKeyFloat("Z軸回転", p.RotateZ, 2);
  s.AddKeyFloat("拡大率", p.Scale, 3);
  s.AddKeyFloat("縦横比", p.AspectRatio, 3);
  s.AddKeyFloat("透明度", p.Transparent, 2);
  s.AddKeyValue("合成モード", p.BlendMode);
}

std::string CreatePictureAlias(const TExplorerFilePicturelItem& picture) {
  // The object's length comes from three seconds at the current frame duration.
  OnlyAliasObject<TAliasManagerObjectPicture>(FramesNearest(3.0, GetFrameSeconds())).Picture = &picture;
  return SaveAliasFile();
}

}  // namespace p2
