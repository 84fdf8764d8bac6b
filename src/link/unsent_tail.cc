// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unsent_tail.h"

#include "core/errors.h"
#include "link/serial_line.h"

void UnsentTail::owe(std::span<const uint8_t> bytes, size_t sent) {
  bytes_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end());
}

void UnsentTail::oweAlso(std::span<const uint8_t> bytes, size_t sent) {
  bytes_.insert(bytes_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end());
}

void UnsentTail::payOrThrow(SerialLine& line) {
  if (bytes_.empty()) return;
  try {
    line.writeChannel(bytes_);
    bytes_.clear();
  } catch (const HandshakeTimeout& timeout) {
    paid(timeout.bytesSent());
    throw;
  } catch (const LineLost& lost) {
    paid(lost.bytesSent());
    throw;
  }
}

void UnsentTail::paid(size_t count) {
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
}
