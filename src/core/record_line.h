// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/command_decoder.h"

/// One object of the JSON Lines records that the desk's trace and the simulator's record write,
/// built field by field in the order of the calls: {"t": 1.250, "bytes": [18, 5], ...}. Both
/// records go through here so that a command reads the same in either, and a script can lay
/// them side by side.
class RecordLine {
 public:
  /// Starts the object with "t": `seconds` written with `decimals` places (0 to 9).
  RecordLine(double seconds, int decimals);

  RecordLine& text(std::string_view name, std::string_view value);
  RecordLine& number(std::string_view name, int64_t value);
  RecordLine& flag(std::string_view name, bool value);
  /// "bytes", "command" and the decoded fields of the command's kind.
  RecordLine& command(const DecodedCommand& command);

  /// The finished object, without a line end.
  std::string finish() const { return line_ + "}"; }

 private:
  RecordLine& raw(std::string_view name, std::string_view json);

  std::string line_;
};

/// `text` as a JSON string, quotes included; control characters escaped.
std::string JsonString(std::string_view text);
