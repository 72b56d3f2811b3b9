#include "core/number_form.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vhq {
namespace {

struct FormCase {
  float value;
  const char* plain;
};

TEST(NumberForm, PlainFormTable) {
  const FormCase cases[] = {
      {12.125f, " 12.125 "},
      {0.0f, " 0 "},
      {-3.5f, "-3.5 "},
      {0.5f, " .5 "},
      {0.0625f, " .0625 "},
      {1000000.0f, " 1000000 "},
      {1e7f, " 1E+07 "},
      {1.5e-8f, " 1.5E-08 "},
      {1e-7f, " .0000001 "},
      {125.0f, " 125 "},
      {1200.0f, " 1200 "},
      {1.2345678f, " 1.234568 "},  // the eighth digit rounds up
      {1.2345674f, " 1.234567 "},  // and down
      {9999999.5f, " 1E+07 "},     // rounding carries into a new digit
      {0.99999999f, " 1 "},
      {123456789.0f, " 1.234568E+08 "},
      {-0.001f, "-.001 "},
      {3.4028235e38f, " 3.402823E+38 "},
      {12345678.0f, " 1.234568E+07 "},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(PlainNumber(c.value), c.plain) << c.value;
  }
}

struct PictureCase {
  float value;
  int intPositions;
  int decimals;
  const char* text;
};

TEST(NumberForm, PicturesRoundHalfAwayAndOverflowWithPercent) {
  const PictureCase cases[] = {
      {12.125f, 5, 3, "   12.125"},
      {0.5f, 5, 3, "    0.500"},
      {-0.5f, 5, 3, "   -0.500"},
      {0.0625f, 5, 3, "    0.063"},  // an exact half goes away from zero
      {-0.0625f, 5, 3, "   -0.063"},
      {0.0f, 5, 3, "    0.000"},
      {99999.999f, 5, 3, "%100000.000"},  // the float is 100000 exactly
      {12345.678f, 5, 3, "12345.678"},
      {-1234.5f, 5, 3, "-1234.500"},
      {-12345.0f, 5, 3, "%-12345.000"},
      {123456.0f, 5, 3, "%123456.000"},
      {7.0f, 3, 0, "  7"},
      {60.0f, 3, 0, " 60"},
      {1234.0f, 3, 0, "%1234"},
      {2.5f, 3, 0, "  3"},
      {std::numeric_limits<float>::infinity(), 5, 3, "%INF"},
      {-std::numeric_limits<float>::infinity(), 5, 3, "%-INF"},
      {std::numeric_limits<float>::quiet_NaN(), 5, 3, "%NAN"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(PictureNumber(c.value, c.intPositions, c.decimals), c.text) << c.value;
  }
}

TEST(NumberForm, ParseReadsNumbersAndRefusesTheRest) {
  EXPECT_EQ(ParseNumber("12.125"), 12.125f);
  EXPECT_EQ(ParseNumber("-3"), -3.0f);
  EXPECT_EQ(ParseNumber("+.5"), 0.5f);
  EXPECT_EQ(ParseNumber("1.5E+07"), 15000000.0f);
  EXPECT_EQ(ParseNumber("1d3"), 1000.0f);
  EXPECT_EQ(ParseNumber("5."), 5.0f);
  EXPECT_EQ(ParseNumber("0.1"), 0.1f);  // nearest single-precision value
  EXPECT_EQ(ParseNumber("16777217"), 16777216.0f);
  EXPECT_EQ(ParseNumber("1e-60"), 0.0f);
  for (const char* bad : {"", "abc", "1x", "1.2.3", "-", ".", "1e", "1e+", "1 2", "--1", "1e400", "9e99"}) {
    EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
  }
}

TEST(NumberForm, TypedIndexesRoundHalfToEven) {
  EXPECT_EQ(RoundHalfEven(12.5f), 12);
  EXPECT_EQ(RoundHalfEven(11.5f), 12);
  EXPECT_EQ(RoundHalfEven(0.5f), 0);
  EXPECT_EQ(RoundHalfEven(30.49f), 30);
  EXPECT_EQ(RoundHalfEven(-1.5f), -2);
}

// The 7-digit form the slow, plainly exact way: every digit of the value printed (150 exceed the
// longest exact expansion of any float), the first seven kept and the eighth deciding.
std::string ExactSevenDigitForm(float v) {
  if (v == 0) return "0";
  if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : "INF";
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.150e", std::fabs(static_cast<double>(v)));
  std::string exact;
  const std::string_view text(buffer);
  const size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') exact += c;
  }
  int firstPower = std::atoi(buffer + e + 1);
  std::string digits = exact.substr(0, 7);
  if (exact[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<size_t>(i)];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++firstPower;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int k = static_cast<int>(digits.size());
  const int p = firstPower - k + 1;
  if (p >= -7 && p + k <= 7) {
    if (p >= 0) return digits + std::string(static_cast<size_t>(p), '0');
    if (p + k > 0)
      return digits.substr(0, static_cast<size_t>(p + k)) + "." + digits.substr(static_cast<size_t>(p + k));
    return "." + std::string(static_cast<size_t>(-(p + k)), '0') + digits;
  }
  std::string out(1, digits[0]);
  if (k > 1) out += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", p + k - 1 < 0 ? '-' : '+', std::abs(p + k - 1));
  return out + tail;
}

// A picture the slow way: the rounded whole number printed by the C library.
std::string PrintfPicture(float v, int intPositions, int decimals) {
  if (!std::isfinite(v)) return std::string("%") + (v < 0 ? "-" : "") + ExactSevenDigitForm(v);
  const double scaled = std::round(std::fabs(static_cast<double>(v)) * std::pow(10.0, decimals));
  char buffer[400];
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

// Floats whose exact value is a half at the seventh digit, and their neighbours: whole numbers
// of eight digits ending in 5, and values with up to eleven decimals that a float holds exactly.
std::vector<float> HalvesAndNeighbours(std::mt19937& random) {
  std::vector<float> values;
  std::uniform_int_distribution<uint32_t> eightDigits(1000000, 9999999);
  for (int decimals = 0; decimals <= 11; ++decimals) {
    for (int i = 0; i < 4000; ++i) {
      const double half = (10.0 * eightDigits(random) + 5.0) / std::pow(10.0, decimals);
      const float v = static_cast<float>(half);
      if (static_cast<double>(v) != half) continue;
      values.insert(values.end(), {v, std::nextafter(v, 0.0f), std::nextafter(v, 1e30f)});
    }
  }
  // Halves of every size a float holds: an odd multiple of 5 times a power of two.
  for (uint32_t odd = 1000001; odd < 3355443; odd += 2 * 7919) {
    for (int shift = -40; shift <= 10; ++shift) values.push_back(std::ldexp(static_cast<float>(odd * 5), shift));
  }
  return values;
}

// The fast forms give the bytes of the slow ones for every kind of float: random bit patterns
// (subnormals, huge values and negatives among them), the halves where rounding decides, the
// quotes the files hold (cents and eighths), whole numbers and powers of ten with their
// neighbours.
TEST(NumberForm, FormsAreTheSlowExactOnesToTheByte) {
  std::mt19937 random(1234);
  std::vector<float> values = HalvesAndNeighbours(random);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 100000; ++i) values.push_back(std::bit_cast<float>(bits(random)));
  for (int cents = 0; cents <= 2000000; cents += 101) values.push_back(static_cast<float>(cents) / 100.0f);
  for (int eighths = 0; eighths <= 100000; eighths += 7) values.push_back(static_cast<float>(eighths) / 8.0f);
  for (int power = -45; power <= 38; ++power) {
    const float v = std::pow(10.0f, static_cast<float>(power));
    values.insert(values.end(), {v, std::nextafter(v, 0.0f), std::nextafter(v, 1e38f), 9.999999f * v, 9.9999995f * v});
  }
  for (float v : {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                  std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN(), 9999999.5f, 16777215.0f, 12345675.0f, 12345665.0f}) {
    values.push_back(v);
  }
  size_t checked = 0;
  for (float v : values) {
    for (float signed_ : {v, -v}) {
      ASSERT_EQ(SevenDigitForm(signed_), ExactSevenDigitForm(signed_)) << std::bit_cast<uint32_t>(signed_);
      ASSERT_EQ(Picture5p3(signed_), PrintfPicture(signed_, 5, 3)) << std::bit_cast<uint32_t>(signed_);
      ASSERT_EQ(Picture3(signed_), PrintfPicture(signed_, 3, 0)) << std::bit_cast<uint32_t>(signed_);
      ++checked;
    }
  }
  EXPECT_GT(checked, 250000u);
}

}  // namespace
}  // namespace vhq
