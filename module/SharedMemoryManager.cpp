#include "module/SharedMemoryManager.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "foundation/Diagnostics.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "module/ModuleInfo.h"

namespace p2 {
namespace {

constexpr std::string_view kLocalPrefix = "Local\\";
constexpr int kMaxOpenAttempts = 1000;

[[noreturn]] void ThrowInvalid() { throw std::runtime_error("Invalid shared memory parameters."); }

[[noreturn]] void ThrowCreate(const std::string& reason) {
  throw std::runtime_error("Failed to create file mapping (" + reason + ").");
}

[[noreturn]] void ThrowMap() { throw std::runtime_error("Failed to map shared memory."); }

bool IsPlainNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

std::string AreaPrefix() {
  const char* env = std::getenv("PELMORA2_SHM_PREFIX");
  if (env == nullptr) return "pelmora2";
  const std::string_view prefix(env);
  if (prefix.empty() || prefix.size() > 64 || prefix[0] == '.') return "pelmora2";
  for (char c : prefix) {
    if (!IsPlainNameChar(c)) return "pelmora2";
  }
  return std::string(prefix);
}

// Whole-object lock of this open file description (not of the process).
bool LockWhole(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool IsLinked(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

void CheckOwner(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) ThrowCreate(std::strerror(errno));
  if (st.st_uid != geteuid()) ThrowCreate("owned by another user");
  if ((st.st_mode & 07777) != 0600) ThrowCreate("access mode is not 0600");
}

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TSharedMemoryBase

std::string TSharedMemoryBase::PosixName(const std::string& name) {
  std::string_view rest(name);
  if (rest.substr(0, kLocalPrefix.size()) == kLocalPrefix) rest.remove_prefix(kLocalPrefix.size());
  if (rest.empty() || rest.size() > 200) ThrowInvalid();
  for (char c : rest) {
    if (c == '/' || c == '\\' || c == '\0') ThrowInvalid();
  }
  return "/" + AreaPrefix() + "-" + std::to_string(geteuid()) + "-" + std::string(rest);
}

TSharedMemoryBase::TSharedMemoryBase(const std::string& name, int32_t size) : FSize(size), FName(name) {
  if (name.empty() || size <= 0) ThrowInvalid();
  FPosixName = PosixName(name);
  Open();
}

TSharedMemoryBase::~TSharedMemoryBase() { Close(); }

void TSharedMemoryBase::Open() {
  for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
    TFd created(shm_open(FPosixName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (created.get() >= 0) {
      // Exclusive while the area is prepared: openers wait for the zero fill.
      if (fchmod(created.get(), 0600) != 0 || !LockWhole(created.get(), F_WRLCK, true)) {
        const std::string reason = std::strerror(errno);
        shm_unlink(FPosixName.c_str());
        ThrowCreate(reason);
      }
      if (!IsLinked(created.get())) continue;  // taken for a stale one before we locked it
      const int error = posix_fallocate(created.get(), 0, FSize);
      if (error != 0) {
        shm_unlink(FPosixName.c_str());
        ThrowCreate(std::strerror(error));
      }
      FHandle = created.release();
      FIsOwner = true;
      if (!Map()) {
        shm_unlink(FPosixName.c_str());
        close(FHandle);
        FHandle = -1;
        ThrowMap();
      }
      std::memset(FView, 0, static_cast<size_t>(FSize));
      LockWhole(FHandle, F_RDLCK, true);  // atomic downgrade: now one holder among others
      return;
    }
    if (errno != EEXIST) ThrowCreate(std::strerror(errno));

    TFd existing(shm_open(FPosixName.c_str(), O_RDWR | O_CLOEXEC, 0));
    if (existing.get() < 0) {
      if (errno == ENOENT) continue;  // its last holder just removed it
      ThrowCreate(std::strerror(errno));
    }
    CheckOwner(existing.get());
    if (LockWhole(existing.get(), F_WRLCK, false)) {
      // Nobody holds it: left behind by holders that died. Start afresh.
      if (IsLinked(existing.get())) shm_unlink(FPosixName.c_str());
      continue;
    }
    if (!LockWhole(existing.get(), F_RDLCK, true)) ThrowCreate(std::strerror(errno));
    if (!IsLinked(existing.get())) continue;
    struct stat st {};
    if (fstat(existing.get(), &st) != 0) ThrowCreate(std::strerror(errno));
    if (st.st_size != FSize) {
      ThrowCreate("size " + std::to_string(st.st_size) + " instead of " + std::to_string(FSize));
    }
    FHandle = existing.release();
    FIsOwner = false;
    if (!Map()) {
      close(FHandle);
      FHandle = -1;
      ThrowMap();
    }
    return;
  }
  ThrowCreate("the name stays busy");
}

void TSharedMemoryBase::Close() {
  Unmap();
  if (FHandle < 0) return;
  // Only the last holder can turn its shared lock exclusive.
  if (LockWhole(FHandle, F_WRLCK, false) && IsLinked(FHandle)) shm_unlink(FPosixName.c_str());
  close(FHandle);
  FHandle = -1;
}

bool TSharedMemoryBase::Map() {
  if (FHandle < 0) return false;
  if (FView != nullptr) return true;
  void* view = mmap(nullptr, static_cast<size_t>(FSize), PROT_READ | PROT_WRITE, MAP_SHARED, FHandle, 0);
  if (view == MAP_FAILED) return false;
  FView = static_cast<uint8_t*>(view);
  return true;
}

void TSharedMemoryBase::Unmap() {
  if (FView == nullptr) return;
  munmap(FView, static_cast<size_t>(FSize));
  FView = nullptr;
}

void TSharedMemoryBase::WriteString(char16_t* dest, int32_t maxLen, std::u16string_view s) {
  if (FView == nullptr || dest == nullptr || maxLen <= 0) return;
  const size_t count = std::min(s.size(), static_cast<size_t>(maxLen - 1));
  std::memcpy(dest, s.data(), count * sizeof(char16_t));
  dest[count] = 0;
}

std::u16string TSharedMemoryBase::ReadString(const char16_t* source, int32_t maxLen) const {
  if (FView == nullptr || source == nullptr || maxLen <= 0) return {};
  size_t length = 0;
  while (length < static_cast<size_t>(maxLen) && source[length] != 0) ++length;
  return std::u16string(source, length);
}

void TSharedMemoryBase::ClearBuffer(void* dest, int32_t count) {
  if (FView == nullptr || dest == nullptr || count <= 0) return;
  std::memset(dest, 0, static_cast<size_t>(count));
}

// ---------------------------------------------------------------------------
// TSharedMemoryStringList

int32_t TSharedMemoryStringList::AreaSize(int32_t maxLines, int32_t maxLen) {
  const int64_t size = 4 + int64_t{maxLines} * maxLen * 2;
  if (size > INT32_MAX) ThrowInvalid();
  return static_cast<int32_t>(size);
}

TSharedMemoryStringList::TSharedMemoryStringList(const std::string& name, int32_t maxLines, int32_t maxLen)
    : TSharedMemoryBase(name, AreaSize(std::max(1, maxLines), std::max(2, maxLen))),
      FMaxLines(std::max(1, maxLines)),
      FMaxLen(std::max(2, maxLen)) {
  if (IsOwner()) SetCount(0);
}

char16_t* TSharedMemoryStringList::Slot(int32_t index) const {
  return reinterpret_cast<char16_t*>(View() + 4 + static_cast<size_t>(index) * FMaxLen * 2);
}

int32_t TSharedMemoryStringList::GetCount() const {
  if (!GetIsOpened()) return 0;
  int32_t count = 0;
  std::memcpy(&count, View(), sizeof count);
  return std::clamp(count, 0, FMaxLines);
}

void TSharedMemoryStringList::SetCount(int32_t value) {
  if (!GetIsOpened()) return;
  const int32_t count = std::clamp(value, 0, FMaxLines);
  std::memcpy(View(), &count, sizeof count);
}

std::u16string TSharedMemoryStringList::GetString(int32_t index) const {
  if (!GetIsOpened() || index < 0 || index >= FMaxLines) return {};
  return ReadString(Slot(index), FMaxLen);
}

void TSharedMemoryStringList::SetString(int32_t index, std::u16string_view value) {
  if (!GetIsOpened() || index < 0 || index >= FMaxLines) return;
  WriteString(Slot(index), FMaxLen, value);
}

int32_t TSharedMemoryStringList::IndexOf(std::u16string_view s) const {
  if (!GetIsOpened()) return -1;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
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
  if (!InRange(layer)) return {};
  return FShared.GetString(layer);
}

void TSharedMemoryManager::SetText(int32_t layer, std::u16string_view text) {
  if (!InRange(layer)) return;
  FShared.SetString(layer, text);
}

int32_t TSharedMemoryManager::GetInt(int32_t layer) const {
  return StrToIntDef(Utf16ToUtf8(GetText(layer)), 0);
}

void TSharedMemoryManager::SetInt(int32_t layer, int32_t value) {
  SetText(layer, Utf8ToUtf16(std::to_string(value)));
}

double TSharedMemoryManager::GetFloat(int32_t layer) const {
  return StrToFloatDef(Utf16ToUtf8(GetText(layer)), 0.0);
}

void TSharedMemoryManager::SetFloat(int32_t layer, double value) {
  SetText(layer, Utf8ToUtf16(FormatModuleFloat(value)));
}

std::vector<std::string> TSharedMemoryManager::GetLines(int32_t layer) const {
  const std::u16string text = GetText(layer);
  if (text.empty()) return {};
  return SplitLines(Utf16ToUtf8(text));
}

void TSharedMemoryManager::SetLines(int32_t layer, const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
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

struct TAreaGlobal {
  const char* name;
  TSharedMemoryManager** global;
};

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

}  // namespace

const std::vector<std::string>& SharedAreaNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const TAreaGlobal& area : kAreas) list.emplace_back(area.name);
    return list;
  }();
  return names;
}

bool OpenSharedAreas() noexcept {
  if (GSharedSerif != nullptr) return true;
  try {
    for (const TAreaGlobal& area : kAreas) {
      *area.global = new TSharedMemoryManager(area.name, kSharedAreaLines, kSharedAreaLineLength);
    }
    return true;
  } catch (const std::exception& e) {
    OutputDebug(std::string("Shared memory: ") + e.what());
  } catch (...) {
    OutputDebug("Shared memory: unknown error");
  }
  CloseSharedAreas();
  return false;
}

void CloseSharedAreas() noexcept {
  for (auto it = std::rbegin(kAreas); it != std::rend(kAreas); ++it) {
    delete *it->global;
    *it->global = nullptr;
  }
}

}  // namespace p2
