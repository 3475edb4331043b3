#pragma once
// Entry points of Pelmora2_Module, the script module that the editor's
// scripts bind with obj.module("Pelmora2_Module"). Its functions keep
// per-layer texts in the shared areas:
//   set_text(framerate, frame, layer, text)   dialogue line + frame record
//   get_text(layer)                           the line, cleared once read
//   set_dress(framerate, frame, layer, text)  costume
//   set_face(framerate, frame, layer, text)   expression
//   set_song(framerate, frame, layer, file, track)

#include <cstdint>
#include <string>

#include "editor/AviUtl2PluginCore.h"

extern "C" {
P2_PLUGIN_EXPORT bool InitializePlugin(uint32_t version);
P2_PLUGIN_EXPORT void UninitializePlugin();
P2_PLUGIN_EXPORT p2::TSCRIPT_MODULE_TABLE* GetScriptModuleTable();
}

namespace p2 {

void set_text(TSCRIPT_MODULE_PARAM* param);
void get_text(TSCRIPT_MODULE_PARAM* param);
void set_dress(TSCRIPT_MODULE_PARAM* param);
void set_face(TSCRIPT_MODULE_PARAM* param);
void set_song(TSCRIPT_MODULE_PARAM* param);

// The note record of the lyric character of track `trackIndex` sounding at
// `sec` in the song file: "sec" alone when there is none, else the note's
// seven values and, when it continues a phrase, those of the one before.
std::string set_song_sub(double sec, const std::string& fileName, int32_t trackIndex);

}  // namespace p2
