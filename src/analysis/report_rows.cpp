#include "analysis/report_rows.hpp"

#include "ui/ask.hpp"

namespace vhq {

void WriteVerdict(App& app, const SignalResult& r) {
  if (r.verdict == "WATCH LIST" && app.config.ColorMode() == "COLOR") UsePen(app, Steady(28, 0));
  app.screen().Write(r.verdict);
}

}  // namespace vhq
