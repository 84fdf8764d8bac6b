#include "platform/precise_wait.h"

#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cmath>

namespace precise_wait {

namespace {

constexpr long kNanosecondsPerSecond = 1'000'000'000;
constexpr unsigned long kTimerSlackNs = 1000;
// Waits shorter than this tell more about scheduling noise than about the timer's rate.
constexpr double kShortestObservedWait = 0.005;
// A timer later than this share is taken for a busy machine, not for the timer's rate.
constexpr double kLargestShare = 0.01;
// The share of the expected lateness that the time-out is brought forward by.
constexpr double kCorrected = 0.95;

double SteadyNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

std::optional<timespec> TimeoutUntil(double deadline, double now) {
  if (std::isinf(deadline) && deadline > 0) return std::nullopt;
  const double remaining = deadline - now;
  if (!(remaining > 0)) return timespec{0, 0};
  double whole = 0;
  const double fraction = std::modf(remaining, &whole);
  auto seconds = static_cast<time_t>(whole);
  auto nanoseconds = static_cast<long>(std::ceil(fraction * 1e9));
  if (nanoseconds >= kNanosecondsPerSecond) {
    ++seconds;
    nanoseconds -= kNanosecondsPerSecond;
  }
  return timespec{seconds, nanoseconds};
}

double TimerLateness::share() const {
  if (observed_ == 0) return 0;
  const auto end = recent_.begin() + static_cast<long>(std::min(observed_, kRecent));
  return *std::min_element(recent_.begin(), end);
}

double TimerLateness::askFor(double deadline, double now) const {
  if (!(deadline > now) || std::isinf(deadline)) return deadline;
  return deadline - kCorrected * share() * (deadline - now);
}

void TimerLateness::observe(double start, double asked, double woke) {
  const double waited = asked - start;
  if (waited < kShortestObservedWait) return;
  const double share = (woke - asked) / waited;
  if (share > kLargestShare) return;
  recent_[observed_ % kRecent] = std::max(0.0, share);
  ++observed_;
}

short Waiter::untilInputOrDeadline(int fd, double deadline) {
  const double start = SteadyNow();
  const double asked = lateness_.askFor(deadline, start);
  const std::optional<timespec> timeout = TimeoutUntil(asked, start);
  pollfd input{fd, POLLIN, 0};
  const int ready = ppoll(&input, fd >= 0 ? 1 : 0, timeout ? &*timeout : nullptr, nullptr);
  if (ready > 0) return input.revents;
  if (ready == 0 && timeout) lateness_.observe(start, asked, SteadyNow());
  // At the time-out, or a signal: the caller looks at the clock and at what the signal means
  // (a quit request, a resize) and waits again for whatever is left.
  return 0;
}

void TightenTimerSlack() {
  prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
}

}  // namespace precise_wait
