// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/command_monitor.h"

#include <cstdio>

#include "link/link_desk.h"

namespace {
constexpr int kMonitorRow = 25;
constexpr int kSlotWidth = 4;
constexpr int kSlots = 18;  // columns 1 to 72; the slot at 69 also blanks 73 to 76
}  // namespace

void EchoByte(LinkDesk& desk, uint8_t byte) {
  char field[2 * kSlotWidth + 1];
  std::snprintf(field, sizeof field, "%4u    ", static_cast<unsigned>(byte));
  desk.console.placeCursor(kMonitorRow, desk.link.monitorColumn + 1);
  desk.console.writeText(field);
  desk.link.monitorColumn =
      static_cast<int16_t>((desk.link.monitorColumn + kSlotWidth) % (kSlots * kSlotWidth));
  ++desk.link.bytesEchoed;
}
