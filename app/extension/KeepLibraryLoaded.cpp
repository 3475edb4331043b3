#include "app/extension/KeepLibraryLoaded.h"

#include <dlfcn.h>

#include <string>

#include "foundation/Diagnostics.h"

namespace p2 {
namespace {

// Where this library is loaded.
const char kInThisLibrary = 0;

}  // namespace

void KeepThisLibraryLoaded() {
  Dl_info info{};
  if (dladdr(&kInThisLibrary, &info) == 0 || info.dli_fname == nullptr) {
    OutputDebug("Pelmora2_Extension: 読み込まれた場所が分かりません");
    return;
  }
  // Opened again as it is loaded, with the flag that keeps it; the reference
  // taken here is given back, the flag stays.
  void* self = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  if (self == nullptr) {
    const char* why = dlerror();
    OutputDebug(std::string("Pelmora2_Extension: 読み込んだままにできません: ") + (why ? why : info.dli_fname));
    return;
  }
  dlclose(self);
}

}  // namespace p2
