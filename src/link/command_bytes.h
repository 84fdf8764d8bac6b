// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// The first bytes of the command strings, shared by the builders that send them and the
/// decoder that reads them back, so that both sides hold one copy of the byte formats.
namespace command_bytes {

constexpr uint8_t kGo = 96;            ///< sent twice
constexpr uint8_t kStop = 97;          ///< sent twice
constexpr uint8_t kLightBit = 16;      ///< added to a speed step (0 to 15, below kSwitchOff)
constexpr uint8_t kFunctionBase = 64;  ///< plus the function bits, 0 to 15
constexpr uint8_t kDiverging = 33;     ///< "R": turnout diverging, signal at stop
constexpr uint8_t kStraight = 34;      ///< "G": turnout straight, signal clear
constexpr uint8_t kSwitchOff = 32;     ///< "A": the energised solenoid off; a byte of its own

}  // namespace command_bytes
