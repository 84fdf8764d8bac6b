// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "link/link_state.h"
#include "link/serial_line.h"
#include "link/traced_line.h"

/// The desk as the link sees it: the core, the line and the link's own state. The folders
/// above share one core and one link: they derive virtually.
struct LinkDesk : virtual DeskCore {
  LinkDesk(Terminal& platform, SerialLine& device, const Settings& chosen)
      : DeskCore(platform, chosen), tracedLine(*this, device), line(tracedLine) {}

  /// The device as the desk writes it, with the commands that complete on it traced.
  TracedLine tracedLine;
  SerialLine& line;
  LinkState link;
};
