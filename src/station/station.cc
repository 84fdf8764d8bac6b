// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station.h"

#include "core/key_assignments.h"
#include "station/builtin_tables.h"
#include "station/element_kinds.h"

// Carries a station's tables between their row form and the form that the desk's loaders fill.
// RowsOf hands out the rows of one area, TablesOf runs the loaders over them, and StationRoutesOf
// goes the other way, from loaded routes back to rows. With a station given, an area beyond its
// last throws std::out_of_range, because the lookups use at().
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
  LoadStationRouteTable(tables, shown.routes);
  LoadPanelPicture(tables, Panel::kLocomotive);
  LoadPanelPicture(tables, Panel::kDecoder);
  LoadSelectionTables(tables, station.locomotiveKeys, station.decoderAddresses);
  return tables;
}

std::vector<int16_t> StationRoutesOf(const AreaTables& tables) {
  std::vector<int16_t> rows;
  for (const int16_t key : desk_keys::kRouteKeys) {
    if (tables.elements[static_cast<size_t>(key)].elementType != element_type::kRouteKey) continue;
    const Route& route = tables.routes[static_cast<size_t>(desk_keys::RouteOfKey(key))];
    rows.push_back(key);
    rows.push_back(route.length);
    // Steps are counted from 1, so slot 0 is not read. A route of two steps gives eight values:
    // key, length and two groups of three.
    for (size_t s = 1; s <= static_cast<size_t>(route.length); ++s) {
      rows.insert(rows.end(), {route.stepArea[s], route.stepElement[s], route.stepState[s]});
    }
  }
  rows.insert(rows.end(), {kEndRow, kEndRow, kEndRow});
  return rows;
}
