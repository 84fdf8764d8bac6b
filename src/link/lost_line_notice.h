// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

#include "core/console.h"
#include "screen/desk_notice.h"

/// The notice that the interface cannot be reached, shown while the desk waits for its line:
/// without it the operator sees only the halt message and cannot tell a lost line from F1.
/// It lies in the middle of the desk below the halt field, where the desk draws nothing, and
/// puts back what it covered when it goes.
class LostLineNotice {
 public:
  static constexpr int kFirstRow = 22;
  static constexpr int kFirstColumn = 21;
  static constexpr int kWidth = 40;
  static constexpr std::array<std::string_view, 2> kLines = {
      "Das Interface ist nicht erreichbar.",
      "Der Stellpult wartet darauf.",
  };

  /// Shows the notice; the cursor and the colours in force stay as they were.
  void show(Console& console) { notice_.show(console); }
  /// Puts back what the notice covered; does nothing when it is not shown.
  void hide(Console& console) { notice_.hide(console); }
  bool shown() const { return notice_.shown(); }
  /// True when `console` shows the notice: the terminal, which sees only the screen, says it
  /// where the notice is cut off.
  static bool shownOn(const Console& console) {
    return DeskNotice(kFirstRow, kFirstColumn, kWidth, kLines).shownOn(console);
  }

 private:
  DeskNotice notice_{kFirstRow, kFirstColumn, kWidth, kLines};
};
