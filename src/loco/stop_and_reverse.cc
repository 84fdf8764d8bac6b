// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/stop_and_reverse.h"

#include "core/service_point.h"
#include "core/waits.h"
#include "loco/change_direction.h"
#include "loco/loco_desk.h"
#include "loco/loco_panel.h"
#include "loco/speed_command.h"

namespace {
// The locomotive gets this long to come to a stand before it is reversed.
constexpr float kStopPause = 0.5f;
}  // namespace

void StopAndReverse(LocoDesk& desk) {
  const int16_t address = desk.loco.selected;
  ServeEvents(desk);
  desk.loco.records[address].speedStep = 0;
  ServeEvents(desk);
  // During an emergency halt the interface has stopped everything already.
  if (desk.runningFlag == 1) {
    if (desk.probe) desk.probe->runningFlagPassed();
    SendSpeedCommand(desk, address);
  }
  ServeEvents(desk);
  ClockPause(desk, kStopPause);  // timed on the steady clock, so it ends across midnight too
  ServeEvents(desk);
  DrawDial(desk, 0);
  ServeEvents(desk);
  RunningFlagWait(desk);
  ServeEvents(desk);
  ChangeDirection(desk, address);
}
