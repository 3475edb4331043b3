/*
 * Holds a sectioned file in memory as an ordered list of named sections. LoadFromFile or
 * LoadFromStrings replaces all of it, callers read and change sections through FindSection,
 * GetSection and AddSection, and SaveToStrings or SaveToFile writes them back in the same order
 * with the current brackets. SetBrackets must come before loading, since the brackets decide which
 * lines are headers.
 */
#include "foundation/SectionFileManager.h"

#include <optional>
#include <stdexcept>

#include "foundation/FileUtils.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncodingUtils.h"

namespace p2 {

void TSectionFileManager::Clear() {
  FSections.clear();
  // FTempList goes too, so a pointer from GetSection is not valid past Clear.
  FTempList.clear();
}

void TSectionFileManager::SetBrackets(std::string left, std::string right) {
  FLeftBracket = std::move(left);
  FRightBracket = std::move(right);
}

TSectionItem* TSectionFileManager::FindSection(std::string_view name) const {
  for (const auto& section : FSections)
    if (SameText(section->FName, name)) return section.get();
  return nullptr;
}

void TSectionFileManager::AddSection(const std::string& name, const std::vector<std::string>& values) {
  if (TSectionItem* section = FindSection(name)) {
    section->FStrings = values;
    return;
  }
  FSections.push_back(std::make_unique<TSectionItem>(name));
  FSections.back()->FStrings = values;
}

const std::vector<std::string>* TSectionFileManager::GetSection(std::string_view name) {
  FTempList.clear();
  const TSectionItem* section = FindSection(name);
  if (!section) return nullptr;
  // The copy keeps the returned lines apart from later changes to the section; the next call
  // replaces them.
  FTempList = section->FStrings;
  return &FTempList;
}

void TSectionFileManager::LoadFromFile(const fs::path& file) {
  // Cleared first, so a file without bytes leaves no sections from before.
  Clear();
  const std::optional<std::string> bytes = ReadFileBytesIfAny(file);
  if (!bytes) return;
  const auto text = DecodeUtf8Strict(*bytes);
  if (!text) throw std::runtime_error(FileErrorText("ファイルを読み込めません", file, "UTF-8 ではありません"));
  LoadFromStrings(SplitLines(*text));
}

void TSectionFileManager::LoadFromStrings(const std::vector<std::string>& lines) {
  Clear();
  TSectionItem* current = nullptr;
  for (const auto& raw : lines) {
    // Lines are trimmed, so indented headers are found and section lines are kept without outer
    // blanks.
    std::string line = Trim(raw);
    // The length test keeps one bracket from serving as both ends: with "[" and "]", "[" alone is
    // not a header, while "[]" is one with an empty name.
    const bool header = line.size() >= FLeftBracket.size() + FRightBracket.size() && StartsWith(line, FLeftBracket) &&
                        EndsWith(line, FRightBracket);
    if (header) {
      const size_t length = line.size() - FLeftBracket.size() - FRightBracket.size();
      FSections.push_back(std::make_unique<TSectionItem>(line.substr(FLeftBracket.size(), length)));
      current = FSections.back().get();
    } else if (current) {
      current->FStrings.push_back(std::move(line));
    }
  }
}

void TSectionFileManager::SaveToStrings(std::vector<std::string>& lines) const {
  for (const auto& section : FSections) {
    lines.push_back(FLeftBracket + section->FName + FRightBracket);
    lines.insert(lines.end(), section->FStrings.begin(), section->FStrings.end());
  }
}

void TSectionFileManager::SaveToFile(const fs::path& file) const {
  std::vector<std::string> lines;
  SaveToStrings(lines);
  SaveLinesUtf8(file, lines);
}

}  // namespace p2
