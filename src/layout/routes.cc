// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/routes.h"

#include "core/errors.h"
#include "core/key_assignments.h"
#include "core/service_point.h"
#include "core/waits.h"
#include "layout/element_actions.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "layout/route_keys.h"
#include "station/element_kinds.h"
#include "station/tables.h"

namespace {

// Lets each turnout and signal settle before the next one is switched.
constexpr float kRouteStepPause = 0.2f;
constexpr int kFirstRoute = 1;
constexpr int kLastRoute = 3;

const Route& RouteAt(const LayoutDesk& desk, int16_t route) {
  if (route < kFirstRoute || route > kLastRoute) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kLayout, route, "route outside 1 to 3");
  }
  return desk.station.shownArea().routes[route];
}

int16_t RequireStepCount(int16_t length) {
  if (length < 0 || length > kMaxRouteSteps) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kLayout, length,
               "route length outside 0 to 10");
  }
  return length;
}

// The state is stored as the route gives it, whatever the element's type or current state: a
// route already set is set again in full.
void SetRouteStep(LayoutDesk& desk, int16_t element, int16_t state) {
  ServeEvents(desk);
  ElementState(desk, element) = state;
  ServeEvents(desk);
  if (const ElementKind* kind = KindOfType(ElementAt(desk, element).elementType)) {
    ApplyElementAction(desk, element, *kind);
  }
  ServeEvents(desk);
  ClockPause(desk, kRouteStepPause);
}

// "route 7 step 3": the route's key, as the operator knows it.
std::string RouteStepCause(int16_t route, int16_t step) {
  std::string cause = "route ";
  cause.append(std::to_string(route + desk_keys::kRouteKeyOffset));
  cause.append(" step ");
  cause.append(std::to_string(step));
  return cause;
}

}  // namespace

void SetRoute(LayoutDesk& desk, int16_t route) {
  ServeEvents(desk);
  const Route& steps = RouteAt(desk, route);
  const int16_t length = RequireStepCount(steps.length);
  for (int16_t step = 1; step <= length; ++step) {
    const TraceCause cause(desk, RouteStepCause(route, step));
    SetRouteStep(desk, steps.stepElement[step], steps.stepState[step]);
  }
  ServeEvents(desk);
  RedrawRouteKeys(desk);
  HighlightRouteKey(desk, route);
}
