// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/speed_command.h"

#include "core/service_point.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "loco/loco_desk.h"

// Builds the command from the step and light stored in the record, so callers set speedStep before
// calling.
void SendSpeedCommand(LocoDesk& desk, int16_t address) {
  ServeEvents(desk);
  // Has to come before the address indexes the records.
  RequireLocoAddress(address);
  ServeEvents(desk);
  const LocoRecord& record = desk.loco.records[address];
  const Command command = SpeedCommand(address, record.speedStep, record.light == kOnLetter);
  ServeEvents(desk);
  SendCommand(desk, command);
}
