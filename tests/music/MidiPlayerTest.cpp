/*
 * Tests the MIDI player through a recording port and a clock driven by hand. It covers opening and
 * its errors, the reset messages Play sends, and position handling. It also checks that every
 * playable note and every metronome beat goes out once, in time order, within one timer tick of
 * its start. Each sent message is stored with the player's position at that moment, so timing can
 * be checked without real time passing. The last test runs only when an ALSA sequencer is present;
 * it sends two seconds of notes to a virtual port it creates and counts what arrives.
 */
#include "music/MidiPlayer.h"

#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "common/WaitUntil.h"
#include "music/SongData.h"
#include "music/SongTempo.h"

using namespace p2;

namespace {

namespace fs = std::filesystem;

// Unpacks a short message: status nibble in bits 4–7, channel in bits 0–3, first data byte in bits
// 8–14 and second in bits 16–22. For example, 0x643C90 is status 9, channel 0, key 60 and velocity
// 100.
struct TSent {
  uint32_t Message;
  double PositionSec;  // the player's position when it went out (the window start)
  int Status() const { return (Message >> 4) & 0xF; }
  int Channel() const { return Message & 0xF; }
  int Data1() const { return (Message >> 8) & 0x7F; }
  int Data2() const { return (Message >> 16) & 0x7F; }
};

// A port that records what the player sends.
struct RecordingPort : TMidiOut {
  // The port list; tests replace it or clear it to make Open fail or to rename the device.
  std::vector<TMidiPortInfo> ports{{"Fake synth", 128, 0}};
  std::vector<TSent>* sent;
  // Pointer to the fixture's player pointer. The port is built before the player that owns it, and
  // the fixture fills that pointer in SetUp.
  const TMidiPlayer** player;
  bool opened = false;
  RecordingPort(std::vector<TSent>* s, const TMidiPlayer** p) : sent(s), player(p) {}
  std::vector<TMidiPortInfo> Ports(std::string& error) override {
    // An empty list reports the message that Open later shows as LastError.
    if (ports.empty()) error = "no MIDI output port";
    return ports;
  }
  bool Open(int index, std::string& error) override {
    if (index < 0 || index >= int(ports.size())) {
      error = "no port " + std::to_string(index);
      return false;
    }
    return opened = true;
  }
  void Close() override { opened = false; }
  void Reset() override {}
  void ShortMsg(uint32_t message) override { sent->push_back({message, (*player)->PositionSec()}); }
};

struct FakeClock {
  int64_t now = 0;
  TMMTimerClock Clock() {
    return TMMTimerClock([this] { return now; }, 1000000);
  }
};

struct PlayerOnFakePort : ::testing::Test {
  std::vector<TSent> sent;
  const TMidiPlayer* self = nullptr;
  FakeClock clock;
  // The player owns the port through the unique_ptr below. The raw pointer stays valid for the
  // player's life and lets tests edit the port list.
  RecordingPort* port = new RecordingPort(&sent, &self);
  TMidiPlayer player{std::unique_ptr<TMidiOut>(port), std::make_unique<TMMTimer>(clock.Clock())};
  TSongData song;

  void SetUp() override { self = &player; }
  // Runs the timer for `ms` in ticks of `tickUs` microseconds.
  void Run(double ms, int64_t tickUs) {
    // The clock moves before each tick, and ticking stops once the end is reached or passed; e.g.
    // Run(100, 5000) makes 20 ticks.
    const int64_t end = clock.now + int64_t(ms * 1000);
    while (clock.now < end) {
      clock.now += tickUs;
      player.Timer().TimerTick();
    }
  }
  std::vector<TSent> Of(int status, int channel) {
    std::vector<TSent> result;
    for (const TSent& s : sent)
      if (s.Status() == status && s.Channel() == channel) result.push_back(s);
    return result;
  }
};

TEST_F(PlayerOnFakePort, NothingHappensBeforeOpen) {
  song.Notes().AddNoteOn(0, 60, 100, 0);
  song.Notes().AddNoteOff(0, 60, 1);
  player.SetSongData(&song);
  player.Play();
  player.SendAllNoteOff();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.Timer().Enabled());
  EXPECT_TRUE(sent.empty());
}

TEST_F(PlayerOnFakePort, OpenFailsWithAMessageAndChangesNothing) {
  // The port's error text comes back unchanged.
  EXPECT_FALSE(player.Open(3));
  EXPECT_EQ(player.LastError(), "no port 3");
  EXPECT_FALSE(player.IsOpen());
  port->ports.clear();
  EXPECT_FALSE(player.Open(0));
  EXPECT_EQ(player.LastError(), "no MIDI output port");
  EXPECT_EQ(player.Devices().Count(), 0);
  port->ports = {{"ゆっくりシンセサイザー・マルチティンバー音源ポート", 130, 2}};
  EXPECT_TRUE(player.Open(0));
  EXPECT_FALSE(player.Open(0));  // already open
  ASSERT_EQ(player.Devices().Count(), 1);
  EXPECT_EQ(player.Devices().GetDevices(0)->Name(), "ゆっくりシンセサイザー・マルチティンバー音源ポート");
  // The two numbers of the port entry combine into one ID with the first in the high byte: 130 <<
  // 8 | 2 is 33282.
  EXPECT_EQ(player.Devices().GetDevices(0)->ProductID(), 130 << 8 | 2);
  EXPECT_TRUE(sent.empty());
}

TEST_F(PlayerOnFakePort, PlayStartsWithSilenceAndPiano) {
  player.SetSongData(&song);
  ASSERT_TRUE(player.Open(0));
  player.Play();
  // Play sends sixteen controller 123 messages, one per channel, which MIDI defines as All Notes
  // Off. It then sends a program change to program 0 on channel 0.
  ASSERT_EQ(sent.size(), 17u);
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(sent[size_t(channel)].Message, MidiShortMsg(0xB, channel, 123, 0));
  }
  EXPECT_EQ(sent[16].Message, 0xC0u);
  EXPECT_TRUE(player.IsPlaying());
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(PlayerOnFakePort, PositionIsWholeMillisecondsAndKeepsPlaying) {
  player.SetSongData(&song);
  ASSERT_TRUE(player.Open(0));
  // Negative positions clamp to 0, and positions are truncated to whole milliseconds, so 1.2345
  // becomes 1.234.
  player.SetPositionSec(-1);
  EXPECT_EQ(player.PositionSec(), 0);
  player.SetPositionSec(1.2345);
  EXPECT_DOUBLE_EQ(player.PositionSec(), 1.234);
  player.Play();
  player.SetPositionSec(2);
  EXPECT_TRUE(player.IsPlaying());
  Run(100, 5000);
  // Seeking keeps playback running; twenty 5 ms ticks then move the position from 2 to 2.1.
  EXPECT_DOUBLE_EQ(player.PositionSec(), 2.1);
}

// Every note sounds once and ends once, however short the ticks; keys outside
// 0..127, open notes and lyric-only notes stay silent.
TEST_F(PlayerOnFakePort, EachNoteOnceInTimeOrderWithShortAndLongTicks) {
  // Tick lengths of 1, 5, 7.3 and 45 ms. The player stays open across the rounds; only the song
  // and the position are set again.
  for (int64_t tickUs : {1000, 5000, 7300, 45000}) {
    TSongData notes;
    notes.Tempos().AddTempo(0, kDefaultTempo, 480);
    for (int i = 0; i < 40; ++i) {
      // Keys 60 to 62 in turn every 50 ms, each held 120 ms. A key's next start comes 150 ms
      // later, after its end, so no key overlaps itself.
      notes.Notes().AddNoteOn(0, 60 + i % 3, 90, i * 0.05);
      notes.Notes().AddNoteOff(0, 60 + i % 3, i * 0.05 + 0.12);
    }
    notes.Notes().AddNoteOn(1, 200, 100, 0.5);
    notes.Notes().AddNoteOff(1, 200, 0.7);
    notes.Notes().AddNoteOn(1, 50, 100, 0.6);  // never closed
    notes.Notes().AddLyric(2, 0.3, "あ");
    notes.NotesToTrack();
    notes.BuildBeats();
    player.SetSongData(&notes);
    if (!player.IsOpen()) {
      ASSERT_TRUE(player.Open(0));
    }
    player.SetPositionSec(0);
    // Cleared after seeking, so only messages from this round's Play and run are checked.
    sent.clear();
    player.Play();
    Run(3000, tickUs);
    player.Stop();

    const auto ons = Of(0x9, 0);
    const auto offs = Of(0x8, 0);
    ASSERT_EQ(ons.size(), 40u) << tickUs;
    ASSERT_EQ(offs.size(), 40u) << tickUs;
    std::map<int, int> sounding;
    double last = 0;
    for (const TSent& s : sent) {
      // Positions are window starts, so across all channels they never go backwards.
      EXPECT_GE(s.PositionSec, last);
      last = s.PositionSec;
      if (s.Channel() != 0) continue;
      if (s.Status() == 0x9) {
        EXPECT_EQ(sounding[s.Data1()]++, 0) << "key struck twice without an end";
      }
      if (s.Status() == 0x8) {
        EXPECT_EQ(sounding[s.Data1()]--, 1) << "end without a start";
      }
    }
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(ons[size_t(i)].Data1(), 60 + i % 3);
      EXPECT_EQ(ons[size_t(i)].Data2(), 90);
      // A note-on goes out in the window that holds its start: no later than the start, and no
      // earlier than one tick plus 1 ms before it.
      EXPECT_LE(ons[size_t(i)].PositionSec, i * 0.05 + 1e-9) << tickUs;
      EXPECT_GT(ons[size_t(i)].PositionSec + static_cast<double>(tickUs) / 1e6 + 0.001, i * 0.05) << tickUs;
    }
    // One metronome note-on for each beat built from the tempo.
    EXPECT_EQ(Of(0x9, kMetronomeChannel).size(), size_t(notes.Beats().Count())) << tickUs;
  }
}

const char* const kBlupi = "/usr/share/planetblupi/music/music009.mid";

TEST_F(PlayerOnFakePort, RealSongPlaysEveryNoteAndEveryBeat) {
  if (!fs::exists(kBlupi)) GTEST_SKIP() << "planetblupi-music-midi is not installed (scripts/install-deps installs it)";
  ASSERT_TRUE(song.LoadFromMusicFile(kBlupi));
  size_t playable = 0;
  std::map<int, std::vector<double>> startsByKey;
  for (const auto& note : song.Notes())
    if (note->EndSec > note->StartSec && note->Velocity > 0 && note->Key >= 0 && note->Key <= 127) {
      ++playable;
      startsByKey[note->Key].push_back(note->StartSec);
    }
  ASSERT_GT(playable, 100u);
  player.SetSongData(&song);
  ASSERT_TRUE(player.Open(0));
  player.Play();
  // Running half a second past the song's length lets the final note-offs go out.
  Run(song.LengthSec() * 1000 + 500, 5000);
  player.Stop();

  EXPECT_EQ(Of(0x9, 0).size(), playable);
  EXPECT_EQ(Of(0x8, 0).size(), playable);
  EXPECT_EQ(Of(0x9, kMetronomeChannel).size(), size_t(song.Beats().Count()));
  EXPECT_EQ(Of(0x8, kMetronomeChannel).size(), size_t(song.Beats().Count()));
  // Each key's note-ons come in the windows of that key's note starts.
  for (auto& [key, starts] : startsByKey) std::sort(starts.begin(), starts.end());
  std::map<int, size_t> next;
  for (const TSent& on : Of(0x9, 0)) {
    const auto& starts = startsByKey[on.Data1()];
    size_t& i = next[on.Data1()];
    ASSERT_LT(i, starts.size());
    // Matched key by key in time order; 0.0051 allows one 5 ms tick plus rounding.
    EXPECT_NEAR(on.PositionSec, starts[i], 0.0051);
    ++i;
  }
}

// With a sequencer on this machine: two seconds into a port of our own, read back.
TEST(PlayerOnAlsa, TwoSecondsArriveAtAVirtualPort) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine";
  snd_seq_t* reader = nullptr;
  // Nonblocking input, so the drain loop below returns when no events are waiting.
  ASSERT_GE(snd_seq_open(&reader, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK), 0);
  snd_seq_set_client_name(reader, "p2 test reader");
  // The write and subscribe-write capabilities let another client connect to this port and send to
  // it.
  const int port =
      snd_seq_create_simple_port(reader, "p2 test input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                 SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  ASSERT_GE(port, 0);

  TSongData song;
  song.Tempos().AddTempo(0, kDefaultTempo, 480);
  for (int i = 0; i < 8; ++i) {
    song.Notes().AddNoteOn(0, 60 + i, 100, i * 0.2);
    song.Notes().AddNoteOff(0, 60 + i, i * 0.2 + 0.1);
  }
  song.NotesToTrack();
  song.BuildBeats();
  TMidiPlayer player;
  std::string error;
  TMidiPlayerDeviceList devices;
  // Lists the ALSA output ports and picks ours by name; the index found here is what Open is
  // given.
  devices.Refresh(*MakeAlsaMidiOut(), error);
  int index = -1;
  for (int i = 0; i < devices.Count(); ++i)
    if (devices.GetDevices(i)->Name() == "p2 test input") index = i;
  ASSERT_GE(index, 0) << error;
  ASSERT_TRUE(player.Open(index)) << player.LastError();
  player.SetSongData(&song);
  // Two seconds on the test's clock, ticked every 5 ms.
  int64_t nowMs = 0;
  // A clock in milliseconds at 1000 ticks per second, stepped by hand 5 ms at a time for two
  // seconds, which is 400 ticks.
  player.Timer().SetClock(TMMTimerClock([&nowMs] { return nowMs; }, 1000));
  player.Play();
  for (nowMs = 5; nowMs <= 2000; nowMs += 5) player.Timer().TimerTick();
  player.Stop();
  // The sequencer hands the events over in its own time.
  int noteOns = 0;
  // Drains the queue repeatedly until eight note-ons have arrived. Note-ons with velocity 0 are
  // not counted, since MIDI lets them stand for note-offs.
  p2test::WaitUntil(
      [&] { return noteOns >= 8; },
      [&] {
        snd_seq_event_t* ev = nullptr;
        while (snd_seq_event_input(reader, &ev) >= 0 && ev)
          if (ev->type == SND_SEQ_EVENT_NOTEON && ev->data.note.channel == 0 && ev->data.note.velocity > 0) ++noteOns;
      });
  EXPECT_EQ(noteOns, 8);
  snd_seq_close(reader);
}

}  // namespace
