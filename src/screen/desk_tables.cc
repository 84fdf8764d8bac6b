// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/desk_tables.h"

#include "core/desk.h"
#include "station/builtin_tables.h"
#include "station/station.h"

namespace {

/// The rows of the station the desk drives: its layout file's, or the built-in ones.
StationRows RowsOf(const Desk& desk) {
  return RowsOf(desk.settings.station.get());
}

}  // namespace

void loadSymbolTable(Desk& desk) {
  loadSymbolTable(desk.tables, builtin::kSymbolTable);
}

void loadSymbolTable(Desk& desk, TableRows rows) {
  loadSymbolTable(desk.tables, rows);
}

void loadElementTable(Desk& desk) {
  loadElementTable(desk.tables, RowsOf(desk).elementPlacement);
}

void loadElementTable(Desk& desk, TableRows rows) {
  loadElementTable(desk.tables, rows);
}

void loadRouteTable(Desk& desk) {
  loadRouteTable(desk.tables, RowsOf(desk).routes);
}

void loadPanelPicture(Desk& desk, Panel panel) {
  loadPanelPicture(desk.tables, panel);
}

void loadSelectionTables(Desk& desk) {
  const StationRows rows = RowsOf(desk);
  loadSelectionTables(desk.tables, rows.locomotiveKeys, rows.decoderAddresses);
  for (size_t i = 1; i < desk.tables.decoderAddresses.size(); ++i) {
    desk.layout.decoders.functionBits[i] = 0;
  }
}
