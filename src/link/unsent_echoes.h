// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

/// The command monitor's echoes of bytes that have not reached the line. Every byte is echoed
/// before it is written; one that the line never got (the desk ended on a stalled or lost line,
/// a GO dropped after a line fault) must not look sent on the last picture. An echo is known by
/// its number: how many bytes had been echoed before it.
class UnsentEchoes {
 public:
  /// Stands for a byte that was not echoed (the monitor switch off).
  static constexpr uint64_t kNoEcho = UINT64_MAX;

  /// The byte echoed as number `echo` in the slot at `column` waits for the line.
  void echoed(uint64_t echo, int column);
  /// These bytes have reached the line.
  void delivered(std::span<const uint64_t> echoes);
  /// The columns of the slots that still show a waiting byte, once `echoedSoFar` bytes have
  /// been echoed in all (later echoes overwrite the older slots of the ring).
  std::vector<int> shownColumns(uint64_t echoedSoFar) const;

 private:
  std::map<uint64_t, int> waiting_;
};

/// The echoes of the `count` bytes from `first` on, of a command whose bytes have `echoes`; none
/// when its bytes were not echoed.
std::span<const uint64_t> EchoesOf(std::span<const uint64_t> echoes, size_t first, size_t count);
