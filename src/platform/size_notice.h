#pragma once

#include <string>
#include <string_view>

/// True when a terminal of `columns` × `rows` shows the whole desk.
bool ShowsWholeDesk(int columns, int rows);

/// Who needs the 80 × 25 cells, in the language of each program's own texts: the desk's screen
/// speaks German, the simulator English.
inline constexpr std::string_view kDeskNeeds = "der Stellpult braucht";
inline constexpr std::string_view kSimulatorNeeds = "stellpult-sim needs";

/// The notice on the last row of a terminal too small for the desk, in UTF-8, clipped or padded
/// with blanks to exactly `columns` cells: "Terminal 80 × 24 – der Stellpult braucht 80 × 25".
std::string SizeNotice(int columns, int rows, std::string_view needs = kDeskNeeds);
