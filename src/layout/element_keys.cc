#include "core/desk.h"
#include "core/service_point.h"
#include "layout/element_kinds.h"
#include "layout/element_lookup.h"
#include "layout/elements.h"
#include "layout/route_keys.h"
#include "layout/routes.h"

namespace {
constexpr int16_t kDigitZero = 48;
}  // namespace

void PressElementKey(Desk& desk, int16_t keyCode) {
  ServeEvents(desk);
  const int16_t element = static_cast<int16_t>(keyCode - kDigitZero);
  const int16_t type = ElementAt(desk, element).elementType;
  if (type == element_type::kRouteKey) {
    ServeEvents(desk);
    SetRoute(desk, static_cast<int16_t>(element - kRouteKeyOffset));
    return;
  }
  const ElementKind* kind = FindElementKind(type);
  if (kind == nullptr) return;
  ServeEvents(desk);
  int16_t& state = ElementState(desk, element);
  state = NextElementState(state, kind->stateCount);
  ServeEvents(desk);
  kind->action(desk, element);
}
