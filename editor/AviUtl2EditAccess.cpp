/*
 * Wraps the editor's edit-section callback so each call runs inside its own section and hands its
 * result back to the caller. RunInEditSection parks the caller's lambda in two globals, asks the
 * editor to call RunPendingStep, which runs it with the section, and clears the globals
 * afterwards; while they are set, a further request is refused. Every wrapper starts from a
 * default result (empty, nullptr, 0 or the default frame length) and keeps it when there is no
 * editor, a section is already running or the section lacks the function.
 */
#include "editor/AviUtl2EditAccess.h"

#include <exception>
#include <type_traits>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace p2 {

TEditHandle* EditHandle = nullptr;
bool InsideEditorFlag = false;
TToolFormOpenFlags ToolFormOpenFlags;

namespace {

// The editor's callback takes only the section, so the step to run waits here.
// Set only while an edit section is being requested.
using TSectionStep = void (*)(TEditSection& section, void* context);
TSectionStep gStep = nullptr;
void* gContext = nullptr;

void RunPendingStep(TEditSection* section) {
  // A section without info is skipped, so steps may read s.info without checking.
  if (!section || !section->info || !gStep) return;
  try {
    // Exceptions are logged here and not let back into the editor's caller.
    gStep(*section, gContext);
  } catch (const std::exception& e) {
    OutputDebug(std::string("編集セクションでエラー: ") + e.what());
  } catch (...) {
    OutputDebug("編集セクションでエラー");
  }
}

// Runs `step` inside one edit section; false when there is no editor or a
// section is already running.
template <class F>
bool RunInEditSection(F&& step) {
  // A non-null gStep means a step is running, so nested requests return false instead of
  // overwriting it.
  if (!EditHandle || !EditHandle->call_edit_section || gStep) return false;
  gContext = &step;
  // A capture-free lambda converts to the plain function pointer; the context points at the
  // caller's step on the stack, which stays valid until call_edit_section returns.
  gStep = [](TEditSection& section, void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(section); };
  // However the editor's call ends, the next section may run.
  struct TStepReset {
    ~TStepReset() {
      gStep = nullptr;
      gContext = nullptr;
    }
  } reset;
  EditHandle->call_edit_section(&RunPendingStep);
  return true;
}

double FrameSecondsOf(const TEditInfo& info) {
  // Rate and scale give frames per second as a fraction: rate 30000 with scale 1001 gives about
  // 0.0334 s per frame; non-positive values fall back to the default.
  if (info.rate <= 0 || info.scale <= 0) return kDefaultFrameSeconds;
  return static_cast<double>(info.scale) / static_cast<double>(info.rate);
}

}  // namespace

bool GetObjectItemValue(TObjectHandle obj, std::string_view effect, std::string_view item, std::string& value) {
  value.clear();
  // The editor takes effect and item names as UTF-16 but exchanges values as char strings.
  const std::u16string effect16 = Utf8ToUtf16(effect);
  const std::u16string item16 = Utf8ToUtf16(item);
  bool found = false;
  RunInEditSection([&](TEditSection& s) {
    if (!s.get_object_item_value) return;
    if (const char* text = s.get_object_item_value(obj, effect16.c_str(), item16.c_str())) {
      // The text is copied inside the section; a null result leaves found false.
      value = text;
      found = true;
    }
  });
  return found;
}

bool SetObjectItemValue(TObjectHandle obj, std::string_view effect, std::string_view item, std::string_view value) {
  const std::u16string effect16 = Utf8ToUtf16(effect);
  const std::u16string item16 = Utf8ToUtf16(item);
  // A string_view need not end in a null, so the value is copied for c_str.
  const std::string value8(value);
  bool done = false;
  RunInEditSection([&](TEditSection& s) {
    if (s.set_object_item_value)
      done = s.set_object_item_value(obj, effect16.c_str(), item16.c_str(), value8.c_str()) != 0;
  });
  return done;
}

TObjectHandle GetFocusObject() {
  TObjectHandle obj = nullptr;
  RunInEditSection([&](TEditSection& s) {
    if (s.get_focus_object) obj = s.get_focus_object();
  });
  return obj;
}

void SetFocusObject(TObjectHandle obj) {
  RunInEditSection([&](TEditSection& s) {
    if (s.set_focus_object) s.set_focus_object(obj);
  });
}

TObjectHandle FindObject(int32_t layer, int32_t frame) {
  TObjectHandle obj = nullptr;
  RunInEditSection([&](TEditSection& s) {
    if (s.find_object) obj = s.find_object(layer, frame);
  });
  return obj;
}

void DeleteObject(TObjectHandle obj) {
  RunInEditSection([&](TEditSection& s) {
    if (s.delete_object) s.delete_object(obj);
  });
}

int32_t GetCursorFrame() {
  int32_t frame = 0;
  RunInEditSection([&](TEditSection& s) { frame = s.info->frame; });
  return frame;
}

double GetCursorTime() {
  double seconds = 0;
  RunInEditSection([&](TEditSection& s) { seconds = s.info->frame * FrameSecondsOf(*s.info); });
  return seconds;
}

void SetCursorFrame(int32_t frame) {
  RunInEditSection([&](TEditSection& s) {
    if (s.set_cursor_layer_frame) s.set_cursor_layer_frame(s.info->layer, frame);
  });
}

void MoveCursorToObject(int32_t layer, int32_t frame) {
  SetCursorFrame(frame);
  // This runs as three separate sections: the cursor moves first, then the object at that layer
  // and frame is focused, or nullptr if none is found.
  SetFocusObject(FindObject(layer, frame));
}

double GetFrameSeconds() {
  double seconds = kDefaultFrameSeconds;
  RunInEditSection([&](TEditSection& s) { seconds = FrameSecondsOf(*s.info); });
  return seconds;
}

TObjectHandle CreateObjectFromAlias(int32_t frame, int32_t length, int32_t layer, std::string_view aliasText) {
  // A string_view need not end in a null, so the alias is copied for c_str.
  const std::string alias(aliasText);
  TObjectHandle obj = nullptr;
  RunInEditSection([&](TEditSection& s) {
    // The editor's argument order is layer, frame, length, unlike this function's.
    if (s.create_object_from_alias) obj = s.create_object_from_alias(alias.c_str(), layer, frame, length);
  });
  return obj;
}

std::string GetObjectAlias(TObjectHandle obj) {
  std::string alias;
  RunInEditSection([&](TEditSection& s) {
    if (!s.get_object_alias) return;
    if (const char* text = s.get_object_alias(obj)) alias = text;
  });
  return alias;
}

}  // namespace p2
