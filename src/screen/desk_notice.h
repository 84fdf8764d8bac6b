// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/console.h"

/// A notice of a few lines, each centred in the notice's width, in the PC's reverse video (black
/// on light grey), drawn into the screen model over cells the desk leaves empty. Taking it away
/// puts back what it covered, but leaves a cell alone that something else has written since.
class DeskNotice {
 public:
  /// `lines` (UTF-8) must outlive the notice.
  DeskNotice(int firstRow, int firstColumn, int width, std::span<const std::string_view> lines);

  /// Shows the notice; the cursor and the colours in force stay as they were. Shown again while
  /// shown, it keeps what lay under it the first time.
  void show(Console& console);
  /// Puts back what the notice covered; does nothing when it is not shown.
  void hide(Console& console);
  bool shown() const { return shown_; }
  /// True when `console` shows the notice's text where it goes, whoever drew it: all of it, as
  /// half a notice is none.
  bool shownOn(const Console& console) const;

 private:
  int row(size_t index) const;
  int column(size_t index) const;

  int firstRow_;
  int firstColumn_;
  int width_;
  std::span<const std::string_view> lines_;
  bool shown_ = false;
  std::vector<Cell> covered_;
  std::vector<Cell> drawn_;
};
