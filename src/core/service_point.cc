// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/service_point.h"

#include "core/desk_core.h"
#include "core/keyboard.h"

// Runs one service point, detecting before it serves so that an event found in this pass can be
// served in it, and passes tick holds on to the event service.
void ServeEvents(DeskCore& desk, ServicePointSite where) {
  desk.terminal.atServicePoint(where);
  DetectEvents(desk);
  if (desk.hooks.checkForHangUp) desk.hooks.checkForHangUp();
  desk.events.serveOne(desk);
}

void HoldTick(DeskCore& desk) {
  desk.events.holdTick();
}

void ReleaseTick(DeskCore& desk) {
  desk.events.releaseTick();
}

TickHold::TickHold(DeskCore& desk) : desk_(desk) {
  HoldTick(desk_);
}

TickHold::~TickHold() {
  ReleaseTick(desk_);
}
