// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

namespace sim {

/// Bytes per second that a line of 2400 baud can carry with 8 data bits, no parity and 2 stop
/// bits: a start bit and ten more for every byte.
inline constexpr double kLineBytesPerSecond = 2400.0 / 11.0;

/// Watches how fast bytes arrive, in windows of at least a second. A desk on a real line cannot
/// send faster than the line carries, so a window above that rate means something else is
/// writing to the device: the report comes once per flood, when its first full window ends.
class RateWatch {
 public:
  static constexpr double kWindowSeconds = 1.0;

  /// Counts `bytes` that arrived at `now` (seconds); returns the rate in bytes per second of
  /// the window that this ends when it is the first too fast in a row.
  std::optional<double> count(size_t bytes, double now);

 private:
  std::optional<double> windowStart_;
  size_t windowBytes_ = 0;
  bool flooding_ = false;
};

}  // namespace sim
