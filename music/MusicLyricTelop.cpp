/*
 * Reads, writes and rebuilds the lyric caption document. A file is decoded, split into [Base],
 * numbered line, Style_ and Row_ sections and parsed into the lists, and saving writes the same
 * sections back in that order. UpdateFromLyrics aligns edited lyric lines with the existing ones,
 * re-analyses only changed or ungrouped lines and then refills Syncs, which UpdateTime walks.
 * MakeLyricBitmap renders each line and places it by its row setting.
 */
#include "music/MusicLyricTelop.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "foundation/Diagnostics.h"
#include "foundation/FileUtils.h"
#include "foundation/SectionFileManager.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"
#include "music/MusicLyricTelopSections.h"

namespace p2 {
namespace {

// Caption documents are a song's lines; anything larger is not one.
constexpr uintmax_t kMaxDocumentBytes = uintmax_t{64} << 20;

}  // namespace

void TMusicLyricTelopBase::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.String("Lyric", &TMusicLyricTelopBase::Lyric);
}

void TMusicLyricTelop::DefineProperties(TClassBuilder& b) { inherited::DefineProperties(b); }

void TMusicLyricTelop::Clear() {
  Rows.Clear();
  Syncs.Clear();
  Lines.Clear();
  FLyricWorks.Clear();
  Styles.Clear();
}

bool TMusicLyricTelop::LoadFromFile() {
  Clear();
  const fs::path file = PathFromUtf8(Filename);
  bool read = false;
  try {
    // An empty Filename or a missing file returns from the lambda with read still false; anything
    // thrown inside ends in the catch below, which clears a partly read document.
    FUnread.Load(file, [&] {
      std::error_code error;
      if (Filename.empty() || !fs::exists(file, error)) return;
      const uintmax_t size = fs::file_size(file, error);
      // The size is checked before reading, so a file over 64 MB is refused without being loaded;
      // when the size cannot be queried the read goes ahead.
      if (!error && size > kMaxDocumentBytes)
        throw std::runtime_error(FileErrorText("ファイルを読み込めません", file, "大きすぎます"));
      const std::optional<std::string> bytes = ReadFileBytesIfAny(file);
      if (!bytes) return;
      LoadFromStrings(SplitLines(DecodeTextAutoEncoding(*bytes)));
      read = true;
    });
  } catch (const std::exception& e) {
    // Kept in ReadError for the music tool; a caption shown in the editor is just empty.
    OutputDebug("Caption document not read: " + Filename + ": " + e.what());
    Clear();
  }
  return read;
}

bool TMusicLyricTelop::SaveToFile() {
  const fs::path file = PathFromUtf8(Filename);
  // Checked first, so a file the last load could not read is never overwritten.
  FUnread.CheckSave(file);
  TStrings lines;
  SaveToStrings(lines);
  // Counted as the reader counts the file: a document it would refuse is not
  // written, and the file there stays as it was.
  const std::string bytes = kUtf8Bom + JoinLinesCrLf(lines);
  if (bytes.size() > kMaxDocumentBytes)
    throw std::runtime_error(FileErrorText("ファイルを書き込めません", file, "大きすぎます"));
  WriteFileAtomic(file, bytes);
  return true;
}

void TMusicLyricTelop::LoadFromStrings(const TStrings& src) {
  Clear();
  TSectionFileManager sections;
  LoadLyricTelopSections(sections, "[", "]", src);
  const TLyricTelopSectionIndex index(sections);
  // A document without [Base] keeps Base as it was, since Clear leaves Base alone.
  if (const TStrings* base = index.Find("Base")) ReadLyricTelopProps(Base, *base);
  const auto find = [&](const std::string& name) { return index.Find(name); };
  ForEachNumberedSection(find, "", [&](const TStrings& lines) { Lines.AddNew()->LoadFromStrings(lines); });
  LoadNumberedLyricTelopItems(Styles, index, "Style_");
  LoadNumberedLyricTelopItems(Rows, index, "Row_");
  // After loading there is always at least one style and one row, so code that falls back to entry
  // 0 finds one.
  EnsureStyle();
  EnsureRow();
}

void TMusicLyricTelop::SaveToStrings(TStrings& dest) const {
  dest.push_back("[Base]");
  WriteLyricTelopProps(Base, dest);
  for (int i = 0; i < Lines.Count(); ++i) {
    dest.push_back("[" + std::to_string(i) + "]");
    Lines[i]->SaveToStrings(dest);
  }
  for (int i = 0; i < Styles.Count(); ++i) {
    dest.push_back("[Style_" + std::to_string(i) + "]");
    WriteLyricTelopProps(*Styles[i], dest);
  }
  for (int i = 0; i < Rows.Count(); ++i) {
    dest.push_back("[Row_" + std::to_string(i) + "]");
    WriteLyricTelopProps(*Rows[i], dest);
  }
}

void TMusicLyricTelop::UpdateFromLyrics(const TStrings& lyrics) {
  FLyricWorks.SetLyrics(lyrics);
  Lines.BuildLyricOccur();
  FLyricWorks.BuildLyricOccur();
  // Both sides carry occurrence numbers, so a line that appears twice is matched as its first and
  // its second copy rather than twice to the same line.
  Lines.AlignTo(FLyricWorks);
  ReanalyseLines();
  CollectGroups();
}

void TMusicLyricTelop::ReanalyseLines() {
  // Lines whose analysis survived the alignment unchanged keep their groups and timing; only
  // edited lines and lines without groups are analysed again.
  for (const auto& line : Lines)
    if (line->LyricUpdate || line->Groups.Count() == 0) line->AnalyzeLyricLine();
}

void TMusicLyricTelop::CollectGroups() {
  // Syncs borrows the groups owned by the lines, so it has to be refilled whenever lines are
  // re-analysed or replaced.
  Syncs.Clear();
  for (const auto& line : Lines)
    for (const auto& group : line->Groups) Syncs.Add(group.get());
}

void TMusicLyricTelop::UpdateTime() {
  for (int i = 0; i < Syncs.Count(); ++i) Syncs.GetGroups(i)->UpdateTime();
}

void TMusicLyricTelop::MakeLyricBitmap(int width, int height) {
  for (const auto& line : Lines) {
    line->LayoutAndRender(Styles, Rows);
    // Ensures a row exists so RowOrFirst below cannot return null before it is dereferenced.
    EnsureRow();
    const TMusicLyricTelopConfigRow& row = *Rows.RowOrFirst(line->RowIndex);
    // Rows stack upwards from mid-frame: height 720, Row 1 and RowHeight 100 give 360 - 100 = 260;
    // the 64-bit arithmetic and clamp keep huge document values from overflowing int.
    const int64_t baseY = int64_t{height / 2} - int64_t{line->Row} * row.RowHeight;
    line->LayoutWords(0, static_cast<int>(std::clamp<int64_t>(baseY, -kLyricTelopMaxCoord, kLyricTelopMaxCoord)), width,
                      height, mlaCenter);
  }
}

void TMusicLyricTelop::LayoutAndRender() {
  for (const auto& line : Lines) line->LayoutAndRender(Styles, Rows);
}

double TMusicLyricTelop::MaxSec() const {
  double result = 0.0;
  for (const auto& line : Lines)
    for (const auto& group : line->Groups) result = std::max(result, group->EndSec);
  // Only the first row's EndOffset is added, whatever row a line uses; with no groups and no rows
  // the result is 0.
  if (Rows.Count() > 0) result += Rows[0]->EndOffset;
  return result;
}

void TMusicLyricTelop::EnsureStyle() {
  if (Styles.Count() == 0) Styles.AddNew();
}

void TMusicLyricTelop::EnsureRow() {
  if (Rows.Count() == 0) Rows.AddNew();
}

}  // namespace p2
