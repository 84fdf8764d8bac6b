// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>

/// Waits that end when the steady clock (CLOCK_MONOTONIC, the clock of
/// Terminal::steadySeconds) has reached their deadline, to the tens of microseconds.
namespace precise_wait {

/// The steady clock in seconds: the clock that every deadline of the desk and its line runs on.
double SteadyNow();

/// `seconds` as a timespec, rounded up to the next nanosecond so that a wait for it never ends
/// before it; negative values give zero.
timespec RoundedUp(double seconds);

/// The relative time-out that lets a wait begun at `now` end no earlier than `deadline` (zero
/// when the deadline has passed); nothing for a deadline that never comes.
std::optional<timespec> TimeoutUntil(double deadline, double now);

/// Gives up the processor until a file descriptor has input (or hangs up) or the steady clock
/// reaches a deadline. The deadline is a timer on the absolute moment in the same poll: the
/// kernel lets a poll time-out run late by a thousandth of its length (a millisecond on the
/// one-second tick), a timer on a moment it does not.
class Waiter {
 public:
  Waiter();
  ~Waiter();
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  /// The poll events that ended a wait, 0 for a descriptor that did not.
  struct Woken {
    short input = 0;
    short watched = 0;
  };

  /// Input on `fd` ends the wait, and so does `watched` when it hangs up or fails: POLLHUP,
  /// POLLERR or POLLNVAL (nothing is read from it). Either is left out when < 0; with both left
  /// out only the deadline ends the wait. A signal ends it early as well.
  Woken untilInputOrDeadline(int fd, int watched, double deadline);

 private:
  int timer_ = -1;  // a timerfd; -1 where there is none, and the poll time-out stands in
};

/// Lets the kernel end this thread's timed waits within a microsecond of their time-out instead
/// of the default 50 us; at one wake-up a second there is nothing to gain from coalescing them.
void TightenTimerSlack();

}  // namespace precise_wait
