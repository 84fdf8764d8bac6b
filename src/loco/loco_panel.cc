// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/loco_panel.h"

#include "core/service_point.h"
#include "loco/loco_desk.h"

// Draws the speed dial and the light indicator through the desk's panel view, serving events
// before each cell of a full dial.
void DrawDialCell(LocoDesk& desk, int position, int code) {
  desk.panelView.dialCell(position, code);
}

void DrawDial(LocoDesk& desk, int16_t step) {
  // A step outside 1 to kDialPositions leaves the whole dial light.
  const int darkPositions = step >= 1 && step <= kDialPositions ? step : 0;
  for (int position = kDialPositions; position > darkPositions; --position) {
    ServeEvents(desk);
    DrawDialCell(desk, position, kLightCell);
  }
  for (int position = 1; position <= darkPositions; ++position) {
    ServeEvents(desk);
    DrawDialCell(desk, position, kDarkCell);
  }
}

void DrawLightIndicator(LocoDesk& desk, bool lightOn) {
  desk.panelView.lightIndicator(lightOn);
}
