#pragma once

#include <string>

#include "core/console.h"
#include "sim/simulator.h"

namespace sim {

/// Draws the simulator's live view into the 80 x 25 screen model: track power, the energised
/// solenoid with its time on, the locomotives, decoders and accessories that have been
/// addressed, and the newest commands with their times in milliseconds since start. Warnings
/// stand out in white on red. `device` is the path the desk is to be given, `link` the
/// symbolic link to it (empty when there is none).
void DrawSimulatorView(const Simulator& simulator, double now, const std::string& device,
                       const std::string& link, Console& console);

}  // namespace sim
