// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "station/tables.h"

/// The desk as its drawing and its tables see it: the core and the station's tables.
struct ScreenDesk : virtual DeskCore {
  ScreenDesk(Terminal& platform, const Settings& chosen) : DeskCore(platform, chosen) {}

  Tables tables;
};
