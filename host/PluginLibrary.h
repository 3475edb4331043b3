#pragma once
// A plug-in library opened as the editor opens it: dlopen with its own
// symbols kept local, entry points looked up by name. Also what every driver
// of a loaded plug-in needs: its texts and the report of a failed step.

#include <cstdint>
#include <string>

namespace p2 {

class TPluginLibrary {
 public:
  TPluginLibrary() = default;
  ~TPluginLibrary() { Close(); }
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  // False with Error() set when the file cannot be loaded. A path without
  // "/" names a file in the current folder.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return FHandle != nullptr; }
  const std::string& Path() const { return FPath; }
  const std::string& Error() const { return FError; }

  // The export, or null with Error() naming the missing export.
  void* Symbol(const char* name);
  template <typename F>
  F Entry(const char* name) {
    return reinterpret_cast<F>(Symbol(name));
  }

 private:
  void* FHandle = nullptr;
  std::string FPath;
  std::string FError;
};

// Calls a plug-in's InitializePlugin, stopping what it lets out while its library is still
// loaded. Empty when the plug-in accepted, else why not (after its path).
std::string InitializePluginRefusal(bool (*initialize)(uint32_t), uint32_t version);

// A plug-in's UTF-16 text as UTF-8; empty for null.
std::string PluginText(const char16_t* text);

// A failed step of loading or driving a plug-in: `message` goes into `error`
// when given (the caller reports it), else to the diagnostics output.
// Always false.
bool ReportHostFailure(std::string* error, const std::string& message);

}  // namespace p2
