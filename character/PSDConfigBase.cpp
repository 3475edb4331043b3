/*
 * The constructor names the editor effect and binds each placement field, by editor label and
 * property name, to the range it may take; BlendMode is bound as text with no range.
 * DefineProperties publishes the fields for persistence, including PSDFile, Volume, Inversion and
 * the four styles, which are not bound.
 */
#include "character/PSDConfigBase.h"

namespace p2 {

TPSDConfigBase::TPSDConfigBase() {
  FAviEffect = "映像再生";
  BindFloat("X", "X", -5000, 5000);
  BindFloat("Y", "Y", -5000, 5000);
  BindFloat("Z", "Z", -5000, 5000);
  BindFloat("中心X", "CenterX", -5000, 5000);
  BindFloat("中心Y", "CenterY", -5000, 5000);
  BindFloat("中心Z", "CenterZ", -5000, 5000);
  BindFloat("X軸回転", "RotateX", -3600, 3600);
  BindFloat("Y軸回転", "RotateY", -3600, 3600);
  BindFloat("Z軸回転", "RotateZ", -3600, 3600);
  BindFloat("拡大率", "Scale", 0, 65535);
  BindFloat("縦横比", "AspectRatio", -100, 100);
  // Transparency is bound to 0..100 and scale to 0..65535, so neither can go negative.
  BindFloat("透明度", "Transparent", 0, 100);
  BindStr("合成モード", "BlendMode");
}

void TPSDConfigBase::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("PSDFile", &TPSDConfigBase::PSDFile);
  b.Float("X", &TPSDConfigBase::X);
  b.Float("Y", &TPSDConfigBase::Y);
  b.Float("Z", &TPSDConfigBase::Z);
  b.Float("Scale", &TPSDConfigBase::Scale);
  b.Float("Transparent", &TPSDConfigBase::Transparent);
  b.Float("RotateX", &TPSDConfigBase::RotateX);
  b.Float("RotateY", &TPSDConfigBase::RotateY);
  b.Float("RotateZ", &TPSDConfigBase::RotateZ);
  b.String("BlendMode", &TPSDConfigBase::BlendMode);
  b.Float("AspectRatio", &TPSDConfigBase::AspectRatio);
  b.Float("Volume", &TPSDConfigBase::Volume);
  b.Float("CenterX", &TPSDConfigBase::CenterX);
  b.Float("CenterY", &TPSDConfigBase::CenterY);
  b.Float("CenterZ", &TPSDConfigBase::CenterZ);
  b.Integer("Inversion", &TPSDConfigBase::Inversion);
  b.Integer("EyeStyle", &TPSDConfigBase::EyeStyle);
  b.Integer("LipStyle", &TPSDConfigBase::LipStyle);
  b.Integer("FaceStyle", &TPSDConfigBase::FaceStyle);
  b.Integer("SongStyle", &TPSDConfigBase::SongStyle);
}

}  // namespace p2
