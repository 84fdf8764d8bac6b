// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

struct LayoutDesk;

/// Switches accessory `address` (0 to 256, else error 255 with nothing sent) to `letter` with
/// the pulse length of its record, once the pulse of the solenoid energised last has ended.
/// Holds the command while an emergency halt is in force.
void SwitchAccessory(LayoutDesk& desk, int16_t address, const std::string& letter);
/// Sends the command for the first character of `letter` in either case: "R" 33 and "G" 34, each
/// with the low 8 bits of the address, then times the pulse and records the letter; "A" (as in
/// "Aus") the switch-off byte 32 alone, touching no record. Any other letter raises error 255.
void SendAccessoryCommand(LayoutDesk& desk, int16_t address, const std::string& letter,
                          int16_t pulseLength);
