/*
 * The editor's plug-in ABI as this project uses it: the records that cross
 * between the editor (or our stand-in, host/) and the plug-in libraries.
 *
 * Plain C layout on x86-64 (8-byte pointers, little-endian). Texts are
 * zero-terminated: UTF-16 as char16_t, UTF-8 as char. Booleans carry an
 * explicit width: `bool` is one byte, `P2Bool32` is four (non-zero = true).
 * Entries that this project never calls are kept as reserved slots so that
 * every used entry sits at its fixed position; a host fills the reserved
 * slots with functions that report the unexpected call.
 *
 * Usable from C and C++; in C++ everything lives in namespace p2.
 */
#ifndef P2_AVIUTL2_PLUGIN_CORE_H
#define P2_AVIUTL2_PLUGIN_CORE_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define P2_ABI_ASSERT(cond, msg) static_assert(cond, msg)
#else
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <uchar.h>
#define P2_ABI_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef __cplusplus
namespace p2 {
extern "C" {
#endif

P2_ABI_ASSERT(sizeof(void*) == 8, "the ABI is defined for 64-bit pointers");
P2_ABI_ASSERT(sizeof(bool) == 1, "bool must be one byte");
P2_ABI_ASSERT(sizeof(char16_t) == 2, "UTF-16 units are two bytes");

typedef int32_t P2Bool32;             /* four-byte boolean: 0 false, anything else true */
#define P2_BOOL32_TRUE ((P2Bool32)-1) /* all bits set */

/* Placeholder type of entries the project never calls. */
typedef void (*TReservedEntry)(void);

/* ------------------------------------------------------------------------
 * Edit interface: the edit handle runs a callback inside an edit section.
 * ---------------------------------------------------------------------- */

/* An object on the timeline; opaque, owned by the editor. */
typedef void* TObjectHandle;

/* Project information; only the named fields are used. */
typedef struct TEditInfo {
  int32_t reserved0;  /* 0 */
  int32_t reserved4;  /* 4 */
  int32_t rate;       /* 8: frame rate numerator */
  int32_t scale;      /* 12: frame rate denominator */
  int32_t reserved16; /* 16 */
  int32_t frame;      /* 20: cursor frame */
  int32_t layer;      /* 24: selected layer */
  int32_t reserved28; /* 28 */
} TEditInfo;

P2_ABI_ASSERT(sizeof(TEditInfo) == 32, "TEditInfo size");
P2_ABI_ASSERT(offsetof(TEditInfo, rate) == 8, "TEditInfo.rate");
P2_ABI_ASSERT(offsetof(TEditInfo, scale) == 12, "TEditInfo.scale");
P2_ABI_ASSERT(offsetof(TEditInfo, frame) == 20, "TEditInfo.frame");
P2_ABI_ASSERT(offsetof(TEditInfo, layer) == 24, "TEditInfo.layer");

/* The section handed to an edit callback. Results (texts, handles) stay
 * valid only until the callback returns. */
typedef struct TEditSection {
  TEditInfo* info; /* 0 */
  /* 8: objects from alias text (UTF-8); the handle of the first, or null */
  TObjectHandle (*create_object_from_alias)(const char* alias, int32_t layer, int32_t frame, int32_t length);
  /* 16: the object covering `frame` on `layer`, or null */
  TObjectHandle (*find_object)(int32_t layer, int32_t frame);
  TReservedEntry reserved24;
  TReservedEntry reserved32;
  /* 40: the object's alias text (UTF-8), or null */
  const char* (*get_object_alias)(TObjectHandle object);
  /* 48: an item's value as text (UTF-8), or null */
  const char* (*get_object_item_value)(TObjectHandle object, const char16_t* effect, const char16_t* item);
  /* 56: sets an item's value from text (UTF-8) */
  P2Bool32 (*set_object_item_value)(TObjectHandle object, const char16_t* effect, const char16_t* item,
                                    const char* value);
  TReservedEntry reserved64;
  /* 72 */
  void (*delete_object)(TObjectHandle object);
  /* 80: the focused object, or null */
  TObjectHandle (*get_focus_object)(void);
  /* 88 */
  void (*set_focus_object)(TObjectHandle object);
  TReservedEntry reserved96;
  TReservedEntry reserved104;
  TReservedEntry reserved112;
  TReservedEntry reserved120;
  TReservedEntry reserved128;
  TReservedEntry reserved136;
  TReservedEntry reserved144;
  TReservedEntry reserved152;
  TReservedEntry reserved160;
  /* 168: moves the cursor to `frame` and selects `layer` */
  void (*set_cursor_layer_frame)(int32_t layer, int32_t frame);
} TEditSection;

P2_ABI_ASSERT(sizeof(TEditSection) == 176, "TEditSection size");
P2_ABI_ASSERT(offsetof(TEditSection, info) == 0, "TEditSection.info");
P2_ABI_ASSERT(offsetof(TEditSection, create_object_from_alias) == 8, "create_object_from_alias");
P2_ABI_ASSERT(offsetof(TEditSection, find_object) == 16, "find_object");
P2_ABI_ASSERT(offsetof(TEditSection, get_object_alias) == 40, "get_object_alias");
P2_ABI_ASSERT(offsetof(TEditSection, get_object_item_value) == 48, "get_object_item_value");
P2_ABI_ASSERT(offsetof(TEditSection, set_object_item_value) == 56, "set_object_item_value");
P2_ABI_ASSERT(offsetof(TEditSection, delete_object) == 72, "delete_object");
P2_ABI_ASSERT(offsetof(TEditSection, get_focus_object) == 80, "get_focus_object");
P2_ABI_ASSERT(offsetof(TEditSection, set_focus_object) == 88, "set_focus_object");
P2_ABI_ASSERT(offsetof(TEditSection, set_cursor_layer_frame) == 168, "set_cursor_layer_frame");

typedef void (*TEditSectionCallback)(TEditSection* section);

typedef struct TEditHandle {
  /* 0: runs `callback` with a section (possibly null) before returning;
   * true when the callback ran */
  bool (*call_edit_section)(TEditSectionCallback callback);
} TEditHandle;

P2_ABI_ASSERT(sizeof(TEditHandle) == 8, "TEditHandle size");

/* ------------------------------------------------------------------------
 * Generic plug-in: the host table handed to RegisterPlugin.
 * ---------------------------------------------------------------------- */

typedef void (*TMenuCallback)(void* editor_window);

typedef struct TPluginHostTable {
  /* 0: the plug-in's information text; a later call replaces it */
  void (*set_plugin_information)(const char16_t* information);
  TReservedEntry reserved1;
  TReservedEntry reserved2;
  TReservedEntry reserved3;
  TReservedEntry reserved4;
  TReservedEntry reserved5;
  TReservedEntry reserved6;
  /* 7: shows `window` as a client window of the editor under `name` */
  void (*register_window_client)(const char16_t* name, void* window);
  /* 8: the edit handle, valid for the life of the process */
  TEditHandle* (*create_edit_handle)(void);
  TReservedEntry reserved9;
  TReservedEntry reserved10;
  TReservedEntry reserved11;
  TReservedEntry reserved12;
  TReservedEntry reserved13;
  /* 14: a menu entry; the editor calls `callback` (with its non-null window) on use */
  void (*register_menu)(const char16_t* name, TMenuCallback callback);
} TPluginHostTable;

P2_ABI_ASSERT(sizeof(TPluginHostTable) == 15 * 8, "TPluginHostTable size");
P2_ABI_ASSERT(offsetof(TPluginHostTable, set_plugin_information) == 0 * 8, "entry 0");
P2_ABI_ASSERT(offsetof(TPluginHostTable, register_window_client) == 7 * 8, "entry 7");
P2_ABI_ASSERT(offsetof(TPluginHostTable, create_edit_handle) == 8 * 8, "entry 8");
P2_ABI_ASSERT(offsetof(TPluginHostTable, register_menu) == 14 * 8, "entry 14");

/* ------------------------------------------------------------------------
 * Script module.
 * ---------------------------------------------------------------------- */

/* The host's view of one script call: arguments in, results out. Indexes
 * count from 0. Texts are UTF-8; an absent text argument reads as null. */
typedef struct TSCRIPT_MODULE_PARAM {
  int32_t (*get_param_num)(void);
  int32_t (*get_param_int)(int32_t index);
  double (*get_param_double)(int32_t index);
  const char* (*get_param_string)(int32_t index);
  void* (*get_param_data)(int32_t index);
  int32_t (*get_param_table_int)(int32_t index, const char* key);
  double (*get_param_table_double)(int32_t index, const char* key);
  const char* (*get_param_table_string)(int32_t index, const char* key);
  int32_t (*get_param_array_num)(int32_t index);
  int32_t (*get_param_array_int)(int32_t index, int32_t key);
  double (*get_param_array_double)(int32_t index, int32_t key);
  const char* (*get_param_array_string)(int32_t index, int32_t key);
  void (*push_result_int)(int32_t value);
  void (*push_result_double)(double value);
  void (*push_result_string)(const char* value);
  void (*push_result_data)(void* value);
  void (*push_result_table_int)(const char** keys, const int32_t* values, int32_t count);
  void (*push_result_table_double)(const char** keys, const double* values, int32_t count);
  void (*push_result_table_string)(const char** keys, const char** values, int32_t count);
  void (*push_result_array_int)(const int32_t* values, int32_t count);
  void (*push_result_array_double)(const double* values, int32_t count);
  void (*push_result_array_string)(const char** values, int32_t count);
  bool (*set_error)(const char* message);
  bool (*get_param_boolean)(int32_t index);
  void (*push_result_boolean)(bool value);
  void (*set_result_none)(void);
  void (*set_result_int)(int32_t value);
  void (*set_result_double)(double value);
  void (*set_result_string)(const char* value);
} TSCRIPT_MODULE_PARAM;

P2_ABI_ASSERT(sizeof(TSCRIPT_MODULE_PARAM) == 29 * 8, "TSCRIPT_MODULE_PARAM size");
P2_ABI_ASSERT(offsetof(TSCRIPT_MODULE_PARAM, get_param_num) == 0 * 8, "get_param_num");
P2_ABI_ASSERT(offsetof(TSCRIPT_MODULE_PARAM, get_param_int) == 1 * 8, "get_param_int");
P2_ABI_ASSERT(offsetof(TSCRIPT_MODULE_PARAM, get_param_string) == 3 * 8, "get_param_string");
P2_ABI_ASSERT(offsetof(TSCRIPT_MODULE_PARAM, push_result_string) == 14 * 8, "push_result_string");
P2_ABI_ASSERT(offsetof(TSCRIPT_MODULE_PARAM, set_error) == 22 * 8, "set_error");
P2_ABI_ASSERT(offsetof(TSCRIPT_MODULE_PARAM, set_result_string) == 28 * 8, "set_result_string");

typedef void (*TScriptModuleFunc)(TSCRIPT_MODULE_PARAM* param);

typedef struct TSCRIPT_MODULE_FUNCTION {
  const char16_t* name; /* null ends the array */
  TScriptModuleFunc func;
} TSCRIPT_MODULE_FUNCTION;

P2_ABI_ASSERT(sizeof(TSCRIPT_MODULE_FUNCTION) == 16, "TSCRIPT_MODULE_FUNCTION size");

typedef struct TSCRIPT_MODULE_TABLE {
  const char16_t* information;
  TSCRIPT_MODULE_FUNCTION* functions;
} TSCRIPT_MODULE_TABLE;

P2_ABI_ASSERT(sizeof(TSCRIPT_MODULE_TABLE) == 16, "TSCRIPT_MODULE_TABLE size");

/* ------------------------------------------------------------------------
 * Filter plug-in.
 * ---------------------------------------------------------------------- */

#define P2_FILTER_FLAG_VIDEO 1

/* One slider of a filter. The host keeps the current value of the filter
 * instance being processed in `value`. */
typedef struct TFilterTrackItem {
  const char16_t* type; /* 0: u"track" */
  const char16_t* name; /* 8 */
  double value;         /* 16 */
  double min;           /* 24 */
  double max;           /* 32 */
  double step;          /* 40 */
} TFilterTrackItem;

P2_ABI_ASSERT(sizeof(TFilterTrackItem) == 48, "TFilterTrackItem size");
P2_ABI_ASSERT(offsetof(TFilterTrackItem, value) == 16, "TFilterTrackItem.value");
P2_ABI_ASSERT(offsetof(TFilterTrackItem, step) == 40, "TFilterTrackItem.step");

/* The host's record of the frame being processed. This project's filters
 * never read it; the stand-in fills the frame and layer for diagnostics. */
typedef struct TFilterProcVideo {
  int32_t frame;
  int32_t layer;
} TFilterProcVideo;

typedef struct TFilterProcAudio TFilterProcAudio; /* never used */

typedef struct TFilterPluginTable {
  int32_t flag;                                     /* 0: P2_FILTER_FLAG_VIDEO */
  int32_t reserved4;                                /* 4: zero */
  const char16_t* name;                             /* 8 */
  const char16_t* label;                            /* 16 */
  const char16_t* information;                      /* 24 */
  TFilterTrackItem** items;                         /* 32: ended by a null pointer */
  bool (*func_proc_video)(TFilterProcVideo* video); /* 40 */
  bool (*func_proc_audio)(TFilterProcAudio* audio); /* 48: null */
} TFilterPluginTable;

P2_ABI_ASSERT(sizeof(TFilterPluginTable) == 56, "TFilterPluginTable size");
P2_ABI_ASSERT(offsetof(TFilterPluginTable, name) == 8, "TFilterPluginTable.name");
P2_ABI_ASSERT(offsetof(TFilterPluginTable, items) == 32, "TFilterPluginTable.items");
P2_ABI_ASSERT(offsetof(TFilterPluginTable, func_proc_video) == 40, "func_proc_video");
P2_ABI_ASSERT(offsetof(TFilterPluginTable, func_proc_audio) == 48, "func_proc_audio");

/* ------------------------------------------------------------------------
 * Input plug-in.
 * ---------------------------------------------------------------------- */

#define P2_BI_RGB 0u

/* Pixel format of the video frames: rows bottom-up when biHeight > 0. */
typedef struct BITMAPINFOHEADER {
  uint32_t biSize;         /* 0: 40 */
  int32_t biWidth;         /* 4 */
  int32_t biHeight;        /* 8 */
  uint16_t biPlanes;       /* 12 */
  uint16_t biBitCount;     /* 14 */
  uint32_t biCompression;  /* 16 */
  uint32_t biSizeImage;    /* 20 */
  int32_t biXPelsPerMeter; /* 24 */
  int32_t biYPelsPerMeter; /* 28 */
  uint32_t biClrUsed;      /* 32 */
  uint32_t biClrImportant; /* 36 */
} BITMAPINFOHEADER;

P2_ABI_ASSERT(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER size");
P2_ABI_ASSERT(offsetof(BITMAPINFOHEADER, biBitCount) == 14, "biBitCount");
P2_ABI_ASSERT(offsetof(BITMAPINFOHEADER, biSizeImage) == 20, "biSizeImage");

#define P2_INPUT_FLAG_VIDEO 1

typedef struct TInputPluginInfo {
  int32_t flag;             /* 0: P2_INPUT_FLAG_VIDEO when video is present */
  int32_t rate;             /* 4: frame rate numerator */
  int32_t scale;            /* 8: frame rate denominator */
  int32_t n;                /* 12: number of frames */
  BITMAPINFOHEADER* format; /* 16: format of the frames */
  int32_t format_size;      /* 24: bytes of *format */
  uint8_t reserved28[20];   /* 28: not written */
} TInputPluginInfo;

P2_ABI_ASSERT(sizeof(TInputPluginInfo) == 48, "TInputPluginInfo size");
P2_ABI_ASSERT(offsetof(TInputPluginInfo, n) == 12, "TInputPluginInfo.n");
P2_ABI_ASSERT(offsetof(TInputPluginInfo, format) == 16, "TInputPluginInfo.format");
P2_ABI_ASSERT(offsetof(TInputPluginInfo, format_size) == 24, "TInputPluginInfo.format_size");

/* A plug-in's handle of one open file; opaque to the host. */
typedef void* TInputHandle;

typedef struct TInputPluginTable {
  int32_t flag;         /* 0: P2_INPUT_FLAG_VIDEO */
  int32_t reserved4;    /* 4: zero */
  const char16_t* name; /* 8 */
  /* 16: pairs of description and pattern, each zero-terminated, the list
   * ended by an extra zero */
  const char16_t* filefilter;
  const char16_t* information;                                            /* 24 */
  TInputHandle (*func_open)(const char16_t* file);                        /* 32 */
  P2Bool32 (*func_close)(TInputHandle handle);                            /* 40 */
  P2Bool32 (*func_info_get)(TInputHandle handle, TInputPluginInfo* info); /* 48 */
  /* 56: writes frame `frame` into `buffer`; bytes written */
  int32_t (*func_read_video)(TInputHandle handle, int32_t frame, void* buffer);
  /* 64: writes `length` samples from `start`; samples written */
  int32_t (*func_read_audio)(TInputHandle handle, int32_t start, int32_t length, void* buffer);
  P2Bool32 (*func_config)(void* window, void* instance); /* 72 */
  TReservedEntry reserved80;                             /* 80: null */
  TReservedEntry reserved88;                             /* 88: null */
} TInputPluginTable;

P2_ABI_ASSERT(sizeof(TInputPluginTable) == 96, "TInputPluginTable size");
P2_ABI_ASSERT(offsetof(TInputPluginTable, filefilter) == 16, "filefilter");
P2_ABI_ASSERT(offsetof(TInputPluginTable, func_open) == 32, "func_open");
P2_ABI_ASSERT(offsetof(TInputPluginTable, func_read_video) == 56, "func_read_video");
P2_ABI_ASSERT(offsetof(TInputPluginTable, func_config) == 72, "func_config");

/* ------------------------------------------------------------------------
 * Exported entry points, by library kind.
 * ---------------------------------------------------------------------- */

/* Generic plug-in and script module */
typedef bool (*TInitializePluginFunc)(uint32_t version);
typedef void (*TUninitializePluginFunc)(void);
/* Generic plug-in */
typedef void (*TRegisterPluginFunc)(TPluginHostTable* host);
/* Script module */
typedef TSCRIPT_MODULE_TABLE* (*TGetScriptModuleTableFunc)(void);
/* Filter plug-in */
typedef TFilterPluginTable* (*TGetFilterPluginTableFunc)(void);
/* Input plug-in */
typedef TInputPluginTable* (*TGetInputPluginTableFunc)(void);

#define P2_EXPORT_INITIALIZE_PLUGIN "InitializePlugin"
#define P2_EXPORT_UNINITIALIZE_PLUGIN "UninitializePlugin"
#define P2_EXPORT_REGISTER_PLUGIN "RegisterPlugin"
#define P2_EXPORT_GET_SCRIPT_MODULE_TABLE "GetScriptModuleTable"
#define P2_EXPORT_GET_FILTER_PLUGIN_TABLE "GetFilterPluginTable"
#define P2_EXPORT_GET_INPUT_PLUGIN_TABLE "GetInputPluginTable"

/* Entry points are declared with C linkage and default visibility. */
#define P2_PLUGIN_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
} /* extern "C" */
} /* namespace p2 */
#endif

#endif /* P2_AVIUTL2_PLUGIN_CORE_H */
