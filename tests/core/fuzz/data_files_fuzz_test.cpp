// A bounded randomized run of the data-file reader over damaged, binary and oversized input.
// QUOTARY_FUZZ_ITERATIONS sets a longer run; the libFuzzer targets of tests/fuzz make the same
// checks under clang's sanitizers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "core/data_files.hpp"
#include "fuzz/data_files_property.hpp"

namespace vhq {
namespace {

using namespace std::string_view_literals;

// Bytes the reader treats specially, so damage lands on them often.
constexpr std::string_view Special = " ,\r\n\x1A\0-+.eEdD0123456789\""sv;

std::string ValidFile(std::mt19937& random) {
  DataSet data;
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_real_distribution<float> price(-1e3f, 1e6f);
  for (int w = 1; w <= MaxWeeks; ++w) data.WeekDates[w] = std::to_string(w % 12 + 1) + "/" + std::to_string(w % 28 + 1);
  for (int s = 1; s <= MaxSlots; ++s) data.StockTable[s] = std::string(s % 13, static_cast<char>('A' + s));
  // Weeks left at 0 keep the run short: a quote of 0 is quick to write.
  const int weeks = static_cast<int>(random() % 8) + 1;
  for (int w = 1; w <= weeks; ++w) {
    for (int s = 1; s <= MaxSlots; ++s) data.QuoteGrid[s][w] = std::ldexp(price(random), byte(random) % 60 - 30);
  }
  switch (random() % 3) {
    case 0:
      return DatesFileContent(data.WeekDates);
    case 1:
      return NamesFileContent(data.StockTable);
    default:
      return QuotesFileContent(data.QuoteGrid);
  }
}

std::string Damaged(std::mt19937& random, std::string bytes) {
  const int changes = static_cast<int>(random() % 20);
  for (int i = 0; i < changes; ++i) {
    const size_t at = bytes.empty() ? 0 : random() % bytes.size();
    const char c = random() % 2 ? Special[random() % Special.size()] : static_cast<char>(random());
    switch (random() % 4) {
      case 0:
        if (!bytes.empty()) bytes[at] = c;
        break;
      case 1:
        bytes.insert(at, 1, c);
        break;
      case 2:
        bytes.erase(at, random() % 16);
        break;
      default:
        bytes.insert(at, std::string(random() % 5000, c));
        break;
    }
  }
  return bytes;
}

std::string RandomInput(std::mt19937& random) {
  switch (random() % 4) {
    case 0: {
      std::string bytes(random() % 4096, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      return bytes;
    }
    case 1: {
      std::string bytes(random() % 4096, '\0');
      for (char& c : bytes) c = Special[random() % Special.size()];
      return bytes;
    }
    default:
      return Damaged(random, ValidFile(random));
  }
}

TEST(DataFilesFuzz, AnyBytesReadSafelyAndWriteBackStably) {
  const char* setting = std::getenv("QUOTARY_FUZZ_ITERATIONS");
  const int iterations = setting ? std::atoi(setting) : 2000;
  std::mt19937 random(0x5eed);
  for (int i = 0; i < iterations; ++i) {
    const std::string input = RandomInput(random);
    const std::string fault = testing::DataFileReadingFault(input);
    ASSERT_EQ(fault, "") << "iteration " << i << ", " << input.size() << " bytes";
  }
}

TEST(DataFilesFuzz, ExtremeInputs) {
  const std::string inputs[] = {
      "",
      std::string(1, '\x1A'),
      std::string(6 << 20, 'N'),   // one line of megabytes
      std::string(2 << 20, '\n'),  // a million empty lines
      std::string(1 << 20, ','),   // a million empty entries on one line
      std::string(1 << 20, '\0'),
      std::string(300000, '9') + "\r\n",  // far beyond single precision
      "1" + std::string(100000, '0') + "E-100000\r\n",
      "1E+99999999999999999999\r\n -1E-99999999999999999999\r\n",
      std::string(1 << 20, ' ') + "\r\n",
  };
  for (const std::string& input : inputs) {
    EXPECT_EQ(testing::DataFileReadingFault(input), "") << input.size() << " bytes";
  }
}

}  // namespace
}  // namespace vhq
