// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/route_keys.h"

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "screen/screen_writer.h"
#include "station/element_kinds.h"

namespace {

constexpr Colours kHighlightColours{2, 0};

// The digit sits in the blank middle cell of the route key symbol.
void WriteRouteKeyDigit(LayoutDesk& desk, int16_t element, Colours colours) {
  const ElementEntry& entry = ElementAt(desk, element);
  WriteCode(desk.console, entry.originRow + 1, entry.originColumn + 2,
            desk_keys::kDigitZero + element, colours);
}

}  // namespace

void RedrawRouteKeys(LayoutDesk& desk) {
  for (int16_t element : desk_keys::kRouteKeys) {
    ServeEvents(desk);
    // A station may put a turnout or a signal on one of these keys, or leave it free.
    if (ElementAt(desk, element).elementType == element_type::kRouteKey) {
      WriteRouteKeyDigit(desk, element, kDeskColours);
    }
  }
}

void HighlightRouteKey(LayoutDesk& desk, int16_t route) {
  ServeEvents(desk);
  WriteRouteKeyDigit(desk, static_cast<int16_t>(route + desk_keys::kRouteKeyOffset),
                     kHighlightColours);
}
