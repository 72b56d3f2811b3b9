#include "core/number_form.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace vhq {
namespace {

// The exact decimal digits of |v| (no rounding) and the power of ten of the first digit.
struct ExactDigits {
  std::string digits;
  int exponent = 0;
};

ExactDigits ExactDecimal(float v) {
  // 150 digits exceed the longest exact expansion of any float, so printf never rounds here.
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.150e", std::fabs(static_cast<double>(v)));
  ExactDigits out;
  std::string_view text(buffer);
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') out.digits += c;
  out.exponent = std::atoi(buffer + e + 1);
  return out;
}

}  // namespace

std::string SevenDigitForm(float v) {
  if (v == 0) return "0";
  // Stored quotes are always finite; only an average of huge quotes can overflow.
  if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : "INF";
  ExactDigits exact = ExactDecimal(v);
  std::string digits = exact.digits.substr(0, 7);
  int firstPower = exact.exponent;
  if (exact.digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++firstPower;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int k = static_cast<int>(digits.size());
  const int p = firstPower - k + 1;  // power of ten of the last digit
  if (p >= -7 && p + k <= 7) {
    if (p >= 0) return digits + std::string(p, '0');
    if (p + k > 0) return digits.substr(0, p + k) + "." + digits.substr(p + k);
    return "." + std::string(-(p + k), '0') + digits;
  }
  std::string out(1, digits[0]);
  if (k > 1) out += "." + digits.substr(1);
  const int exponent = p + k - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

std::string PlainNumber(float v) { return (v < 0 ? "-" : " ") + SevenDigitForm(v) + " "; }

std::string PictureNumber(float v, int intPositions, int decimals) {
  // An average that overflowed single precision fits no picture: say so instead of a figure.
  if (!std::isfinite(v)) return std::string("%") + (v < 0 ? "-" : "") + SevenDigitForm(v);
  // A float times a power of ten up to 10^3 is exact in a double, so rounding here sees the
  // exact value and halves go away from zero.
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::round(std::fabs(static_cast<double>(v)) * scale);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", scaled);
  std::string digits = buffer;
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
  std::string normal;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
  size_t mantissaDigits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++mantissaDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    normal += c;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    normal += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    size_t exponentDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++exponentDigits) normal += text[i];
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const char* first = normal.data();
  if (*first == '+') ++first;
  float value = 0;
  auto [end, error] = std::from_chars(first, normal.data() + normal.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small for a float reads as zero; too large is refused.
    double wide = 0;
    auto [wideEnd, wideError] = std::from_chars(first, normal.data() + normal.size(), wide);
    (void)wideEnd;
    const bool negativeExponent = normal.find("e-") != std::string::npos;
    if (wideError == std::errc() ? std::fabs(wide) < 1.0 : negativeExponent) return 0.0f;
    return std::nullopt;
  }
  if (error != std::errc() || end != normal.data() + normal.size()) return std::nullopt;
  return value;
}

int RoundHalfEven(float v) {
  if (std::isnan(v)) return 0;
  // Callers test the range first; the clamp only keeps the conversion defined.
  return static_cast<int>(std::clamp(std::nearbyint(static_cast<double>(v)), -1e9, 1e9));
}

}  // namespace vhq
