#pragma once
// Decoding text written by other programs.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace p2 {

namespace fs = std::filesystem;

// Strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
// `hasMultiByte` turns true at the first valid multi-byte lead byte.
bool IsValidUtf8Bytes(std::string_view bytes, bool& hasMultiByte);

// UTF-8 / UTF-16LE / UTF-16BE by signature, else UTF-8 when the bytes are
// valid and hold a multi-byte sequence, else code page 932. The signature is
// not part of the text. Never fails.
std::string DecodeTextAutoEncoding(std::string_view bytes);
// Throws std::runtime_error when the file is missing or unreadable.
std::string LoadTextAutoEncoding(const fs::path& file);

// Like DecodeTextAutoEncoding, but nullopt when the bytes are none of those
// encodings: a byte sequence neither UTF-8 nor code page 932 knows, or a NUL
// character (UTF-16 without its signature, say).
std::optional<std::string> DecodeTextStrict(std::string_view bytes);

// A name from the file system as text: its bytes as they are when they are
// UTF-8, else read as code page 932 (names unpacked from archives made on
// Japanese systems), a byte that is neither becoming U+FFFD. Always valid UTF-8.
std::string DecodeFileNameBytes(std::string_view bytes);

// Strict UTF-8 with an optional signature (removed); nullopt when invalid.
std::optional<std::string> DecodeUtf8Strict(std::string_view bytes);

}  // namespace p2
