// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station.h"

#include "core/console.h"
#include "screen/desk_drawing.h"
#include "station/builtin_tables.h"

namespace {

std::vector<int16_t> Copy(TableRows rows) {
  return {rows.begin(), rows.end()};
}

}  // namespace

StationRows RowsOf(const Station* station) {
  if (station == nullptr) {
    return {builtin::kElementPlacementTable, builtin::kRouteTable, builtin::kLocomotiveKeyTable,
            builtin::kDecoderAddressTable};
  }
  return {station->elementPlacement, station->routes, station->locomotiveKeys,
          station->decoderAddresses};
}

Station BuiltinStation() {
  Station station;
  const Console drawn = DrawnDesk(nullptr);
  for (int r = 0; r < kDiagramRows; ++r) {
    for (int c = 0; c < kDiagramColumns; ++c) {
      station.diagram[static_cast<size_t>(r)][static_cast<size_t>(c)] =
          drawn.cell(kDiagramTop + r, kDiagramLeft + c).code;
    }
  }
  station.elementPlacement = Copy(builtin::kElementPlacementTable);
  station.routes = Copy(builtin::kRouteTable);
  station.locomotiveKeys = Copy(builtin::kLocomotiveKeyTable);
  station.decoderAddresses = Copy(builtin::kDecoderAddressTable);
  return station;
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
