// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unsent_tail.h"

void UnsentTail::owe(std::span<const uint8_t> bytes, size_t sent) {
  bytes_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end());
}

void UnsentTail::oweAlso(std::span<const uint8_t> bytes, size_t sent) {
  bytes_.insert(bytes_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end());
}

LineResult UnsentTail::pay(SerialLine& line) {
  if (bytes_.empty()) return LineResult::Done();
  LineResult result = line.writeChannel(bytes_);
  paid(result.sent);
  return result;
}

void UnsentTail::paid(size_t count) {
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
}
