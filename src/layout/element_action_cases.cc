// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_action_cases.h"

#include <string>

#include "core/service_point.h"
#include "core/waits.h"
#include "layout/accessories.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"

namespace {

// Carries out an element's state as a table of cases gives it. ApplyActionCase looks up the row
// for the element's type and stored state, then hands it to the drawing and the sending helpers in
// turn. Both skip unused entries rather than stopping at them, so a gap does not hide a later
// entry.
void DrawStateCells(LayoutDesk& desk, const ElementEntry& entry, const ActionCase& found) {
  for (const StateCell& cell : found.cells) {
    if (cell.row == 0) continue;
    ServeEvents(desk);
    DrawStateCell(desk.console, entry, cell);
  }
}

void SendSolenoidCommands(LayoutDesk& desk, const ElementEntry& entry, const ActionCase& found) {
  for (const SolenoidCommand& command : found.commands) {
    if (command.letter == '\0') continue;
    ServeEvents(desk);
    RunningFlagWait(desk);
    const int16_t address =
        command.drive == Drive::kFirst ? entry.firstAddress : entry.secondAddress;
    // SwitchAccessory waits for the last solenoid's pulse to end, so a case with two commands
    // energises its drives one after the other.
    SwitchAccessory(desk, address, std::string(1, command.letter));
  }
}

}  // namespace

const ActionCase* FindCaseIn(std::span<const ActionCase> cases, int16_t type, int16_t state) {
  for (const ActionCase& c : cases) {
    // The first match wins; a second row with the same type and state would never be reached.
    if (c.type == type && c.state == state) return &c;
  }
  return nullptr;
}

void DrawStateCell(Console& console, const ElementEntry& entry, const StateCell& cell) {
  // Cell positions are added to the origin: with origin row 5, a cell of row 1 lands on row 6.
  console.placeCursor(entry.originRow + cell.row, entry.originColumn + cell.column);
  console.writeChar(cell.code);
}

void ApplyActionCase(LayoutDesk& desk, int16_t element, std::span<const ActionCase> cases) {
  ServeEvents(desk);
  const ElementEntry& entry = ElementAt(desk, element);
  // The case is chosen once, so a state changed by an event during the later waits does not alter
  // what this call sends.
  const ActionCase* found = FindCaseIn(cases, entry.elementType, ElementState(desk, element));
  if (found == nullptr) return;
  DrawStateCells(desk, entry, *found);
  SendSolenoidCommands(desk, entry, *found);
}
