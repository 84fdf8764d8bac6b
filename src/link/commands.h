// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

/// One command string for the command interface: one or two bytes, sent back to back with no
/// framing. The only place that knows the byte formats.
struct Command {
  std::array<uint8_t, 2> bytes{};
  uint8_t size = 0;
  std::span<const uint8_t> view() const { return {bytes.data(), size}; }
  bool operator==(const Command&) const = default;
};

Command GoCommand();    ///< 96, 96
Command StopCommand();  ///< 97, 97

/// The letter a text names: its first character in upper case ('\0' for an empty text). Only the
/// first character counts, in either case ("Aus", "aus" and "A" are all 'A').
char FirstLetter(const std::string& text);

/// The letters of a function state, the locomotive's light included, as FirstLetter gives them:
/// on as in "Ein", off as in "Aus".
inline constexpr char kOnLetter = 'E';
inline constexpr char kOffLetter = 'A';

/// True for 1 <= address <= 80, the locomotive and function decoder addresses.
bool IsLocoAddress(int address);

/// Raises error 255 unless IsLocoAddress(address).
void RequireLocoAddress(int address);

/// step + 16 with the light on, then the address. Raises error 255 for an address outside
/// 1 to 80 and for a step outside 0 to 15 (step 16 with the light on would be the switch-off
/// byte) before anything is built.
Command SpeedCommand(int address, int step, bool lightOn);

/// The weight of function `number` (1 to 4) in the function bits: F1 = 8, F2 = 4, F3 = 2,
/// F4 = 1.
constexpr int FunctionBit(int number) {
  return 1 << (4 - number);
}

/// 64 + bits, then the address. Raises error 255 for an address outside 1 to 80 and for bits
/// outside 0 to 15 before anything is built.
Command FunctionCommand(int address, int bits);

/// The first character of `letter`, upper-cased: 'R' gives 33 and 'G' 34, each followed by the
/// low 8 bits of the address; 'A' (as in "Aus") gives the switch-off byte 32 alone. Any other
/// letter, an empty text included, raises error 255.
Command AccessoryCommand(int address, const std::string& letter);

Command SwitchOffCommand();  ///< 32
