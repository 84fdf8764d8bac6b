// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/terminal.h"

/// The notice that a terminal string (OSC, DCS, SOS, PM or APC: a reply cut short, or its
/// introducer typed) has been left unfinished. Until it ends, every ordinary key typed is taken
/// as part of it; without the notice the desk would only seem deaf. Ending the string on a timer
/// is no way out: a reply's tail arriving late would then act as keys. So the operator is told,
/// once the string has been open for a second, and shown the key that discards it.
class UnfinishedStringNotice {
 public:
  static constexpr int kFirstRow = 14;
  static constexpr int kFirstColumn = 21;
  static constexpr int kWidth = 40;
  static constexpr std::array<std::string_view, 3> kLines = {
      "Unvollständige Terminalmeldung:",
      "Esc verwirft sie.",
      "Bis dahin wirken nur F1, F2 und F10.",
  };
  /// A terminal sends a string whole; one still open after this was cut short.
  static constexpr double kShownAfterSeconds = 1.0;

  /// Shows the notice once the terminal's string has been open for kShownAfterSeconds, and takes
  /// it away when the string has ended. Reads the clock only while a string is open. Returns true
  /// when shown() changed, for the notice to be drawn or taken away: the core decides when, the
  /// folder that writes the screen draws it (`CoreHooks::drawStringNotice`).
  bool watch(Terminal& terminal);
  /// When the notice falls due, for a wait to end then; nothing while no string is open or the
  /// notice is shown.
  std::optional<double> dueAt(Terminal& terminal) const;
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};
