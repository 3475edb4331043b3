/*
 * Implements the MIDI output interface on the ALSA sequencer. The sequencer handle is opened on
 * the first Ports or Open call and kept until destruction. Open lists the ports again, creates the
 * player's own readable port once, and subscribes it to the chosen destination. ShortMsg unpacks a
 * packed message into a sequencer event sent directly over that subscription. Close only
 * disconnects, so a later Open reuses the handle and port.
 */
#include "music/MidiOutAlsa.h"

#include <alsa/asoundlib.h>

namespace p2 {

std::unique_ptr<TMidiOut> MakeAlsaMidiOut() { return std::make_unique<TMidiOutAlsa>(); }

TMidiOutAlsa::~TMidiOutAlsa() {
  Close();
  if (FSeq) snd_seq_close(FSeq);
}

bool TMidiOutAlsa::EnsureSequencer(std::string& error) {
  if (FSeq) return true;
  // Opened for output only; on failure the handle is left null so the next call tries again.
  const int result = snd_seq_open(&FSeq, "default", SND_SEQ_OPEN_OUTPUT, 0);
  if (result < 0) {
    FSeq = nullptr;
    error = std::string("ALSA sequencer not available: ") + snd_strerror(result);
    return false;
  }
  snd_seq_set_client_name(FSeq, "Pelmora2");
  return true;
}

std::vector<TMidiPortInfo> TMidiOutAlsa::Ports(std::string& error) {
  std::vector<TMidiPortInfo> ports;
  if (!EnsureSequencer(error)) return ports;
  const int self = snd_seq_client_id(FSeq);
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // Client -1 makes the first query return the lowest client; the player's own client and the
  // system client are skipped.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(FSeq, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    if (id == self || id == SND_SEQ_CLIENT_SYSTEM) continue;
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(FSeq, port) >= 0) {
      const unsigned caps = snd_seq_port_info_get_capability(port);
      // Both write and subscription-write are needed because Open connects by subscription; ports
      // marked not for export are left out.
      const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
      if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
      ports.push_back({snd_seq_port_info_get_name(port), id, snd_seq_port_info_get_port(port)});
    }
  }
  if (ports.empty()) error = "no MIDI output port";
  return ports;
}

bool TMidiOutAlsa::Open(int index, std::string& error) {
  const std::vector<TMidiPortInfo> ports = Ports(error);
  if (index < 0 || index >= static_cast<int>(ports.size())) {
    if (error.empty()) error = "no MIDI output port " + std::to_string(index);
    return false;
  }
  if (FPort < 0) {
    FPort = snd_seq_create_simple_port(FSeq, "Pelmora2 player", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (FPort < 0) {
      error = std::string("cannot create a sequencer port: ") + snd_strerror(FPort);
      return false;
    }
  }
  // Kept so that Close later disconnects the same pair.
  FDest = ports[static_cast<size_t>(index)];
  const int result = snd_seq_connect_to(FSeq, FPort, FDest.Client, FDest.Port);
  if (result < 0) {
    error = "cannot connect to " + FDest.Name + ": " + snd_strerror(result);
    return false;
  }
  FConnected = true;
  return true;
}

void TMidiOutAlsa::Close() {
  if (!FSeq || !FConnected) return;
  snd_seq_disconnect_to(FSeq, FPort, FDest.Client, FDest.Port);
  FConnected = false;
}

void TMidiOutAlsa::Reset() {
  // Controller 123 (All Notes Off) on every channel; nothing is sent unless connected.
  for (int channel = 0; channel < 16; ++channel) ShortMsg(MidiShortMsg(0xB, channel, 123, 0));
}

// Status sits in bits 4-7 as packed by MidiShortMsg. Only note off, note on, control change and
// program change are sent; other statuses are dropped.
void TMidiOutAlsa::ShortMsg(uint32_t message) {
  if (!FSeq || !FConnected) return;
  const auto channel = static_cast<uint8_t>(message & 0x0F);
  const auto data1 = static_cast<uint8_t>((message >> 8) & 0x7F);
  const auto data2 = static_cast<uint8_t>((message >> 16) & 0x7F);
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  // The ALSA setters clear the length bits with a negative int mask.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
  switch ((message >> 4) & 0x0F) {
    case 0x8:
      snd_seq_ev_set_noteoff(&ev, channel, data1, data2);
      break;
    case 0x9:
      snd_seq_ev_set_noteon(&ev, channel, data1, data2);
      break;
    case 0xB:
      snd_seq_ev_set_controller(&ev, channel, data1, data2);
      break;
    case 0xC:
      snd_seq_ev_set_pgmchange(&ev, channel, data1);
      break;
    default:
      return;
  }
#pragma GCC diagnostic pop
  snd_seq_ev_set_source(&ev, static_cast<unsigned char>(FPort));
  // Sent to all subscribers of the player's port, without a queue, so it reaches the connected
  // destination immediately.
  snd_seq_ev_set_subs(&ev);
  snd_seq_ev_set_direct(&ev);
  snd_seq_event_output_direct(FSeq, &ev);
}

}  // namespace p2
