// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unsent_echoes.h"

#include "link/command_monitor.h"

namespace {

// The newest byte in the ring is followed by a blank slot: a byte stays in view until one
// fewer than the ring's slots have been echoed after it.
constexpr uint64_t kShownAfter = kMonitorSlots - 1;

bool Shown(uint64_t echo, uint64_t echoedSoFar) {
  return echoedSoFar <= echo + kShownAfter;
}

}  // namespace

void UnsentEchoes::echoed(uint64_t echo, int column) {
  // What scrolled out of the ring can no longer be marked: it is forgotten, so a line that drops
  // bytes for hours does not make this grow.
  while (!waiting_.empty() && !Shown(waiting_.begin()->first, echo + 1)) {
    waiting_.erase(waiting_.begin());
  }
  waiting_[echo] = column;
}

void UnsentEchoes::delivered(std::span<const uint64_t> echoes) {
  for (uint64_t echo : echoes) waiting_.erase(echo);
}

std::vector<int> UnsentEchoes::shownColumns(uint64_t echoedSoFar) const {
  std::vector<int> columns;
  for (const auto& [echo, column] : waiting_) {
    if (Shown(echo, echoedSoFar)) columns.push_back(column);
  }
  return columns;
}

std::span<const uint64_t> EchoesOf(std::span<const uint64_t> echoes, size_t first, size_t count) {
  if (echoes.empty()) return {};
  return echoes.subspan(first, count);
}
