#pragma once
// Named shared-memory areas of per-layer text slots, shared by every library
// the editor loads (and by readers outside them, which open them by name).
//
// Layout of an area (little-endian): int32 count at offset 0, then MaxLines
// slots of MaxLen UTF-16 units, each a text ended by a 0 unit.
//
// A name "Local\X" becomes the POSIX object "/pelmora2-<uid>-X" (mode 0600,
// owner checked). The environment variable PELMORA2_SHM_PREFIX, when it holds
// a plain name ([A-Za-z0-9_.-], at most 64 characters), replaces "pelmora2":
// tests set it so parallel test processes never share areas.
//
// Lifetime follows the editor's platform: an area lives while any holder has
// it open (see SharedMemoryPlatform.h); the slot format is in
// SharedMemorySlots.h.

#include <cstdint>
#include <string>
#include <vector>

#include "module/SharedMemoryPlatform.h"

namespace p2 {

// One named mapping of fixed size, mapped whole. Create throws
// std::runtime_error: "Invalid shared memory parameters.", "Failed to create
// file mapping (%s).", "Failed to map shared memory.".
class TSharedMemoryBase {
 public:
  TSharedMemoryBase(const std::string& name, int32_t size);
  virtual ~TSharedMemoryBase();
  TSharedMemoryBase(const TSharedMemoryBase&) = delete;
  TSharedMemoryBase& operator=(const TSharedMemoryBase&) = delete;

  virtual bool Map();
  virtual void Unmap();

  bool GetIsOpened() const { return View() != nullptr; }
  bool IsOpened() const { return GetIsOpened(); }
  // True when this holder created the area (it did not exist before).
  bool IsOwner() const { return FMapping.IsCreator(); }
  int32_t Size() const { return FSize; }
  const std::string& Name() const { return FName; }
  // The POSIX object name the mapping name stands for.
  static std::string PosixName(const std::string& name);

 protected:
  uint8_t* View() const { return FMapping.View(); }

 private:
  int32_t FSize;
  std::string FName;
  TSharedMapping FMapping;
};

// An area of MaxLines text slots of MaxLen UTF-16 units (terminator included).
class TSharedMemoryStringList : public TSharedMemoryBase {
 public:
  TSharedMemoryStringList(const std::string& name, int32_t maxLines, int32_t maxLen);

  int32_t MaxLines() const { return FMaxLines; }
  int32_t MaxLen() const { return FMaxLen; }

  // The count at offset 0, clamped to 0..MaxLines (anyone can write it).
  int32_t GetCount() const;
  void SetCount(int32_t value);
  std::u16string GetString(int32_t index) const;
  void SetString(int32_t index, std::u16string_view value);
  // First slot below the count equal to s ignoring ASCII case; -1 when none.
  int32_t IndexOf(std::u16string_view s) const;
  // Appends at slot count; false when the list is full.
  bool Add(std::u16string_view s);

 private:
  static int32_t AreaSize(int32_t maxLines, int32_t maxLen);

  int32_t FMaxLines;
  int32_t FMaxLen;
};

// Per-layer access to one area; layers 0 .. MaxCount - 1.
class TSharedMemoryManager {
 public:
  TSharedMemoryManager(const std::string& name, int32_t maxLayers, int32_t maxLen);

  int32_t MaxCount() const { return FMax; }
  TSharedMemoryStringList& Shared() { return FShared; }
  const TSharedMemoryStringList& Shared() const { return FShared; }

  std::u16string GetText(int32_t layer) const;
  void SetText(int32_t layer, std::u16string_view text);
  // Decimal integer; 0 when the slot holds none.
  int32_t GetInt(int32_t layer) const;
  void SetInt(int32_t layer, int32_t value);
  // Real in the invariant form (decimal point); 0 when the slot holds none.
  double GetFloat(int32_t layer) const;
  void SetFloat(int32_t layer, double value);
  // Lines of the slot (UTF-8), stored joined with CR LF.
  std::vector<std::string> GetLines(int32_t layer) const;
  void SetLines(int32_t layer, const std::vector<std::string>& lines);

 private:
  bool InRange(int32_t layer) const { return layer >= 0 && layer < FMaxLayers; }

  int32_t FMaxLayers;
  TSharedMemoryStringList FShared;
  int32_t FMax;
};

inline constexpr int32_t kSharedAreaLines = 100;
inline constexpr int32_t kSharedAreaLineLength = 4000;

// The ten areas of the library, null until OpenSharedAreas succeeds and again
// after CloseSharedAreas. The library owns the areas; these only point at them.
extern TSharedMemoryManager* GSharedSerif;         // "Local\SharedSerif"
extern TSharedMemoryManager* GSharedDress;         // "Local\SharedDress"
extern TSharedMemoryManager* GSharedFace;          // "Local\SharedFace"
extern TSharedMemoryManager* GSharedTalk;          // "Local\ShareTalk"
extern TSharedMemoryManager* GSharedLipSyncTalk;   // "Local\SharedLipSyncTalk"
extern TSharedMemoryManager* GSharedLipSyncSong;   // "Local\SharedLipSyncSong"
extern TSharedMemoryManager* GSharedEyeSyncBlink;  // "Local\SharedEyeSyncBlink"
extern TSharedMemoryManager* GSharedPSDDraw;       // "Local\GSharedPSDDraw"
extern TSharedMemoryManager* GSharedFacePSDDraw;   // "Local\GSharedFacePSDDraw"
extern TSharedMemoryManager* GSharedSong;          // "Local\GSharedSong"

// The mapping names of the ten areas, in opening order.
const std::vector<std::string>& SharedAreaNames();

// Opens the ten areas in order (100 slots of 4000 units each). On failure
// the areas opened so far are closed again, a diagnostic line is written
// and false is returned; never throws. Opening twice keeps the first set.
bool OpenSharedAreas() noexcept;
// Closes the ten areas in reverse order; the last holder removes each name.
// Areas still open when the library is unloaded or the process ends are
// closed then.
void CloseSharedAreas() noexcept;

// Holds the areas open for as long as the library that declares one at
// namespace scope is loaded (the filter and caption plug-ins).
class TSharedAreasWhileLoaded {
 public:
  TSharedAreasWhileLoaded() noexcept { OpenSharedAreas(); }
  ~TSharedAreasWhileLoaded() { CloseSharedAreas(); }
  TSharedAreasWhileLoaded(const TSharedAreasWhileLoaded&) = delete;
  TSharedAreasWhileLoaded& operator=(const TSharedAreasWhileLoaded&) = delete;
};

}  // namespace p2
