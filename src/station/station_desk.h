// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "station/driven_station.h"

/// The desk as the station's users see it: the core and the station as driven, which the
/// locomotives, the layout and the drawing share.
struct StationDesk : virtual DeskCore {
  /// Loads the settings' station: the desk has its tables from the start.
  StationDesk(Terminal& platform, const Settings& chosen)
      : DeskCore(platform, chosen), station(DrivenStationOf(chosen.station.get())) {}

  DrivenStation station;
};
