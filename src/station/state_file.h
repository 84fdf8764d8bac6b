// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The state file (--state FILE): where each turnout and signal of a station stood when the desk
// last set it on the line. A small text file a person can read, which the desk alone writes: its
// last line carries a checksum of all before it, so a file cut short at any byte, or changed by
// hand, reads as no state file at all instead of half of one.

/// The largest state file the desk reads: nine areas of seventeen elements take some 15 KiB.
inline constexpr size_t kMostStateFileBytes = 64 * 1024;

/// One element as the line last set it. An element is named by all that makes it the same
/// element on the layout: a file edited since may have given its key another kind or address.
struct RememberedElement {
  int area = 1;      ///< from 1
  int key = 0;       ///< the element number, 0 to 16
  std::string kind;  ///< the kind's name in the layout file
  int16_t firstAddress = 0;
  int16_t secondAddress = 0;  ///< 0 for a kind on one accessory
  /// The state's name in the layout file; nothing while unknown (a command of two not sent).
  std::optional<std::string> state;

  bool sameElement(const RememberedElement& other) const {
    return area == other.area && key == other.key && kind == other.kind &&
           firstAddress == other.firstAddress && secondAddress == other.secondAddress;
  }
  bool operator==(const RememberedElement&) const = default;
};

struct StateFile {
  /// The station the states belong to (StationIdentity).
  std::string station;
  /// When the last of these states reached the line.
  std::chrono::system_clock::time_point saved;
  std::vector<RememberedElement> elements;

  bool operator==(const StateFile&) const = default;
};

/// Why a text is not a state file, with the place where there is one.
struct StateFileProblem {
  int line = 0;  ///< from 1; 0 for the file as a whole
  int column = 0;
  std::string message;

  bool operator==(const StateFileProblem&) const = default;
};

/// `when` as the file writes it, to the second in UTC: "2027-01-04T18:03:12Z".
std::string StateFileTime(std::chrono::system_clock::time_point when);

/// The file's text; `saved` is written to the second.
std::string WriteStateFile(const StateFile& file);

/// Reads what WriteStateFile wrote, and only that: every other text is a problem.
std::variant<StateFile, StateFileProblem> ReadStateFile(std::string_view text);
