/*
 * Registers the properties of the test settings classes with a TClassBuilder, so settings tests
 * can cover every property kind: strings, integers, an enumeration, a boolean, a float, a
 * date-time, a char, a nested object and an integer bound through IntegerProperty. FilledAllKinds
 * returns an instance with a non-default value in every field.
 */
#include "common/AllKindsSettings.h"

#include "foundation/NumberText.h"

namespace p2test {

using p2::TClassBuilder;

void TInner::DefineProperties(TClassBuilder& b) {
  // Base properties are registered before the class's own, as in every DefineProperties here.
  inherited::DefineProperties(b);
  b.String("Text", &TInner::Text);
  b.Integer("Size", &TInner::Size);
}

void TAllKinds::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.Integer("Count", &TAllKinds::Count);
  b.Integer("Big", &TAllKinds::Big);
  // The names are given in the order of the enumeration's values.
  b.Enumeration("Mode", &TAllKinds::Mode, {"mdNone", "mdFast", "mdSlow"});
  b.Boolean("Enabled", &TAllKinds::Enabled);
  b.Float("Scale", &TAllKinds::Scale);
  b.DateTime("When", &TAllKinds::When);
  b.Char("Letter", &TAllKinds::Letter);
  b.String("Name", &TAllKinds::Name);
  b.Object("Inner", &TAllKinds::Inner);
  // Registered through IntegerProperty on ReadOnlyValue rather than Integer on a field.
  b.IntegerProperty("ReadOnly", &TAllKinds::ReadOnlyValue);
}

void TNamedItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Name", &TNamedItem::Name);
}

TAllKinds FilledAllKinds() {
  TAllKinds o;
  o.Count = -12;
  // Nine billion exceeds the 32-bit range, so Big needs 64 bits.
  o.Big = 9000000000LL;
  o.Mode = mdSlow;
  o.Enabled = true;
  // 0.1 has no exact binary form, which tests how a float is written and read back.
  o.Scale = 0.1;
  o.When = p2::EncodeDateTime({2026, 12, 13, 18, 38, 59, 123});
  o.Letter = 'z';
  // The text holds '=', ',', '&', a tab and CR LF, characters a settings text format must escape;
  // Inner.Text does the same.
  o.Name = "a=b,c&d\te\r\nf";
  o.Inner.Text = "x=1,y\r\n";
  o.Inner.Size = 3;
  return o;
}

}  // namespace p2test
