// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/settings.h"
#include "desk/command_line.h"

/// Takes the text of the state file that `settings` names (--state), as it lay on the disk
/// (nothing for a file that does not exist yet), into `settings`. Returns how the program ends
/// here when the text is not a state file or is another station's: with status 2 and what to
/// do, on standard error; nothing when the desk is to start. Call it once the station is known
/// (ApplyLayoutFile).
std::optional<CommandLineExit> ApplyStateFile(Settings& settings,
                                              const std::optional<std::string>& text);

/// "stellpult: 'FILE' <why>; <what to do>\n" for a state file that cannot be used.
CommandLineExit StateFileRefused(const std::string& file, const std::string& why);
