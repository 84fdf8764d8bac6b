// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/service_point.h"

#include "core/desk.h"
#include "core/keyboard.h"
#include "link/line_watch.h"

void ServeEvents(Desk& desk, std::source_location where) {
  desk.terminal.atServicePoint(where);
  DetectEvents(desk);
  WatchLine(desk);
  desk.events.serveOne(desk);
}

void HoldTick(Desk& desk) {
  desk.events.holdTick();
}

void ReleaseTick(Desk& desk) {
  desk.events.releaseTick();
}

TickHold::TickHold(Desk& desk) : desk_(desk) {
  HoldTick(desk_);
}

TickHold::~TickHold() {
  ReleaseTick(desk_);
}
