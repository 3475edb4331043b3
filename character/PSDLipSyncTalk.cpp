/*
 * Registers the talk-mouth fields for persistence and gives indexed access to the six level part
 * numbers through a table of pointers to members.
 */
#include "character/PSDLipSyncTalk.h"

namespace p2 {

void TPSDLipSyncTalkItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Layer", &TPSDLipSyncTalkItem::Layer);
  b.Integer("Mouth0", &TPSDLipSyncTalkItem::Mouth0);
  b.Integer("Mouth1", &TPSDLipSyncTalkItem::Mouth1);
  b.Integer("Mouth2", &TPSDLipSyncTalkItem::Mouth2);
  b.Integer("Mouth3", &TPSDLipSyncTalkItem::Mouth3);
  b.Integer("Mouth4", &TPSDLipSyncTalkItem::Mouth4);
  b.Integer("Mouth5", &TPSDLipSyncTalkItem::Mouth5);
  b.Float("MouthInterval", &TPSDLipSyncTalkItem::MouthInterval);
  b.Float("MouthSpeed", &TPSDLipSyncTalkItem::MouthSpeed);
  b.Integer("MouthOffset", &TPSDLipSyncTalkItem::MouthOffset);
}

namespace {
// Index 0 is Mouth0, up to index 5 for Mouth5. The table must stay kLevelCount long, since that
// bound guards every access.
int32_t TPSDLipSyncTalkItem::*const kMouths[] = {&TPSDLipSyncTalkItem::Mouth0, &TPSDLipSyncTalkItem::Mouth1,
                                                 &TPSDLipSyncTalkItem::Mouth2, &TPSDLipSyncTalkItem::Mouth3,
                                                 &TPSDLipSyncTalkItem::Mouth4, &TPSDLipSyncTalkItem::Mouth5};
}  // namespace

int32_t TPSDLipSyncTalkItem::GetMouths(int index) const {
  // GetMouths(3) reads Mouth3; anything outside 0..5 reads 0.
  return index >= 0 && index < kLevelCount ? this->*kMouths[index] : 0;
}

void TPSDLipSyncTalkItem::SetMouths(int index, int32_t value) {
  // Out-of-range indexes change nothing, so SetMouths(6, x) is dropped.
  if (index >= 0 && index < kLevelCount) this->*kMouths[index] = value;
}

}  // namespace p2
