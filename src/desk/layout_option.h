// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/settings.h"
#include "desk/command_line.h"

/// Reads the layout file that `settings` names (--layout or --check-layout) and puts its station
/// into `settings`. Returns how the program ends here: with every error of the file, one line
/// each on standard error (status 2); for --check-layout, with its report, and for
/// --print-layout, with the station (the file's, or the built-in one) as a layout file (status
/// 0). Nothing when the desk is to start.
std::optional<CommandLineExit> ApplyLayoutFile(Settings& settings);
