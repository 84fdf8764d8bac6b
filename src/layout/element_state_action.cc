// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_state_action.h"

#include <string>

#include "core/service_point.h"
#include "core/waits.h"
#include "layout/accessory_switching.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "layout/remembered_layout.h"
#include "screen/state_cells.h"
#include "station/element_kinds.h"
#include "station/tables.h"

namespace {

// An area not shown has its cells drawn into the picture it shows when it is paged to.
void DrawStateCells(LayoutDesk& desk, size_t area, const ElementEntry& entry,
                    const KindState& state) {
  for (const StateCell& cell : state.cells) {
    // Row 0 marks an unused slot in the state's cell list.
    if (cell.row == 0) continue;
    ServeEvents(desk);
    DrawStateCell(desk, area, entry, cell);
  }
}

void SendSolenoidCommands(LayoutDesk& desk, size_t area, int16_t element, const ElementEntry& entry,
                          int16_t code, const KindState& state) {
  int commands = 0;
  // Counted before anything is sent, because NoteCommandOut needs the total to tell the last
  // command from an earlier one.
  for (const SolenoidCommand& command : state.commands) commands += command.letter != '\0';
  int out = 0;
  for (const SolenoidCommand& command : state.commands) {
    if (command.letter == '\0') continue;
    ServeEvents(desk);
    // The wait stands inside the loop, so a halt that begins between two commands of one element
    // still holds back the second.
    RunningFlagWait(desk);
    const int16_t address =
        command.drive == Drive::kFirst ? entry.firstAddress : entry.secondAddress;
    SwitchAccessory(desk, address, std::string(1, command.letter));
    // Back from the switch, the command has reached the line.
    NoteCommandOut(desk, area, element, code, ++out, commands);
  }
}

}  // namespace

void ApplyElementState(LayoutDesk& desk, int16_t element, const ElementKind& kind) {
  ApplyElementState(desk, desk.station.shown, element, kind);
}

void ApplyElementState(LayoutDesk& desk, size_t area, int16_t element, const ElementKind& kind) {
  ServeEvents(desk);
  const ElementEntry& entry = ElementAt(desk, area, element);
  // A copy, not a reference: events are served while drawing and sending, and the code noted as on
  // the line must stay the one whose commands are being sent.
  const int16_t code = ElementState(desk, area, element);
  const KindState* state = StateOf(kind, code);
  // Leaves before the first cell and the first command, so an unknown code changes neither the
  // picture nor what is noted for the line.
  if (state == nullptr) return;
  DrawStateCells(desk, area, entry, *state);
  SendSolenoidCommands(desk, area, element, entry, code, *state);
}
