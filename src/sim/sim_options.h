// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

struct Station;

namespace sim {

struct SimOptions {
  std::string linkPath;    ///< empty: no symbolic link to the device
  std::string recordPath;  ///< empty: no record file
  bool log = false;        ///< record lines on standard output instead of the live view
  int coilLimitMs = 1500;  ///< a solenoid on longer than this is warned of
  std::string layoutPath;  ///< empty: the desk's built-in station
  /// The station of the layout file, once read and checked; empty for the built-in station.
  std::shared_ptr<const Station> station;
};

struct SimExit {
  int status;          ///< 0 for --help and --version, 2 for a usage error
  std::string output;  ///< printed to stdout (status 0) or stderr (status 2)
};

/// stellpult-sim [--link PATH] [--record FILE] [--log] [--coil-limit MS] [--layout FILE]
/// [--help] [--version];
/// `args` are the arguments after the program name.
std::variant<SimOptions, SimExit> ParseSimOptions(const std::vector<std::string>& args,
                                                  const std::string& version);

}  // namespace sim
