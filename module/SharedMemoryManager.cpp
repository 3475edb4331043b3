/*
 * Builds the shared areas in three layers. TSharedMemoryBase turns a mapping name into a checked
 * POSIX name and holds one TSharedMapping. TSharedMemoryStringList reads and writes the count and
 * the text slots through the slot functions. TSharedMemoryManager adds per-layer text, number and
 * line access on top. The ten areas are listed once in kAreas; a single function-local TOpenAreas
 * owns them and sets the global pointers, and OpenSharedAreas and CloseSharedAreas drive it.
 * Opening turns any exception into a false return and a diagnostic line.
 */
#include "module/SharedMemoryManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "foundation/Diagnostics.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "module/ModuleInfo.h"
#include "module/SharedMemorySlots.h"

namespace p2 {
namespace {

constexpr std::string_view kLocalPrefix = "Local\\";

[[noreturn]] void ThrowInvalid() { throw std::runtime_error("Invalid shared memory parameters."); }

// This runs in the base's member initializer, so an empty name or a non-positive size throws
// before any mapping is attempted.
std::string CheckedPosixName(const std::string& name, int32_t size) {
  if (name.empty() || size <= 0) ThrowInvalid();
  return TSharedMemoryBase::PosixName(name);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSharedMemoryBase

std::string TSharedMemoryBase::PosixName(const std::string& name) {
  std::string_view rest(name);
  if (rest.substr(0, kLocalPrefix.size()) == kLocalPrefix) rest.remove_prefix(kLocalPrefix.size());
  // The rest must be 1 to 200 characters with no slash, backslash or 0 byte, so it stays a single
  // component of the object name.
  if (rest.empty() || rest.size() > 200) ThrowInvalid();
  for (char c : rest) {
    if (c == '/' || c == '\\' || c == '\0') ThrowInvalid();
  }
  return SharedObjectName(rest);
}

TSharedMemoryBase::TSharedMemoryBase(const std::string& name, int32_t size)
    : FSize(size), FName(name), FMapping(CheckedPosixName(name, size), size) {}

TSharedMemoryBase::~TSharedMemoryBase() = default;

bool TSharedMemoryBase::Map() { return FMapping.Map(); }

void TSharedMemoryBase::Unmap() { FMapping.Unmap(); }

// ---------------------------------------------------------------------------
// TSharedMemoryStringList

int32_t TSharedMemoryStringList::AreaSize(int32_t maxLines, int32_t maxLen) {
  // With the defaults this is 4 + 100 * 4000 * 2 = 800004 bytes; the product is computed in 64
  // bits, so an oversized request throws instead of wrapping.
  const int64_t size = SlotAreaSize(maxLines, maxLen);
  if (size > INT32_MAX) ThrowInvalid();
  return static_cast<int32_t>(size);
}

// maxLines is raised to at least 1 and maxLen to at least 2, leaving room for one unit and its
// terminator; the same clamped values size the area and fill the fields.
TSharedMemoryStringList::TSharedMemoryStringList(const std::string& name, int32_t maxLines, int32_t maxLen)
    : TSharedMemoryBase(name, AreaSize(std::max(1, maxLines), std::max(2, maxLen))),
      FMaxLines(std::max(1, maxLines)),
      FMaxLen(std::max(2, maxLen)) {
  // The creating holder starts the area with a count of 0; openers of an existing area keep its
  // count.
  if (IsOwner()) SetCount(0);
}

int32_t TSharedMemoryStringList::GetCount() const {
  if (!GetIsOpened()) return 0;
  return ReadSlotCount(View(), FMaxLines);
}

void TSharedMemoryStringList::SetCount(int32_t value) {
  if (!GetIsOpened()) return;
  WriteSlotCount(View(), FMaxLines, value);
}

std::u16string TSharedMemoryStringList::GetString(int32_t index) const {
  // An out-of-range index or an unmapped area reads as an empty string, the same as an empty slot.
  if (!GetIsOpened() || index < 0 || index >= FMaxLines) return {};
  return ReadSlotText(View() + SlotOffset(FMaxLen, index), FMaxLen);
}

void TSharedMemoryStringList::SetString(int32_t index, std::u16string_view value) {
  if (!GetIsOpened() || index < 0 || index >= FMaxLines) return;
  WriteSlotText(View() + SlotOffset(FMaxLen, index), FMaxLen, value);
}

int32_t TSharedMemoryStringList::IndexOf(std::u16string_view s) const {
  if (!GetIsOpened()) return -1;
  // ASCII-only folding: A..Z become a..z by adding 32, and all other units compare unchanged.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  // Only slots below the count are searched, so texts written past it with SetString are not
  // found.
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::u16string text = GetString(i);
    if (text.size() == s.size() &&
        std::equal(text.begin(), text.end(), s.begin(), [&](char16_t a, char16_t b) { return lower(a) == lower(b); })) {
      return i;
    }
  }
  return -1;
}

bool TSharedMemoryStringList::Add(std::u16string_view s) {
  if (!GetIsOpened()) return false;
  const int32_t count = GetCount();
  // The list is full at FMaxLines: with 100 slots, the 101st Add returns false and writes nothing.
  if (count >= FMaxLines) return false;
  SetString(count, s);
  SetCount(count + 1);
  return true;
}

// ---------------------------------------------------------------------------
// TSharedMemoryManager

TSharedMemoryManager::TSharedMemoryManager(const std::string& name, int32_t maxLayers, int32_t maxLen)
    : FMaxLayers(maxLayers), FShared(name, maxLayers, maxLen), FMax(maxLayers) {}

std::u16string TSharedMemoryManager::GetText(int32_t layer) const {
  // Layers outside 0 .. maxLayers - 1 read as empty, and writes to them are dropped.
  if (!InRange(layer)) return {};
  return FShared.GetString(layer);
}

void TSharedMemoryManager::SetText(int32_t layer, std::u16string_view text) {
  if (!InRange(layer)) return;
  FShared.SetString(layer, text);
}

// Parsed from the slot text; an empty or non-numeric slot gives 0.
int32_t TSharedMemoryManager::GetInt(int32_t layer) const { return StrToIntDef(Utf16ToUtf8(GetText(layer)), 0); }

void TSharedMemoryManager::SetInt(int32_t layer, int32_t value) { SetText(layer, Utf8ToUtf16(std::to_string(value))); }

double TSharedMemoryManager::GetFloat(int32_t layer) const { return StrToFloatDef(Utf16ToUtf8(GetText(layer)), 0.0); }

void TSharedMemoryManager::SetFloat(int32_t layer, double value) {
  SetText(layer, Utf8ToUtf16(FormatModuleFloat(value)));
}

std::vector<std::string> TSharedMemoryManager::GetLines(int32_t layer) const {
  const std::u16string text = GetText(layer);
  // An empty slot gives no lines rather than one empty line.
  if (text.empty()) return {};
  return SplitLines(Utf16ToUtf8(text));
}

void TSharedMemoryManager::SetLines(int32_t layer, const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // CR LF goes only between lines, so {a, b} is stored as a CR LF b, and an empty list clears
    // the slot.
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  SetText(layer, Utf8ToUtf16(text));
}

// ---------------------------------------------------------------------------
// The ten areas

TSharedMemoryManager* GSharedSerif = nullptr;
TSharedMemoryManager* GSharedDress = nullptr;
TSharedMemoryManager* GSharedFace = nullptr;
TSharedMemoryManager* GSharedTalk = nullptr;
TSharedMemoryManager* GSharedLipSyncTalk = nullptr;
TSharedMemoryManager* GSharedLipSyncSong = nullptr;
TSharedMemoryManager* GSharedEyeSyncBlink = nullptr;
TSharedMemoryManager* GSharedPSDDraw = nullptr;
TSharedMemoryManager* GSharedFacePSDDraw = nullptr;
TSharedMemoryManager* GSharedSong = nullptr;

namespace {

// Pairs a mapping name with the global that receives its area.
struct TAreaGlobal {
  const char* name;
  TSharedMemoryManager** global;
};

// The entries are in opening order, and each entry's index is also its position in TOpenAreas;
// closing walks them in reverse.
const TAreaGlobal kAreas[] = {
    {"Local\\SharedSerif", &GSharedSerif},
    {"Local\\SharedDress", &GSharedDress},
    {"Local\\SharedFace", &GSharedFace},
    {"Local\\ShareTalk", &GSharedTalk},
    {"Local\\SharedLipSyncTalk", &GSharedLipSyncTalk},
    {"Local\\SharedLipSyncSong", &GSharedLipSyncSong},
    {"Local\\SharedEyeSyncBlink", &GSharedEyeSyncBlink},
    {"Local\\GSharedPSDDraw", &GSharedPSDDraw},
    {"Local\\GSharedFacePSDDraw", &GSharedFacePSDDraw},
    {"Local\\GSharedSong", &GSharedSong},
};

// Owns the open areas; the globals only point at them. Made on first use,
// from inside the holder that opens the areas while its library loads, so it
// outlives that holder.
class TOpenAreas {
 public:
  // Closing in the destructor covers areas that are still open when the library is unloaded or the
  // process ends.
  ~TOpenAreas() { Close(); }

  // Opening is all or nothing, so a non-null first slot means all ten areas are open.
  bool IsOpen() const { return FOwned.front() != nullptr; }

  // All or nothing: a failure closes the areas opened so far, last first.
  void Open() {
    // The areas are built in a local array first. If a constructor throws, the array's destructor
    // frees the areas made so far in reverse order, and neither FOwned nor the globals change.
    TOwned opened;
    for (size_t i = 0; i < opened.size(); ++i) {
      opened[i] = std::make_unique<TSharedMemoryManager>(kAreas[i].name, kSharedAreaLines, kSharedAreaLineLength);
    }
    FOwned = std::move(opened);
    // The globals are set only after all ten areas exist.
    for (size_t i = 0; i < FOwned.size(); ++i) *kAreas[i].global = FOwned[i].get();
  }

  void Close() {
    // Each global is cleared before its area is freed, so it never points at a destroyed area; a
    // second Close finds only empty pointers and does nothing.
    for (size_t i = FOwned.size(); i-- > 0;) {
      *kAreas[i].global = nullptr;
      FOwned[i].reset();
    }
  }

 private:
  using TOwned = std::array<std::unique_ptr<TSharedMemoryManager>, std::size(kAreas)>;
  TOwned FOwned;
};

TOpenAreas& OpenAreas() {
  // Created on the first call and destroyed at unload or exit, which runs Close.
  static TOpenAreas areas;
  return areas;
}

}  // namespace

const std::vector<std::string>& SharedAreaNames() {
  // Built once from kAreas, so the names keep the opening order.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const TAreaGlobal& area : kAreas) list.emplace_back(area.name);
    return list;
  }();
  return names;
}

bool OpenSharedAreas() noexcept {
  try {
    TOpenAreas& areas = OpenAreas();
    // A second call keeps the set that is already open.
    if (!areas.IsOpen()) areas.Open();
    return true;
  } catch (const std::exception& e) {
    OutputDebug(std::string("Shared memory: ") + e.what());
  } catch (...) {
    OutputDebug("Shared memory: unknown error");
  }
  return false;
}

// Does nothing to areas that are already closed.
void CloseSharedAreas() noexcept { OpenAreas().Close(); }

}  // namespace p2
