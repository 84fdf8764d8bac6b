// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_rows.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/key_assignments.h"
#include "station/table_limits.h"
#include "station/table_reader.h"
#include "station/table_rows.h"

namespace {

// Turns the areas and selection lists found in a layout file into the flat number sequences that
// the table loaders read. Each table is first built as rows, because the limit checks need the row
// lengths, and only then flattened, which loses the row boundaries. BuildStation does this per
// area and then once for the two selection lists. A row or table that breaks a limit throws
// std::logic_error, so no partly built station is returned.
TableRow RowOf(std::span<const int16_t> values) {
  TableRow row{};
  if (values.size() > TableRow::kCapacity) throw std::logic_error("layout row too long");
  std::copy(values.begin(), values.end(), row.values.begin());
  row.size = values.size();
  return row;
}

// Copies just the first `size` values of each row; the unused zeros behind them would shift every
// later read.
std::vector<int16_t> Flattened(TableRowList rows) {
  std::vector<int16_t> values;
  for (const TableRow& row : rows)
    values.insert(values.end(), row.values.begin(),
                  row.values.begin() + static_cast<long>(row.size));
  return values;
}

StationArea StationAreaOf(const AreaFound& area) {
  std::vector<TableRow> elementRows;
  std::vector<const ElementFound*> byKey;
  // Sorting pointers leaves the caller's elements in their own order.
  for (const ElementFound& element : area.elements) byKey.push_back(&element);
  std::sort(byKey.begin(), byKey.end(),
            [](const ElementFound* a, const ElementFound* b) { return a->key < b->key; });
  for (const ElementFound* element : byKey) {
    // Column and row change from counting from 1 to counting from 0, so column 5 is stored as 4;
    // both must be set by now.
    std::vector<int16_t> row = {Int16(element->key), Int16(*element->column - 1),
                                Int16(*element->row - 1), element->kind->type,
                                Int16(element->address)};
    // The loader reads a sixth value exactly for these types, so one too many or too few would
    // misalign the rows after it.
    if (HasSecondAddress(element->kind->type)) row.push_back(Int16(element->secondAddress));
    elementRows.push_back(RowOf(row));
  }
  elementRows.push_back({kEndRow, kEndRow, kEndRow});

  // In the order of the route numbers, as the built-in station's rows are.
  std::vector<TableRow> routeRows;
  // A route on key 7 with two steps becomes {7, 2} and two rows of three, eight values in all; the
  // count tells the loader where the next route starts.
  for (int16_t key : desk_keys::kRouteKeys) {
    for (const RouteFound& route : area.routes) {
      if (route.key != key) continue;
      routeRows.push_back({key, static_cast<int16_t>(route.steps.size())});
      for (const StepFound& step : route.steps) {
        routeRows.push_back({step.area, step.element, step.state});
      }
    }
  }
  routeRows.push_back({kEndRow, kEndRow, kEndRow});

  // The same limits as the built-in tables are held to when the program is built.
  const bool fits = table_limits::ElementRowsFit(elementRows) &&
                    table_limits::ElementAddressesFit(elementRows) &&
                    table_limits::StationRouteRowsFit(routeRows);
  if (!fits) throw std::logic_error("a checked layout does not fit the desk's tables");

  StationArea built;
  built.name = area.name;
  built.diagram = area.diagram;
  built.elementPlacement = Flattened(elementRows);
  built.routes = Flattened(routeRows);
  return built;
}

}  // namespace

Station BuildStation(std::span<const AreaFound> areas, std::span<const int16_t> locomotiveKeys,
                     std::span<const int16_t> decoderAddresses) {
  Station station;
  for (const AreaFound& area : areas) station.areas.push_back(StationAreaOf(area));
  const std::vector<TableRow> locomotiveRows = {RowOf(locomotiveKeys)};
  const std::vector<TableRow> decoderRows = {RowOf(decoderAddresses)};
  // An empty list fails, and so does 0 on the first key; later keys may hold 0.
  const bool fits = table_limits::SelectionRowsFit(locomotiveRows, locomotiveKeys.size(),
                                                   table_limits::kLocomotiveAddresses) &&
                    table_limits::SelectionRowsFit(decoderRows, decoderAddresses.size(),
                                                   table_limits::kDecoderAddresses);
  if (!fits) throw std::logic_error("a checked layout does not fit the desk's tables");
  station.locomotiveKeys = Flattened(locomotiveRows);
  station.decoderAddresses = Flattened(decoderRows);
  return station;
}
