// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/key_assignments.h"
#include "core/service_point.h"
#include "layout/element_kinds.h"
#include "layout/element_lookup.h"
#include "layout/elements.h"
#include "layout/layout_desk.h"
#include "layout/routes.h"

void PressElementKey(LayoutDesk& desk, int16_t keyCode) {
  ServeEvents(desk);
  const int16_t element = static_cast<int16_t>(keyCode - desk_keys::kDigitZero);
  const int16_t type = ElementAt(desk, element).elementType;
  if (type == element_type::kRouteKey) {
    ServeEvents(desk);
    SetRoute(desk, static_cast<int16_t>(element - desk_keys::kRouteKeyOffset));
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
