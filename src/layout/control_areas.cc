// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/control_areas.h"

#include "core/service_point.h"
#include "layout/layout_desk.h"
#include "screen/area_pictures.h"

// One step with no service point inside: an event served halfway would find the tables of one
// area beside the picture of another.
void ShowArea(LayoutDesk& desk, size_t area) {
  ServeEvents(desk);
  DrivenStation& station = desk.station;
  if (area == station.shown || area >= station.areas.size()) return;
  SwapAreaPicture(desk, station.shown, area);
  station.shown = area;
}

void ShowNextArea(LayoutDesk& desk) {
  ServeEvents(desk);
  const size_t count = desk.station.areas.size();
  if (count < 2) return;
  ShowArea(desk, (desk.station.shown + 1) % count);
}

void ShowPreviousArea(LayoutDesk& desk) {
  ServeEvents(desk);
  const size_t count = desk.station.areas.size();
  if (count < 2) return;
  ShowArea(desk, (desk.station.shown + count - 1) % count);
}
