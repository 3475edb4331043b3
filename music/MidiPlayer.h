#pragma once
// Plays a song's notes and a metronome click per beat on a MIDI output port.
// Each tick of its timer covers the song time that really passed since the
// previous one; the note-ons, timed note-offs and clicks of that window go
// out in time order, so no note is skipped however short the ticks are.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RTTIPersistent.h"
#include "music/MMTimer.h"
#include "music/MidiOut.h"

namespace p2 {

class TSongData;

// One output port as the system describes it.
class TMidiPlayerDevice : public TRTTIPersistentIni {
 public:
  P2_PUBLISHED(TMidiPlayerDevice, TRTTIPersistentIni)
  explicit TMidiPlayerDevice(const TMidiPortInfo& port = {});

  int32_t MakerID() const { return 0; }
  int32_t ProductID() const { return FPort.Client << 8 | FPort.Port; }  // sequencer address
  int32_t VerLarge() const { return 0; }
  int32_t VerSmall() const { return 0; }
  std::string Name() const { return FName; }  // at most 32 characters
  int32_t Technology() const { return 1; }    // a MIDI port
  int32_t Voices() const { return 0; }
  int32_t Notes() const { return 0; }
  int32_t ChannelMask() const { return 0xFFFF; }
  int32_t Support() const { return 0; }

 private:
  TMidiPortInfo FPort;
  std::string FName;
};

class TMidiPlayerDeviceList : public TRTTIPersistentIniList<TMidiPlayerDevice> {
 public:
  // Lists the output ports; `error` says why there are none.
  void Refresh(TMidiOut& out, std::string& error);
  TMidiPlayerDevice* GetDevices(int index) const { return CheckedItems(index); }
};

inline constexpr int kMetronomeChannel = 9;  // channel 10
inline constexpr int kMetronomeKey = 33;
inline constexpr double kMetronomeClickSec = 0.1;

class TMidiPlayer {
 public:
  explicit TMidiPlayer(std::unique_ptr<TMidiOut> out = MakeAlsaMidiOut(),
                       std::unique_ptr<TMMTimer> timer = std::make_unique<TMMTimer>());
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  const TMidiPlayerDeviceList& Devices() const { return FDevices; }
  bool IsOpen() const { return FIsOpen; }
  bool IsPlaying() const { return FIsPlaying; }
  // Not owned; a song changed while playing is seen at the next Play.
  void SetSongData(const TSongData* song) { FSong = song; }
  double PositionSec() const { return FPositionMs / 1000.0; }
  // Whole milliseconds, 0 for negative values; playback continues from there.
  void SetPositionSec(double sec);
  TMMTimer& Timer() { return *FTimer; }
  // Why the last Open failed.
  const std::string& LastError() const { return FLastError; }

  // False when already open, without ports or when the port does not open
  // (LastError and the diagnostics output say why); nothing else changes.
  bool Open(int deviceNo);
  void Close();
  // From the current position; nothing without a song or an open port.
  void Play();
  void Stop();
  void SendAllNoteOff();
  void SendControlChange(int channel, int controlNo, int value);
  void SendProgramChange(int channel, int program);

  std::function<void()> OnPosition;

 private:
  void Tick();
  void BuildStartOrder();
  void PlayWindow(double fromSec, double toSec);
  // A note-on or a click that starts inside the window.
  struct TStartEvent {
    double Sec;
    int Key;
    int Velocity;
    double EndSec;
    bool Click;
    int Index;  // of the note or beat
  };
  void NoteOn(const TStartEvent& event);
  void EndDueNotes(double untilSec, bool inclusive);
  void Send(uint32_t message) { FOut->ShortMsg(message); }

  std::unique_ptr<TMidiOut> FOut;
  std::unique_ptr<TMMTimer> FTimer;
  TMidiPlayerDeviceList FDevices;
  const TSongData* FSong = nullptr;
  bool FIsOpen = false;
  bool FIsPlaying = false;
  uint32_t FPositionMs = 0;
  uint32_t FElapsedAtTick = 0;
  std::string FLastError;
  // Song time at which each sounding key ends; negative when silent.
  std::array<double, 128> FNoteEnd;
  std::vector<int> FStartOrder;  // note indexes by start time
  double FWindowFrom = 0;
  double FWindowTo = 0;
  int FClickKey = -1;
  double FClickEnd = -1;
};

}  // namespace p2
