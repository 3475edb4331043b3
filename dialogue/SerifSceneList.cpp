/*
 * Keeps the scene list of a dialogue project in one of two file layouts. LoadFromFile looks for a
 * "Root" section. Without one, the inherited item-list loader runs and each scene's messages
 * arrive as one MsgsStr property. With one, every numbered outer section holds a brace-bracketed
 * inner section file: its "Root" carries the scene's own properties and its numbered sections
 * carry the messages. SaveToFile writes only the nested layout, and the Version fields set while
 * loading decide whether MsgsStr is read or written.
 */
#include "dialogue/SerifSceneList.h"

#include <stdexcept>

#include "foundation/FileUtils.h"
#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"

namespace p2 {
namespace {

// Removes every CR LF pair, looking again at the same place after a removal:
// the scan never looks back, so a pair that a removal brings together stays.
// Copied, not erased in place, which would move the rest of the text each time.
std::u32string RemoveCrLfPairs(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The bounds test keeps a CR that ends the text: "ab\r\ncd" gives "abcd", while a lone CR or
    // LF stays.
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
      ++i;
    else
      out += text[i];
  }
  return out;
}

}  // namespace

std::string WithoutTrailingCrLf(std::string text) {
  // Only one pair goes, so "x\r\n\r\n" becomes "x\r\n".
  if (EndsWith(text, "\r\n")) text.resize(text.size() - 2);
  return text;
}

// --- TSerifSceneMsgItem ---

void TSerifSceneMsgItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("FileNameWave", &TSerifSceneMsgItem::FileNameWave);
  b.String("FileNameText", &TSerifSceneMsgItem::FileNameText);
  b.String("Chara", &TSerifSceneMsgItem::Chara);
  b.String("Voice", &TSerifSceneMsgItem::Voice);
  b.Integer("Index", &TSerifSceneMsgItem::Index);
  b.String("Emotion", &TSerifSceneMsgItem::Emotion);
  b.Float("WaveLength", &TSerifSceneMsgItem::WaveLength);
  b.Boolean("IsOutput", &TSerifSceneMsgItem::IsOutput);
  b.Integer("Layer", &TSerifSceneMsgItem::Layer);
  b.Integer("FrameStart", &TSerifSceneMsgItem::FrameStart);
}

void TSerifSceneMsgItem::SetText(const std::string& value) {
  FText = value;
  // The first mark splits, so "A＞B＞C" gives Chara "A" and Voice "B＞C"; the mark is three UTF-8
  // bytes, hence the size added below.
  const size_t mark = value.find(kFullWidthGreater);
  if (mark == std::string::npos) {
    // Without a mark, Chara keeps whatever it held before and only Voice changes.
    Voice = WithoutTrailingCrLf(value);
    return;
  }
  Chara = value.substr(0, mark);
  Voice = WithoutTrailingCrLf(value.substr(mark + kFullWidthGreater.size()));
}

void TSerifSceneMsgItem::SetLinePosition(int lineIndex) {
  if (Voice.empty()) return;
  // Works on code points so that lineIndex counts characters, not UTF-8 bytes; every existing CR
  // LF is dropped first, leaving at most the one inserted below.
  std::u32string text = RemoveCrLfPairs(Utf8ToUtf32(Voice));
  if (lineIndex > 0) {
    // With "あいうえお", lineIndex 2 gives "あい\r\nうえお"; lineIndex 5 or more, or 0 and below, leaves no
    // break.
    const size_t n = std::min(static_cast<size_t>(lineIndex), text.size());
    if (n < text.size()) text.insert(n, U"\r\n");
  }
  Voice = Utf32ToUtf8(text);
}

void TSerifSceneMsgItem::DeleteItemFile(const std::string& projectFolder) const {
  for (const std::string& name : {FileNameWave, FileNameText}) {
    if (!IsPlainFileName(name)) continue;  // names come from a file anyone can edit
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing, so the other name is still
    // tried.
    fs::remove(PathFromUtf8(projectFolder) / PathFromUtf8(name), error);
  }
}

// --- lists ---

TSerifSceneMsgItem* TSerifSceneMsgList::GetMsgs(int index) const { return CheckedItems(index); }

void TSerifSceneMsgList::SetLinePosition(int lineIndex) {
  for (const auto& msg : FItems) msg->SetLinePosition(lineIndex);
}

void TSerifSceneMsgList::SortByIndex() {
  // Items are compared through each pointer's Index, and the nested loops make this quadratic in
  // the message count.
  ExchangeSort(FItems, [](const auto& msg) { return msg->Index; });
}

TSerifSceneMsgItem* TSerifSceneMsgListEx::GetMsgs(int index) const {
  CheckListIndex(index, Count());
  return FItems[static_cast<size_t>(index)];
}

// --- TSerifSceneItem ---

void TSerifSceneItem::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Name", &TSerifSceneItem::Name);
  b.StringProperty("MsgsStr", &TSerifSceneItem::GetMsgsStr, &TSerifSceneItem::SetMsgsStr);
}

// Scenes read from the nested layout keep their messages in numbered sections, so their MsgsStr is
// written empty.
std::string TSerifSceneItem::GetMsgsStr() const { return Version == 0 ? FMsgs.SerializeToText() : std::string(); }

void TSerifSceneItem::SetMsgsStr(const std::string& text) {
  if (Version == 0) FMsgs.DeserializeFromText(text);
}

// --- TSerifSceneList ---

TSerifSceneItem* TSerifSceneList::GetScenes(int index) const { return CheckedItems(index); }

void TSerifSceneList::LoadFromFile() {
  // Cleared first so that a missing file leaves the list empty rather than holding the earlier
  // scenes.
  Clear();
  const fs::path file = PathFromUtf8(Filename);
  FUnread.Load(file, [&] {
    std::error_code error;
    if (!fs::exists(file, error)) return;
    TSectionFileManager outer;
    outer.LoadFromFile(file);
    // No "Root" means the item-list layout; SaveToFile always writes one, so a file it saved comes
    // back through the nested path.
    if (!outer.FindSection("Root")) {
      Version = 0;
      TRTTIPersistentIniListBase::LoadFromFile();
      return;
    }
    Version = 1;
    ForEachNumberedSection(outer, [&](const TStrings& lines) {
      TSectionFileManager inner;
      inner.SetBrackets("{", "}");
      inner.LoadFromStrings(lines);
      TSerifSceneItem* scene = AddNew();
      // Set before the root properties are read, so SetMsgsStr ignores any MsgsStr line and the
      // messages come only from the numbered sections; otherwise each message would be added
      // twice.
      scene->Version = Version;
      if (const TSectionItem* root = inner.FindSection("Root")) scene->DeserializeFromStrings(*scene, root->FStrings);
      ForEachNumberedSection(inner, [&](const TStrings& msgLines) {
        TSerifSceneMsgItem* msg = scene->Msgs().AddNew();
        msg->DeserializeFromStrings(*msg, msgLines);
      });
    });
  });
}

void TSerifSceneList::SaveToFile() const {
  FUnread.CheckSave(PathFromUtf8(Filename));
  TSectionFileManager outer;
  // This empty section is what LoadFromFile takes as the mark of the nested layout.
  outer.AddSection("Root", {});
  for (int i = 0; i < Count(); ++i) {
    const TSerifSceneItem* scene = FItems[static_cast<size_t>(i)].get();
    TSectionFileManager inner;
    inner.SetBrackets("{", "}");
    TStrings lines;
    scene->SerializeToStrings(*scene, lines);
    inner.AddSection("Root", lines);
    for (int j = 0; j < scene->Msgs().Count(); ++j) {
      lines.clear();
      const TSerifSceneMsgItem* msg = scene->Msgs()[j];
      msg->SerializeToStrings(*msg, lines);
      // Sections are appended, never merged: message numbers are unique.
      inner.AddSection(std::to_string(j), lines);
    }
    lines.clear();
    inner.SaveToStrings(lines);
    // Scenes are numbered by position: two scenes give outer sections Root, 0 and 1, each holding
    // its own Root and message sections 0, 1 and so on, so loading keeps the order.
    outer.AddSection(std::to_string(i), lines);
  }
  outer.SaveToFile(PathFromUtf8(Filename));
}

}  // namespace p2
