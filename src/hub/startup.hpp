#pragma once
#include <optional>
#include <string_view>

#include "ui/app.hpp"

namespace vhq {

inline constexpr std::string_view TitlePieces[] = {"THE VARN", " HOLBEK", " QUOTARY"};
inline constexpr std::string_view Version = "5.0";

// Fills app.config from VARNHLBK.CFG; a missing, short or unreadable file throws DeviceFailure.
void ReadConfiguration(App& app);
void ShowTitleScreen(App& app);
// Replays main menu 2, sub-menu 2 on the screen so a new user sees the way to the loading
// menu, then opens it.
void StartupWalkthrough(App& app);
// The program from start to end; ends by throwing ProgramEnd.
[[noreturn]] void RunStartup(App& app);

}  // namespace vhq
