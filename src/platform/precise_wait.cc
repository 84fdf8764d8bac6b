#include "platform/precise_wait.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace precise_wait {

namespace {

constexpr long kNanosecondsPerSecond = 1'000'000'000;
constexpr unsigned long kTimerSlackNs = 1000;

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

short Waiter::untilInputOrDeadline(int fd, double deadline) {
  return untilInputOrDeadline(fd, -1, deadline).input;
}

Waiter::Woken Waiter::untilInputOrDeadline(int fd, int watched, double deadline) {
  const bool timed = !(std::isinf(deadline) && deadline > 0);
  if (timed && SteadyNow() >= deadline) return {};
  std::array<pollfd, 3> waited{};
  nfds_t count = 0;
  int inputAt = -1;
  int watchedAt = -1;
  if (fd >= 0) {
    inputAt = static_cast<int>(count);
    waited[count++] = {fd, POLLIN, 0};
  }
  if (watched >= 0) {
    // No events asked for: poll reports a hang-up and an error all the same.
    watchedAt = static_cast<int>(count);
    waited[count++] = {watched, 0, 0};
  }
  bool timerWatched = false;
  std::optional<timespec> timeout;  // only where there is no timer
  if (timed && timer_ >= 0) {
    const itimerspec at{{0, 0}, RoundedUp(deadline)};
    if (timerfd_settime(timer_, TFD_TIMER_ABSTIME, &at, nullptr) == 0) {
      waited[count++] = {timer_, POLLIN, 0};
      timerWatched = true;
    } else {
      timeout = TimeoutUntil(deadline, SteadyNow());
    }
  } else if (timed) {
    timeout = TimeoutUntil(deadline, SteadyNow());
  }
  // A signal ends the wait early: the caller looks at what it means (a quit request, a resize)
  // and waits again for whatever is left.
  const int ready = ppoll(waited.data(), count, timeout ? &*timeout : nullptr, nullptr);
  if (timerWatched) {
    // Takes the expiry, if any; a timer not yet expired (input came first) is set afresh by
    // the next wait.
    uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t taken = read(timer_, &expirations, sizeof expirations);
  }
  Woken woken;
  if (ready <= 0) return woken;
  if (inputAt >= 0) woken.input = waited[static_cast<size_t>(inputAt)].revents;
  if (watchedAt >= 0) woken.watched = waited[static_cast<size_t>(watchedAt)].revents;
  return woken;
}

void TightenTimerSlack() {
  prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
}

}  // namespace precise_wait
