/* Reads the records the plug-ins hand the editor at the byte offsets where
 * the editor reads them. Written without the project's ABI header, on
 * purpose: a field that moves in the header shows up here. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "AbiLayoutProbe.h"

/* Copies bytes out with memcpy, so fields can be read at any offset without alignment or
   type-punning concerns. */
static void ReadAt(const void* record, size_t offset, void* value, size_t size) {
  memcpy(value, (const unsigned char*)record + offset, size);
}

/* Reads a native pointer; the fixed offsets used below assume 8-byte pointers. */
static const void* PointerAt(const void* record, size_t offset) {
  const void* value;
  ReadAt(record, offset, &value, sizeof value);
  return value;
}

static int32_t Int32At(const void* record, size_t offset) {
  int32_t value;
  ReadAt(record, offset, &value, sizeof value);
  return value;
}

static double DoubleAt(const void* record, size_t offset) {
  double value;
  ReadAt(record, offset, &value, sizeof value);
  return value;
}

/* Table head: a 32-bit flag at 0, padded to 8, then three pointers at 8, 16 and 24. */
static void ReadTableHead(const void* table, P2TableHead* head) {
  head->flag = Int32At(table, 0);
  head->name = PointerAt(table, 8);
  head->filterOrLabel = PointerAt(table, 16);
  head->information = PointerAt(table, 24);
}

/* Signatures the probe casts table slots to before calling them. */
typedef void* (*OpenFunc)(const uint16_t* path);
typedef int32_t (*CloseFunc)(void* handle);
typedef int32_t (*InfoFunc)(void* handle, void* info);
typedef int32_t (*ReadVideoFunc)(void* handle, int32_t frame, void* buffer);

void p2_probe_input(const void* table, const uint16_t* path, void* frameBuffer, P2InputProbe* probe) {
  unsigned char info[48];
  void* handle;
  memset(probe, 0, sizeof *probe);
  ReadTableHead(table, &probe->head);
  /* Slots 64 and 72 are only tested for presence; 80 and 88 are expected empty. */
  probe->hasAudio = PointerAt(table, 64) != NULL;
  probe->hasConfig = PointerAt(table, 72) != NULL;
  probe->lastSlotsEmpty = PointerAt(table, 80) == NULL && PointerAt(table, 88) == NULL;
  /* Slot 32 opens the path; on failure the probe returns with opened and all later results left 0
     by the memset. */
  handle = ((OpenFunc)PointerAt(table, 32))(path);
  if (handle == NULL) return;
  probe->opened = 1;
  /* The 0xAB fill shows which bytes the info call left unwritten: infoTailZero holds only if bytes
     28 to 47 were all set to 0. */
  memset(info, 0xAB, sizeof info);
  probe->infoResult = ((InfoFunc)PointerAt(table, 48))(handle, info);
  probe->infoFlag = Int32At(info, 0);
  probe->rate = Int32At(info, 4);
  probe->scale = Int32At(info, 8);
  probe->frames = Int32At(info, 12);
  probe->formatSize = Int32At(info, 24);
  probe->infoTailZero = 1;
  for (size_t i = 28; i < sizeof info; ++i) probe->infoTailZero &= info[i] == 0;
  /* A pointer at 16 leads to a format record, read at BITMAPINFOHEADER offsets. */
  const void* format = PointerAt(info, 16);
  if (format != NULL) {
    probe->biSize = Int32At(format, 0);
    probe->width = Int32At(format, 4);
    probe->height = Int32At(format, 8);
    probe->bitCount = Int32At(format, 14) & 0xFFFF; /* the two bytes at 14 */
    probe->sizeImage = Int32At(format, 20);
  }
  /* Reads frame 0 into the caller's buffer, then closes the handle through slot 40. */
  probe->videoBytes = ((ReadVideoFunc)PointerAt(table, 56))(handle, 0, frameBuffer);
  probe->closeResult = ((CloseFunc)PointerAt(table, 40))(handle);
}

void p2_probe_filter(const void* table, P2FilterProbe* probe) {
  const void* const* items;
  memset(probe, 0, sizeof *probe);
  ReadTableHead(table, &probe->head);
  probe->hasVideo = PointerAt(table, 40) != NULL;
  probe->hasAudio = PointerAt(table, 48) != NULL;
  /* Slot 32 holds a null-terminated array of item pointers; at most 64 are counted and only the
     last is read. */
  items = (const void* const*)PointerAt(table, 32);
  if (items == NULL) return;
  while (items[probe->itemCount] != NULL && probe->itemCount < 64) ++probe->itemCount;
  if (probe->itemCount == 0) return;
  const void* last = items[probe->itemCount - 1];
  /* The last item holds two pointers, then value, minimum, maximum and step as doubles from offset
     16. */
  probe->lastItemType = PointerAt(last, 0);
  probe->lastItemName = PointerAt(last, 8);
  probe->lastItemValue = DoubleAt(last, 16);
  probe->lastItemMin = DoubleAt(last, 24);
  probe->lastItemMax = DoubleAt(last, 32);
  probe->lastItemStep = DoubleAt(last, 40);
}

void p2_probe_script_module(const void* table, P2ScriptModuleProbe* probe) {
  const unsigned char* function;
  memset(probe, 0, sizeof *probe);
  probe->information = PointerAt(table, 0);
  probe->functionsSet = 1;
  /* Offset 8 points to 16-byte entries, a name then a function pointer, ended by a null name and
     counted up to 16. */
  function = (const unsigned char*)PointerAt(table, 8);
  for (; PointerAt(function, 0) != NULL && probe->functionCount < 16; function += 16) {
    probe->functionNames[probe->functionCount] = PointerAt(function, 0);
    /* functionsSet stays 1 only if every counted entry has a function; with no entries it stays 1. */
    probe->functionsSet &= PointerAt(function, 8) != NULL;
    ++probe->functionCount;
  }
}
