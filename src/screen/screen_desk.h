// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "core/console.h"
#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "station/tables.h"

/// The rows of the screen that a control area's picture takes: the frame and what is inside.
inline constexpr int kAreaPictureRows = 12;

/// A control area as the desk keeps it while another one is shown: the element and route tables
/// behind its digit keys and its picture, rows 1 to 12 cell by cell.
struct HiddenArea {
  decltype(Tables::elements) elements{};
  decltype(Tables::routes) routes{};
  std::array<Cell, kAreaPictureRows * Console::kColumns> picture{};
};

/// The desk as its drawing and its tables see it: the core and the station's tables.
struct ScreenDesk : virtual DeskCore {
  ScreenDesk(Terminal& platform, const Settings& chosen) : DeskCore(platform, chosen) {}

  /// The shown area's elements and routes, and what every area shares.
  Tables tables;
  /// One entry per control area of the station (one for the built-in station). The screen
  /// model's rows 1 to 12 and `tables` hold the shown area; its entry here is what it had when
  /// it was last hidden.
  std::vector<HiddenArea> areas;
  /// From 0.
  size_t shownArea = 0;
};
