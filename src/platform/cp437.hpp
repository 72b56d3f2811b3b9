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

}  // namespace vhq
