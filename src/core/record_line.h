// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  /// A field whose value is JSON already.
  RecordLine& raw(std::string_view name, std::string_view json);

  /// The finished object, without a line end.
  std::string finish() const { return line_ + "}"; }

 private:
  std::string line_;
};

/// `text` as a JSON string, quotes included; control characters escaped.
std::string JsonString(std::string_view text);
