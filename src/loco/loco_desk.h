// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "link/link_desk.h"
#include "link/serial_line.h"
#include "loco/loco_panel_view.h"
#include "loco/loco_table.h"
#include "station/station_desk.h"

/// The desk as the locomotive control sees it: the link, the station as driven and the
/// locomotives.
struct LocoDesk : virtual LinkDesk, virtual StationDesk {
  LocoDesk(Terminal& platform, SerialLine& device, const Settings& chosen)
      : DeskCore(platform, chosen),
        LinkDesk(platform, device, chosen),
        StationDesk(platform, chosen) {}

  LocoState loco;
  LocoPanelView panelView;
};
