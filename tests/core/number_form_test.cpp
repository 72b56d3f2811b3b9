#include "core/number_form.hpp"

#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
}  // namespace vhq
