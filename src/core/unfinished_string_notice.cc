// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/unfinished_string_notice.h"

// Both methods reckon from the string's opening time plus kShownAfterSeconds, and watch() compares
// with >=, so a wait ended at dueAt() finds the notice due at once.
bool UnfinishedStringNotice::watch(Terminal& terminal) {
  const std::optional<double> since = terminal.unfinishedStringSince();
  const bool due = since && (shown_ || terminal.steadySeconds() >= *since + kShownAfterSeconds);
  if (due == shown_) return false;
  shown_ = due;
  return true;
}

std::optional<double> UnfinishedStringNotice::dueAt(Terminal& terminal) const {
  if (shown_) return std::nullopt;
  const std::optional<double> since = terminal.unfinishedStringSince();
  if (!since) return std::nullopt;
  return *since + kShownAfterSeconds;
}
