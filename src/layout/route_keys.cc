// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/route_keys.h"

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "screen/area_pictures.h"
#include "screen/screen_writer.h"
#include "station/element_kinds.h"

namespace {

constexpr Colours kHighlightColours{2, 0};

// The digit goes where the drawing put it: the route key's look in its row.
void WriteRouteKeyDigit(LayoutDesk& desk, size_t area, int16_t element, Colours colours) {
  constexpr ElementLook kLook = KindOfType(element_type::kRouteKey)->look;
  const ElementEntry& entry = ElementAt(desk, area, element);
  WriteAreaCode(desk, area, entry.originRow + kLook.digitRow,
                entry.originColumn + kLook.digitColumn, desk_keys::kDigitZero + element, colours);
}

}  // namespace

void RedrawRouteKeys(LayoutDesk& desk) {
  RedrawRouteKeys(desk, desk.station.shown);
}

void RedrawRouteKeys(LayoutDesk& desk, size_t area) {
  for (int16_t element : desk_keys::kRouteKeys) {
    ServeEvents(desk);
    // Any digit key may hold a route key, or a turnout or a signal, or nothing.
    if (ElementAt(desk, area, element).elementType == element_type::kRouteKey) {
      WriteRouteKeyDigit(desk, area, element, kDeskColours);
    }
  }
}

void HighlightRouteKey(LayoutDesk& desk, int16_t route) {
  ServeEvents(desk);
  WriteRouteKeyDigit(desk, desk.station.shown, desk_keys::KeyOfRoute(route), kHighlightColours);
}
