// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/console.h"
#include "sim/simulator.h"

namespace sim {

/// Draws the simulator's live view into the 80 x 25 screen model. Rows 1 to 12 are the desk's
/// own track diagram with each element in the state the received positions give it, drawn by
/// the desk's drawing code, a position no state gives as a fault, the energised solenoid's
/// element highlighted. Below: the device and link, track power, the energised solenoid with
/// its time on, the warnings, the accessories without an element, the most recently addressed
/// locomotives and decoders, and the newest commands with their times in milliseconds since
/// start. Warnings stand out in white on red. `device` is the path the desk is to be given,
/// `link` the symbolic link to it (empty when there is none).
void DrawSimulatorView(const Simulator& simulator, double now, const std::string& device,
                       const std::string& link, Console& console);

}  // namespace sim
