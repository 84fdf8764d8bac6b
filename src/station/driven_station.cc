// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/driven_station.h"

#include "station/builtin_tables.h"
#include "station/station.h"

DrivenStation DrivenStationOf(const Station* station) {
  DrivenStation driven;
  loadSymbolTable(driven.tables, builtin::kSymbolTable);
  driven.areas.resize(AreaCount(station));
  for (size_t area = 0; area < driven.areas.size(); ++area) {
    const StationRows rows = RowsOf(station, area);
    loadElementTable(driven.areas[area], rows.elementPlacement);
    if (station != nullptr) {
      loadStationRouteTable(driven.areas[area], rows.routes);
    } else {
      loadRouteTable(driven.areas[area], rows.routes);
    }
  }
  loadPanelPicture(driven.tables, Panel::kLocomotive);
  loadPanelPicture(driven.tables, Panel::kDecoder);
  const StationRows shared = RowsOf(station);
  loadSelectionTables(driven.tables, shared.locomotiveKeys, shared.decoderAddresses);
  return driven;
}
