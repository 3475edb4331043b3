/* Compiles the host ABI header as C and reports its record sizes, so the
   C++ side can check that both languages agree on the layout. */
#include "editor/AviUtl2PluginCore.h"

size_t p2_abi_size_from_c(int which) {
  switch (which) {
    case 0: return sizeof(TEditSection);
    case 1: return sizeof(TPluginHostTable);
    case 2: return sizeof(TSCRIPT_MODULE_PARAM);
    case 3: return sizeof(TFilterPluginTable);
    case 4: return sizeof(TInputPluginTable);
    case 5: return sizeof(TInputPluginInfo);
    case 6: return offsetof(TEditSection, set_cursor_layer_frame);
    case 7: return offsetof(TFilterTrackItem, value);
    default: return 0;
  }
}
