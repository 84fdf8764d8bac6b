// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/route_keys.h"

#include "core/key_assignments.h"
#include "core/service_point.h"
#include "layout/element_lookup.h"
#include "layout/layout_desk.h"
#include "screen/area_pictures.h"
#include "station/element_kinds.h"

namespace {

constexpr int kHighlightForeground = 2;
constexpr int kHighlightBackground = 0;

// The digit sits in the blank middle cell of the route key symbol; an area not shown has it
// written into the picture it shows when it is paged to.
void WriteRouteKeyDigit(LayoutDesk& desk, size_t area, int16_t element) {
  const ElementEntry& entry = ElementAt(desk, area, element);
  const int row = entry.originRow + 1;
  const int column = entry.originColumn + 2;
  const int digit = desk_keys::kDigitZero + element;
  if (area != desk.station.shown) return WriteHiddenAreaCell(desk, area, row, column, digit);
  desk.console.placeCursor(row, column);
  desk.console.writeChar(digit);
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
      WriteRouteKeyDigit(desk, area, element);
    }
  }
}

// One step: no event may be served while the highlight colours are in force, or whatever its
// handler writes (the halt message, a monitor echo) would come out green on black.
void HighlightRouteKey(LayoutDesk& desk, int16_t route) {
  ServeEvents(desk);
  desk.console.setColours(kHighlightForeground, kHighlightBackground);
  WriteRouteKeyDigit(desk, desk.station.shown, desk_keys::KeyOfRoute(route));
  desk.console.setColours(kDeskForeground, kDeskBackground);
}
