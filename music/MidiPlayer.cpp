/*
 * Plays a song's notes and metronome beats on a MIDI output, paced by the timer. Open refreshes
 * the device list and opens a port. Play orders note indices by start time, silences everything,
 * selects program 0 on the note channel and enables the timer. Each tick advances FPositionMs by
 * the timer's measured delta, and PlayWindow sends what starts in that half-open span, ending
 * notes as they fall due. Sounding notes are tracked per key in FNoteEnd and the one metronome
 * click in FClickKey/FClickEnd; -1 means nothing sounds, and SendAllNoteOff clears both.
 */
#include "music/MidiPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "music/SongData.h"

namespace p2 {

namespace {

constexpr int kStatusNoteOff = 0x8;
constexpr int kStatusNoteOn = 0x9;
constexpr int kStatusControl = 0xB;
constexpr int kStatusProgram = 0xC;
constexpr int kAllNotesOff = 123;
constexpr int kNoteChannel = 0;

// Cuts by code point, so a multi-byte UTF-8 character is never split.
std::string FirstCharacters(const std::string& text, size_t count) {
  std::u32string wide = Utf8ToUtf32(text);
  if (wide.size() > count) wide.resize(count);
  return Utf32ToUtf8(wide);
}

// Longer results are cut to 255 bytes by vsnprintf.
std::string FormatText(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

void TMidiPlayerDevice::DefineProperties(TClassBuilder& b) {
  inherited::DefineProperties(b);
  b.IntegerProperty("MakerID", &TMidiPlayerDevice::MakerID);
  b.IntegerProperty("ProductID", &TMidiPlayerDevice::ProductID);
  b.IntegerProperty("VerLarge", &TMidiPlayerDevice::VerLarge);
  b.IntegerProperty("VerSmall", &TMidiPlayerDevice::VerSmall);
  b.StringProperty("Name", &TMidiPlayerDevice::Name);
  b.IntegerProperty("Technology", &TMidiPlayerDevice::Technology);
  b.IntegerProperty("Voices", &TMidiPlayerDevice::Voices);
  b.IntegerProperty("Notes", &TMidiPlayerDevice::Notes);
  b.IntegerProperty("ChannelMask", &TMidiPlayerDevice::ChannelMask);
  b.IntegerProperty("Support", &TMidiPlayerDevice::Support);
}

TMidiPlayerDevice::TMidiPlayerDevice(const TMidiPortInfo& port) : FPort(port), FName(FirstCharacters(port.Name, 32)) {}

void TMidiPlayerDeviceList::Refresh(TMidiOut& out, std::string& error) {
  Clear();
  for (const TMidiPortInfo& port : out.Ports(error)) Add(std::make_unique<TMidiPlayerDevice>(port));
}

// An FNoteEnd value of -1 marks a silent key. The handler captures this, which is why the
// destructor stops the timer and clears the handler before anything else.
TMidiPlayer::TMidiPlayer(std::unique_ptr<TMidiOut> out, std::unique_ptr<TMMTimer> timer)
    : FOut(std::move(out)), FTimer(std::move(timer)) {
  FNoteEnd.fill(-1);
  FTimer->SetInterval(5);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TMMTimer*) { Tick(); };
}

TMidiPlayer::~TMidiPlayer() {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
  if (FIsOpen) {
    SendAllNoteOff();
    Close();
  }
}

// Fails while already open; any failure logs the error and leaves FLastError set.
bool TMidiPlayer::Open(int deviceNo) {
  if (FIsOpen) return false;
  FLastError.clear();
  FDevices.Refresh(*FOut, FLastError);
  if (FDevices.Count() == 0 || !FOut->Open(deviceNo, FLastError)) {
    if (FLastError.empty()) FLastError = "no MIDI output port";
    OutputDebug("MIDI player: " + FLastError);
    return false;
  }
  FIsOpen = true;
  return true;
}

void TMidiPlayer::Close() {
  if (!FIsOpen) return;
  FOut->Reset();
  FOut->Close();
  FIsOpen = false;
}

// FPositionMs is not reset, so playing resumes where Stop or SetPositionSec left it. The start
// order is rebuilt each time so the song's current notes are used.
void TMidiPlayer::Play() {
  if (!FSong || !FIsOpen) return;
  FElapsedAtTick = 0;
  BuildStartOrder();
  SendAllNoteOff();
  SendProgramChange(kNoteChannel, 0);
  FTimer->SetEnabled(true);
  FIsPlaying = true;
}

void TMidiPlayer::BuildStartOrder() {
  const TSongNoteList& notes = FSong->Notes();
  FStartOrder.resize(static_cast<size_t>(notes.Count()));
  for (int i = 0; i < notes.Count(); ++i) FStartOrder[static_cast<size_t>(i)] = i;
  // Stable, so notes with equal start times keep their list order.
  std::stable_sort(FStartOrder.begin(), FStartOrder.end(),
                   [&](int a, int b) { return notes.Items(a)->StartSec < notes.Items(b)->StartSec; });
}

void TMidiPlayer::Stop() {
  if (!FIsOpen) return;
  // The timer goes off first, so no tick sends notes after the silence.
  FTimer->SetEnabled(false);
  SendAllNoteOff();
  FIsPlaying = false;
}

void TMidiPlayer::SetPositionSec(double sec) {
  const bool wasPlaying = FIsPlaying;
  Stop();
  // Negative becomes 0; the rest is truncated to milliseconds and capped at 2^32 - 1, so 1.2345 s
  // gives 1234.
  FPositionMs = sec <= 0 ? 0 : static_cast<uint32_t>(std::min(std::trunc(sec * 1000), 4294967295.0));
  if (wasPlaying) Play();
}

void TMidiPlayer::SendAllNoteOff() {
  if (!FIsOpen) return;
  for (int channel = 0; channel < 16; ++channel) SendControlChange(channel, kAllNotesOff, 0);
  FNoteEnd.fill(-1);
  FClickKey = -1;
  FClickEnd = -1;
}

void TMidiPlayer::SendControlChange(int channel, int controlNo, int value) {
  Send(MidiShortMsg(kStatusControl, channel, controlNo, value));
}

void TMidiPlayer::SendProgramChange(int channel, int program) {
  Send(MidiShortMsg(kStatusProgram, channel, std::clamp(program, 0, 127), 0));
}

void TMidiPlayer::Tick() {
  const uint32_t elapsed = FTimer->ElapsedTime();
  const uint32_t delta = FTimer->GetTickCnt();
  // A zero delta (the first tick after enabling, or under a millisecond) sends nothing; the
  // fraction carries over in the timer. Position 1000 ms with delta 5 plays the window 1.000 ..
  // 1.005 s.
  if (delta == 0 || !FSong) return;
  PlayWindow(FPositionMs / 1000.0, static_cast<double>(uint64_t(FPositionMs) + delta) / 1000.0);
  FPositionMs += delta;
  FElapsedAtTick = elapsed;
  if (OnPosition) OnPosition();
}

// Sends the note-offs due before `untilSec` (at it too when inclusive), earliest first.
void TMidiPlayer::EndDueNotes(double untilSec, bool inclusive) {
  const auto due = [&](double end) { return end >= 0 && (inclusive ? end <= untilSec : end < untilSec); };
  for (;;) {
    int key = -1;
    for (int k = 0; k < 128; ++k)
      if (due(FNoteEnd[static_cast<size_t>(k)]) && (key < 0 || FNoteEnd[size_t(k)] < FNoteEnd[size_t(key)])) key = k;
    // Each pass ends only the earliest due note. On an equal end time the click goes first: a
    // click and key 60 both ending at 2.0 s end the click, then the key.
    const bool click = FClickKey >= 0 && due(FClickEnd) && (key < 0 || FClickEnd <= FNoteEnd[size_t(key)]);
    if (click) {
      Send(MidiShortMsg(kStatusNoteOff, kMetronomeChannel, FClickKey, 0));
      FClickKey = -1;
      FClickEnd = -1;
    } else if (key >= 0) {
      Send(MidiShortMsg(kStatusNoteOff, kNoteChannel, key, 0));
      FNoteEnd[size_t(key)] = -1;
    } else {
      return;
    }
  }
}

void TMidiPlayer::NoteOn(const TStartEvent& event) {
  OutputDebug(FormatText("[NoteOn] idx=%d  Pos=%.3f..%.3f  NoteStart=%.3f  Key=%d  Vel=%d  LenMs=%d", event.Index,
                         FWindowFrom, FWindowTo, event.Sec, event.Key, event.Velocity,
                         static_cast<int>((event.EndSec - event.Sec) * 1000)));
  // Key is 0..127 here, as PlayWindow skips any other.
  double& end = FNoteEnd[static_cast<size_t>(event.Key)];
  // A key struck again while it sounds ends first: one note-off per note.
  if (end >= 0) Send(MidiShortMsg(kStatusNoteOff, kNoteChannel, event.Key, 0));
  Send(MidiShortMsg(kStatusNoteOn, kNoteChannel, event.Key, event.Velocity));
  end = event.EndSec;
}

void TMidiPlayer::PlayWindow(double fromSec, double toSec) {
  FWindowFrom = fromSec;
  FWindowTo = toSec;
  std::vector<TStartEvent> starts;
  const auto inWindow = [&](double sec) { return sec >= fromSec && sec < toSec; };
  // Notes by start time (built at Play), so each window looks only at its own notes.
  const TSongNoteList& notes = FSong->Notes();
  // lower_bound relies on FStartOrder having been sorted by StartSec at Play.
  auto first = std::lower_bound(FStartOrder.begin(), FStartOrder.end(), fromSec,
                                [&](int i, double sec) { return notes.Items(i)->StartSec < sec; });
  for (auto it = first; it != FStartOrder.end() && notes.Items(*it)->StartSec < toSec; ++it) {
    const TSongNoteItem& note = *notes.Items(*it);
    // Open notes, lyric-only notes and keys without a MIDI number never sound.
    if (note.EndSec <= note.StartSec || note.Velocity <= 0 || note.Key < 0 || note.Key > 127) continue;
    starts.push_back({note.StartSec, note.Key, std::min(note.Velocity, 127), note.EndSec, false, *it});
  }
  const TSongTempoList& beats = FSong->Beats();
  for (int i = 0; i < beats.Count(); ++i) {
    const TSongTempoItem& beat = *beats.Items(i);
    if (inWindow(beat.Sec))
      starts.push_back({beat.Sec, kMetronomeKey, 127, beat.Sec + kMetronomeClickSec, true, beat.Index});
  }
  // Notes are pushed before beats, so at equal times the stable sort starts notes before clicks.
  std::stable_sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.Sec < b.Sec; });

  for (const TStartEvent& event : starts) {
    // Inclusive, so a note ending exactly when another starts sends its note-off before that
    // note-on.
    EndDueNotes(event.Sec, true);
    if (event.Click) {
      // A click still sounding ends when the next one starts.
      if (FClickKey >= 0) Send(MidiShortMsg(kStatusNoteOff, kMetronomeChannel, FClickKey, 0));
      Send(MidiShortMsg(kStatusNoteOn, kMetronomeChannel, event.Key, event.Velocity));
      FClickKey = event.Key;
      FClickEnd = event.EndSec;
    } else {
      NoteOn(event);
    }
  }
  // Exclusive, so a note ending exactly at the window end waits for the next window's first event
  // or its end.
  EndDueNotes(toSec, false);
}

}  // namespace p2
