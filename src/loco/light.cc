// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/light.h"

#include "core/service_point.h"
#include "core/waits.h"
#include "link/commands.h"
#include "loco/change_direction.h"
#include "loco/loco_desk.h"
#include "loco/loco_panel.h"
#include "loco/speed_command.h"

void ToggleLight(LocoDesk& desk) {
  const int16_t address = desk.loco.selected;
  ServeEvents(desk);
  RunningFlagWait(desk);
  ServeEvents(desk);
  const bool switchOn = desk.loco.records[address].light != kOnLetter;
  SetLight(desk, address, std::string(1, switchOn ? kOnLetter : kOffLetter));
  // Placed only now: F1 and F2 served during the wait or the send write the halt field and
  // move the cursor, and the indicator must not land where they left it.
  DrawLightIndicator(desk, switchOn);
}

void SetLight(LocoDesk& desk, int16_t address, const std::string& text) {
  ServeEvents(desk);
  RequireLocoAddress(address);
  LocoRecord& record = desk.loco.records[address];
  ServeEvents(desk);
  const char letter = text.empty() ? ' ' : FirstLetter(text);
  ServeEvents(desk);
  if (letter == kOnLetter || letter == kOffLetter) record.light = letter;
  ServeEvents(desk);
  CompletePendingDirectionChange(record);
  SendSpeedCommand(desk, address);
}
