// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/record_line.h"
#include "link/command_decoder.h"
#include "link/record_command.h"
#include "sim/interface_state.h"

namespace sim {

// The record is JSON Lines: one object per line, so a script can follow it with a line reader
// while the simulator still writes. Times are seconds since the simulator started, to the
// millisecond. The desk's trace writes its commands through the same RecordLine.

/// {"t": 1.250, "bytes": [18, 5], "command": "speed", "loco": 5, "step": 2, "light": true,
/// "reverse": false}, with the fields of each kind; no line end. A solenoid command names the
/// key of the `element` that switches its accessory, where there is one, and in a station of
/// several control areas its `area` (from 1).
std::string CommandRecordLine(const DecodedCommand& command, double t,
                              std::optional<int> element = std::nullopt,
                              std::optional<int> area = std::nullopt);

/// {"t": 1.250, "warning": "unknown-byte", "detail": "35"}; no line end.
std::string WarningRecordLine(const Warning& warning, double t);

}  // namespace sim
