// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "link/link_desk.h"
#include "link/serial_line.h"
#include "loco/loco_table.h"
#include "screen/screen_desk.h"

/// The desk as the locomotive control sees it: the link, the tables and the locomotives.
struct LocoDesk : virtual LinkDesk, virtual ScreenDesk {
  LocoDesk(Terminal& platform, SerialLine& device, const Settings& chosen)
      : DeskCore(platform, chosen),
        LinkDesk(platform, device, chosen),
        ScreenDesk(platform, chosen) {}

  LocoState loco;
};
