// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/line_commands.h"

namespace {
// Reads commands off the fake line's write log, one per write from index `mark` on, and filters or
// counts them by exact content.
const Bytes kSwitchOff = {32};
}

std::vector<Bytes> CommandsSince(const FakePlatform& fake, std::size_t mark) {
  std::vector<Bytes> commands;
  const auto& writes = fake.writes();
  for (std::size_t i = mark; i < writes.size(); ++i) commands.push_back(writes[i].bytes);
  return commands;
}

std::vector<Bytes> PositionCommandsSince(const FakePlatform& fake, std::size_t mark) {
  std::vector<Bytes> commands = CommandsSince(fake, mark);
  std::erase(commands, kSwitchOff);
  return commands;
}

int SwitchOffsSince(const FakePlatform& fake, std::size_t mark) {
  const std::vector<Bytes> commands = CommandsSince(fake, mark);
  return static_cast<int>(std::count(commands.begin(), commands.end(), kSwitchOff));
}

std::vector<Bytes> WithoutStops(std::vector<Bytes> commands) {
  // Only the exact pair goes; a lone 97 left by a write cut short stays in the list.
  std::erase(commands, Bytes{97, 97});
  return commands;
}
