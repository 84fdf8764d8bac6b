// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/console.h"
#include "sim/simulator.h"

namespace sim {

/// The rows of an area's picture: the frame and what is inside it.
constexpr int kAreaRows = 12;

/// Draws the simulator's live view into the 80 x 25 screen model. Rows 1 to 12 are the desk's
/// own track diagram with each element in the state the received positions give it, drawn by
/// the desk's drawing code, a position no state gives as a fault, the energised solenoid's
/// element highlighted. Below: the device and link, track power, the energised solenoid with
/// its time on, the warnings, the accessories without an element, the most recently addressed
/// locomotives and decoders, and the newest commands with their times in milliseconds since
/// start. Warnings stand out in white on red. `device` is the path the desk is to be given,
/// `link` the symbolic link to it (empty when there is none). Of a station of several areas
/// rows 1 to 12 show the area switched last; unless `everyAreaShown` (each area's own view
/// stands above the rows 13 to 25 of this one), the title says how tall a terminal shows all.
void DrawSimulatorView(const Simulator& simulator, double now, const std::string& device,
                       const std::string& link, Console& console, bool everyAreaShown = false);

/// The rows of a terminal that shows every area at once: each area's rows 1 to 12 one below
/// the other, then rows 13 to 25 of the view; 25 for a station of one area.
int RowsForEveryArea(const Simulator& simulator);

/// Rows 1 to 12 of `area` as DrawSimulatorView draws the area it shows, its name in the top
/// edge; the rest of the console blank.
void DrawAreaView(const Simulator& simulator, size_t area, Console& console);

}  // namespace sim
