// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/terminal.h"
#include "support/desk_invariants.h"

/// One thing an operator, the clock or the line does to the desk.
struct ScriptAction {
  enum class Kind : uint8_t {
    kKey,          ///< an ordinary key: `value` is its character code
    kExtendedKey,  ///< an extended key: `value` is its scan code (F1, F2, F10 among them)
    kWait,         ///< the clock moves on by `seconds`
    kTimeOfDay,    ///< the time of day is set to `seconds` (the steady clock does not jump)
    kFailWrites,   ///< the next `value` writes time out after `bytesTaken` bytes each
    kFailOpens,    ///< the next `value` opens time out
    kLoseLine,     ///< the device goes away; writes that meet it send `bytesTaken` bytes first
    kRestoreLine,  ///< the device is back
  };
  Kind kind = Kind::kWait;
  int value = 0;
  double seconds = 0;
  int bytesTaken = 0;
  /// When nonzero, the action happens this many service points after its moment instead of at
  /// the moment itself: inside an echo, between the steps of a handler.
  int afterServicePoints = 0;
};

struct DeskScript {
  Settings settings;
  std::vector<ScriptAction> actions;
};

/// Reads any bytes as a script: the first byte chooses the outputs, then each action takes an
/// opcode byte and its operands. Every input gives a script; what runs out is left out.
DeskScript DecodeDeskScript(std::span<const uint8_t> data);

struct ScriptRun {
  int exitStatus = 0;
  bool f10Pressed = false;
  double simulatedSeconds = 0;
  /// The newest bytes on the command monitor at the end, oldest first, read off row 25 (the
  /// ring shows 17 of its 18 slots; one is always blank).
  std::vector<int> monitorTail;
};

/// Starts a desk on `platform`, plays the actions at their moments while the desk runs its main
/// loop, then presses F10 and runs it to its end. The invariants of `platform` watch it all.
ScriptRun PlayDeskScript(ProbingPlatform& platform, const DeskScript& script);
