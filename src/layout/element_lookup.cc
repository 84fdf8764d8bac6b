// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_lookup.h"

#include "core/errors.h"
#include "layout/layout_desk.h"

namespace {

// Gives checked access to the element entries and stored states of the station's areas. The forms
// without an area pass on the area shown; the forms with one check the area first, then the
// element, and only then index the tables.
void RequireElement(int element) {
  if (element < 0 || element >= kElements) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kLayout, element,
               "element number outside 0 to 16");
  }
}

void RequireArea(const LayoutDesk& desk, size_t area) {
  // Areas count from 0 here but from 1 in the error: index 4 is reported as 5.
  if (area >= desk.station.areas.size()) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kLayout, static_cast<int>(area) + 1,
               "area the station does not have");
  }
}

}  // namespace

const ElementEntry& ElementAt(const LayoutDesk& desk, int element) {
  return ElementAt(desk, desk.station.shown, element);
}

int16_t& ElementState(LayoutDesk& desk, int element) {
  return ElementState(desk, desk.station.shown, element);
}

const ElementEntry& ElementAt(const LayoutDesk& desk, size_t area, int element) {
  RequireArea(desk, area);
  RequireElement(element);
  return desk.station.areas[area].elements[element];
}

// The reference leads into the station itself, so assigning to it changes the stored state but
// neither draws, sends nor touches `lineStates`.
int16_t& ElementState(LayoutDesk& desk, size_t area, int element) {
  RequireArea(desk, area);
  RequireElement(element);
  return desk.station.areas[area].elementStates[element];
}
