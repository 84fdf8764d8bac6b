// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desk.h"
#include "core/service_point.h"
#include "layout/accessories.h"

// Fills accessories 1 to 256 that have no pulse length with the default record; entry 0 is left
// alone.
void ApplyAccessoryDefaults(Desk& desk) {
  for (int address = 1; address <= 256; ++address) {
    ServeEvents(desk);
    AccessoryRecord& record = desk.layout.accessories[address];
    // Replaces the whole record, its last letter included.
    if (record.pulseLength == 0) record = kDefaultAccessoryRecord;
  }
}
