// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/console.h"
#include "link/serial_line.h"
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
      "Das Stellpult wartet darauf.",
  };

  /// Why what is under the line's name is not the line, on the row below; by NotTheLine.
  static constexpr int kWhyRow = kFirstRow + 2;
  static constexpr std::array<std::string_view, 6> kWhy = {
      "",
      "Die Leitung wurde zu einem Terminal.",
      "Bitte mit dem Link neu starten.",
      "Am Link liegt ein fremdes Terminal.",
      "Der Simulator des Links läuft nicht.",
      "Ein anderes Gerät unter diesem Namen.",
  };

  /// Shows the notice; the cursor and the colours in force stay as they were.
  void show(Console& console) { notice_.show(console); }
  /// Says why under the notice, in place of what it said before; kNone says nothing.
  void showWhy(Console& console, NotTheLine why) {
    const auto index = static_cast<size_t>(why);
    if (index == whyShown_) return;
    if (why_) why_->hide(console);
    why_.reset();
    whyShown_ = index;
    if (why == NotTheLine::kNone) return;
    why_.emplace(kWhyRow, kFirstColumn, kWidth, std::span(&kWhy[index], 1));
    why_->show(console);
  }
  /// Puts back what the notice covered; does nothing when it is not shown.
  void hide(Console& console) {
    showWhy(console, NotTheLine::kNone);
    notice_.hide(console);
  }
  bool shown() const { return notice_.shown(); }
  /// Shows the notice with why below it, for good: on the last picture, where nothing waits to
  /// take it away again.
  static void showToTheEnd(Console& console, NotTheLine why) {
    DeskNotice(kFirstRow, kFirstColumn, kWidth, kLines).show(console);
    DeskNotice(kWhyRow, kFirstColumn, kWidth, std::span(&kWhy[static_cast<size_t>(why)], 1))
        .show(console);
  }
  /// True when `console` shows the notice: the terminal, which sees only the screen, says it
  /// where the notice is cut off.
  static bool shownOn(const Console& console) {
    return DeskNotice(kFirstRow, kFirstColumn, kWidth, kLines).shownOn(console);
  }

 private:
  DeskNotice notice_{kFirstRow, kFirstColumn, kWidth, kLines};
  std::optional<DeskNotice> why_;
  size_t whyShown_ = 0;
};
