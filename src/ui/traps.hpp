#pragma once
// The failure traps. One handler is armed in ErrorTrap at any time; a failure while it is armed
// abandons the running step and runs the handler: its notice, then a retry of the step, a
// return to the main menu, or the end of the program.
#include <functional>
#include <string>
#include <string_view>

#include "ui/app.hpp"

namespace vhq {

// The end of the program from a menu: the screen cleared to black, then ProgramEnd.
[[noreturn]] void EndProgram(App& app);

// The configuration file is missing, short or unreadable: two lines, then the program ends.
[[noreturn]] void ConfigTrap(App& app);

// Arms `handler` and runs `step`. A failure inside it (a DeviceFailure, or any other exception
// but ProgramEnd) runs the handler: DiskTrap and DataFilesTrap show their notice and run the
// step again from its start, except that Esc at the disk notice gives the step up; PrinterTrap
// and GraphicsTrap show theirs and give up; ConfigTrap ends the program. The handler stays
// armed after the step. True when the step ran to its end, false when it was given up (the
// caller goes on to the main menu).
bool RunArmed(App& app, TrapHandler handler, const std::function<void()>& step);

// A failure that reached the main menu from an activity that armed no handler of its own. The
// handler armed earlier belongs to another activity: printer and graphics show their notice
// as always; any other failure is reported as it is. Then the main menu follows; nothing is
// retried.
void ReportStrayFailure(App& app, const std::string& what);

// The notices of the handlers, each ending with the key wait and giving its key. `reason` is
// the failure's own text (the file and the system's words), shown below the disk and
// data-files notices and, for the printer, the destination's own words (UTF-8).
Key ShowDiskNotice(App& app, std::string_view reason);
Key ShowDataFilesNotice(App& app, std::string_view reason);
Key ShowPrinterNotice(App& app, std::string_view reason);
Key ShowGraphicsNotice(App& app, std::string_view reason);

}  // namespace vhq
