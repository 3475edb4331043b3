/*
 * Script-callable functions that turn each call's arguments into per-layer texts in the shared
 * areas, plus the exported entry points that open those areas and the song cache, hand the
 * function table to the editor, and close them again. Each function body runs inside
 * RunPluginGuarded under its own name. Arguments are read through ParamNum, ParamInt and
 * AU_GetParamString. A function returns without writing when a needed area is null, there are too
 * few arguments, the layer lies outside the area or a required text is empty. The functions find
 * their areas non-null only after InitializePlugin has succeeded.
 */
#include "module/PluginModule.h"

#include <memory>
#include <new>

#include "foundation/StringUtils.h"
#include "module/ModuleInfo.h"
#include "module/ModuleParam.h"
#include "module/PluginGuard.h"
#include "module/SharedMemoryManager.h"
#include "module/SongDataCache.h"

namespace p2 {
namespace {

// The four arguments shared by set_text, set_dress and set_face.
struct TLayerCall {
  int32_t framerate = 0;
  int32_t frame = 0;
  int32_t layer = 0;
  std::string text;
};

// Argument count, 0 when param or its count callback is null; every caller tests this first, so
// ParamInt only runs on a non-null param.
int32_t ParamNum(TSCRIPT_MODULE_PARAM* param) { return param && param->get_param_num ? param->get_param_num() : 0; }

int32_t ParamInt(TSCRIPT_MODULE_PARAM* param, int32_t index) {
  // 0 when the host gives no integer callback.
  return param->get_param_int ? param->get_param_int(index) : 0;
}

// framerate, frame, layer and text, read in the script's order.
TLayerCall ReadLayerCall(TSCRIPT_MODULE_PARAM* param) {
  TLayerCall call;
  call.framerate = ParamInt(param, 0);
  call.frame = ParamInt(param, 1);
  call.layer = ParamInt(param, 2);
  call.text = AU_GetParamString(param, 3);
  return call;
}

// The layer must be a slot index of the area, 0 .. MaxCount - 1; with 100 slots, 99 passes and 100
// or -1 is dropped.
bool InLayers(const TSharedMemoryManager* area, int32_t layer) { return layer >= 0 && layer < area->MaxCount(); }

// Stores the call's text in `area` when the call carries one.
void StoreLayerText(TSCRIPT_MODULE_PARAM* param, TSharedMemoryManager* area) {
  if (area == nullptr || ParamNum(param) < 2) return;
  const TLayerCall call = ReadLayerCall(param);
  // An empty text leaves the slot's earlier text in place rather than clearing it.
  if (!InLayers(area, call.layer) || call.text.empty()) return;
  area->SetText(call.layer, Utf8ToUtf16(call.text));
}

// The seven values of one lyric character, each key with `prefix`.
void AddNoteInfo(std::string& record, const std::string& prefix, const TSongNoteItem& note) {
  // The keys become note_StartSec, prev_Lyric and so on; Count holds the note's PrevCnt.
  AddModuleInfo(record, prefix + "StartSec", note.StartSec);
  AddModuleInfo(record, prefix + "EndSec", note.EndSec);
  AddModuleInfo(record, prefix + "Key", note.Key);
  AddModuleInfo(record, prefix + "Velocity", note.Velocity);
  AddModuleInfo(record, prefix + "Lyric", std::string_view(note.Lyric));
  AddModuleInfo(record, prefix + "AIUEO", std::string_view(note.LyricAIUEO));
  AddModuleInfo(record, prefix + "Count", note.PrevCnt);
}

}  // namespace

void set_text(TSCRIPT_MODULE_PARAM* param) {
  RunPluginGuarded("set_text", [&] {
    // Both the serif and talk areas are needed, because one slot in each is written.
    if (GSharedSerif == nullptr || GSharedTalk == nullptr || ParamNum(param) < 2) return;
    const TLayerCall call = ReadLayerCall(param);
    if (!InLayers(GSharedSerif, call.layer) || call.text.empty()) return;
    GSharedSerif->SetText(call.layer, Utf8ToUtf16(call.text));
    std::string record;
    // The talk slot of the same layer gets the frame and framerate, pairing the line with the
    // frame it was set on.
    AddModuleInfo(record, "frame", call.frame);
    AddModuleInfo(record, "framerate", call.framerate);
    GSharedTalk->SetText(call.layer, Utf8ToUtf16(record));
  });
}

void get_text(TSCRIPT_MODULE_PARAM* param) {
  RunPluginGuarded("get_text", [&] {
    if (GSharedSerif == nullptr || ParamNum(param) < 1) return;
    const int32_t layer = ParamInt(param, 0);
    if (!InLayers(GSharedSerif, layer)) return;
    // The slot is read and then cleared, so a second get_text on the same layer returns an empty
    // string until set_text writes again.
    const std::u16string text = GSharedSerif->GetText(layer);
    GSharedSerif->SetText(layer, u"");
    AU_PushResultString(param, Utf16ToUtf8(text));
  });
}

void set_dress(TSCRIPT_MODULE_PARAM* param) {
  RunPluginGuarded("set_dress", [&] { StoreLayerText(param, GSharedDress); });
}

void set_face(TSCRIPT_MODULE_PARAM* param) {
  RunPluginGuarded("set_face", [&] { StoreLayerText(param, GSharedFace); });
}

std::string set_song_sub(double sec, const std::string& fileName, int32_t trackIndex) {
  std::string record;
  AddModuleInfo(record, "sec", sec);
  // Without the song cache, or when the track or note is missing below, the record holds only sec.
  if (GSongList == nullptr) return record;
  const std::shared_ptr<const TSongData> data = GSongList->GetOrCreate(fileName);
  // IndexOfTrack maps the script's track number to a position in the track list; a result below 0
  // means no such track.
  const int track = data->Tracks().IndexOfTrack(trackIndex);
  if (track < 0) return record;
  const TSongNoteList& lyrics = data->Tracks().GetTracks(track).Lyrics;
  // IndexOfSec finds the lyric note at sec; a result below 0 means no note sounds then.
  const int index = lyrics.IndexOfSec(sec);
  if (index < 0) return record;
  const TSongNoteItem& note = lyrics.GetNotes(index);
  AddNoteInfo(record, "note_", note);
  // The previous note is added only when this note links to one.
  if (note.PrevNote != nullptr) AddNoteInfo(record, "prev_", *note.PrevNote);
  return record;
}

void set_song(TSCRIPT_MODULE_PARAM* param) {
  RunPluginGuarded("set_song", [&] {
    if (GSharedSong == nullptr || GSharedSerif == nullptr || ParamNum(param) < 2) return;
    const int32_t framerate = ParamInt(param, 0);
    const int32_t frame = ParamInt(param, 1);
    const int32_t layer = ParamInt(param, 2);
    // The layer is checked against the serif area; all ten areas are opened with the same slot
    // count, so this check also bounds the song area.
    if (!InLayers(GSharedSerif, layer)) return;
    const std::string file = AU_GetParamString(param, 3);
    if (file.empty()) return;
    const int32_t track = ParamInt(param, 4);
    // Seconds from the frame: frame 90 at framerate 30 gives 3.0, and a framerate of 0 gives 0.0
    // instead of dividing by zero.
    const double sec = framerate == 0 ? 0.0 : static_cast<double>(frame) / framerate;
    GSharedSong->SetText(layer, Utf8ToUtf16(set_song_sub(sec, file, track)));
  });
}

namespace {

// The {nullptr, nullptr} entry ends the list.
TSCRIPT_MODULE_FUNCTION GFunctions[] = {
    {u"set_text", &set_text}, {u"get_text", &get_text}, {u"set_dress", &set_dress},
    {u"set_face", &set_face}, {u"set_song", &set_song}, {nullptr, nullptr},
};

// Returned to the editor by GetScriptModuleTable: the module's display name and its function list.
TSCRIPT_MODULE_TABLE GScriptModuleTable = {u"翠雲堂2 モジュール AviUtl2 Beta25", GFunctions};

}  // namespace
}  // namespace p2

extern "C" {

bool InitializePlugin(uint32_t) {
  return p2::RunPluginGuarded("InitializePlugin", false, [] {
    if (!p2::OpenSharedAreas()) return false;
    // The cache is created only when none exists; nothrow turns an allocation failure into null
    // instead of an exception.
    if (p2::GSongList == nullptr) p2::GSongList = new (std::nothrow) p2::TSongDataCacheList();
    if (p2::GSongList != nullptr) return true;
    // If the cache could not be made, the areas opened above are closed again, so a failed start
    // leaves nothing open.
    p2::CloseSharedAreas();
    return false;
  });
}

void UninitializePlugin() {
  p2::RunPluginGuarded("UninitializePlugin", [] {
    // Areas are closed before the cache is freed, and GSongList is reset so that a later
    // InitializePlugin creates a new one.
    p2::CloseSharedAreas();
    delete p2::GSongList;
    p2::GSongList = nullptr;
  });
}

p2::TSCRIPT_MODULE_TABLE* GetScriptModuleTable() {
  return p2::RunPluginGuarded("GetScriptModuleTable", static_cast<p2::TSCRIPT_MODULE_TABLE*>(nullptr),
                              [] { return &p2::GScriptModuleTable; });
}
}
