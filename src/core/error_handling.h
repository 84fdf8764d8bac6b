#pragma once

#include <functional>

struct Desk;

/// Performs a step on the interface channel; on a handshake time-out shows the halt message,
/// sets the running flag to 0 and performs the step again, as often as it times out. No event is
/// served meanwhile (F1 and F2 are remembered), but F10 ends the desk between two attempts. While
/// the desk is ending, a time-out is not retried.
void RepeatUntilLineAnswers(Desk& desk, const std::function<void()>& step);
