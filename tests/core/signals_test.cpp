// The analysis rule: the edge cases that decide a verdict, and a check of every slot and week of
// a random data set against a plain reading of the rule.
#include "core/signals.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vhq {
namespace {

constexpr int Slot = 5;

// Slot `Slot` holds `price(w)` in weeks 1 to 60.
QuoteTable Quotes(const std::function<float(int)>& price) {
  QuoteTable quotes{};
  for (int w = 1; w <= MaxWeeks; ++w) quotes[Slot][w] = price(w);
  return quotes;
}

float Constant10(int) { return 10; }
float WeekNumber(int w) { return static_cast<float>(w); }

struct Expect {
  float avg4, prevAvg4, avg12, prevAvg12, avg30, prevAvg30;
  std::string flags;
  std::string verdict;
  int rowColor;
};

struct Case {
  const char* what;
  QuoteTable quotes;
  float week;
  std::string name;
  Expect expect;
};

void Check(const SignalResult& r, const Expect& e) {
  // The digits in the table are decimal; bit-exactness has tests of its own below.
  EXPECT_FLOAT_EQ(r.avg4, e.avg4);
  EXPECT_FLOAT_EQ(r.prevAvg4, e.prevAvg4);
  EXPECT_FLOAT_EQ(r.avg12, e.avg12);
  EXPECT_FLOAT_EQ(r.prevAvg12, e.prevAvg12);
  EXPECT_FLOAT_EQ(r.avg30, e.avg30);
  EXPECT_FLOAT_EQ(r.prevAvg30, e.prevAvg30);
  EXPECT_EQ(r.Flags(), e.flags);
  EXPECT_EQ(r.verdict, e.verdict);
  EXPECT_EQ(r.rowColor, e.rowColor);
}

TEST(EvaluateSignals, EdgeCases) {
  const Expect nothing{0, 0, 0, 0, 0, 0, "......", ".", 7};
  // 40 weeks at 10, then a halving: every average of week 41 but the 4-week one is still 10.
  auto halvedAt41 = [](int w) { return w < 41 ? 10.0f : 5.0f; };
  // A rise from 10 to 20 in week 40: this close above the 12-week mean, the 4-week mean rising.
  auto risingAt40 = [](int w) { return w < 40 ? 10.0f : 20.0f; };
  QuoteTable startHole = Quotes(Constant10);
  startHole[Slot][17] = 0;
  QuoteTable innerHole = Quotes(Constant10);
  innerHole[Slot][19] = 0;
  QuoteTable nineAfterTen = Quotes(Constant10);
  nineAfterTen[Slot][40] = 9;
  QuoteTable eightNinetyNine = Quotes(Constant10);
  eightNinetyNine[Slot][40] = 8.99f;
  // The product 0.9 x 1.125 rounded to single is below the exact product: only an unrounded
  // comparison sees this close as a drop of more than a tenth.
  QuoteTable roundedProduct = Quotes([](int) { return 1.125f; });
  roundedProduct[Slot][40] = 0.9f * 1.125f;

  const std::vector<Case> cases = {
      {"week 1", Quotes(Constant10), 1, "ACME", nothing},
      {"week 2", Quotes(Constant10), 2, "ACME", nothing},
      {"week 3", Quotes(Constant10), 3, "ACME", nothing},
      {"week 4: no week before the window", Quotes(WeekNumber), 4, "ACME", {2.5f, 0, 0, 0, 0, 0, "......", ".", 7}},
      {"week 5", Quotes(WeekNumber), 5, "ACME", {3.5f, 2.5f, 0, 0, 0, 0, "+.....", ".", 7}},
      {"week 20 with full history",
       Quotes(WeekNumber),
       20,
       "ACME",
       {18.5f, 17.5f, 14.5f, 13.5f, 0, 0, "++.+..", ".", 7}},
      {"a zero at the window start", startHole, 20, "ACME", nothing},
      {"a zero inside the window",
       innerHole,
       20,
       "ACME",
       {7.5f, 7.5f, 110.0f / 12, 110.0f / 12, 0, 0, "+-.-..", ".", 7}},
      {"constant price", Quotes(Constant10), 40, "ACME", {10, 10, 10, 10, 10, 10, "+-----", "HOLD", 14}},
      {"9 after 10", nineAfterTen, 40, "ACME", {9.75f, 10, 9.916667f, 10, 9.966666f, 10, "------", "SELL", 12}},
      {"8.99 after 10",
       eightNinetyNine,
       40,
       "ACME",
       {9.7475f, 10, 9.915833f, 10, 9.966334f, 10, "------", "WATCH LIST", 12}},
      {"unrounded watch-list product",
       roundedProduct,
       40,
       "ACME",
       {1.096875f, 1.125f, 1.115625f, 1.125f, 1.12125f, 1.125f, "------", "WATCH LIST", 12}},
      {"an ordinary stock halving",
       Quotes(halvedAt41),
       41,
       "ACME",
       {8.75f, 10, 9.583333f, 10, 9.833333f, 10, "------", "WATCH LIST", 12}},
      {"+New Highs halving",
       Quotes(halvedAt41),
       41,
       "+New Highs",
       {8.75f, 10, 9.583333f, 10, 9.833333f, 10, "------", "SELL", 12}},
      {"+New Lows rising",
       Quotes(risingAt40),
       40,
       "+New Lows",
       {12.5f, 10, 10.833333f, 10, 10.333333f, 10, "++++++", "SELL", 12}},
      {"+New Lows falling",
       Quotes([](int w) { return w < 40 ? 20.0f : 10.0f; }),
       40,
       "+New Lows",
       {17.5f, 20, 19.166666f, 20, 19.666666f, 20, "------", "BUY", 11}},
      {"+New Lows steady", Quotes(Constant10), 40, "+New Lows", {10, 10, 10, 10, 10, 10, "+-----", "HOLD", 14}},
      {"an ordinary stock rising",
       Quotes(risingAt40),
       40,
       "ACME",
       {12.5f, 10, 10.833333f, 10, 10.333333f, 10, "++++++", "BUY", 11}},
      {"names compare exactly",
       Quotes(halvedAt41),
       41,
       "+new highs",
       {8.75f, 10, 9.583333f, 10, 9.833333f, 10, "------", "WATCH LIST", 12}},
      // Week 12.5 reads columns 10, 10, 12, 12; its 12-week window starts in column 2 but the
      // week before it rounds to column 0.
      {"week 12.5", Quotes(WeekNumber), 12.5f, "ACME", {11, 10, 7, 0, 0, 0, "+.....", ".", 7}},
      // Week 11.5 reads columns 8, 10, 10, 12; its 12-week window would start at 0.5.
      {"week 11.5", Quotes(WeekNumber), 11.5f, "ACME", {10, 9, 0, 0, 0, 0, "+.....", ".", 7}},
      // The window start is tested unrounded: 0.75 is before week 1 although it reads column 1.
      {"week 3.75", Quotes(WeekNumber), 3.75f, "ACME", nothing},
      {"week 4.25", Quotes(WeekNumber), 4.25f, "ACME", {2.5f, 0, 0, 0, 0, 0, "......", ".", 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Check(EvaluateSignals(c.quotes, c.name, Slot, c.week, false), c.expect);
  }
}

TEST(EvaluateSignals, MonochromeRowsAreBrightWhite) {
  for (float week : {3.0f, 20.0f, 40.0f}) {
    QuoteTable quotes = Quotes(Constant10);
    EXPECT_EQ(EvaluateSignals(quotes, "ACME", Slot, week, true).rowColor, 15);
  }
}

TEST(EvaluateSignals, SumsRoundAfterEveryAddition) {
  // 2^24 absorbs each following 1 in single precision; in ascending order the three 1s come
  // first and survive (16777219 rounds to 16777220).
  QuoteTable bigFirst = Quotes([](int w) { return w == 17 ? 16777216.0f : 1.0f; });
  QuoteTable bigLast = Quotes([](int w) { return w == 20 ? 16777216.0f : 1.0f; });
  EXPECT_EQ(EvaluateSignals(bigFirst, "ACME", Slot, 20, false).avg4, 4194304.0f);
  EXPECT_EQ(EvaluateSignals(bigLast, "ACME", Slot, 20, false).avg4, 4194305.0f);
  // Tenths are not exact in binary; the mean is the single sum divided in single.
  QuoteTable tenths = Quotes([](int w) { return static_cast<float>(w) / 10.0f; });
  float sum = 0;
  for (int w = 9; w <= 20; ++w) sum += static_cast<float>(w) / 10.0f;
  EXPECT_EQ(EvaluateSignals(tenths, "ACME", Slot, 20, false).avg12, sum / 12.0f);
}

TEST(EvaluateSignals, NegativeQuotesAreAddedAsTheyAre) {
  QuoteTable quotes = Quotes([](int w) { return w == 19 ? -2.0f : 10.0f; });
  EXPECT_EQ(EvaluateSignals(quotes, "ACME", Slot, 20, false).avg4, 7.0f);
}

// A plain reading of the rule, independent of the product code: whole-number loops over the
// window, table columns rounded through the C library, the watch-list product in long double.
SignalResult Reference(const QuoteTable& quotes, const std::string& name, int s, float w, bool mono) {
  auto q = [&](double week) {
    long column = std::lrint(week);  // the default rounding mode: ties to even
    return (column < 1 || column > 60) ? 0.0f : quotes[s][column];
  };
  auto mean = [&](double from, int n) {
    float sum = 0;
    for (int k = 0; k < n; ++k) sum = sum + q(from + k);
    return sum / static_cast<float>(n);
  };
  SignalResult r;
  float* means[3][2] = {{&r.avg4, &r.prevAvg4}, {&r.avg12, &r.prevAvg12}, {&r.avg30, &r.prevAvg30}};
  const int lengths[3] = {4, 12, 30};
  int complete = 0;
  for (int i = 0; i < 3; ++i) {
    const double start = static_cast<double>(w) - (lengths[i] - 1);
    if (start < 1 || q(start) == 0) break;
    *means[i][0] = mean(start, lengths[i]);
    if (q(start - 1) == 0) break;
    *means[i][1] = mean(start - 1, lengths[i]);
    complete = i + 1;
  }
  auto sign = [](bool b) { return b ? '+' : '-'; };
  if (complete >= 1) r.flagA = sign(r.avg4 >= r.prevAvg4);
  if (complete >= 2) {
    r.flagB = sign(r.avg4 > r.avg12);
    r.flagD = sign(r.avg12 > r.prevAvg12);
  }
  if (complete == 3) {
    r.flagC = sign(r.avg4 > r.avg30);
    r.flagE = sign(r.avg12 > r.avg30);
    r.flagF = sign(r.avg30 > r.prevAvg30);
    const float c = q(w), p = q(static_cast<double>(w) - 1);
    if (name == "+New Lows") {
      r.verdict = "HOLD";
      if (c > r.avg12 && r.avg4 > r.prevAvg4) r.verdict = "SELL";
      if (c < r.avg12 && r.avg4 < r.prevAvg4) r.verdict = "BUY";
    } else if (name != "+New Highs" && static_cast<long double>(c) < 0.9f * static_cast<long double>(p)) {
      r.verdict = "WATCH LIST";
    } else if (r.flagA == '+' && r.flagC == '+') {
      r.verdict = "BUY";
    } else if (r.flagA == '-' && r.flagB == '-') {
      r.verdict = "SELL";
    } else {
      r.verdict = "HOLD";
    }
  }
  if (mono) {
    r.rowColor = 15;
  } else if (r.verdict == "HOLD") {
    r.rowColor = 14;
  } else if (r.verdict == "BUY") {
    r.rowColor = 11;
  } else if (r.verdict == "SELL" || r.verdict == "WATCH LIST") {
    r.rowColor = 12;
  }
  return r;
}

// The same result to the bit: the averages compared as stored, so that a sum added in another
// order, or rounded once more, shows even where it happens to compare equal.
::testing::AssertionResult SameBits(const SignalResult& got, const SignalResult& want) {
  const float SignalResult::*averages[] = {&SignalResult::avg4,      &SignalResult::prevAvg4, &SignalResult::avg12,
                                           &SignalResult::prevAvg12, &SignalResult::avg30,    &SignalResult::prevAvg30};
  for (auto average : averages) {
    if (std::bit_cast<uint32_t>(got.*average) != std::bit_cast<uint32_t>(want.*average)) {
      return ::testing::AssertionFailure() << "an average is " << got.*average << ", not " << want.*average;
    }
  }
  if (got.Flags() != want.Flags() || got.verdict != want.verdict || got.rowColor != want.rowColor) {
    return ::testing::AssertionFailure() << got.Flags() << " " << got.verdict << " " << got.rowColor << ", not "
                                         << want.Flags() << " " << want.verdict << " " << want.rowColor;
  }
  return ::testing::AssertionSuccess();
}

// Every week of every slot, one at a time and all weeks of a slot at once, against the plain
// reading; the whole weeks also through the evaluation of all weeks together.
void CheckEveryWeek(const QuoteTable& quotes, const StockNames& names, const std::vector<float>& fractions) {
  for (int s = 0; s <= MaxSlots; ++s) {
    for (bool mono : {false, true}) {
      const SlotSignals all = EvaluateSignalsOfAllWeeks(quotes, names[s], s, mono);
      for (int w = 0; w <= MaxWeeks; ++w) {
        ASSERT_TRUE(SameBits(all[static_cast<size_t>(w)], Reference(quotes, names[s], s, static_cast<float>(w), mono)))
            << "all weeks of slot " << s << ", week " << w;
        for (float fraction : fractions) {
          const float week = static_cast<float>(w) + fraction;
          ASSERT_TRUE(
              SameBits(EvaluateSignals(quotes, names[s], s, week, mono), Reference(quotes, names[s], s, week, mono)))
              << "slot " << s << " week " << week;
        }
      }
    }
  }
}

TEST(EvaluateSignals, AgreesWithAPlainReadingOnRandomQuotes) {
  std::mt19937 random(20240601);
  std::uniform_real_distribution<float> step(-0.12f, 0.1f);
  std::uniform_int_distribution<int> percent(0, 99);
  QuoteTable quotes{};
  StockNames names{};
  for (int s = 1; s <= MaxSlots; ++s) {
    names[s] = s == 7 ? "+New Highs" : s == 8 ? "+New Lows" : "STOCK" + std::to_string(s);
    float price = 5.0f + static_cast<float>(percent(random));
    for (int w = 1; w <= MaxWeeks; ++w) {
      const int roll = percent(random);
      price = std::round(price * (1 + step(random)) * 8) / 8;  // eighths, as quotes used to be
      if (roll < 3) {
        quotes[s][w] = 0;  // a missing week
      } else if (roll < 5) {
        quotes[s][w] = quotes[s][w - 1];  // an unchanged close
      } else if (roll < 6) {
        quotes[s][w] = -1;
      } else {
        quotes[s][w] = price;
      }
    }
  }
  CheckEveryWeek(quotes, names, {0.0f, 0.5f, 0.25f});
  std::map<std::string, int> verdicts;
  for (int s = 1; s <= MaxSlots; ++s) {
    for (int w = 1; w <= MaxWeeks; ++w) ++verdicts[EvaluateSignals(quotes, names[s], s, w, false).verdict];
  }
  // The fixture reaches every verdict, so the comparison covers every branch.
  for (const char* verdict : {".", "HOLD", "BUY", "SELL", "WATCH LIST"}) EXPECT_GT(verdicts[verdict], 10) << verdict;
}

// Quotes no file holds as well as those it does: sums that overflow to infinity or to no number
// at all, infinities, the smallest values, negative zero, sums where each addition rounds, and
// the marks of empty and reserved slots as names. Column 0 holds a quote that must never count.
TEST(EvaluateSignals, AgreesWithAPlainReadingToTheBitOnExtremeQuotes) {
  constexpr float Inf = std::numeric_limits<float>::infinity();
  const float extremes[] = {0.0f,  -0.0f, 1.0f,     -1.0f,     3.4028235e38f,   -3.4028235e38f,
                            Inf,   -Inf,  1.0e-45f, -1.0e-45f, 1.17549435e-38f, 16777216.0f,
                            1.0f,  0.1f,  0.3f,     1.0e8f,    12.125f,         99999.999f,
                            8.99f, 10.0f, 1.0e30f,  -1.0e30f,  0.9f * 1.125f,   1.125f};
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, std::size(extremes) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_real_distribution<float> price(-5.0f, 1000.0f);
  for (int round = 0; round < 6; ++round) {
    QuoteTable quotes{};
    StockNames names{};
    for (int s = 0; s <= MaxSlots; ++s) {
      const char* special[] = {"+New Highs", "+New Lows", ".", "----------"};
      names[s] = s % 6 < 4 ? special[s % 6] : "STOCK" + std::to_string(s);
      // Each slot is mostly ordinary prices or mostly extremes, so that some windows are whole.
      const int extremeShare = s % 3 == 0 ? 90 : s % 3 == 1 ? 10 : 0;
      for (int w = 0; w <= MaxWeeks; ++w) {
        quotes[s][w] = percent(random) < extremeShare ? extremes[pick(random)] : price(random);
      }
    }
    CheckEveryWeek(quotes, names, {0.0f, 0.5f, 0.75f, -0.5f});
  }
}

}  // namespace
}  // namespace vhq
