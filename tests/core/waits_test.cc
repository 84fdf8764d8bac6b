// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/waits.h"

#include <gtest/gtest.h>

#include "core/desk_core.h"
#include "support/fake_platform.h"

namespace {

// The pauses on the event model alone: no handler is bound, so nothing but the clock and the
// service points they run decides how long they last.
class WaitsTest : public ::testing::Test {
 protected:
  double pauseLength(double startTimeOfDay, float seconds) {
    fake.setTimeOfDay(startTimeOfDay);
    const double before = fake.steadyNow();
    EXPECT_NO_THROW(ClockPause(desk, seconds));
    return fake.steadyNow() - before;
  }
  FakePlatform fake;
  DeskCore desk{fake, Settings{}};
};

TEST_F(WaitsTest, AClockPauseLastsItsLengthAlsoAcrossMidnight) {
  for (double startTime : {36000.0, 86399.8, 86399.99}) {
    const double length = pauseLength(startTime, 0.5f);
    EXPECT_GT(length, 0.5) << startTime;
    EXPECT_LT(length, 0.52) << startTime;
  }
}

TEST_F(WaitsTest, AClockPauseEndsAsTheClockReachesItsEndNotAMomentLater) {
  // The fake clock moves on 0.1 ms per reading; a pause that idled past its end (a
  // millisecond, or a time-out rounded up to whole milliseconds) would show.
  for (float seconds : {0.2f, 0.15f, 0.5f, 0.0004f}) {
    const double length = pauseLength(36000.0, seconds);
    EXPECT_GE(length, seconds) << seconds;
    EXPECT_LT(length, seconds + 0.0006) << seconds;
  }
}

TEST_F(WaitsTest, AClockPauseIdlesInsteadOfSpinning) {
  const uint64_t before = fake.servicePoints();
  pauseLength(36000.0, 0.5f);
  EXPECT_LT(fake.servicePoints() - before, 10u);
}

TEST_F(WaitsTest, AClockPauseLastsItsLengthWhenTheTimeOfDayGoesBack) {
  // The local time of day goes back when daylight saving time ends or the system clock is
  // stepped back; a pause must still end after its own length.
  for (double jump : {-3600.0, -1.0}) {
    fake.atTime(fake.steadyNow() + 0.1,
                [&, jump] { fake.setTimeOfDay(fake.timeOfDayNow() + jump); });
    const double length = pauseLength(36000.0, 0.5f);
    EXPECT_GT(length, 0.5) << "jump " << jump;
    EXPECT_LT(length, 0.52) << "jump " << jump;
  }
}

}  // namespace
