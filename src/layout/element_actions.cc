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

namespace {

// Throwing a turnout may break the route last set in its area, so that area's highlight goes at
// once.
void ApplyTurnoutOfArea(LayoutDesk& desk, size_t area, int16_t element) {
  ServeEvents(desk);
  RedrawRouteKeys(desk, area);
  ApplyElementState(desk, area, element);
}

}  // namespace

void ApplyTurnout(LayoutDesk& desk, int16_t element) {
  ApplyTurnoutOfArea(desk, desk.station.shown, element);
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
  ApplyElementAction(desk, desk.station.shown, element);
}

// The signals and the three-way turnout are ApplySignal, ApplyTwoAddressSignal and
// ApplyThreeWayTurnout, for an element of any area.
void ApplyElementAction(LayoutDesk& desk, size_t area, int16_t element) {
  const ElementKind* kind = KindOfType(ElementAt(desk, area, element).elementType);
  if (kind == nullptr) return;
  switch (kind->action) {
    case KeyAction::kApplyTurnout:
      return ApplyTurnoutOfArea(desk, area, element);
    case KeyAction::kApplySignal:
    case KeyAction::kApplyTwoAddressSignal:
    case KeyAction::kApplyThreeWayTurnout:
      return ApplyElementState(desk, area, element);
    case KeyAction::kSetRoute:
      return;
  }
}
