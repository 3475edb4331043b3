/*
 * Registers the persisted fields of the cast and settings items, and finds a cast member by a
 * blank-insensitive, ASCII case-insensitive name.
 */
#include "dialogue/SerifCharaList.h"

#include <stdexcept>

#include "foundation/StringUtils.h"

namespace p2 {

std::string NormalizeSpeakerName(const std::string& text) {
  // Both the half-width and the full-width blank are removed and ASCII letters lower-cased: "Ann
  // Lee" gives "annlee", while non-ASCII letters stay as they are.
  return LowerAscii(ReplaceAll(ReplaceAll(text, " ", ""), "\xE3\x80\x80", ""));
}

void TSerifCharaItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Name", &TSerifCharaItem::Name);
  b.String("Keyword", &TSerifCharaItem::Keyword);
  b.String("Emotion", &TSerifCharaItem::Emotion);
  b.Integer("LayerSerif", &TSerifCharaItem::LayerSerif);
  b.Integer("LayerWave", &TSerifCharaItem::LayerWave);
  b.Integer("ColorFont", &TSerifCharaItem::ColorFont);
  b.Integer("ColorBack", &TSerifCharaItem::ColorBack);
  b.Float("Volume", &TSerifCharaItem::Volume);
  b.Float("Pan", &TSerifCharaItem::Pan);
}

TSerifCharaItem* TSerifCharaList::GetCharas(int index) const { return CheckedItems(index); }

TSerifCharaItem* TSerifCharaList::AddChara(const std::string& chara) {
  // Name and Keyword both start as the given text; lookups by indexOfKeyword compare only Name.
  TSerifCharaItem* item = AddNew();
  item->Name = chara;
  item->Keyword = chara;
  return item;
}

// The keyword is normalised once, not once per member: it may be long.
int TSerifCharaList::indexOfKeyword(const std::string& keyword) const {
  const std::string speaker = NormalizeSpeakerName(keyword);
  // Each member's Name is normalised again on every call, so edits to a name are seen without any
  // cache.
  for (int i = 0; i < Count(); ++i)
    if (NormalizeSpeakerName(Items(i)->Name) == speaker) return i;
  return -1;
}

void TSerifConfigItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Float("SecStart", &TSerifConfigItem::SecStart);
  b.Float("SecEnd", &TSerifConfigItem::SecEnd);
  b.Integer("EnterPos", &TSerifConfigItem::EnterPos);
}

}  // namespace p2
