// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unsent_tail.h"

// Keeps unsent bytes and their echo numbers in two vectors that grow and shrink together, so an
// index means the same byte in both.
void UnsentTail::owe(std::span<const uint8_t> bytes, size_t sent,
                     std::span<const uint64_t> echoes) {
  forget();
  oweAlso(bytes, sent, echoes);
}

void UnsentTail::oweAlso(std::span<const uint8_t> bytes, size_t sent,
                         std::span<const uint64_t> echoes) {
  for (size_t i = sent; i < bytes.size(); ++i) {
    bytes_.push_back(bytes[i]);
    // A missing echo gets a placeholder to keep the vectors equally long.
    echoes_.push_back(i < echoes.size() ? echoes[i] : UnsentEchoes::kNoEcho);
  }
}

LineResult UnsentTail::pay(SerialLine& line, UnsentEchoes& delivered) {
  if (bytes_.empty()) return LineResult::Done();
  LineResult result = line.writeChannel(bytes_);
  const auto paid = static_cast<std::ptrdiff_t>(result.sent);
  // Must precede the erase, which removes these echo numbers.
  delivered.delivered(std::span(echoes_).first(result.sent));
  bytes_.erase(bytes_.begin(), bytes_.begin() + paid);
  echoes_.erase(echoes_.begin(), echoes_.begin() + paid);
  return result;
}
