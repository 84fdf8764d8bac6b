// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_kinds.h"

#include "layout/elements.h"
#include "station/tables.h"

namespace {

// Ties each element type to the number of states its key cycles through and the function that
// applies them. A type missing from the table, such as a route key, yields nullptr, so callers
// must test the result before using it.
constexpr ElementKind kElementKinds[] = {
    {element_type::kTurnoutDown, 2, ApplyTurnout},
    {element_type::kTurnoutUp, 2, ApplyTurnout},
    {element_type::kSignalOneGreen, 2, ApplySignal},
    {element_type::kSignalTwoGreen, 2, ApplySignal},
    {element_type::kTwoAddressSignal, 3, ApplyTwoAddressSignal},
    {element_type::kThreeWayTurnout, 3, ApplyThreeWayTurnout},
};

}  // namespace

const ElementKind* FindElementKind(int16_t type) {
  for (const ElementKind& kind : kElementKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

int16_t NextElementState(int16_t state, int16_t stateCount) {
  // With 3 states, 0 goes to 1, 1 to 2 and 2 back to 0; a stored -1 or 7 also gives 0.
  return (state >= 0 && state < stateCount - 1) ? static_cast<int16_t>(state + 1) : 0;
}
