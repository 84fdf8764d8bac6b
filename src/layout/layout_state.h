// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr int kAccessories = 257;  ///< accessory addresses 0 to 256
inline constexpr int kDecoders = 3;

struct AccessoryRecord {
  char lastLetter = '\0';   ///< 'R' or 'G' of the last position command; only tests read it
  int16_t pulseLength = 0;  ///< milliseconds; 0 = the standard pulse of 0.15 s
  bool operator==(const AccessoryRecord&) const = default;
};

inline constexpr AccessoryRecord kDefaultAccessoryRecord{'\0', 150};

struct DecoderState {
  std::array<int16_t, kDecoders + 1> functionBits{};  ///< decoders 1-3: F1=8, F2=4, F3=2, F4=1
  int16_t selected = 0;                               ///< 1 to 3
  int16_t selectedAddress = 0;
  std::array<int16_t, 5> functionState{};  ///< F1 to F4 of the selected decoder, 1 = on
  /// The letter last given, kOnLetter or kOffLetter, per address 0-80 and function 1-4 (only
  /// by SetDecoderFunctions).
  std::array<std::array<char, 5>, 81> functionLetters{};
};

/// The accessories and decoders as the desk drives them; the elements' states are the
/// station's (`DrivenArea::elementStates`).
struct LayoutState {
  std::array<AccessoryRecord, kAccessories> accessories{};
  /// 0: no timed pulse pending; a clock reading: when the last solenoid is due off;
  /// -1: the last solenoid command went out without a timed end.
  float pulseEndTime = 0.0f;
  /// The steady-clock moment at which the timed pulse named by pulseEndTime is over. The waits
  /// and the switch-off go by it: a single-precision time of day resolves only to some
  /// milliseconds in the afternoon, and it jumps when the clock is set.
  double pulseSteadyEnd = 0.0;
  /// The address of the last solenoid command; energised while pulseEndTime is not 0 or its
  /// command is going out.
  int16_t energisedAccessory = 0;
  /// From the moment a solenoid command starts out until its pulse is timed. The desk passes
  /// service points meanwhile, and a way out served there must switch the solenoid off although
  /// no pulse is pending yet.
  bool solenoidCommandGoingOut = false;
  /// While a route's step sets an element of an area not shown: that area (from 0), which the
  /// trace names for its solenoid commands.
  std::optional<size_t> otherAreaSwitched;
  DecoderState decoders;
};
