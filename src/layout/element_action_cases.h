// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>

class Console;
struct LayoutDesk;
struct ElementEntry;

/// One state cell of an element symbol, relative to the element's origin; row 0 marks an
/// unused entry.
struct StateCell {
  int8_t row = 0;
  int8_t column = 0;
  uint8_t code = 0;
};

/// Which of the element's two accessory addresses a command goes to.
enum class Drive : uint8_t { kFirst, kSecond };

/// One solenoid command of an element action; letter '\0' marks an unused entry.
struct SolenoidCommand {
  Drive drive = Drive::kFirst;
  char letter = '\0';
};

/// What an element of `type` in `state` draws and sends, both in the order listed.
struct ActionCase {
  int16_t type;
  int16_t state;
  std::array<StateCell, 3> cells;
  std::array<SolenoidCommand, 2> commands;
};

/// Finds the case for the element's type and stored state and carries it out: all its cells
/// first, then each command after its own running-flag wait, so during an emergency halt the
/// picture changes at once and the commands follow after F2. An element with no case for its
/// state draws and sends nothing.
void ApplyActionCase(LayoutDesk& desk, int16_t element, std::span<const ActionCase> cases);

/// The case for `type` and `state` among `cases`; nullptr when there is none.
const ActionCase* FindCaseIn(std::span<const ActionCase> cases, int16_t type, int16_t state);
/// The case of an element of `type` in `state` from the element actions' own tables; nullptr
/// for a route key, a type the desk does not know and a state its type does not have.
const ActionCase* FindActionCase(int16_t type, int16_t state);

/// Writes one state cell of the element `entry` in the console's colours, as its action does.
void DrawStateCell(Console& console, const ElementEntry& entry, const StateCell& cell);
