#pragma once
// What the two reports share: the verdict as the screens show it, and the frame of a printed
// report.
#include <string_view>

#include "core/signals.hpp"
#include "platform/print_job.hpp"
#include "ui/app.hpp"

namespace vhq {

// The verdict at the cursor: in the row's colour, except that "WATCH LIST" blinks in light
// red when the colour setting is exactly "COLOR".
void WriteVerdict(App& app, const SignalResult& result);

// The head of a printed report: three empty lines, the title, the header between two rules of
// `ruleWidth` underscores indented by two, with an empty line after each rule when `spaced`.
void StartPaperReport(PrintJob& job, std::string_view title, std::string_view header, int ruleWidth, bool spaced);
// Its foot: an empty line, a rule of "=" as wide as the head's, and the page end.
void EndPaperReport(PrintJob& job, int ruleWidth);

}  // namespace vhq
