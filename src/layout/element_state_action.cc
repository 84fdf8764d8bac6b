// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_state_action.h"

#include <string>

#include "core/service_point.h"
#include "core/waits.h"
#include "layout/accessory_switching.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "screen/state_cells.h"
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

void SendSolenoidCommands(LayoutDesk& desk, const ElementEntry& entry, const KindState& state) {
  for (const SolenoidCommand& command : state.commands) {
    if (command.letter == '\0') continue;
    ServeEvents(desk);
    RunningFlagWait(desk);
    const int16_t address =
        command.drive == Drive::kFirst ? entry.firstAddress : entry.secondAddress;
    SwitchAccessory(desk, address, std::string(1, command.letter));
  }
}

}  // namespace

void ApplyElementState(LayoutDesk& desk, int16_t element, const ElementKind& kind) {
  ServeEvents(desk);
  const ElementEntry& entry = ElementAt(desk, element);
  const KindState* state = StateOf(kind, ElementState(desk, element));
  if (state == nullptr) return;
  DrawStateCells(desk, entry, *state);
  SendSolenoidCommands(desk, entry, *state);
}
