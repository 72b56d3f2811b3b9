#pragma once
// The number forms shared by the data files, the screens and the printer. Pure functions.
#include <optional>
#include <string>
#include <string_view>

namespace vhq {

// |v| rounded to 7 significant digits, shortest form: "12.125", "0", ".5", "1E+07", "1.5E-08".
std::string SevenDigitForm(float v);
// Sign position ("-" or a blank), the 7-digit form, one blank: " 12.125 ", "-3.5 ".
std::string PlainNumber(float v);
// The same two forms at the end of `out`, for texts made of many numbers.
void AppendSevenDigitForm(std::string& out, float v);
void AppendPlainNumber(std::string& out, float v);
// A PRINT USING picture of `intPositions` places before the point (a minus sign takes one) and
// `decimals` after it, right-aligned, rounded half away from zero from the exact value. A value
// too wide is written in full after a "%". "###" is (3, 0); "#####.###" is (5, 3).
std::string PictureNumber(float v, int intPositions, int decimals);
inline std::string Picture3(float v) { return PictureNumber(v, 3, 0); }
inline std::string Picture5p3(float v) { return PictureNumber(v, 5, 3); }

// A typed or stored number: optional sign, digits with an optional point, an optional exponent
// (E or D). The nearest single-precision value; nothing for anything else or out of range.
std::optional<float> ParseNumber(std::string_view text);

// A typed week or slot number as an index: nearest whole number, ties to the even one.
int RoundHalfEven(float v);

}  // namespace vhq
