#include "core/signals.hpp"

#include <algorithm>
#include <cstring>

namespace vhq {
namespace {

constexpr float TenthsFactor = 0.9f;

// A drop of more than a tenth from last week's close. The factor is the single value nearest
// 0.9, and the product is compared unrounded: 9 after 10 is no drop, 8.99 after 10 is one.
bool FellMoreThanATenth(float close, float lastClose) {
  return static_cast<double>(close) < static_cast<double>(TenthsFactor) * static_cast<double>(lastClose);
}

char Sign(bool plus) { return plus ? '+' : '-'; }

enum class Call { None, Hold, Buy, Sell, Watch };

// The two market slots follow rules of their own.
enum class SlotKind { Stock, NewHighs, NewLows };

SlotKind KindOf(std::string_view slotName) {
  if (slotName == NewHighsName) return SlotKind::NewHighs;
  if (slotName == NewLowsName) return SlotKind::NewLows;
  return SlotKind::Stock;
}

Call Verdict(const SignalResult& r, SlotKind kind, float close, float lastClose) {
  if (kind == SlotKind::NewLows) {
    // A rising count of new lows is bad news for the market, so the rule is reversed.
    if (close > r.avg12 && r.avg4 > r.prevAvg4) return Call::Sell;
    if (close < r.avg12 && r.avg4 < r.prevAvg4) return Call::Buy;
    return Call::Hold;
  }
  if (kind != SlotKind::NewHighs && FellMoreThanATenth(close, lastClose)) return Call::Watch;
  if (r.flagA == '+' && r.flagC == '+') return Call::Buy;
  if (r.flagA == '-' && r.flagB == '-') return Call::Sell;
  return Call::Hold;
}

void PutVerdict(SignalResult& r, Call call, bool monochrome) {
  static constexpr struct {
    std::string_view text;
    int color;
  } Calls[] = {{".", 7}, {"HOLD", 14}, {"BUY", 11}, {"SELL", 12}, {"WATCH LIST", 12}};
  const auto& c = Calls[static_cast<int>(call)];
  if (call != Call::None) r.verdict = c.text;
  r.rowColor = monochrome ? 15 : c.color;
}

// The three stages in order, each needing the one before it complete, over a source of window
// means: `means(length, mean, prevMean)` sets the mean of the `length` weeks ending this week,
// then that of the window a week earlier, and is false where the rule stops (`mean` may be set
// by then). `close` and `lastClose` are this week's and last week's quotes.
template <typename Means>
Call Evaluate(const Means& means, SlotKind kind, float close, float lastClose, SignalResult& r) {
  if (!means(4, r.avg4, r.prevAvg4)) return Call::None;
  r.flagA = Sign(r.avg4 >= r.prevAvg4);
  if (!means(12, r.avg12, r.prevAvg12)) return Call::None;
  r.flagD = Sign(r.avg12 > r.prevAvg12);
  r.flagB = Sign(r.avg4 > r.avg12);
  if (!means(30, r.avg30, r.prevAvg30)) return Call::None;
  r.flagF = Sign(r.avg30 > r.prevAvg30);
  r.flagE = Sign(r.avg12 > r.avg30);
  r.flagC = Sign(r.avg4 > r.avg30);
  return Verdict(r, kind, close, lastClose);
}

// --- Any week number, whole or not ---------------------------------------------------------

// One stock's quotes, read by a possibly fractional week number: the column is the week rounded
// to the nearest whole number, ties to the even one. Columns outside 1 to 60 read as "no quote";
// column 0 of the table is never filled, so this is the same value there.
class QuoteRow {
 public:
  QuoteRow(const QuoteTable& quotes, int slot) : row_(slot >= 0 && slot <= MaxSlots ? quotes[slot].data() : nullptr) {}

  float At(float week) const {
    // Rounds to 0 or below, or to 61 or above; a week that is no number reads column 0 too.
    if (row_ == nullptr || !(week > 0.5f && week <= MaxWeeks + 0.5f)) return 0;
    // Adding and taking away 2^52 leaves the week rounded to a whole number by the hardware's
    // own rule, ties to even, with no call into the C library for every quote read.
    constexpr double Shift = 4503599627370496.0;
    const double rounded = (static_cast<double>(week) + Shift) - Shift;
    return row_[static_cast<int>(rounded)];
  }

  // The quotes from `first` to `last` in steps of 1, added in week order with the running sum
  // rounded to single precision after every addition.
  float Sum(float first, float last) const {
    float sum = 0;
    for (float week = first; week <= last; week += 1.0f) sum += At(week);
    return sum;
  }

 private:
  const float* row_;
};

// Only the first week of a window and the week before it are tested for a missing quote.
bool WindowMeans(const QuoteRow& row, float week, int length, float& mean, float& prevMean) {
  const float count = static_cast<float>(length);
  const float first = week - (count - 1.0f);
  if (first < 1.0f) return false;
  if (row.At(first) == 0) return false;
  mean = row.Sum(first, week) / count;
  if (row.At(first - 1.0f) == 0) return false;
  prevMean = row.Sum(first - 1.0f, week - 1.0f) / count;
  return true;
}

// --- Whole weeks ---------------------------------------------------------------------------

// The sums of the window of `length` weeks ending at a week and of the one a week earlier.
struct WindowPair {
  float sum;
  float prevSum;
};

// The same test on a whole week from 1 to 60 of a slot's row, which needs no rounding and no
// range test: a window is only summed once its first week is 1 or later, and the window a week
// earlier only once its first week is. Column 0 counts as "no quote" whatever the table holds
// there. `sums(length)` gives the two sums; the earlier one is only read where it exists.
template <typename Sums>
bool WholeWeekMeans(const float* row, int week, int length, const Sums& sums, float& mean, float& prevMean) {
  const int first = week - length + 1;
  if (first < 1 || row[first] == 0) return false;
  const float count = static_cast<float>(length);
  const WindowPair pair = sums(length);
  mean = pair.sum / count;
  if (first == 1 || row[first - 1] == 0) return false;
  prevMean = pair.prevSum / count;
  return true;
}

// The two sums ending at week `last` of a row, each from 0 in ascending week order, added side
// by side so that neither waits for the other. A window that starts in week 1 has no earlier
// one: that sum stays 0 and is never read.
WindowPair SumsOfWeeks(const float* row, int length, int last) {
  const float* first = row + last - length + 1;
  WindowPair pair{0, 0};
  if (first == row + 1) {
    for (const float* q = first; q <= row + last; ++q) pair.sum += *q;
  } else {
    for (const float* q = first; q <= row + last; ++q) {
      pair.prevSum += q[-1];
      pair.sum += *q;
    }
  }
  return pair;
}

bool IsWholeWeek(float week) {
  return week >= 1 && week <= MaxWeeks && static_cast<float>(static_cast<int>(week)) == week;
}

// --- Every whole week of one slot at once ----------------------------------------------------

// The sums of one window length for every week, sixteen weeks side by side: lane j adds the
// quotes of its own week's window one by one in ascending week order, exactly as a single sum
// does, so each sum comes out with the same bits; only the sums of different weeks run
// together. The sum a week earlier is last week's sum, so no window is added up twice.
class WindowSums {
 public:
  static constexpr int Weeks = 64;  // weeks 0 to 63, four whole blocks of sixteen
  static constexpr int Room = 32;   // weeks before week 0, for the longest window

  // `row` holds weeks -Room to Weeks - 1.
  WindowSums(const float* row, int length) {
    for (int start = 0; start < Weeks; start += 4 * Lanes) {
      Quad a = {}, b = {}, c = {}, d = {};
      for (const float* q = row + start - length + 1; q <= row + start; ++q) {
        a = a + Load(q);
        b = b + Load(q + Lanes);
        c = c + Load(q + 2 * Lanes);
        d = d + Load(q + 3 * Lanes);
      }
      Store(a, start);
      Store(b, start + Lanes);
      Store(c, start + 2 * Lanes);
      Store(d, start + 3 * Lanes);
    }
  }

  // The sum of the window ending at `week`.
  float At(int week) const { return sums_[week]; }

 private:
  static constexpr int Lanes = 4;
  using Quad = float __attribute__((vector_size(Lanes * sizeof(float))));
  static Quad Load(const float* q) {
    Quad v;
    std::memcpy(&v, q, sizeof v);
    return v;
  }
  void Store(Quad v, int week) { std::memcpy(&sums_[week], &v, sizeof v); }

  float sums_[Weeks];
};

}  // namespace

SignalResult EvaluateSignals(const QuoteTable& quotes, std::string_view slotName, int slot, float week,
                             bool monochrome) {
  SignalResult r;
  Call call = Call::None;
  if (IsWholeWeek(week) && slot >= 0 && slot <= MaxSlots) {
    const float* row = quotes[slot].data();
    const int w = static_cast<int>(week);
    auto sums = [row, w](int length) { return SumsOfWeeks(row, length, w); };
    auto means = [&](int length, float& mean, float& prevMean) {
      return WholeWeekMeans(row, w, length, sums, mean, prevMean);
    };
    call = Evaluate(means, KindOf(slotName), row[w], w > 1 ? row[w - 1] : 0.0f, r);
  } else {
    const QuoteRow row(quotes, slot);
    auto means = [&](int length, float& mean, float& prevMean) {
      return WindowMeans(row, week, length, mean, prevMean);
    };
    call = Evaluate(means, KindOf(slotName), row.At(week), row.At(week - 1.0f), r);
  }
  PutVerdict(r, call, monochrome);
  return r;
}

SlotSignals EvaluateSignalsOfAllWeeks(const QuoteTable& quotes, std::string_view slotName, int slot, bool monochrome) {
  SlotSignals results;
  // Week 0 starts no window; nor does any week of a slot that is not in the table.
  for (SignalResult& r : results) PutVerdict(r, Call::None, monochrome);
  if (slot < 0 || slot > MaxSlots) return results;
  // The row with column 0 as "no quote", zeros after week 60 and room before week 0.
  float padded[WindowSums::Room + WindowSums::Weeks] = {};
  std::copy(quotes[slot].begin() + 1, quotes[slot].end(), padded + WindowSums::Room + 1);
  const float* row = padded + WindowSums::Room;
  const WindowSums sums4(row, 4), sums12(row, 12), sums30(row, 30);
  auto byLength = [&](int length) -> const WindowSums& { return length == 4 ? sums4 : length == 12 ? sums12 : sums30; };
  const SlotKind kind = KindOf(slotName);
  for (int w = 1; w <= MaxWeeks; ++w) {
    SignalResult& r = results[static_cast<size_t>(w)];
    auto sums = [&](int length) { return WindowPair{byLength(length).At(w), byLength(length).At(w - 1)}; };
    auto means = [&](int length, float& mean, float& prevMean) {
      return WholeWeekMeans(row, w, length, sums, mean, prevMean);
    };
    PutVerdict(r, Evaluate(means, kind, row[w], row[w - 1], r), monochrome);
  }
  return results;
}

}  // namespace vhq
