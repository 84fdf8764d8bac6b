// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/control_areas.h"

#include "core/service_point.h"
#include "layout/layout_desk.h"

namespace {

size_t PictureIndex(int row, int column) {
  return static_cast<size_t>((row - 1) * Console::kColumns + column - 1);
}

void HideShownArea(LayoutDesk& desk) {
  HiddenArea& hidden = desk.areas[desk.shownArea];
  hidden.elements = desk.tables.elements;
  hidden.routes = desk.tables.routes;
  desk.layout.hiddenElementStates[desk.shownArea] = desk.layout.elementState;
  for (int row = 1; row <= kAreaPictureRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      hidden.picture[PictureIndex(row, column)] = desk.console.cell(row, column);
    }
  }
}

void ShowHiddenArea(LayoutDesk& desk, size_t area) {
  const HiddenArea& hidden = desk.areas[area];
  desk.tables.elements = hidden.elements;
  desk.tables.routes = hidden.routes;
  desk.layout.elementState = desk.layout.hiddenElementStates[area];
  for (int row = 1; row <= kAreaPictureRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      desk.console.restoreCell(row, column, hidden.picture[PictureIndex(row, column)]);
    }
  }
  desk.shownArea = area;
}

}  // namespace

// One step with no service point inside: an event served halfway would find the tables of one
// area beside the picture of another.
void ShowArea(LayoutDesk& desk, size_t area) {
  ServeEvents(desk);
  if (area == desk.shownArea || area >= desk.areas.size()) return;
  HideShownArea(desk);
  ShowHiddenArea(desk, area);
  desk.trace.area = desk.areas.size() > 1 ? static_cast<int>(area) + 1 : 0;
}

void ShowNextArea(LayoutDesk& desk) {
  ServeEvents(desk);
  const size_t count = desk.areas.size();
  if (count < 2) return;
  ShowArea(desk, (desk.shownArea + 1) % count);
}

void ShowPreviousArea(LayoutDesk& desk) {
  ServeEvents(desk);
  const size_t count = desk.areas.size();
  if (count < 2) return;
  ShowArea(desk, (desk.shownArea + count - 1) % count);
}
