// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/state_cells.h"

#include "screen/area_pictures.h"
#include "station/element_kinds.h"
#include "station/tables.h"

void DrawStateCell(Console& screen, const ElementEntry& entry, const StateCell& cell,
                   Colours colours) {
  // The state cell's position is an offset from the element's origin: origin row 5 and cell row 2
  // give screen row 7.
  WriteCode(screen, entry.originRow + cell.row, entry.originColumn + cell.column, cell.code,
            colours);
}

void DrawStateCell(ScreenDesk& desk, size_t area, const ElementEntry& entry,
                   const StateCell& cell) {
  // Goes through WriteAreaCode, not straight to the console, since the area may be hidden.
  WriteAreaCode(desk, area, entry.originRow + cell.row, entry.originColumn + cell.column, cell.code,
                kDeskColours);
}
