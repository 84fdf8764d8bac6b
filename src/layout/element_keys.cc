// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_keys.h"

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "layout/element_actions.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "layout/routes.h"
#include "station/element_kinds.h"
#include "station/tables.h"

namespace {

/// The state a key press steps to: the next one, and 0 after the last or from any unknown code.
int16_t NextElementState(int16_t state, size_t stateCount) {
  // With three states, 0 steps to 1, 1 to 2 and 2 back to 0; a stored 7 or -1 also gives 0.
  return (state >= 0 && static_cast<size_t>(state) + 1 < stateCount)
             ? static_cast<int16_t>(state + 1)
             : 0;
}

}  // namespace

void PressElementKey(LayoutDesk& desk, int16_t keyCode) {
  ServeEvents(desk);
  // The element number is the distance from kDigitZero: that code itself gives 0, the code three
  // above it 3.
  const int16_t element = static_cast<int16_t>(keyCode - desk_keys::kDigitZero);
  const ElementKind* kind = KindOfType(ElementAt(desk, element).elementType);
  if (kind == nullptr) return;
  if (kind->action == KeyAction::kSetRoute) {
    ServeEvents(desk);
    // A route key leaves before the stepping below, so its stored state is not advanced here.
    SetRoute(desk, desk_keys::RouteOfKey(element));
    return;
  }
  ServeEvents(desk);
  int16_t& state = ElementState(desk, element);
  // state is a reference into the element's stored state, so this assignment stores the step. It
  // must precede the action, which is passed no state.
  state = NextElementState(state, kind->states().size());
  ServeEvents(desk);
  ApplyElementAction(desk, element, *kind);
}
