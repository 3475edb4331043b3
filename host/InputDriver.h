#pragma once
// Loads an input plug-in and reads a file through it as the editor does:
// open, information, frame reading, close.
//
//   TInputDriver input;
//   input.Load(path, &error);
//   input.Open("song.lyrictelop");
//   Bitmap frame;  input.ReadFrame(0, frame);   // top-down BGRA
//   input.Close();

#include <cstdint>
#include <string>
#include <vector>

#include "editor/AviUtl2PluginCore.h"
#include "foundation/Bitmap.h"
#include "host/PluginLibrary.h"

namespace p2 {

class TInputDriver {
 public:
  ~TInputDriver() { Unload(); }

  bool Load(const std::string& path, std::string* error = nullptr);
  void Unload();  // closes an open file first
  bool IsLoaded() const { return FTable != nullptr; }
  TInputPluginTable* Table() const { return FTable; }
  std::string Name() const;
  std::string Information() const;
  // Pairs of description and pattern of the table's file filter.
  std::vector<std::string> FileFilter() const;

  // Opens a file (UTF-8 path); false when the plug-in gave no handle.
  bool Open(const std::string& file, std::string* error = nullptr);
  bool IsOpen() const { return FHandle != nullptr; }
  // The plug-in's answer to the close request; false when nothing is open.
  bool Close();
  // Information of the open file; false when the plug-in refused or the
  // record is not usable.
  bool Info(TInputPluginInfo& info, std::string* error = nullptr);
  // Frame `frame` as a top-down BGRA bitmap (32-bit frames, bottom-up when
  // the height is positive). Returns the byte count the plug-in reported;
  // 0 on failure.
  int32_t ReadFrame(int32_t frame, Bitmap& bitmap, std::string* error = nullptr);

 private:
  TPluginLibrary FLibrary;
  TInputPluginTable* FTable = nullptr;
  TInputHandle FHandle = nullptr;
};

}  // namespace p2
