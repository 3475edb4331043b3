/*
 * Checks the text encoding helpers against tables of byte strings. IsValidUtf8Bytes reports strict
 * UTF-8 validity and whether a multi-byte sequence was met. DecodeTextAutoEncoding picks a
 * decoding from a leading signature, strict UTF-8 validity or a CP932 fallback, and returns UTF-8.
 * LoadTextAutoEncoding makes the same choice for a file and throws std::runtime_error when the
 * file is absent. The app folder test points XDG_DOCUMENTS_DIR at a temporary folder so the root
 * lands there, then checks that subfolders are created and that paths leaving the root throw.
 */
#include "foundation/TextEncodingUtils.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "foundation/AppFolderUtils.h"
#include "foundation/FileUtils.h"

using namespace p2;
using p2test::TempDir;

// Each row gives the bytes, whether they are strict UTF-8, and the multi flag the check leaves. As
// the rows show, a lead byte that opens a multi-byte sequence sets the flag even when the sequence
// then fails, as with a lone lead at the end. An overlong two-byte lead or a stray continuation
// byte leaves it false.
TEST(TextEncoding, StrictUtf8Table) {
  struct Case {
    std::string bytes;
    bool valid, multi;
  } cases[] = {
      {"plain", true, false},
      {"\xC3\xA9", true, true},
      {"\xC3", false, true},              // runs past the end
      {"\xED\xA0\x80", false, true},      // encoded surrogate
      {"\xC0\xAF", false, false},         // overlong lead
      {"\xE0\x80\xAF", false, true},      // overlong three-byte form
      {"\xF4\x90\x80\x80", false, true},  // above U+10FFFF
      {"\xF0\x9F\x8E\xB5", true, true},
      {"\x80", false, false},
  };
  for (const auto& c : cases) {
    // Reset for each row, so a flag left by an earlier row cannot make a later row pass.
    bool multi = false;
    EXPECT_EQ(IsValidUtf8Bytes(c.bytes, multi), c.valid) << testing::PrintToString(c.bytes);
    EXPECT_EQ(multi, c.multi) << testing::PrintToString(c.bytes);
  }
}

// A signature alone gives empty text, and both UTF-16 byte orders come back as UTF-8. Bytes that
// fail strict UTF-8, even by a single trailing lead byte, are decoded as CP932 instead, and ASCII
// with CRLF passes through unchanged.
TEST(TextEncoding, EncodingChoiceTable) {
  struct Case {
    const char* name;
    std::string bytes, text;
  } cases[] = {
      {"signature only", "\xEF\xBB\xBF", ""},
      {"utf-8 signature", "\xEF\xBB\xBF\xE3\x81\x82", "\xE3\x81\x82"},
      {"utf-16le", std::string("\xFF\xFE\x42\x30", 4), "\xE3\x81\x82"},
      {"utf-16be", std::string("\xFE\xFF\x30\x42", 4), "\xE3\x81\x82"},
      {"utf-8 without signature", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"lone lead at the end falls back to cp932", "caf\xC3", "caf\xEF\xBE\x83"},  // half-width katakana
      {"cp932", "\x82\xA0\x82\xA2", "\xE3\x81\x82\xE3\x81\x84"},
      {"ascii", "abc\r\n", "abc\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextAutoEncoding(c.bytes), c.text) << c.name;
}

// A missing file must throw rather than give empty text. The file written next holds the two bytes
// that open the table's cp932 row, with no signature, so the load takes the same fallback.
TEST(TextEncoding, LoadingAMissingFileThrows) {
  TempDir dir;
  EXPECT_THROW(LoadTextAutoEncoding(dir / "none.txt"), std::runtime_error);
  WriteFileAtomic(dir / "a.txt", "\x82\xA0");
  EXPECT_EQ(LoadTextAutoEncoding(dir / "a.txt"), "\xE3\x81\x82");
}

TEST(AppFolder, RootAndSubFolders) {
  TempDir dir;
  // The third argument 1 overwrites any existing value, so the root is found under the temporary
  // folder.
  setenv("XDG_DOCUMENTS_DIR", dir.path().c_str(), 1);
  // A root name made only of whitespace throws.
  EXPECT_THROW(SetAppFolderRoot(" \t"), std::runtime_error);
  SetAppFolderRoot("Pelmora2");
  // With no argument, GetAppFolder returns the root itself, ending in a slash.
  const std::string root = GetAppFolder();
  EXPECT_EQ(root, dir.path().string() + "/Pelmora2/");
  EXPECT_EQ(GetAppFolder("Temp"), root + "Temp/");
  // Asking for a subfolder also creates it on disk.
  EXPECT_TRUE(std::filesystem::is_directory(root + "Temp"));
  // Both a relative escape upward and an absolute path throw std::runtime_error.
  EXPECT_THROW(GetAppFolder("../outside"), std::runtime_error);
  EXPECT_THROW(GetAppFolder("/etc"), std::runtime_error);
}
