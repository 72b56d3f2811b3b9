/*
 * Builds the shared figures part of a summary row, and finds a slot's last quoted week.
 */
#include "core/report_columns.hpp"

#include "core/number_form.hpp"

namespace vhq {

std::string SignalColumns(float close, const SignalResult& r, std::string_view lead) {
  auto field = [&](float v) { return std::string(lead) + Picture5p3(v) + " "; };
  return field(close) + field(r.avg4) + r.flagA + field(r.avg12) + r.flagD + field(r.avg30) + r.flagF + " |" +
         r.Flags() + "|";
}

int LastWeekWithClose(const QuoteTable& quotes, int slot) {
  // The loop stops above week 1, which is returned unchecked.
  for (int week = MaxWeeks; week > 1; --week) {
    if (quotes[slot][week] != 0) return week;
  }
  return 1;
}

}  // namespace vhq
