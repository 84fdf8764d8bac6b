// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/loco_panel.h"

#include "core/service_point.h"
#include "loco/loco_desk.h"

namespace {
constexpr int kLightIndicatorRow = 15;
constexpr int kLightIndicatorColumn = 77;
constexpr int kLightOnCode = 2;
constexpr int kLightOffCode = 32;
}  // namespace

void DrawDialCell(LocoDesk& desk, int position, int code) {
  desk.console.placeCursor(desk.station.tables.dialRow[position],
                           desk.station.tables.dialColumn[position]);
  desk.console.writeChar(code);
  desk.console.endLine();
}

void DrawDial(LocoDesk& desk, int16_t step) {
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
  desk.console.placeCursor(kLightIndicatorRow, kLightIndicatorColumn);
  desk.console.writeChar(lightOn ? kLightOnCode : kLightOffCode);
  desk.console.endLine();
}
