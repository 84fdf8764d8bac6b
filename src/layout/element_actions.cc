// SPDX-License-Identifier: GPL-3.0-or-later
// The element actions: each shows the element's stored state and switches its accessories, as
// the state's row in the element kinds table (station/element_kinds.h) gives them.
#include "layout/element_actions.h"

#include "core/service_point.h"
#include "layout/element_lookup.h"
#include "layout/element_state_action.h"
#include "layout/layout_desk.h"
#include "layout/route_keys.h"
#include "station/element_kinds.h"
#include "station/tables.h"

void ApplyTurnout(LayoutDesk& desk, int16_t element) {
  ServeEvents(desk);
  // Throwing a turnout may break the route last set, so its highlight goes at once.
  RedrawRouteKeys(desk);
  ApplyElementState(desk, element);
}

void ApplySignal(LayoutDesk& desk, int16_t element) {
  ApplyElementState(desk, element);
}

void ApplyTwoAddressSignal(LayoutDesk& desk, int16_t element) {
  ApplyElementState(desk, element);
}

void ApplyThreeWayTurnout(LayoutDesk& desk, int16_t element) {
  ApplyElementState(desk, element);
}

void ApplyElementAction(LayoutDesk& desk, int16_t element) {
  const ElementKind* kind = KindOfType(ElementAt(desk, element).elementType);
  if (kind == nullptr) return;
  switch (kind->action) {
    case KeyAction::kApplyTurnout:
      return ApplyTurnout(desk, element);
    case KeyAction::kApplySignal:
      return ApplySignal(desk, element);
    case KeyAction::kApplyTwoAddressSignal:
      return ApplyTwoAddressSignal(desk, element);
    case KeyAction::kApplyThreeWayTurnout:
      return ApplyThreeWayTurnout(desk, element);
    case KeyAction::kSetRoute:
      return;
  }
}
