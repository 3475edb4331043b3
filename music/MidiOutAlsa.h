#pragma once
// MIDI output through the ALSA sequencer: the player's port is connected to
// one output port of another client and events go out directly.

#include "music/MidiOut.h"

typedef struct _snd_seq snd_seq_t;

namespace p2 {

class TMidiOutAlsa : public TMidiOut {
 public:
  TMidiOutAlsa() = default;
  ~TMidiOutAlsa() override;

  std::vector<TMidiPortInfo> Ports(std::string& error) override;
  bool Open(int index, std::string& error) override;
  void Close() override;
  void Reset() override;
  void ShortMsg(uint32_t message) override;

 private:
  bool EnsureSequencer(std::string& error);

  snd_seq_t* FSeq = nullptr;
  int FPort = -1;
  TMidiPortInfo FDest;
  bool FConnected = false;
};

}  // namespace p2
