// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station.h"

#include "station/builtin_tables.h"

StationRows RowsOf(const Station* station) {
  if (station == nullptr) {
    return {builtin::kElementPlacementTable, builtin::kRouteTable, builtin::kLocomotiveKeyTable,
            builtin::kDecoderAddressTable};
  }
  return {station->elementPlacement, station->routes, station->locomotiveKeys,
          station->decoderAddresses};
}

Tables TablesOf(const Station& station) {
  Tables tables;
  loadSymbolTable(tables, builtin::kSymbolTable);
  loadElementTable(tables, station.elementPlacement);
  loadRouteTable(tables, station.routes);
  loadPanelPicture(tables, Panel::kLocomotive);
  loadPanelPicture(tables, Panel::kDecoder);
  loadSelectionTables(tables, station.locomotiveKeys, station.decoderAddresses);
  return tables;
}
