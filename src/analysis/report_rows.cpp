/*
 * Holds what the weekly and stock summaries share: the verdict written at the screen's cursor, and
 * the head and foot that frame a printed report. StartPaperReport and EndPaperReport are given the
 * same rule width, so the "=" rule at the foot is as wide as the underscore rules at the head.
 */
#include "analysis/report_rows.hpp"

#include <string>

#include "ui/ask.hpp"

namespace vhq {

void WriteVerdict(App& app, const SignalResult& r) {
  // The pen changes only in this one case; every other verdict keeps the pen the caller set for
  // its row.
  if (r.verdict == "WATCH LIST" && app.config.ColorMode() == "COLOR") UsePen(app, Steady(28, 0));
  app.screen().Write(r.verdict);
}

void StartPaperReport(PrintJob& job, std::string_view title, std::string_view header, int ruleWidth, bool spaced) {
  const std::string rule = "  " + std::string(static_cast<size_t>(ruleWidth), '_');
  for (int i = 0; i < 3; ++i) job.WriteLine();
  job.WriteLine(title);
  job.WriteLine(rule);
  if (spaced) job.WriteLine();
  job.WriteLine(header);
  job.WriteLine(rule);
  if (spaced) job.WriteLine();
}

void EndPaperReport(PrintJob& job, int ruleWidth) {
  job.WriteLine();
  job.Write("  " + std::string(static_cast<size_t>(ruleWidth), '='));
  job.FormFeed();
  job.WriteLine();
}

}  // namespace vhq
