#pragma once
// Code page 437 <-> Unicode. Text inside the program is code page 437 bytes; conversion
// happens only at the terminal edge. Every byte, control codes included, maps to a glyph.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vhq {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The code page 437 byte for a typed Unicode character, if it has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

std::string Cp437ToUtf8(std::string_view cp437);
void AppendUtf8(std::string& out, char32_t codePoint);

// The code point of the UTF-8 sequence at `at`, moving `at` past it; nothing for a malformed
// sequence (`at` then stays).
std::optional<char32_t> NextUtf8CodePoint(std::string_view utf8, size_t& at);
// UTF-8 text from outside (another program's message) as code page 437 for the screen: a
// character the code page lacks, a control character or a malformed byte becomes "?".
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace vhq
