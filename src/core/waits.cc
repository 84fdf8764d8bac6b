#include "core/waits.h"

#include <algorithm>
#include <limits>

#include "core/desk.h"
#include "core/service_point.h"

namespace {
constexpr float kDay = 86400.0f;
constexpr float kHalfDay = kDay / 2;
// Polls the clock again a moment after the wait's end, so the next reading lies past it.
constexpr double kPastTheEnd = 0.001;
}  // namespace

float SecondsBetween(float earlier, float now) {
  float elapsed = now - earlier;
  if (elapsed < -kHalfDay) elapsed += kDay;
  if (elapsed > kHalfDay) elapsed -= kDay;
  return elapsed;
}

void Idle(Desk& desk, double maxSeconds) {
  if (desk.events.anyReady()) return;
  Platform& platform = desk.platform;
  double deadline = std::numeric_limits<double>::infinity();
  if (maxSeconds < deadline) deadline = platform.steadySeconds() + maxSeconds;
  if (desk.tick.running && !desk.events.occurred(EventId::kTick)) {
    deadline = std::min(deadline, desk.tick.nextDue);
  }
  platform.present(desk.console);
  platform.waitForKeyOrDeadline(deadline);
}

void IdleUntilPast(Desk& desk, double seconds) {
  Idle(desk, seconds + kPastTheEnd);
}

void RunningFlagWait(Desk& desk) {
  for (;;) {
    ServeEvents(desk);
    if (desk.runningFlag == 1) {
      if (desk.probe) desk.probe->runningFlagPassed();
      return;
    }
    Idle(desk, std::numeric_limits<double>::infinity());
  }
}

void ClockPause(Desk& desk, float seconds) {
  // Timed on the steady clock: the time of day jumps at midnight, when daylight saving time
  // ends or when the system clock is set, and a pause must still end after its own length.
  const double start = desk.platform.steadySeconds();
  for (;;) {
    ServeEvents(desk);
    const double elapsed = desk.platform.steadySeconds() - start;
    if (elapsed > seconds) return;
    IdleUntilPast(desk, seconds - elapsed);
  }
}
