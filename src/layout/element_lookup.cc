// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_lookup.h"

#include "core/errors.h"
#include "layout/layout_desk.h"

namespace {

void RequireElement(int element) {
  if (element < 0 || element >= kElements) {
    RaiseError(error::kIndexOutOfRange, ErrorModule::kLayout, element,
               "element number outside 0 to 16");
  }
}

}  // namespace

const ElementEntry& ElementAt(const LayoutDesk& desk, int element) {
  RequireElement(element);
  return desk.station.shownArea().elements[element];
}

int16_t& ElementState(LayoutDesk& desk, int element) {
  RequireElement(element);
  return desk.station.shownArea().elementStates[element];
}
