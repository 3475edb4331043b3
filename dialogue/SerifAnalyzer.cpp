/*
 * Turns a settled batch of text and voice files into scene messages, in a fixed order of steps
 * that share the analyser's state. PairFiles groups the names into FileNames entries by path
 * without extension. DropUnreadablePairs removes entries whose text or voice cannot be read.
 * CopyPairs copies each pair into SendFolder under a time-stamped name and notes every file it
 * made in FCopies, so that RemoveCopies can undo the run. Messages are then built from the copies,
 * ordered, measured and given new cast members. Sources are deleted only after the commit callback
 * succeeds, and only when they still match their copies.
 */
#include "dialogue/SerifAnalyzer.h"

#include <cstdio>
#include <optional>

#include "dialogue/SerifWatcherList.h"
#include "foundation/FileUtils.h"
#include "foundation/SoundFileUtilsWave.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"
#include "foundation/TimeStamp.h"

namespace p2 {
namespace {

// The folder stays in the result, so a name that appears in two folders does not pair across them:
// "a/x.txt" gives "a/x".
std::string WithoutExtension(const std::string& path) {
  const fs::path p = PathFromUtf8(path);
  return PathToUtf8(p.parent_path() / p.stem());
}

// Lower-casing lets PairFiles accept ".TXT" and ".Wav" as ".txt" and ".wav".
std::string Extension(const std::string& path) { return LowerAscii(PathToUtf8(PathFromUtf8(path).extension())); }

// The name as text, also when the file system holds it in another encoding.
std::string BaseName(const std::string& path) { return DecodeFileNameBytes(PathToUtf8(PathFromUtf8(path).stem())); }
std::string ShownName(const std::string& path) { return DecodeFileNameBytes(path); }
// Only the last path component is decoded, for the file lists in error messages.
std::string ShownFileName(const std::string& path) { return ShownName(PathToUtf8(PathFromUtf8(path).filename())); }

// The non-negative whole number after the last "-", or -1.
int64_t NumberAfterLastDash(const std::string& fileName) {
  // Works on the stem. "take-12.txt" gives 12, while "take-", "take-1a" and "take" (no dash) each
  // give -1; so does a digit run that ParseInt64 yields no value for.
  const std::string stem = BaseName(fileName);
  const size_t dash = stem.rfind('-');
  if (dash == std::string::npos) return -1;
  const std::string digits = stem.substr(dash + 1);
  // Only digits may follow the dash, so a sign such as "-+3" cannot be read as a number.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return ParseInt64(digits).value_or(-1);
}

std::string StampText(const TDateParts& t) {
  char buffer[64];
  // Zero-padded fields give every stamp the same width, so hour 9 becomes "09" and millisecond 5
  // becomes "005".
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d_%02d%02d%02d_%03d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second, t.Millisecond);
  return buffer;
}

bool SameContents(const fs::path& a, const fs::path& b) {
  try {
    // Both files are read whole. A read that throws counts as "different", so a check that cannot
    // be made never passes as a match.
    return ReadFileBytes(a) == ReadFileBytes(b);
  } catch (const std::exception&) {
    return false;
  }
}

// Both sources of a copied pair still match their copies.
bool SourcesUnchanged(const TSerifAnalyzerFileItem& entry, const std::string& sendFolder) {
  // After CopyPairs, Txt and Wav hold the copies' names relative to the send folder, while TextOrg
  // and WavOrg hold the sources.
  return SameContents(PathFromUtf8(entry.TextOrg), PathFromUtf8(sendFolder + entry.Txt)) &&
         SameContents(PathFromUtf8(entry.WavOrg), PathFromUtf8(sendFolder + entry.Wav));
}

bool NameTaken(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  return fs::exists(fs::symlink_status(path, error));
}

// Copies to a free name without ever replacing a file; false on any failure
// or a copy that does not match its source. Whatever the attempt left at
// `to`, a partial copy included, is noted in `made`.
bool CopyChecked(const fs::path& from, const fs::path& to, std::vector<fs::path>& made) {
  std::error_code error;
  // copy_options::none makes the copy fail with file_exists rather than overwrite a file that is
  // already there.
  const bool copied = fs::copy_file(from, to, fs::copy_options::none, error);
  // An existing file at `to` is not recorded in `made`, so RemoveCopies never deletes it.
  if (error == std::errc::file_exists) return false;  // someone else's file
  // Anything that exists at `to` after the attempt is recorded, a partial copy included, so a
  // rollback removes it.
  if (NameTaken(to)) made.push_back(to);
  return copied && !error && SameContents(from, to);
}

// Splits at the first kFullWidthGreater. With "A（joy）" + kFullWidthGreater + "Hi\r\n", Chara is
// "A", Emotion is "joy" and Voice is "Hi". Without a bracket pair, the whole trimmed part becomes
// Chara and Emotion is cleared. Without the mark it returns false and leaves msg untouched.
bool ReadSpeakerText(const std::string& text, TSerifSceneMsgItem& msg) {
  const size_t mark = text.find(kFullWidthGreater);
  if (mark == std::string::npos) return false;
  const std::string part = text.substr(0, mark);
  std::string name, emotion;
  if (SplitSpeakerEmotion(part, name, emotion)) {
    msg.Chara = name;
    msg.Emotion = emotion;
  } else {
    msg.Chara = Trim(part);
    msg.Emotion.clear();
  }
  msg.Voice = WithoutTrailingCrLf(text.substr(mark + kFullWidthGreater.size()));
  return true;
}

// Output files named "number_speaker（emotion）_rest".
bool ReadFileNameSpeaker(const std::string& textOrg, const std::string& text, TSerifSceneMsgItem& msg) {
  // Reads the stem of the source name. For "012_A（joy）_take", Index is 12, Chara is "A" and
  // Emotion is "joy". Every check comes before the first assignment, so on false msg is left
  // unchanged.
  const std::string name = BaseName(textOrg);
  const size_t first = name.find('_');
  if (first == std::string::npos) return false;
  const std::string number = name.substr(0, first);
  // An empty or non-digit number part rejects the name, so a time-stamped copy name without this
  // layout is not misread.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto index = ParseInt32(number);
  if (!index) return false;
  const size_t second = name.find('_', first + 1);
  if (second == std::string::npos) return false;
  const std::string middle = name.substr(first + 1, second - first - 1);
  std::string speaker = Trim(middle), emotion;
  const size_t open = middle.find("\xEF\xBC\x88");  // （
  if (open != std::string::npos) {
    const size_t close = middle.find("\xEF\xBC\x89", open);  // ）
    if (close != std::string::npos) {
      speaker = Trim(middle.substr(0, open));
      // Each full-width bracket is three bytes in UTF-8, so +3 skips past "（". Without a closing
      // bracket, the whole trimmed middle stays the speaker.
      emotion = Trim(middle.substr(open + 3, close - open - 3));
    }
  }
  if (speaker.empty()) return false;
  msg.Index = *index;
  msg.Chara = speaker;
  msg.Emotion = emotion;
  msg.Voice = text;
  return true;
}

// A text that does not decode, or yields no speaker, would make a blank card
// and a nameless cast member.
bool TextReadable(const TSerifAnalyzerFileItem& entry) {
  // Decodes the source file (entry.Txt before copying) strictly, whereas ReadMessageText later
  // reads the copy with automatic encoding. A throw and an undecodable text both count as
  // unreadable.
  std::optional<std::string> text;
  try {
    text = DecodeTextStrict(ReadFileBytes(PathFromUtf8(entry.Txt)));
  } catch (const std::exception&) {
  }
  if (!text) return false;
  TSerifSceneMsgItem probe;
  const std::string line = WithoutTrailingCrLf(*text);
  // The probe message is thrown away; only whether a speaker could be found matters.
  return ReadSpeakerText(line, probe) || ReadFileNameSpeaker(entry.Txt, line, probe);
}

// Joins with "、": an empty list plus "a" gives "a", then adding "b" gives "a、b".
void AddName(std::string& names, const std::string& name) { names += (names.empty() ? "" : "、") + name; }

}  // namespace

// Works on UTF-32, so each bracket is one code point. kOpen and kClose pair by position, and only
// the first opening bracket of any kind is used. The close must be of the matching kind: "A（joy）"
// gives "A" and "joy", while "A（joy)" gives false.
bool SplitSpeakerEmotion(const std::string& part, std::string& name, std::string& emotion) {
  static const std::u32string kOpen = U"（({[｛［";
  static const std::u32string kClose = U"）)}]｝］";
  const std::u32string text = Utf8ToUtf32(part);
  const size_t open = text.find_first_of(kOpen);
  if (open == std::u32string::npos) return false;
  // kOpen.find cannot miss here, because `open` was found with find_first_of(kOpen).
  const size_t close = text.find(kClose[kOpen.find(text[open])], open + 1);
  if (close == std::u32string::npos) return false;
  name = Trim(Utf32ToUtf8(text.substr(0, open)));
  emotion = Trim(Utf32ToUtf8(text.substr(open + 1, close - open - 1)));
  return true;
}

// --- TSerifAnalyzerFileList ---

int TSerifAnalyzerFileList::IndexOfTxt(const std::string& fileName) const {
  // Exact string comparison of the stored name, extension and letter case included.
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Txt == fileName) return i;
  return -1;
}

int TSerifAnalyzerFileList::IndexOfWav(const std::string& fileName) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Wav == fileName) return i;
  return -1;
}

int TSerifAnalyzerFileList::IndexOfTxtWav(const std::string& fileName) const {
  // Comparison is on paths without extension and is case-sensitive, so "d/x.wav" finds the entry
  // whose Txt is "d/x.txt".
  const std::string base = WithoutExtension(fileName);
  for (int i = 0; i < Count(); ++i) {
    const auto& item = FItems[static_cast<size_t>(i)];
    if ((!item.Txt.empty() && WithoutExtension(item.Txt) == base) ||
        (!item.Wav.empty() && WithoutExtension(item.Wav) == base))
      return i;
  }
  return -1;
}

// --- TSerifAnalyzer ---

TSerifAnalyzer::TSerifAnalyzer(TClock clock) : FClock(clock ? std::move(clock) : TClock(NowLocal)) {}

// Returns the highest index of an entry that lacks its text or its voice, or -1 when every entry
// is complete.
int TSerifAnalyzer::PairFiles(const std::vector<std::string>& fileNames) {
  for (const std::string& name : fileNames) {
    const std::string ext = Extension(name);
    // Other files of the same base name (label files, say) are not ours to move.
    if (ext != ".txt" && ext != ".wav") continue;
    int index = FileNames.IndexOfTxtWav(name);
    if (index < 0) {
      // A base name seen for the first time starts a new entry at the end.
      FileNames.Items().emplace_back();
      index = FileNames.Count() - 1;
    }
    auto& entry = FileNames.GetWatchers(index);
    (ext == ".txt" ? entry.Txt : entry.Wav) = name;
  }
  int incomplete = -1;
  // Walking down from the end means the first incomplete entry found is the one with the highest
  // index. FileName is set for every entry, and an entry with no text gets the base name of an
  // empty path.
  for (int i = FileNames.Count() - 1; i >= 0; --i) {
    auto& entry = FileNames.GetWatchers(i);
    entry.FileName = BaseName(entry.Txt);
    if (!entry.Enabled() && incomplete < 0) incomplete = i;
  }
  return incomplete;
}

bool TSerifAnalyzer::CopyPairs() {
  // Only files made by this run are tracked, so a rollback cannot touch the copies of earlier
  // runs.
  FCopies.clear();
  std::error_code error;
  // Any error from create_directories is ignored; the is_directory check alone decides whether the
  // run goes on.
  fs::create_directories(PathFromUtf8(SendFolder), error);
  if (!fs::is_directory(PathFromUtf8(SendFolder), error)) {
    LastError = "プロジェクトフォルダを作成できません: " + SendFolder;
    return false;
  }
  // One stamp serves the whole run. The counter runs on across entries and skips numbers already
  // taken, so the first pair gets stamp + "_000" and the next free number follows.
  const std::string stamp = StampText(FClock());
  int number = 0;
  for (auto& entry : FileNames.Items()) {
    // A clash with files already in the project takes the next free number.
    std::string base;
    do {
      char suffix[32];
      // The precision pads to three digits: 7 becomes "_007", while 1000 and above print in full.
      std::snprintf(suffix, sizeof suffix, "_%.3d", number++);
      base = stamp + suffix;
    } while (NameTaken(PathFromUtf8(SendFolder + base + ".txt")) ||
             NameTaken(PathFromUtf8(SendFolder + base + ".wav")));
    // A failed copy of either file rolls back every file this run has made so far.
    if (!CopyChecked(PathFromUtf8(entry.Txt), PathFromUtf8(SendFolder + base + ".txt"), FCopies) ||
        !CopyChecked(PathFromUtf8(entry.Wav), PathFromUtf8(SendFolder + base + ".wav"), FCopies)) {
      LastError = "ファイルをコピーできません: " + ShownName(entry.Txt);
      RemoveCopies();
      return false;
    }
    // The source paths are saved before Txt and Wav are overwritten with the copy names.
    entry.TextOrg = entry.Txt;
    entry.WavOrg = entry.Wav;
    entry.Txt = base + ".txt";
    entry.Wav = base + ".wav";
  }
  return true;
}

void TSerifAnalyzer::RemoveCopies() {
  // Every removal is attempted and errors are ignored, so one stuck file does not stop the rest
  // from being removed.
  for (const fs::path& copy : FCopies) {
    std::error_code error;
    fs::remove(copy, error);
  }
  FCopies.clear();
}

void TSerifAnalyzer::ReadMessageText(const TSerifAnalyzerFileItem& entry, TSerifSceneMsgItem& msg) const {
  std::string text;
  try {
    // Reads the copy in the send folder. If the read throws, msg keeps the values it already had.
    text = WithoutTrailingCrLf(LoadTextAutoEncoding(PathFromUtf8(SendFolder + entry.Txt)));
  } catch (const std::exception&) {
    return;
  }
  // The speaker mark in the text wins. Otherwise the speaker comes from the source name (TextOrg),
  // since the copy's name is only a time stamp.
  if (!ReadSpeakerText(text, msg)) ReadFileNameSpeaker(entry.TextOrg, text, msg);
}

// A pair whose text or voice cannot be read would become a card without a
// speaker or without a length: it stays in the watched folder instead.
bool TSerifAnalyzer::DropUnreadablePairs() {
  std::string texts, voices;
  // The text and the voice are both checked for every pair, so the error names every fault and not
  // just the first.
  std::erase_if(FileNames.Items(), [&](const TSerifAnalyzerFileItem& entry) {
    const bool textRead = TextReadable(entry);
    if (!textRead) AddName(texts, ShownFileName(entry.Txt));
    const TWaveLength voice = ReadWaveFileLength(PathFromUtf8(entry.Wav));
    if (voice.Fault != TWaveFault::None)
      AddName(voices, ShownFileName(entry.Wav) + "（" + WaveFaultText(voice.Fault) + "）");
    return !textRead || voice.Fault != TWaveFault::None;
  });
  if (!texts.empty())
    AddError("テキストを読み取れないため、監視フォルダに残しました（文字コードまたは話者が不明）: " + texts);
  if (!voices.empty()) AddError("音声を読み取れないため、監視フォルダに残しました: " + voices);
  // False when no pair is left; Execute then returns without changing errLine.
  return FileNames.Count() > 0;
}

void TSerifAnalyzer::AddNewSpeakers(const TSerifSceneMsgList& msgs, TSerifCharaList& charas) const {
  // Each member added here is found by later lookups, so a speaker repeated across messages is
  // added once, with the emotion and colour of its first message.
  for (const auto& msg : msgs) {
    if (charas.indexOfKeyword(msg->Chara) >= 0) continue;
    TSerifCharaItem* member = charas.AddChara(msg->Chara);
    member->Emotion = msg->Emotion;
    member->ColorBack = ColorCharas.GetCharaColor(msg->Chara);
  }
}

// A source rewritten since it was copied holds a newer take: its pair stays
// in the watched folder, so that the two arrive together as a message of their own.
bool TSerifAnalyzer::DeleteSources(int& errLine) {
  bool ok = true;
  std::string kept;
  for (const auto& entry : FileNames.Items()) {
    // A pair is kept only as a whole: neither of its sources is deleted when either one differs
    // from its copy.
    if (!SourcesUnchanged(entry, SendFolder)) {
      kept += (kept.empty() ? "" : "、") + ShownFileName(entry.TextOrg) + "、" + ShownFileName(entry.WavOrg);
      continue;
    }
    for (const std::string& source : {entry.TextOrg, entry.WavOrg}) {
      std::error_code error;
      // remove returns false when nothing was there, so a source that has already gone is reported
      // too.
      if (!fs::remove(PathFromUtf8(source), error) || error) {
        AddError("ファイルを削除できません: " + ShownName(source));
        ok = false;
      }
    }
  }
  if (!kept.empty()) {
    AddError("コピー後に変更されたため、監視フォルダに残しました（次のセリフとして受け取ります）: " + kept);
    // Overrides errLine, so the caller hands the kept pair over again.
    errLine = kSerifBatchKept;
    ok = false;
  }
  return ok;
}

void TSerifAnalyzer::AddError(const std::string& text) { LastError += (LastError.empty() ? "" : "\n") + text; }

bool TSerifAnalyzer::Execute(TSerifSceneMsgList& msgs, TSerifCharaList& charas, const std::string& sendFolder,
                             const std::vector<std::string>& fileNames, const TSerifConfigItem& config, int& errLine,
                             const TCommit& commit) {
  // A trailing "/" is appended, so SendFolder + name always forms a path. An empty folder stays
  // empty, and names then stay relative.
  SendFolder = sendFolder.empty() || sendFolder.back() == '/' ? sendFolder : sendFolder + "/";
  FileNames.Clear();
  msgs.Clear();
  LastError.clear();

  const int incomplete = PairFiles(fileNames);
  if (FileNames.Count() == 0) {
    // The batch held no .txt or .wav file.
    errLine = -1;  // nothing to do and nothing to retry
    return false;
  }
  if (incomplete >= 0) {
    // Two-call protocol. With errLine at -1 and entry 2 incomplete, errLine becomes 2 and the call
    // returns false. A later call arriving with errLine 2 and the same incomplete index goes on
    // without the unpaired files.
    if (errLine != incomplete) {
      errLine = incomplete;
      return false;
    }
    // Second try of the same batch: take the pairs, leave the unpaired files.
    std::erase_if(FileNames.Items(), [](const TSerifAnalyzerFileItem& e) { return !e.Enabled(); });
    // Left false with errLine unchanged when every entry lacked its partner.
    if (FileNames.Count() == 0) return false;
  }

  auto& entries = FileNames.Items();
  // The entries are reordered by their number only when every name carries one after a dash;
  // otherwise they keep the order of fileNames.
  if (std::all_of(entries.begin(), entries.end(), [](auto& e) { return NumberAfterLastDash(e.FileName) >= 0; }))
    ExchangeSort(entries, [](const TSerifAnalyzerFileItem& e) { return NumberAfterLastDash(e.FileName); });

  if (!DropUnreadablePairs()) return false;
  // Any failed copy has already been removed, so the failure mark tells the caller that every
  // source is still in place.
  if (!CopyPairs()) {
    errLine = kSerifBatchFailed;
    return false;
  }

  for (const auto& entry : entries) {
    TSerifSceneMsgItem* msg = msgs.AddNew();
    msg->FileNameWave = entry.Wav;
    msg->FileNameText = entry.Txt;
    ReadMessageText(entry, *msg);
  }
  bool anyIndex = false;
  // Index is set by file-name speakers. Sorting happens only when some message has a non-zero
  // Index and there is more than one message.
  for (const auto& msg : msgs) anyIndex = anyIndex || msg->Index != 0;
  if (msgs.Count() > 1 && anyIndex) msgs.SortByIndex();
  // Lengths are measured on the copies in the send folder, which DropUnreadablePairs already
  // checked through their sources.
  for (const auto& msg : msgs) msg->WaveLength = GetWaveFileLength(PathFromUtf8(SendFolder + msg->FileNameWave));
  msgs.SetLinePosition(config.EnterPos);
  // The cast size before the run lets a failed commit delete, from the end, the members this run
  // added.
  const int castBefore = charas.Count();
  AddNewSpeakers(msgs, charas);

  // An empty commit callback counts as success.
  if (commit && !commit()) {
    LastError = "プロジェクトを保存できないため、受信ファイルを残しました。";
    while (charas.Count() > castBefore) charas.Delete(charas.Count() - 1);
    RemoveCopies();
    msgs.Clear();
    errLine = kSerifBatchFailed;
    return false;
  }
  // Runs only after a successful commit, so no source is deleted before the project holds its
  // messages.
  return DeleteSources(errLine);
}

}  // namespace p2
