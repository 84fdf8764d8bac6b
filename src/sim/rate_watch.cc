// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/rate_watch.h"

namespace sim {

std::optional<double> RateWatch::count(size_t bytes, double now) {
  // Bytes read at a moment were sent before it, over a time nobody knows: those that open a
  // window are not counted in it.
  if (!windowStart_) {
    windowStart_ = now;
    return std::nullopt;
  }
  windowBytes_ += bytes;
  const double length = now - *windowStart_;
  if (length < kWindowSeconds) return std::nullopt;
  const double bytesInWindow = static_cast<double>(windowBytes_);
  windowStart_ = now;
  windowBytes_ = 0;
  const bool wasFlooding = flooding_;
  // One byte of grace for the one that straddles the window's edge.
  flooding_ = bytesInWindow > kLineBytesPerSecond * length + 1;
  if (flooding_ && !wasFlooding) return bytesInWindow / length;
  return std::nullopt;
}

}  // namespace sim
