// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station.h"

#include "station/builtin_tables.h"

StationRows RowsOf(const Station* station, size_t area) {
  if (station == nullptr) {
    return {builtin::kElementPlacementTable, builtin::kRouteTable, builtin::kLocomotiveKeyTable,
            builtin::kDecoderAddressTable};
  }
  const StationArea& shown = station->areas.at(area);
  return {shown.elementPlacement, shown.routes, station->locomotiveKeys, station->decoderAddresses};
}

size_t AreaCount(const Station* station) {
  return station == nullptr ? 1 : station->areas.size();
}

Tables TablesOf(const Station& station, size_t area) {
  Tables tables;
  const StationArea& shown = station.areas.at(area);
  LoadSymbolTable(tables, builtin::kSymbolTable);
  LoadElementTable(tables, shown.elementPlacement);
  LoadRouteTable(tables, shown.routes);
  LoadPanelPicture(tables, Panel::kLocomotive);
  LoadPanelPicture(tables, Panel::kDecoder);
  LoadSelectionTables(tables, station.locomotiveKeys, station.decoderAddresses);
  return tables;
}
