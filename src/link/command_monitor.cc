// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/command_monitor.h"

#include <cstdio>

#include "link/link_desk.h"
#include "screen/screen_writer.h"

namespace {
constexpr int kMonitorRow = 25;
constexpr int kSlotWidth = 4;
}  // namespace

uint64_t EchoByte(LinkDesk& desk, uint8_t byte) {
  char field[2 * kSlotWidth + 1];
  std::snprintf(field, sizeof field, "%4u    ", static_cast<unsigned>(byte));
  const int column = desk.link.monitorColumn + 1;
  WriteText(desk.console, kMonitorRow, column, field, kDeskColours);
  desk.link.monitorColumn =
      static_cast<int16_t>((desk.link.monitorColumn + kSlotWidth) % (kMonitorSlots * kSlotWidth));
  const uint64_t echo = desk.link.bytesEchoed++;
  // Without an interface the monitor is the output: a byte has gone out once it is shown.
  if (desk.settings.interfaceSwitch) desk.link.unsentEchoes.echoed(echo, column);
  return echo;
}

void MarkUnsentEchoes(LinkDesk& desk) {
  for (int column : desk.link.unsentEchoes.shownColumns(desk.link.bytesEchoed)) {
    // Right before the number, which leaves at least the slot's first column blank.
    int at = column;
    while (at + 1 < column + kSlotWidth - 1 && desk.console.cell(kMonitorRow, at + 1).code == ' ') {
      ++at;
    }
    ReplaceCode(desk.console, kMonitorRow, at, kUnsentMark);
  }
}
