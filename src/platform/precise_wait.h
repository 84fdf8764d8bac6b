#pragma once

#include <array>
#include <cstddef>
#include <ctime>
#include <optional>

/// Waits that end when the steady clock (CLOCK_MONOTONIC, the clock of
/// Platform::steadySeconds) has reached their deadline, to the tens of microseconds.
namespace precise_wait {

/// The relative time-out that lets a wait begun at `now` end no earlier than `deadline`
/// (rounded up to the next nanosecond, zero when the deadline has passed); nothing for a
/// deadline that never comes.
std::optional<timespec> TimeoutUntil(double deadline, double now);

/// How late the machine's timer fires, learnt from the waits that ended at their time-out.
/// On virtual machines the kernel's timer can run late by a fixed share of the time waited
/// (0.1 % was seen: a millisecond on a one-second tick); asking for a correspondingly earlier
/// time-out makes the wait end on time. A busy machine only ever adds to that lateness, so the
/// least share of the recent waits is taken. A wait that still ends early only gets a second,
/// short wait for the rest, so the correction errs on the side of late.
class TimerLateness {
 public:
  /// The time-out to ask for, in steady seconds, for a wait from `now` to `deadline`.
  double askFor(double deadline, double now) const;
  /// A wait begun at `start` that asked for `asked` ended at its time-out at `woke`.
  void observe(double start, double asked, double woke);
  /// Lateness in seconds per second waited.
  double share() const;

 private:
  static constexpr std::size_t kRecent = 8;
  std::array<double, kRecent> recent_{};
  std::size_t observed_ = 0;
};

/// Gives up the processor until `fd` has input (or hangs up) or the steady clock reaches the
/// deadline; a signal ends it early as well. With `fd` < 0 only the deadline (or a signal) ends
/// the wait. Returns the poll events of `fd`, 0 otherwise.
class Waiter {
 public:
  short untilInputOrDeadline(int fd, double deadline);

 private:
  TimerLateness lateness_;
};

/// Lets the kernel end this thread's timed waits within a microsecond of their time-out instead
/// of the default 50 us; at one wake-up a second there is nothing to gain from coalescing them.
void TightenTimerSlack();

}  // namespace precise_wait
