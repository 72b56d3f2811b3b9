#include "core/signals.hpp"

#include "core/number_form.hpp"

namespace vhq {
namespace {

// One stock's quotes, read by a possibly fractional week number. Columns outside 1 to 60 read
// as "no quote"; column 0 of the table is never filled, so this is the same value there.
class QuoteRow {
 public:
  QuoteRow(const QuoteTable& quotes, int slot) : quotes_(quotes), slot_(slot) {}

  float At(float week) const {
    if (slot_ < 0 || slot_ > MaxSlots) return 0;
    const int column = RoundHalfEven(week);
    if (column < 1 || column > MaxWeeks) return 0;
    return quotes_[slot_][column];
  }

  // The quotes from `first` to `last` in steps of 1, added in week order with the running sum
  // rounded to single precision after every addition.
  float Sum(float first, float last) const {
    float sum = 0;
    for (float week = first; week <= last; week += 1.0f) sum += At(week);
    return sum;
  }

 private:
  const QuoteTable& quotes_;
  int slot_;
};

char Sign(bool plus) { return plus ? '+' : '-'; }

// One window length: the mean ending at `week` and the one a week earlier. Only the first week
// of the window and the week before it are tested for a missing quote. False stops the whole
// evaluation; `mean` may already be set when `prevMean` could not be.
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

// A drop of more than a tenth from last week's close. The factor is the single value nearest
// 0.9, and the product is compared unrounded: 9 after 10 is no drop, 8.99 after 10 is one.
bool FellMoreThanATenth(float close, float lastClose) {
  return static_cast<double>(close) < static_cast<double>(0.9f) * static_cast<double>(lastClose);
}

std::string Verdict(const SignalResult& r, std::string_view slotName, float close, float lastClose) {
  if (slotName == NewLowsName) {
    // A rising count of new lows is bad news for the market, so the rule is reversed.
    if (close > r.avg12 && r.avg4 > r.prevAvg4) return "SELL";
    if (close < r.avg12 && r.avg4 < r.prevAvg4) return "BUY";
    return "HOLD";
  }
  if (slotName != NewHighsName && FellMoreThanATenth(close, lastClose)) return "WATCH LIST";
  if (r.flagA == '+' && r.flagC == '+') return "BUY";
  if (r.flagA == '-' && r.flagB == '-') return "SELL";
  return "HOLD";
}

int RowColor(const std::string& verdict, bool monochrome) {
  if (monochrome) return 15;
  if (verdict == "HOLD") return 14;
  if (verdict == "BUY") return 11;
  if (verdict == "SELL" || verdict == "WATCH LIST") return 12;
  return 7;
}

// The three stages in order; each needs the one before it complete.
void Evaluate(const QuoteRow& row, std::string_view slotName, float week, SignalResult& r) {
  if (!WindowMeans(row, week, 4, r.avg4, r.prevAvg4)) return;
  r.flagA = Sign(r.avg4 >= r.prevAvg4);
  if (!WindowMeans(row, week, 12, r.avg12, r.prevAvg12)) return;
  r.flagD = Sign(r.avg12 > r.prevAvg12);
  r.flagB = Sign(r.avg4 > r.avg12);
  if (!WindowMeans(row, week, 30, r.avg30, r.prevAvg30)) return;
  r.flagF = Sign(r.avg30 > r.prevAvg30);
  r.flagE = Sign(r.avg12 > r.avg30);
  r.flagC = Sign(r.avg4 > r.avg30);
  r.verdict = Verdict(r, slotName, row.At(week), row.At(week - 1.0f));
}

}  // namespace

SignalResult EvaluateSignals(const QuoteTable& quotes, std::string_view slotName, int slot, float week,
                             bool monochrome) {
  SignalResult result;
  Evaluate(QuoteRow(quotes, slot), slotName, week, result);
  result.rowColor = RowColor(result.verdict, monochrome);
  return result;
}

}  // namespace vhq
