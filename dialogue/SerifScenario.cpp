/*
 * Edits the scenario through clipboard text. Speakers and lines are pasted in, each new speaker
 * gets its colour from the colour table, and lines are copied back out as "speaker＞line". A key
 * typed by the user picks the cast member it was given, who then becomes the speaker of a chosen
 * line.
 */
#include "dialogue/SerifScenario.h"

#include "foundation/StringUtils.h"

namespace p2 {
namespace {

const std::string kFullGreater = "＞";

// The speaker part: text before the first ">" or "＞", whichever comes first.
std::string SpeakerOf(const std::string& line) {
  const size_t half = line.find('>');
  const size_t full = line.find(kFullGreater);
  // npos is the largest size_t, so the minimum picks whichever mark was found. "A>hi" gives "A",
  // and a line with neither mark is taken whole as the speaker.
  const size_t cut = std::min(half, full);
  return Trim(cut == std::string::npos ? line : line.substr(0, cut));
}

}  // namespace

void TSerifScenarioCharaItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Name", &TSerifScenarioCharaItem::Name);
  b.String("Key", &TSerifScenarioCharaItem::Key);
  b.Boolean("Enabled", &TSerifScenarioCharaItem::Enabled);
  b.Integer("Color", &TSerifScenarioCharaItem::Color);
}

void TSerifScenarioMsgItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Chara", &TSerifScenarioMsgItem::Chara);
  b.String("Serif", &TSerifScenarioMsgItem::Serif);
  b.Integer("Color", &TSerifScenarioMsgItem::Color);
}

int TSerifScenarioCharaList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, name)) return i;
  return -1;
}

int TSerifScenarioCharaList::IndexOfKey(char key) const {
  // The key becomes a one-character string for SameText; members whose Key is empty are skipped.
  const std::string wanted(1, key);
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->Key.empty() && SameText(Items(i)->Key, wanted)) return i;
  return -1;
}

int PasteScenarioCharas(TSerifScenarioCharaList& charas, const std::string& text,
                        const TSerifAnalyzerCharaList& colors) {
  int added = 0;
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    const std::string speaker = SpeakerOf(line);
    // Members added earlier in the same paste are seen by IndexOfName, so a speaker who repeats is
    // added only once.
    if (speaker.empty() || charas.IndexOfName(speaker) >= 0) continue;
    TSerifScenarioCharaItem* chara = charas.AddNew();
    chara->Name = speaker;
    chara->Enabled = true;
    chara->Color = colors.GetCharaColor(speaker);
    ++added;
  }
  return added;
}

bool PasteScenarioMsgs(TSerifScenarioMsgList& msgs, const std::string& text) {
  std::vector<std::string> serifs;
  for (const std::string& raw : SplitLines(text)) {
    std::string line = Trim(raw);
    // Only the full-width mark is cut off here; a line with just ">" keeps its whole text.
    const size_t sign = line.find(kFullGreater);
    if (sign != std::string::npos) line = Trim(line.substr(sign + kFullGreater.size()));
    if (!line.empty()) serifs.push_back(line);
  }
  // The list is cleared only after the lines are collected, so text with no line leaves the old
  // lines in place.
  if (serifs.empty()) return false;
  msgs.Clear();
  for (const std::string& serif : serifs) msgs.AddNew()->Serif = serif;
  return true;
}

std::string CopyScenarioMsgs(const TSerifScenarioMsgList& msgs) {
  std::string text;
  // Every line ends in "\r\n", the last one included.
  for (const auto& msg : msgs) text += msg->Chara + kFullGreater + msg->Serif + "\r\n";
  return text;
}

char ScenarioKeyOf(int keyCode) {
  if (keyCode >= '0' && keyCode <= '9') return static_cast<char>(keyCode);
  if (keyCode >= 'A' && keyCode <= 'Z') return static_cast<char>(keyCode);
  // Lower-case letters map to the upper-case key: 'b' gives 'B'.
  if (keyCode >= 'a' && keyCode <= 'z') return static_cast<char>(keyCode - 'a' + 'A');
  return 0;
}

bool AssignScenarioSpeaker(TSerifScenarioMsgList& msgs, int index, const TSerifScenarioCharaList& charas, char key) {
  const int member = charas.IndexOfKey(key);
  // An unknown key and a line index outside the list both give false with nothing changed.
  if (member < 0 || index < 0 || index >= msgs.Count()) return false;
  msgs.GetMsgs(index)->Chara = charas.GetCharas(member)->Name;
  msgs.GetMsgs(index)->Color = charas.GetCharas(member)->Color;
  return true;
}

}  // namespace p2
