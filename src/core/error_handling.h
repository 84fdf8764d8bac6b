#pragma once

#include <functional>

struct Desk;

/// Performs a step on the interface channel; on a handshake time-out shows the halt message,
/// sets the running flag to 0 and performs the step again, as often as it times out. When the
/// line is lost it does the same, but first closes the channel, reopens it every half second
/// until the device answers and sends STOP on it. No event is served meanwhile (F1 and F2 are
/// remembered), but F10 ends the desk between two attempts. While the desk is ending, neither is
/// retried.
void RepeatUntilLineAnswers(Desk& desk, const std::function<void()>& step);
