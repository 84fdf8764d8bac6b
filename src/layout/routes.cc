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
constexpr int kLastRoute = desk_keys::kRoutes;

const Route& RouteAt(const LayoutDesk& desk, int16_t route) {
  if (route < kFirstRoute || route > kLastRoute) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kLayout, route, "route outside 1 to 10");
  }
  return desk.station.shownArea().routes[route];
}

int16_t RequireStepCount(int16_t length) {
  if (length < 0 || length > kMaxRouteSteps) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kLayout, length,
               "route length outside 0 to 20");
  }
  return length;
}

/// The area (from 0) of a step's element: the route's own, the one shown, or the one it names.
size_t StepArea(const LayoutDesk& desk, int16_t stepArea) {
  return stepArea == 0 ? desk.station.shown : static_cast<size_t>(stepArea - 1);
}

/// Names another area than the one shown as the one switched, for as long as it lives.
class OtherAreaSwitched {
 public:
  OtherAreaSwitched(LayoutDesk& desk, size_t area) : desk_(desk) {
    if (area != desk.station.shown) desk.layout.otherAreaSwitched = area;
  }
  ~OtherAreaSwitched() { desk_.layout.otherAreaSwitched.reset(); }
  OtherAreaSwitched(const OtherAreaSwitched&) = delete;
  OtherAreaSwitched& operator=(const OtherAreaSwitched&) = delete;

 private:
  LayoutDesk& desk_;
};

// The state is stored as the route gives it, whatever the element's type or current state: a
// route already set is set again in full. A step into another area than the one shown acts on
// that area as a step of its own would: its state, its picture, its route highlight. The area
// shown cannot change meanwhile, as Page Down waits behind the route like every key.
void SetRouteStep(LayoutDesk& desk, size_t area, int16_t element, int16_t state) {
  ServeEvents(desk);
  ElementState(desk, area, element) = state;
  ServeEvents(desk);
  if (const ElementKind* kind = KindOfType(ElementAt(desk, area, element).elementType)) {
    const OtherAreaSwitched switched(desk, area);
    ApplyElementAction(desk, area, element, *kind);
  }
  ServeEvents(desk);
  ClockPause(desk, kRouteStepPause);
}

// "route 7 step 3": the route's key, as the operator knows it.
std::string RouteStepCause(int16_t route, int16_t step) {
  std::string cause = "route ";
  cause.append(std::to_string(desk_keys::KeyOfRoute(route)));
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
    SetRouteStep(desk, StepArea(desk, steps.stepArea[step]), steps.stepElement[step],
                 steps.stepState[step]);
  }
  ServeEvents(desk);
  RedrawRouteKeys(desk);
  HighlightRouteKey(desk, route);
}
