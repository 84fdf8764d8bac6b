// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/desk.h"

#include <utility>

#include "desk/halt.h"
#include "link/line_watch.h"

Desk::Desk(Terminal& terminal, SerialLine& device, Settings settings)
    : DeskCore(terminal, std::move(settings)),
      LinkDesk(terminal, device, this->settings),
      ScreenDesk(terminal, this->settings),
      LocoDesk(terminal, device, this->settings),
      LayoutDesk(terminal, device, this->settings) {
  hooks.watchLine = [this] { WatchLine(*this); };
  hooks.quit = [this] { QuitDesk(*this); };
}
