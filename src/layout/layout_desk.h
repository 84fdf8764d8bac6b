// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "layout/layout_state.h"
#include "layout/remembered_layout.h"
#include "link/link_desk.h"
#include "link/serial_line.h"
#include "screen/screen_desk.h"
#include "station/station_desk.h"

/// The desk as the accessories, routes and decoders see it: the link, the station as driven,
/// the drawing and the layout's state.
struct LayoutDesk : virtual LinkDesk, virtual StationDesk, virtual ScreenDesk {
  LayoutDesk(Terminal& platform, SerialLine& device, const Settings& chosen)
      : DeskCore(platform, chosen),
        LinkDesk(platform, device, chosen),
        StationDesk(platform, chosen),
        ScreenDesk(platform, chosen) {}

  LayoutState layout;
  /// The states on the line, as --state FILE keeps them.
  RememberedLayout remembered;
};
