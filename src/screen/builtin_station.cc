// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/builtin_station.h"

#include <vector>

#include "core/console.h"
#include "screen/desk_drawing.h"
#include "station/builtin_tables.h"

namespace {

// Builds a Station from the built-in tables. The diagram has no table here: it is read back, cell
// by cell, from a desk drawn on a console of its own.
std::vector<int16_t> Copy(TableRows rows) {
  return {rows.begin(), rows.end()};
}

}  // namespace

Station BuiltinStation() {
  Station station;
  StationArea& area = station.areas.emplace_back();
  // A null station makes DrawnDesk draw the built-in diagram.
  const Console drawn = DrawnDesk(nullptr);
  for (int r = 0; r < kDiagramRows; ++r) {
    for (int c = 0; c < kDiagramColumns; ++c) {
      area.diagram[static_cast<size_t>(r)][static_cast<size_t>(c)] =
          drawn.cell(kDiagramTop + r, kDiagramLeft + c).code;
    }
  }
  area.elementPlacement = Copy(builtin::kElementPlacementTable);
  Tables tables;
  LoadElementTable(tables, builtin::kElementPlacementTable);
  LoadRouteTable(tables, builtin::kRouteTable);
  // Taken from the loaded tables, so both loads must come first.
  area.routes = StationRoutesOf(tables);
  station.locomotiveKeys = Copy(builtin::kLocomotiveKeyTable);
  station.decoderAddresses = Copy(builtin::kDecoderAddressTable);
  return station;
}
