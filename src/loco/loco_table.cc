// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/loco_table.h"

#include "core/desk.h"
#include "core/service_point.h"

// Fills in the records still unset; a nonzero stepFactor protects a record, so a second call
// changes nothing.
void ApplyLocoDefaults(Desk& desk) {
  for (int address = 1; address <= 80; ++address) {
    ServeEvents(desk);
    LocoRecord& record = desk.loco.records[address];
    if (record.stepFactor == 0) record = kDefaultLocoRecord;
  }
}
