// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tick_timer.h"

#include <gtest/gtest.h>

#include "core/desk_core.h"
#include "support/fake_platform.h"

namespace {

// Moves a fake clock to chosen times and checks when DetectTick marks the tick. tickAt reads the
// mark and then serves it, so that the next call sees only a new one; its times count from SetUp
// and rise from call to call.
class TickTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desk.events.enable(EventId::kTick);
    start = fake.steadyNow();
    RestartTickPeriod(desk);
  }
  // Moves the clock to `at` seconds after the restart and looks for the tick.
  bool tickAt(double at) {
    fake.advance(start + at - fake.steadyNow());
    DetectTick(desk);
    const bool ticked = desk.events.occurred(EventId::kTick);
    while (desk.events.anyReady()) desk.events.serveOne(desk);
    return ticked;
  }
  FakePlatform fake;
  DeskCore desk{fake, Settings{}};
  double start = 0;
};

TEST_F(TickTimerTest, FallsDueOneSecondAfterTheRestart) {
  EXPECT_FALSE(tickAt(0.99));
  EXPECT_TRUE(tickAt(1.01));
  EXPECT_FALSE(tickAt(1.5));
  EXPECT_TRUE(tickAt(2.01));
}

TEST_F(TickTimerTest, MissedTicksDoNotPileUpAndTheRhythmStays) {
  // The ticks due at 1, 2 and 3 count once, and the next is due at 4, not at 4.5.
  EXPECT_TRUE(tickAt(3.5));
  EXPECT_FALSE(tickAt(3.9));
  EXPECT_TRUE(tickAt(4.01));
}

TEST_F(TickTimerTest, RestartingMovesTheRhythm) {
  EXPECT_FALSE(tickAt(0.7));
  RestartTickPeriod(desk);
  EXPECT_FALSE(tickAt(1.3));
  // The period restarted at 0.7 ends at 1.7, as tickAt still counts from SetUp.
  EXPECT_TRUE(tickAt(1.71));
}

}  // namespace
