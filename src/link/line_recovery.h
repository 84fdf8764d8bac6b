// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

struct Desk;

/// A command string on its way to the line, and how many of its bytes have gone out.
struct WriteInProgress {
  std::span<const uint8_t> bytes;
  size_t& sent;
};

/// Performs a step on the interface channel; on a handshake time-out shows the halt message,
/// sets the running flag to 0 and performs the step again, as often as it times out. When the
/// line is lost it does the same, but first closes the channel, reopens it every half second
/// until the device answers and sends STOP on it. When `write` had gone out in part, its rest
/// goes first, so that the STOP does not become the partner of a half-sent command's first byte.
/// No event is served meanwhile (F1 and F2 are remembered), but F10 ends the desk between two
/// attempts. While the desk is ending, neither is retried.
void RepeatUntilLineAnswers(Desk& desk, const std::function<void()>& step,
                            const WriteInProgress* write = nullptr);
