#pragma once
// A MIDI output port as the player needs it: the system's output ports,
// opening one, and sending short messages packed as
// data2 << 16 | data1 << 8 | status nibble << 4 | channel.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace p2 {

struct TMidiPortInfo {
  std::string Name;
  int Client = 0;
  int Port = 0;
};

class TMidiOut {
 public:
  virtual ~TMidiOut() = default;
  // The ports that take MIDI output; empty (with `error` set) when the
  // system has no sequencer.
  virtual std::vector<TMidiPortInfo> Ports(std::string& error) = 0;
  // Opens the port at `index` of Ports; false with `error` set on failure.
  virtual bool Open(int index, std::string& error) = 0;
  virtual void Close() = 0;
  // Silences everything that sounds on the port.
  virtual void Reset() = 0;
  virtual void ShortMsg(uint32_t message) = 0;
};

// The ALSA sequencer. Nothing touches the sequencer before the first call.
std::unique_ptr<TMidiOut> MakeAlsaMidiOut();

inline constexpr uint32_t MidiShortMsg(int status, int channel, int data1, int data2) {
  return uint32_t(data2 & 0x7F) << 16 | uint32_t(data1 & 0x7F) << 8 | uint32_t(status & 0x0F) << 4 |
         uint32_t(channel & 0x0F);
}

}  // namespace p2
