// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "link/commands.h"

/// What a command string on the line means to the command interface.
enum class CommandKind { kGo, kStop, kSpeed, kFunction, kSolenoid, kSwitchOff, kUnknown };

/// The lower-case name of a kind as logs and records show it: "go", "stop", "speed",
/// "function", "solenoid", "switch-off", "unknown".
std::string_view CommandKindName(CommandKind kind);

/// Function `number` (1 to 4) in function bits.
inline bool FunctionBitOn(int bits, int number) {
  return (bits & FunctionBit(number)) != 0;
}

/// One command string read back from the line, with its fields decoded. Only the fields of its
/// kind carry meaning; the others stay at their defaults.
struct DecodedCommand {
  CommandKind kind = CommandKind::kUnknown;
  std::vector<uint8_t> bytes;  ///< as they arrived
  /// The second byte: the locomotive or decoder address, or the accessory address (the byte 0
  /// stands for accessory 256, which the desk sends as its low 8 bits).
  int address = 0;
  int step = 0;          ///< speed: 0 to 15, 15 being the direction change
  bool light = false;    ///< speed: the light bit
  int functionBits = 0;  ///< function: F1 = 8, F2 = 4, F3 = 2, F4 = 1
  char position = 0;     ///< solenoid: 'R' or 'G'
  /// unknown: the stream ended after a byte that starts a two-byte command.
  bool incomplete = false;

  bool reverse() const { return kind == CommandKind::kSpeed && step == 15; }
  /// Function `number` (1 to 4) of a function command.
  bool functionOn(int number) const { return FunctionBitOn(functionBits, number); }
  bool operator==(const DecodedCommand&) const = default;
};

/// Reads the unframed byte stream the desk sends to the command interface. The first byte of a
/// command says how long it is; a command split over two feeds is joined. A byte that starts no
/// command (35, or a 96 not followed by 96) comes out as an unknown entry of its own, and
/// decoding goes on at the next byte.
class CommandDecoder {
 public:
  /// The commands completed by `bytes`, in line order.
  std::vector<DecodedCommand> feed(std::span<const uint8_t> bytes);
  /// End of the stream: a first byte still waiting for its second comes out as an incomplete
  /// unknown entry. The decoder is then ready for a new stream.
  std::vector<DecodedCommand> finish();
  /// True while a first byte waits for its second.
  bool holdsByte() const { return held_.has_value(); }

 private:
  std::optional<uint8_t> held_;
};

/// The same command built again through the desk's own builders, so that decoding and
/// building can be checked against each other. Nothing for an unknown entry and for a speed
/// or function command with an address the desk refuses to build (0 or above 80).
std::optional<Command> RebuildCommand(const DecodedCommand& command);
