// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/selection.h"

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "link/commands.h"
#include "loco/loco_desk.h"
#include "loco/loco_panel.h"

// Maps a locomotive key to an address, stores it as the selection and redraws the panel from that
// address's record.
void SelectLocomotive(LocoDesk& desk, int16_t keyCode) {
  ServeEvents(desk);
  const int position = desk_keys::PositionOf(keyCode, desk_keys::kLocomotives);
  // Address 0: the station puts no locomotive on this key.
  if (position == 0 || desk.station.tables.locoKeys[position] == 0) return;
  ServeEvents(desk);
  desk.loco.selected = desk.station.tables.locoKeys[position];
  ServeEvents(desk);
  ShowSelection(desk);
}

void ShowSelection(LocoDesk& desk) {
  // Read once, so that all three fields show the same locomotive even if the selection changes at
  // a service point between them.
  const int16_t address = desk.loco.selected;
  ServeEvents(desk);
  desk.panelView.address(address);
  ServeEvents(desk);
  DrawDial(desk, desk.loco.records[address].speedStep);
  ServeEvents(desk);
  DrawLightIndicator(desk, desk.loco.records[address].light == kOnLetter);
}
