// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/accessory_defaults.h"

#include "core/service_point.h"
#include "layout/layout_desk.h"

// Fills the gaps in the accessory table, with a service point before each record.
void ApplyAccessoryDefaults(LayoutDesk& desk) {
  for (int address = 1; address <= 256; ++address) {
    ServeEvents(desk);
    AccessoryRecord& record = desk.layout.accessories[address];
    // The whole record is replaced, including a letter stored beside pulse length 0.
    if (record.pulseLength == 0) record = kDefaultAccessoryRecord;
  }
}
