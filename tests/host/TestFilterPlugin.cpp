// A filter plug-in that remembers what the host handed its video callback.

#include "editor/AviUtl2PluginCore.h"

using namespace p2;

namespace {

// ProcVideo copies this item's value field when it runs, so whatever the host has put here before
// calling the video callback is what TestSeenValue reports.
TFilterTrackItem GValue = {u"track", u"値", 1.0, 0.0, 100.0, 1.0};
TFilterTrackItem GLayer = {u"track", u"参照レイヤー", 1.0, 1.0, 99.0, 1.0};
// The trailing nullptr closes the item list that GTable hands to the host.
TFilterTrackItem* GItems[] = {&GValue, &GLayer, nullptr};

// Declared ahead of GTable so the table can hold its address before the definition below.
bool ProcVideo(TFilterProcVideo* video);

TFilterPluginTable GTable = {P2_FILTER_FLAG_VIDEO,  0,      u"テストフィルタ", u"テスト",
                             u"テストフィルタ 1.0", GItems, &ProcVideo,        nullptr};

// The value -1 means the callback never ran; a call with a null video still counts and records
// frame -1.
double GSeenValue = -1;
int GSeenFrame = -1;
int GCalls = 0;

bool ProcVideo(TFilterProcVideo* video) {
  ++GCalls;
  GSeenValue = GValue.value;
  GSeenFrame = video ? video->frame : -1;
  return true;
}

}  // namespace

extern "C" {
P2_PLUGIN_EXPORT TFilterPluginTable* GetFilterPluginTable() { return &GTable; }
P2_PLUGIN_EXPORT double TestSeenValue() { return GSeenValue; }
P2_PLUGIN_EXPORT int TestSeenFrame() { return GSeenFrame; }
P2_PLUGIN_EXPORT int TestCalls() { return GCalls; }
}
