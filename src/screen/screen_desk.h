// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "core/console.h"
#include "core/desk_core.h"
#include "core/settings.h"
#include "core/terminal.h"
#include "screen/desk_notice.h"
#include "station/station_desk.h"

/// The rows of the screen that a control area's picture takes: the frame and what is inside.
inline constexpr int kAreaPictureRows = 12;

/// A control area's picture, rows 1 to 12 cell by cell.
using AreaPicture = std::array<Cell, kAreaPictureRows * Console::kColumns>;

/// The desk as its drawing sees it: the core, the station as driven, and the pictures of the
/// areas not shown.
struct ScreenDesk : virtual StationDesk {
  ScreenDesk(Terminal& platform, const Settings& chosen)
      : DeskCore(platform, chosen), StationDesk(platform, chosen) {}

  /// One per control area. The screen model's rows 1 to 12 hold the shown area's picture; its
  /// entry here is what it showed when it was last hidden.
  std::vector<AreaPicture> areaPictures;
  /// The cells of the unfinished-string notice (`UnfinishedStringNotice`), which the core shows
  /// and takes away through `CoreHooks::drawStringNotice`.
  DeskNotice stringNoticeCells{UnfinishedStringNotice::kFirstRow,
                               UnfinishedStringNotice::kFirstColumn, UnfinishedStringNotice::kWidth,
                               UnfinishedStringNotice::kLines};
};
