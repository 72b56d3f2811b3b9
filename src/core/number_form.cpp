#include "core/number_form.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

namespace vhq {
namespace {

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};

// |v| rounded to seven significant digits, an exact half going up: the seven digits as one
// whole number (trailing zeros included) and the power of ten of the first of them.
struct SevenDigits {
  uint32_t digits;
  int firstPower;
};

// True when `magnitude` lies exactly halfway between `digits` x 10^(firstPower - 6) and the
// next seven-digit number up: magnitude x 10^(7 - firstPower) = 10 digits + 5, an odd number of
// eight digits. A float is an odd whole number of at most 24 bits times a power of two, so it
// can only be such a half for 0 <= 7 - firstPower <= 11; there the product is exact in double
// precision (24 bits times 5^11, which is below 2^26).
bool IsHalfAbove(float magnitude, uint32_t digits, int firstPower) {
  const int decimals = 7 - firstPower;
  if (decimals < 0 || decimals > 11) return false;
  return static_cast<double>(magnitude) * PowersOfTen[decimals] == 10.0 * digits + 5.0;
}

SevenDigits RoundToSevenDigits(float magnitude) {
  // "d.dddddde+XX", correctly rounded from the exact value; which way an exact half goes is the
  // library's choice, so halves are settled below.
  char text[32];
  const std::to_chars_result printed =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 6);
  SevenDigits out{static_cast<uint32_t>(text[0] - '0'), 0};
  for (int i = 2; i < 8; ++i) out.digits = out.digits * 10 + static_cast<uint32_t>(text[i] - '0');
  for (const char* c = text + 10; c < printed.ptr; ++c) out.firstPower = out.firstPower * 10 + (*c - '0');
  if (text[9] == '-') out.firstPower = -out.firstPower;
  // The files have always rounded an exact half up.
  if (IsHalfAbove(magnitude, out.digits, out.firstPower)) {
    if (++out.digits == 10000000) {
      out.digits = 1000000;
      ++out.firstPower;
    }
  }
  return out;
}

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  char text[8];
  out.append(text, std::to_chars(text, text + sizeof text, magnitude).ptr);
}

}  // namespace

void AppendSevenDigitForm(std::string& out, float v) {
  if (v == 0) {
    out += '0';
    return;
  }
  // Stored quotes are always finite; only an average of huge quotes can overflow.
  if (!std::isfinite(v)) {
    out += std::isnan(v) ? "NAN" : "INF";
    return;
  }
  const SevenDigits rounded = RoundToSevenDigits(std::fabs(v));
  uint32_t value = rounded.digits;
  int k = 7;
  while (k > 1 && value % 10 == 0) {
    value /= 10;
    --k;
  }
  char text[7];
  for (int i = k - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  const std::string_view digits(text, static_cast<size_t>(k));
  const int p = rounded.firstPower - k + 1;  // power of ten of the last digit
  if (p >= -7 && p + k <= 7) {
    if (p >= 0) {
      out += digits;
      out.append(static_cast<size_t>(p), '0');
    } else if (p + k > 0) {
      out += digits.substr(0, static_cast<size_t>(p + k));
      out += '.';
      out += digits.substr(static_cast<size_t>(p + k));
    } else {
      out += '.';
      out.append(static_cast<size_t>(-(p + k)), '0');
      out += digits;
    }
    return;
  }
  out += digits[0];
  if (k > 1) {
    out += '.';
    out += digits.substr(1);
  }
  AppendExponent(out, p + k - 1);
}

std::string SevenDigitForm(float v) {
  std::string out;
  AppendSevenDigitForm(out, v);
  return out;
}

void AppendPlainNumber(std::string& out, float v) {
  out += v < 0 ? '-' : ' ';
  AppendSevenDigitForm(out, v);
  out += ' ';
}

std::string PlainNumber(float v) {
  std::string out;
  AppendPlainNumber(out, v);
  return out;
}

std::string PictureNumber(float v, int intPositions, int decimals) {
  // An average that overflowed single precision fits no picture: say so instead of a figure.
  if (!std::isfinite(v)) return std::string("%") + (v < 0 ? "-" : "") + SevenDigitForm(v);
  // A float times a power of ten up to 10^3 is exact in a double, so rounding here sees the
  // exact value and halves go away from zero.
  const double scale = decimals >= 0 && decimals < static_cast<int>(std::size(PowersOfTen)) ? PowersOfTen[decimals]
                                                                                            : std::pow(10.0, decimals);
  const double scaled = std::round(std::fabs(static_cast<double>(v)) * scale);
  // A whole number, written in full: every digit of the largest double fits.
  char buffer[320];
  std::string digits(buffer, std::to_chars(buffer, buffer + sizeof buffer, scaled, std::chars_format::fixed, 0).ptr);
  if (static_cast<int>(digits.size()) <= decimals)
    digits.insert(0, static_cast<size_t>(decimals + 1) - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  if (decimals > 0) text += "." + digits.substr(digits.size() - static_cast<size_t>(decimals));
  if (v < 0 && scaled != 0) text.insert(0, "-");
  const int width = intPositions + (decimals > 0 ? decimals + 1 : 0);
  if (static_cast<int>(text.size()) > width) return "%" + text;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

std::optional<float> ParseNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++mantissaDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  size_t exponentAt = std::string_view::npos;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    exponentAt = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    size_t exponentDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // The C++ reader takes neither a "+" before the number nor a "D" before its exponent.
  std::string_view number = text;
  if (number.starts_with('+')) number.remove_prefix(1);
  std::string respelled;
  if (exponentAt != std::string_view::npos && (text[exponentAt] == 'D' || text[exponentAt] == 'd')) {
    respelled = number;
    respelled[exponentAt - (text.size() - number.size())] = 'e';
    number = respelled;
  }
  const char* first = number.data();
  const char* last = first + number.size();
  float value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // Too small for a float reads as zero; too large is refused.
    double wide = 0;
    auto [wideEnd, wideError] = std::from_chars(first, last, wide);
    (void)wideEnd;
    if (wideError == std::errc() ? std::fabs(wide) < 1.0 : negativeExponent) return 0.0f;
    return std::nullopt;
  }
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

int RoundHalfEven(float v) {
  if (std::isnan(v)) return 0;
  // Callers test the range first; the clamp only keeps the conversion defined.
  return static_cast<int>(std::clamp(std::nearbyint(static_cast<double>(v)), -1e9, 1e9));
}

}  // namespace vhq
