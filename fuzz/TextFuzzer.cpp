// The texts of received dialogue lines: decoding in every way the tools read
// text written by other programs, and a text and voice pair analysed into a
// message as the dialogue tool does (the text's bytes, and its file name,
// which may name the speaker).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/SerifAnalyzer.h"
#include "foundation/TextEncodingUtils.h"
#include "fuzz/FuzzFiles.h"

namespace {

constexpr size_t kMaxNameBytes = 200;

// The part before the first NUL byte names the pair (made a plain file name),
// the rest is the text; without a NUL, the whole input is the text.
void SplitInput(std::string_view bytes, std::string& name, std::string_view& text) {
  name = "voice";
  text = bytes;
  const size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) return;
  std::string raw(bytes.substr(0, std::min(nul, kMaxNameBytes)));
  for (char& c : raw)
    if (c == '/') c = '_';
  if (!raw.empty() && raw != "." && raw != "..") name = raw;
  text = bytes.substr(nul + 1);
}

void Analyse(const std::string& name, std::string_view text) {
  const p2fuzz::fs::path watched = p2fuzz::FuzzFolder() / "watched";
  const p2fuzz::fs::path project = p2fuzz::FuzzFolder() / "project";
  std::error_code error;
  p2fuzz::fs::remove_all(watched, error);
  p2fuzz::fs::remove_all(project, error);
  p2fuzz::fs::create_directories(watched);
  static const std::string wave = [] {
    // 0.1 s of silence, 16-bit mono at 8000 Hz.
    std::string w =
        "RIFF\x84\x06\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\x40\x06\0\0";
    w.append(1600, '\0');
    return w;
  }();
  const std::vector<std::string> files = {p2fuzz::WriteFuzzFile("watched/" + name + ".txt", text).string(),
                                          p2fuzz::WriteFuzzFile("watched/" + name + ".wav", wave).string()};
  p2::TSerifSceneMsgList msgs;
  p2::TSerifCharaList cast;
  p2::TSerifConfigItem config;
  p2::TSerifAnalyzer analyzer([] { return p2::TDateParts{2026, 1, 2, 3, 4, 5, 6}; });
  int errLine = static_cast<int>(files.size());
  analyzer.Execute(msgs, cast, project.string(), files, config, errLine);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  p2fuzz::FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = p2fuzz::Bytes(data, size);
  (void)p2::DecodeTextAutoEncoding(bytes);
  (void)p2::DecodeTextStrict(bytes);
  (void)p2::DecodeUtf8Strict(bytes);
  (void)p2::DecodeFileNameBytes(bytes);
  std::string name;
  std::string_view text;
  SplitInput(bytes, name, text);
  std::string speaker, emotion;
  p2::SplitSpeakerEmotion(p2::DecodeTextAutoEncoding(text), speaker, emotion);
  Analyse(name, text);
  return 0;
}
