// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_state_action.h"

#include <string>

#include "core/service_point.h"
#include "core/waits.h"
#include "layout/accessory_switching.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "layout/remembered_layout.h"
#include "station/element_kinds.h"
#include "station/tables.h"

namespace {

void DrawStateCells(LayoutDesk& desk, const ElementEntry& entry, const KindState& state) {
  for (const StateCell& cell : state.cells) {
    if (cell.row == 0) continue;
    ServeEvents(desk);
    DrawStateCell(desk.console, entry, cell);
  }
}

void SendSolenoidCommands(LayoutDesk& desk, int16_t element, const ElementEntry& entry,
                          int16_t code, const KindState& state) {
  int commands = 0;
  for (const SolenoidCommand& command : state.commands) commands += command.letter != '\0';
  int out = 0;
  for (const SolenoidCommand& command : state.commands) {
    if (command.letter == '\0') continue;
    ServeEvents(desk);
    RunningFlagWait(desk);
    const int16_t address =
        command.drive == Drive::kFirst ? entry.firstAddress : entry.secondAddress;
    SwitchAccessory(desk, address, std::string(1, command.letter));
    // Back from the switch, the command has reached the line.
    NoteCommandOut(desk, desk.station.shown, element, code, ++out, commands);
  }
}

}  // namespace

void DrawStateCell(Console& console, const ElementEntry& entry, const StateCell& cell) {
  console.placeCursor(entry.originRow + cell.row, entry.originColumn + cell.column);
  console.writeChar(cell.code);
}

void ApplyElementState(LayoutDesk& desk, int16_t element, const ElementKind& kind) {
  ServeEvents(desk);
  const ElementEntry& entry = ElementAt(desk, element);
  const int16_t code = ElementState(desk, element);
  const KindState* state = StateOf(kind, code);
  if (state == nullptr) return;
  DrawStateCells(desk, entry, *state);
  SendSolenoidCommands(desk, element, entry, code, *state);
}
