// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/desk.h"

#include <utility>

#include "desk/halt.h"
#include "link/line_watch.h"
#include "screen/loco_panel_cells.h"

// Builds the desk's bases, then fills the hooks and panel callbacks through which other code
// reaches the halt and screen functions. The settings are moved into the core, so the other bases
// take this->settings, not the emptied parameter. The lambdas capture this, so the desk must stay
// at its address.
Desk::Desk(Terminal& platform, SerialLine& device, Settings chosen)
    : DeskCore(platform, std::move(chosen)),
      LinkDesk(platform, device, this->settings),
      StationDesk(platform, this->settings),
      ScreenDesk(platform, this->settings),
      LocoDesk(platform, device, this->settings),
      LayoutDesk(platform, device, this->settings) {
  hooks.checkForHangUp = [this] { CheckForHangUp(*this); };
  hooks.lineFailed = [this](bool gone) { HaltForTheLine(*this, gone); };
  hooks.lineAwaited = [this] { QuitIfAskedWhileTheLineIsAwaited(*this); };
  hooks.lineBack = [this] { EndTheLinesHalt(*this); };
  hooks.tracedArea = [this] {
    // A station of one area gives 0. Otherwise areas count from 1, index 0 giving 1, and
    // otherAreaSwitched goes before the shown area.
    if (station.areas.size() < 2) return 0;
    return static_cast<int>(layout.otherAreaSwitched.value_or(station.shown)) + 1;
  };
  hooks.drawStringNotice = [this](bool shown) {
    if (shown) {
      stringNoticeCells.show(console);
    } else {
      stringNoticeCells.hide(console);
    }
  };
  panelView.dialCell = [this](int position, int code) {
    WriteDialCell(console, station.tables, position, code);
  };
  panelView.lightIndicator = [this](bool lightOn) { WriteLightIndicator(console, lightOn); };
  panelView.address = [this](int16_t address) { WriteLocoAddress(console, address); };
}
