// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/desk_tables.h"

#include "screen/screen_desk.h"
#include "station/builtin_tables.h"
#include "station/station.h"

namespace {

/// The rows of the station the desk drives: its layout file's, or the built-in ones.
StationRows RowsOf(const ScreenDesk& desk) {
  return RowsOf(desk.settings.station.get());
}

}  // namespace

void loadSymbolTable(ScreenDesk& desk) {
  loadSymbolTable(desk.tables, builtin::kSymbolTable);
}

void loadPanelPicture(ScreenDesk& desk, Panel panel) {
  loadPanelPicture(desk.tables, panel);
}

void loadSelectionTables(ScreenDesk& desk) {
  const StationRows rows = RowsOf(desk);
  loadSelectionTables(desk.tables, rows.locomotiveKeys, rows.decoderAddresses);
}
