// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/settings.h"

struct CommandLineExit {
  int status;          ///< 0 for --help and --version, 2 for a usage error
  std::string output;  ///< printed to stdout (status 0) or stderr (status 2)
};

/// stellpult [--interface DEVICE] [--no-monitor] [--layout FILE] [--state FILE] [--trace FILE]
/// [--help] [--version], stellpult [--layout FILE] --print-layout, stellpult --check-layout FILE; `args`
/// are the arguments after the program name. No arguments: monitor on, interface off, the
/// built-in station. An option that a check or a print would leave unused is a usage error. The
/// layout file is only named here; ApplyLayoutFile reads it, and prints it.
std::variant<Settings, CommandLineExit> ParseCommandLine(const std::vector<std::string>& args,
                                                         const std::string& version);
