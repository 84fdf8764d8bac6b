// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/change_direction.h"

#include "core/service_point.h"
#include "link/commands.h"
#include "loco/loco_desk.h"
#include "loco/momentum.h"
#include "loco/speed_command.h"
#include "loco/speed_steps.h"

void CompletePendingDirectionChange(LocoRecord& record) {
  if (record.speedStep != kDirectionChangeStep) return;
  record.speedStep = 0;
  if (record.speedValue > record.targetValue) record.speedValue = record.targetValue;
}

void ChangeDirection(LocoDesk& desk, int16_t address) {
  ServeEvents(desk);
  RequireLocoAddress(address);
  LocoRecord& record = desk.loco.records[address];
  ServeEvents(desk);
  record.targetValue = 0;
  ServeEvents(desk);
  if (record.speedValue < 0) SetMomentum(desk, address, 0);
  ServeEvents(desk);
  record.speedStep = kDirectionChangeStep;
  ServeEvents(desk);
  SendSpeedCommand(desk, address);
  ServeEvents(desk);
  // One unit above the target: the next momentum scan takes the record up and brings the
  // pending step back to a standing one without sending anything.
  record.speedValue = 1;
}
