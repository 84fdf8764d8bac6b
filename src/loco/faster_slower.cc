// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/faster_slower.h"

#include <algorithm>

#include "core/service_point.h"
#include "core/waits.h"
#include "loco/change_direction.h"
#include "loco/loco_desk.h"
#include "loco/loco_panel.h"
#include "loco/speed_command.h"
#include "loco/speed_steps.h"

namespace {

/// The selected record's step with a pending direction change completed (see
/// CompletePendingDirectionChange).
int DrivingStep(LocoDesk& desk) {
  LocoRecord& record = desk.loco.records[desk.loco.selected];
  CompletePendingDirectionChange(record);
  return record.speedStep;
}

/// Draws, stores, waits for the running flag, sends: during an emergency halt the picture and
/// the record change at once and the command follows after F2.
void DriveTo(LocoDesk& desk, int16_t step, int dialPosition, int cellCode) {
  const int16_t address = desk.loco.selected;
  ServeEvents(desk);
  DrawDialCell(desk, dialPosition, cellCode);
  ServeEvents(desk);
  desk.loco.records[address].speedStep = step;
  ServeEvents(desk);
  RunningFlagWait(desk);
  ServeEvents(desk);
  SendSpeedCommand(desk, address);
}

}  // namespace

void Faster(LocoDesk& desk) {
  ServeEvents(desk);
  const auto step = static_cast<int16_t>(std::clamp(DrivingStep(desk) + 1, 1, int{kTopSpeedStep}));
  DriveTo(desk, step, step, kDarkCell);
}

void Slower(LocoDesk& desk) {
  ServeEvents(desk);
  const auto step = static_cast<int16_t>(std::clamp(DrivingStep(desk) - 1, 0, kTopSpeedStep - 1));
  DriveTo(desk, step, step + 1, kLightCell);
}
