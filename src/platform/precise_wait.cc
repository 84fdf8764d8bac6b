// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/precise_wait.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/quit_signals.h"

namespace precise_wait {

namespace {

constexpr long kNanosecondsPerSecond = 1'000'000'000;
constexpr unsigned long kTimerSlackNs = 1000;

void DrainPipe(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

double SteadyNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

timespec RoundedUp(double seconds) {
  if (!(seconds > 0)) return timespec{0, 0};
  double whole = 0;
  const double fraction = std::modf(seconds, &whole);
  auto wholeSeconds = static_cast<time_t>(whole);
  auto nanoseconds = static_cast<long>(std::ceil(fraction * 1e9));
  if (nanoseconds >= kNanosecondsPerSecond) {
    ++wholeSeconds;
    nanoseconds -= kNanosecondsPerSecond;
  }
  return timespec{wholeSeconds, nanoseconds};
}

std::optional<timespec> TimeoutUntil(double deadline, double now) {
  if (std::isinf(deadline) && deadline > 0) return std::nullopt;
  return RoundedUp(deadline - now);
}

Waiter::Waiter() : timer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

Waiter::~Waiter() {
  if (timer_ >= 0) close(timer_);
}

Waiter::Woken Waiter::untilInputOrDeadline(int fd, int watched, double deadline) {
  const bool timed = !(std::isinf(deadline) && deadline > 0);
  if (timed && SteadyNow() >= deadline) return {};
  // The input, the watched line, the quit signals' pipe and the timer, each where there is one.
  std::array<pollfd, 4> waited{};
  nfds_t count = 0;
  const auto watch = [&](int descriptor, short events) {
    waited[count++] = pollfd{descriptor, events, 0};
    return count - 1;
  };
  const std::optional<nfds_t> input = fd >= 0 ? std::optional(watch(fd, POLLIN)) : std::nullopt;
  // No events asked for: poll reports a hang-up and an error all the same.
  const std::optional<nfds_t> line = watched >= 0 ? std::optional(watch(watched, 0)) : std::nullopt;
  const int quit = quit_signals::Descriptor();
  if (quit >= 0) watch(quit, POLLIN);
  std::optional<timespec> timeout;  // only where there is no timer
  bool timerSet = false;
  if (timed && timer_ >= 0) {
    const itimerspec at{{0, 0}, RoundedUp(deadline)};
    timerSet = timerfd_settime(timer_, TFD_TIMER_ABSTIME, &at, nullptr) == 0;
    if (timerSet) watch(timer_, POLLIN);
  }
  if (timed && !timerSet) timeout = TimeoutUntil(deadline, SteadyNow());
  // A signal ends the wait early: the caller looks at what it means (a quit request, a resize)
  // and waits again for whatever is left.
  const int ready = ppoll(waited.data(), count, timeout ? &*timeout : nullptr, nullptr);
  if (timerSet) {
    // Takes the expiry, if any; a timer not yet expired (input came first) is set afresh by
    // the next wait.
    uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t taken = read(timer_, &expirations, sizeof expirations);
  }
  // The request itself stays marked; the pipe is emptied so that later waits sleep again.
  if (quit >= 0) DrainPipe(quit);
  Woken woken;
  if (ready <= 0) return woken;
  if (input) woken.input = waited[*input].revents;
  if (line) woken.watched = waited[*line].revents;
  return woken;
}

void TightenTimerSlack() {
  prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
}

}  // namespace precise_wait
