// SPDX-License-Identifier: GPL-3.0-or-later
// The element actions: each shows the element's stored state and switches its accessories, as
// the state's row in the element kinds table (station/element_kinds.h) gives them.
#include "layout/element_actions.h"

#include "core/service_point.h"
#include "layout/element_state_action.h"
#include "layout/layout_desk.h"
#include "layout/route_keys.h"
#include "station/element_kinds.h"

void ApplyElementAction(LayoutDesk& desk, int16_t element, const ElementKind& kind) {
  ApplyElementAction(desk, desk.station.shown, element, kind);
}

// A thrown turnout may break the route last set in its own area: that area's highlight goes.
void ApplyElementAction(LayoutDesk& desk, size_t area, int16_t element, const ElementKind& kind) {
  if (kind.action == KeyAction::kSetRoute) return;
  if (kind.clearsRouteHighlight) {
    ServeEvents(desk);
    RedrawRouteKeys(desk, area);
  }
  ApplyElementState(desk, area, element, kind);
}
