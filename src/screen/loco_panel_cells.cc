// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/loco_panel_cells.h"

#include "screen/screen_writer.h"

namespace {
constexpr int kAddressRow = 15;
constexpr int kAddressColumn = 66;
constexpr int kLightIndicatorRow = 15;
constexpr int kLightIndicatorColumn = 77;
constexpr int kLightOnCode = 2;
constexpr int kLightOffCode = 32;
}  // namespace

// `position` indexes both dial tables as it is, without a range check, so the caller has to keep
// it within 1 to 14.
void WriteDialCell(Console& console, const SharedTables& tables, int position, int code) {
  WriteCode(console, tables.dialRow[position], tables.dialColumn[position], code, kDeskColours,
            CursorAfter::kNextRow);
}

void WriteLightIndicator(Console& console, bool lightOn) {
  WriteCode(console, kLightIndicatorRow, kLightIndicatorColumn,
            lightOn ? kLightOnCode : kLightOffCode, kDeskColours, CursorAfter::kNextRow);
}

void WriteLocoAddress(Console& console, int16_t address) {
  // WriteInteger frames the digits with blanks: 7 after 12 writes blank, 7, blank to columns 66 to
  // 68, and the last blank wipes the old 2.
  WriteInteger(console, kAddressRow, kAddressColumn, address, kDeskColours, CursorAfter::kNextRow);
}
