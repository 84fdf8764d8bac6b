// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/unfinished_string_notice.h"

void UnfinishedStringNotice::watch(Terminal& terminal, Console& console) {
  const std::optional<double> since = terminal.unfinishedStringSince();
  if (!since) {
    notice_.hide(console);
    return;
  }
  if (!notice_.shown() && terminal.steadySeconds() >= *since + kShownAfterSeconds) {
    notice_.show(console);
  }
}

std::optional<double> UnfinishedStringNotice::dueAt(Terminal& terminal) const {
  if (notice_.shown()) return std::nullopt;
  const std::optional<double> since = terminal.unfinishedStringSince();
  if (!since) return std::nullopt;
  return *since + kShownAfterSeconds;
}
