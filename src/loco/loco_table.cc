// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/loco_table.h"

#include "core/service_point.h"
#include "loco/loco_desk.h"

// Fills blank locomotive records once: the default's stepFactor is 11, so a later call leaves them
// alone.
void ApplyLocoDefaults(LocoDesk& desk) {
  for (int address = 1; address <= 80; ++address) {
    ServeEvents(desk);
    LocoRecord& record = desk.loco.records[address];
    if (record.stepFactor == 0) record = kDefaultLocoRecord;
  }
}
