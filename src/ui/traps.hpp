#pragma once
// The failure traps. One handler is armed in ErrorTrap at any time; a failure while it is armed
// abandons the running step and runs the handler: its notice, then a retry of the step, a
// return to the main menu, or the end of the program.
#include <functional>
#include <string>

#include "ui/app.hpp"

namespace vhq {

// The end of the program from a menu: the screen cleared to black, then ProgramEnd.
[[noreturn]] void EndProgram(App& app);

// The configuration file is missing, short or unreadable: two lines, then the program ends.
[[noreturn]] void ConfigTrap(App& app);

// Arms `handler` and runs `step`. A failure inside it (a DeviceFailure, or any other exception
// but ProgramEnd) runs the handler: DiskTrap and DataFilesTrap show their notice and run the
// step again from its start; PrinterTrap and GraphicsTrap show theirs and return (the caller
// goes on to the main menu); ConfigTrap ends the program. The handler stays armed after the step.
void RunArmed(App& app, TrapHandler handler, const std::function<void()>& step);

// A failure that reached the main menu from an activity that armed no handler of its own. The
// handler armed earlier belongs to another activity: printer and graphics show their notice
// as always; any other failure is reported as it is. Then the main menu follows; nothing is
// retried.
void ReportStrayFailure(App& app, const std::string& what);

// The notices of the handlers, each ending with the key wait.
void ShowDiskNotice(App& app);
void ShowDataFilesNotice(App& app);
void ShowPrinterNotice(App& app);
void ShowGraphicsNotice(App& app);

}  // namespace vhq
