/*
 * Tests TFileStreamBuf, a byte reader over memory. It covers big- and little-endian integers,
 * seeking and skipping with bounds checks that throw EPSDError with fixed messages, padded Pascal
 * strings and length-prefixed UTF-16 names. Constructing it from a missing file also throws.
 * ExpectError fails the test when the call returns normally or throws a different message.
 */
#include "character/FileStreamBuf.h"

#include <gtest/gtest.h>

using namespace p2;

namespace {

TFileStreamBuf Buffer(std::initializer_list<int> bytes) {
  std::vector<uint8_t> data;
  for (int b : bytes) data.push_back(static_cast<uint8_t>(b));
  return TFileStreamBuf(std::move(data));
}

void ExpectError(const std::function<void()>& read, const std::string& message) {
  try {
    read();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const EPSDError& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

}  // namespace

TEST(FileStreamBuf, ReadsBigAndLittleEndian) {
  TFileStreamBuf b = Buffer({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xFF});
  // ReadBin reads big-endian and ReadInt little-endian, so the bytes 9A BC DE F0 give 0xF0DEBC9A.
  EXPECT_EQ(b.ReadBin(4), 0x12345678u);
  EXPECT_EQ(b.ReadInt(4), 0xF0DEBC9Au);
  EXPECT_EQ(b.ReadByte(), 0xFF);
  EXPECT_EQ(b.Position(), 9);
  ExpectError([&] { b.ReadByte(); }, "Read beyond end of buffer");
}

TEST(FileStreamBuf, BoundsErrorsLeaveThePosition) {
  TFileStreamBuf b = Buffer({1, 2, 3});
  // Position 3, the end of three bytes, is a valid target; 4 is not.
  ExpectError([&] { b.Seek(4); }, "Seek position 4 out of range");
  ExpectError([&] { b.Seek(-1); }, "Seek position -1 out of range");
  b.Seek(3);
  b.Seek(1);
  // A failed skip or read leaves the position at 1, and a negative skip does nothing.
  ExpectError([&] { b.ReadDumy(3); }, "ReadDumy beyond end of buffer");
  EXPECT_EQ(b.Position(), 1);
  b.ReadDumy(-5);
  EXPECT_EQ(b.Position(), 1);
  ExpectError([&] { b.ReadStr(3); }, "ReadStr beyond end of buffer");
  EXPECT_EQ(b.ReadStr(2), std::string("\x02\x03"));
}

TEST(FileStreamBuf, PascalStringsArePadded) {
  struct Case {
    int length;
    int consumed4;  // ReadStrPascal: length byte + text fill a multiple of 4
    int consumed2;  // ReadStrPascal2: an even count
  };
  // The length byte has already been read, so the text plus padding bring 1 + length up to the
  // boundary. Length 4 gives 5, which rounds to 8 and consumes 7 bytes under the 4 rule, or rounds
  // to 6 and consumes 5 under the even rule.
  for (const Case& c : {Case{0, 3, 1}, Case{1, 3, 1}, Case{2, 3, 3}, Case{3, 3, 3}, Case{4, 7, 5}, Case{7, 7, 7}}) {
    TFileStreamBuf a(std::vector<uint8_t>(16, 'x'));
    EXPECT_EQ(a.ReadStrPascal(c.length).size(), static_cast<size_t>(c.length));
    EXPECT_EQ(a.Position(), c.consumed4) << c.length;
    TFileStreamBuf b(std::vector<uint8_t>(16, 'x'));
    EXPECT_EQ(b.ReadStrPascal2(c.length).size(), static_cast<size_t>(c.length));
    EXPECT_EQ(b.Position(), c.consumed2) << c.length;
  }
}

TEST(FileStreamBuf, UnicodeNameStopsAtZeroAndAtTheCharacterCount) {
  // Block length 12: count 3, then "あ", "b", 0, "c".
  TFileStreamBuf b = Buffer({0, 0, 0, 12, 0, 0, 0, 3, 0x30, 0x42, 0, 'b', 0, 0, 0, 'c'});
  EXPECT_EQ(b.ReadStrUnicodeSizeLenData(),
            "\xE3\x81\x82"
            "b");
  // The whole 12-byte block is consumed even though reading stopped at the zero character.
  EXPECT_EQ(b.Position(), 16);
  TFileStreamBuf c = Buffer({0, 0, 0, 8, 0, 0, 0, 1, 0, 'a', 0, 'b'});
  EXPECT_EQ(c.ReadStrUnicodeSizeLenData(), "a");
  // A count with no character data behind it yields an empty string.
  TFileStreamBuf d = Buffer({0, 0, 0, 3, 0, 0, 0, 1});
  EXPECT_EQ(d.ReadStrUnicodeSizeLenData(), "");
}

TEST(FileStreamBuf, MissingFileIsAnError) { EXPECT_THROW(TFileStreamBuf("/nonexistent/folder/x.psd"), EPSDError); }
