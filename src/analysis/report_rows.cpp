#include "analysis/report_rows.hpp"

#include "dataset/number_form.hpp"
#include "shell/screen.hpp"

namespace vhq {

std::string SignalColumns(float close, const SignalResult& r, std::string_view lead) {
  auto field = [&](float v) { return std::string(lead) + Picture5p3(v) + " "; };
  return field(close) + field(r.avg4) + r.flagA + field(r.avg12) + r.flagD + field(r.avg30) + r.flagF + " |" +
         r.Flags() + "|";
}

void WriteVerdict(App& app, const SignalResult& r) {
  if (r.verdict == "WATCH LIST" && app.config.ColorMode() == "COLOR") SetColor(app, 28, 0);
  app.screen().Write(r.verdict);
}

int LastWeekWithClose(const QuoteTable& quotes, int slot) {
  for (int week = MaxWeeks; week > 1; --week) {
    if (quotes[slot][week] != 0) return week;
  }
  return 1;
}

}  // namespace vhq
