#pragma once
// Text files of named sections: a bracketed header line, then the section's
// lines. A whole section file can be stored inside a section of another with
// other brackets ("{" and "}").

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace p2 {

namespace fs = std::filesystem;

struct TSectionItem {
  explicit TSectionItem(std::string name) : FName(std::move(name)) {}
  std::string FName;
  std::vector<std::string> FStrings;
};

class TSectionFileManager {
 public:
  TSectionFileManager() = default;

  void Clear();
  void SetBrackets(std::string left, std::string right);
  // First section whose name equals `name` ignoring ASCII case; nullptr when none.
  TSectionItem* FindSection(std::string_view name) const;
  // Replaces the lines of the first section of that name, or appends a new one.
  void AddSection(const std::string& name, const std::vector<std::string>& values);
  // A copy of the section's lines, owned by the manager and overwritten by the
  // next call; nullptr when there is no such section.
  const std::vector<std::string>* GetSection(std::string_view name);

  // A missing file gives an empty manager. Throws std::runtime_error when the
  // file is not valid UTF-8 or cannot be read.
  void LoadFromFile(const fs::path& file);
  void LoadFromStrings(const std::vector<std::string>& lines);
  // Appends every section's header and lines.
  void SaveToStrings(std::vector<std::string>& lines) const;
  // UTF-8 with the signature bytes, CR LF; written through a temporary file.
  void SaveToFile(const fs::path& file) const;

  const std::vector<std::unique_ptr<TSectionItem>>& Sections() const { return FSections; }

 private:
  std::vector<std::unique_ptr<TSectionItem>> FSections;
  std::vector<std::string> FTempList;
  std::string FLeftBracket = "[";
  std::string FRightBracket = "]";
};

// Numbered sections ("0", "1", ...) are read in turn up to the first missing
// number, and at most this many.
inline constexpr int kMaxNumberedSections = 9999;

// Calls `visit(lines)` for the sections prefix + "0", prefix + "1", ... that
// `find(name)` gives (a pointer to the lines, null when there is no such
// section), up to the first missing number.
template <class Find, class Visit>
void ForEachNumberedSection(const Find& find, const std::string& prefix, const Visit& visit) {
  for (int i = 0; i < kMaxNumberedSections; ++i) {
    const std::vector<std::string>* lines = find(prefix + std::to_string(i));
    if (lines == nullptr) return;
    visit(*lines);
  }
}

// The same over the sections "0", "1", ... of `sections`.
template <class Visit>
void ForEachNumberedSection(const TSectionFileManager& sections, const Visit& visit) {
  const auto find = [&](const std::string& name) -> const std::vector<std::string>* {
    const TSectionItem* section = sections.FindSection(name);
    return section ? &section->FStrings : nullptr;
  };
  ForEachNumberedSection(find, "", visit);
}

}  // namespace p2
