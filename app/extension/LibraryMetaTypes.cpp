#include "app/extension/LibraryMetaTypes.h"

#include <dlfcn.h>

#include <QMetaType>

namespace p2 {
namespace {

// Where this library is loaded.
const char kInThisLibrary = 0;

const void* LoadAddressOf(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

}  // namespace

void UnregisterLibraryMetaTypes() noexcept {
  const void* self = LoadAddressOf(&kInThisLibrary);
  if (!self) return;
  // Ids are handed out one after another and freed ones are reused; a long
  // run of free ids is the end of the registry.
  constexpr int kFreeIdsAtTheEnd = 256;
  for (int id = QMetaType::User + 1, free = 0; free < kFreeIdsAtTheEnd; ++id) {
    const QMetaType type(id);
    if (!type.isValid()) {
      ++free;
      continue;
    }
    free = 0;
    if (LoadAddressOf(type.iface()) == self) QMetaType::unregisterMetaType(type);
  }
}

}  // namespace p2
