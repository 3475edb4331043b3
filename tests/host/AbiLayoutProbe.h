/* What AbiLayoutProbe.c reads out of the plug-ins' records, in plain C
 * types (texts as UTF-16 units). */
#ifndef P2_ABI_LAYOUT_PROBE_H
#define P2_ABI_LAYOUT_PROBE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The first 32 bytes that filter and input tables share: the flags and
 * three texts (the third is the file filter of an input table, the label of
 * a filter table). */
typedef struct P2TableHead {
  int32_t flag;
  const void* name;
  const void* filterOrLabel;
  const void* information;
} P2TableHead;

typedef struct P2InputProbe {
  P2TableHead head;
  int hasAudio, hasConfig, lastSlotsEmpty;
  int opened;
  int32_t infoResult, infoFlag, rate, scale, frames, formatSize;
  int infoTailZero;
  int32_t biSize, width, height, bitCount, sizeImage;
  int32_t videoBytes, closeResult;
} P2InputProbe;

typedef struct P2FilterProbe {
  P2TableHead head;
  int hasVideo, hasAudio;
  int itemCount;
  const void* lastItemType;
  const void* lastItemName;
  double lastItemValue, lastItemMin, lastItemMax, lastItemStep;
} P2FilterProbe;

typedef struct P2ScriptModuleProbe {
  const void* information;
  int functionCount;
  const void* functionNames[16];
  int functionsSet;
} P2ScriptModuleProbe;

/* Opens `path` through the input table, reads its information record and
 * frame 0 (into `frameBuffer`, 1920 x 1080 x 4 bytes) and closes it. */
void p2_probe_input(const void* table, const uint16_t* path, void* frameBuffer, P2InputProbe* probe);
void p2_probe_filter(const void* table, P2FilterProbe* probe);
void p2_probe_script_module(const void* table, P2ScriptModuleProbe* probe);

#ifdef __cplusplus
}
#endif

#endif
