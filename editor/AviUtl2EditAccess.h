#pragma once
// Reading and changing the editor's timeline through its edit handle. Each
// operation asks the editor to run one edit section and performs a single
// step inside it. Without an edit handle (the desktop program) nothing is
// called and every operation gives its neutral result.
//
// User-interface thread only. The operations are not re-entrant: one called
// while another's edit section runs gives its neutral result.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/AviUtl2PluginCore.h"

namespace p2 {

// The host's edit handle; set once by the plug-in entry, never in the desktop program.
extern TEditHandle* EditHandle;
// True once the tools run inside the editor's process.
extern bool InsideEditorFlag;

// Which tool windows are open; each form sets its flag when shown and clears it on close.
struct TToolFormOpenFlags {
  bool ToolBar = false;
  bool Chara = false;
  bool Serif = false;
  bool Explorer = false;
  bool Music = false;
};
extern TToolFormOpenFlags ToolFormOpenFlags;

// Seconds per frame used when no project rate is known.
inline constexpr double kDefaultFrameSeconds = 1.0 / 30.0;

// Effect and item names are the editor's (UTF-8 here, UTF-16 across the boundary);
// values are the editor's text forms of the items.
bool GetObjectItemValue(TObjectHandle obj, std::string_view effect, std::string_view item, std::string& value);
bool SetObjectItemValue(TObjectHandle obj, std::string_view effect, std::string_view item, std::string_view value);

TObjectHandle GetFocusObject();
void SetFocusObject(TObjectHandle obj);
TObjectHandle FindObject(int32_t layer, int32_t frame);
void DeleteObject(TObjectHandle obj);

int32_t GetCursorFrame();
// The cursor frame in seconds.
double GetCursorTime();
// Moves the cursor, keeping the selected layer.
void SetCursorFrame(int32_t frame);
// Moves the cursor to `frame` and focuses the object there on `layer`.
void MoveCursorToObject(int32_t layer, int32_t frame);
// Seconds per frame of the open project (1/30 when the rate is unusable).
double GetFrameSeconds();

TObjectHandle CreateObjectFromAlias(int32_t frame, int32_t length, int32_t layer, std::string_view aliasText);
std::string GetObjectAlias(TObjectHandle obj);

}  // namespace p2
