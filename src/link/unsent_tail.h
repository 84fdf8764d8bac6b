// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/serial_line.h"
#include "link/unsent_echoes.h"

/// The bytes the line is still owed: the rest of a command, or of a recovery STOP, that a write
/// left half sent. The interface holds the first part and takes the next byte on the line as the
/// rest, so this goes out before anything else. Each byte keeps its echo on the monitor (`echoes`
/// runs beside `bytes`; empty when they were not echoed), which is the line's once it is paid.
class UnsentTail {
 public:
  /// The first `sent` bytes of `bytes` went out; the line is owed the others.
  void owe(std::span<const uint8_t> bytes, size_t sent, std::span<const uint64_t> echoes = {});
  /// The same, after what is owed already: a command that could not go out behind an unpaid rest
  /// is owed behind it.
  void oweAlso(std::span<const uint8_t> bytes, size_t sent, std::span<const uint64_t> echoes = {});
  /// Gives what is owed one attempt on `line`; what a time-out or a lost line left unsent stays
  /// owed, and the echoes of what went out are `delivered`. Returns how the attempt ended: done
  /// when nothing is owed any more.
  LineResult pay(SerialLine& line, UnsentEchoes& delivered);
  /// The debt is settled some other way (the command went out whole after all).
  void forget() {
    bytes_.clear();
    echoes_.clear();
  }
  bool empty() const { return bytes_.empty(); }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint64_t> echoes_;
};
