// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/driven_station.h"

#include "station/builtin_tables.h"
#include "station/station.h"

// Builds the station by value from either source: symbols, panels and key selections once for all
// areas, elements and routes once per area.
DrivenStation DrivenStationOf(const Station* station) {
  DrivenStation driven;
  LoadSymbolTable(driven.tables, builtin::kSymbolTable);
  driven.areas.resize(AreaCount(station));
  for (size_t area = 0; area < driven.areas.size(); ++area) {
    const StationRows rows = RowsOf(station, area);
    LoadElementTable(driven.areas[area], rows.elementPlacement);
    // Route rows of a given station need another loader than the built-in ones, so this test must
    // agree with the source that RowsOf chose.
    if (station != nullptr) {
      LoadStationRouteTable(driven.areas[area], rows.routes);
    } else {
      LoadRouteTable(driven.areas[area], rows.routes);
    }
  }
  LoadPanelPicture(driven.tables, Panel::kLocomotive);
  LoadPanelPicture(driven.tables, Panel::kDecoder);
  const StationRows shared = RowsOf(station);
  LoadSelectionTables(driven.tables, shared.locomotiveKeys, shared.decoderAddresses);
  return driven;
}
