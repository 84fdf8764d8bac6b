// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/route_keys.h"

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "station/element_kinds.h"

namespace {

constexpr int kHighlightForeground = 2;
constexpr int kHighlightBackground = 0;

// The digit sits in the blank middle cell of the route key symbol.
void WriteRouteKeyDigit(LayoutDesk& desk, int16_t element) {
  const ElementEntry& entry = ElementAt(desk, element);
  desk.console.placeCursor(entry.originRow + 1, entry.originColumn + 2);
  desk.console.writeChar(desk_keys::kDigitZero + element);
}

}  // namespace

void RedrawRouteKeys(LayoutDesk& desk) {
  for (int16_t element : desk_keys::kRouteKeys) {
    ServeEvents(desk);
    // A station may put a turnout or a signal on one of these keys, or leave it free.
    if (ElementAt(desk, element).elementType == element_type::kRouteKey) {
      WriteRouteKeyDigit(desk, element);
    }
  }
}

// One step: no event may be served while the highlight colours are in force, or whatever its
// handler writes (the halt message, a monitor echo) would come out green on black.
void HighlightRouteKey(LayoutDesk& desk, int16_t route) {
  ServeEvents(desk);
  desk.console.setColours(kHighlightForeground, kHighlightBackground);
  WriteRouteKeyDigit(desk, desk_keys::KeyOfRoute(route));
  desk.console.setColours(kDeskForeground, kDeskBackground);
}
