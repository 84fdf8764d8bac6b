/*
 * Copies constant rows for elements, routes, decoder addresses and indicator positions into the
 * caller's tables. Each element row names the slot it fills, while the step lists of the routes
 * move from zero-based vectors to one-based arrays. Elements and routes without a row here keep
 * what they held.
 */
#include "support/shipped_tables_stopgap.h"

#include <array>
#include <vector>

#include "screen/tables.h"

namespace {

struct ElementRow {
  int16_t key, originColumn, originRow, elementType, firstAddress, secondAddress;
};

constexpr ElementRow kElementRows[] = {
    {0, 65, 5, 6, 9, 10}, {1, 20, 2, 2, 1, 0}, {2, 20, 5, 3, 2, 0}, {3, 46, 5, 7, 3, 4},
    {4, 35, 2, 5, 5, 0},  {5, 35, 5, 4, 6, 0}, {6, 35, 8, 5, 7, 0}, {7, 30, 3, 8, 0, 0},
    {8, 30, 6, 8, 0, 0},  {9, 30, 9, 8, 0, 0},
};

struct StepRow {
  int16_t element, state;
};

// The empty first list makes the index equal the route number; the fill starts at 1.
const std::array<std::vector<StepRow>, 4> kRouteRows = {{
    {},
    {{1, 0}, {5, 1}, {6, 1}, {3, 0}, {4, 0}, {0, 2}},
    {{2, 0}, {4, 1}, {6, 1}, {3, 1}, {5, 0}, {0, 0}},
    {{4, 1}, {5, 1}, {3, 2}, {6, 0}, {0, 2}},
}};

}  // namespace

void FillShippedLayoutTablesStopgap(Tables& tables) {
  for (const ElementRow& row : kElementRows) {
    tables.elements[row.key] = {row.originColumn, row.originRow, row.elementType, row.firstAddress,
                                row.secondAddress};
  }
  for (int route = 1; route <= 3; ++route) {
    Route& entry = tables.routes[route];
    entry.length = static_cast<int16_t>(kRouteRows[route].size());
    // Route 1 gets length 6: step 1 takes {1, 0} from index 0 and step 6 takes {0, 2} from index
    // 5.
    for (int step = 1; step <= entry.length; ++step) {
      entry.stepElement[step] = kRouteRows[route][step - 1].element;
      entry.stepState[step] = kRouteRows[route][step - 1].state;
    }
  }
  tables.decoderAddresses = {0, 10, 20, 30};
  tables.indicatorColumn = {0, 8, 17, 8, 17};
  tables.indicatorRow = {0, 18, 18, 21, 21};
}
