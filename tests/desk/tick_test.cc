// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/desk.h"
#include "support/loco_fixture.h"

namespace {

using Commands = std::vector<std::vector<uint8_t>>;

class TickTest : public LocoFixture {
 protected:
  /// A record whose step rises at its next update, whatever the elapsed time.
  void rising(int address) {
    record(address).speedValue = 10000;
    record(address).targetValue = 5000;
    record(address).speedStep = 0;
  }
  /// Runs the desk until just after the next tick has fallen due.
  void runPastNextTick() { runFor(desk->tick.nextDue - fake.steadyNow() + 0.2); }
  /// The time of day the clock showed at steady time `steady`.
  double timeOfDayAt(double steady) const {
    return fake.timeOfDayNow() - (fake.steadyNow() - steady);
  }
};

TEST_F(TickTest, SendsNothingWhenNoRecordIsAboveItsTarget) {
  startDesk();
  const std::string monitor = text(25, 1, 80);
  const size_t mark = commandMark();
  runFor(5.5);
  EXPECT_EQ(text(25, 1, 80), monitor);
  EXPECT_TRUE(commandsSince(mark).empty());
}

TEST_F(TickTest, SendsAtMostThreeSpeedCommandsPerTick) {
  startDesk();
  for (int address = 1; address <= 5; ++address) rising(address);
  size_t mark = commandMark();
  runPastNextTick();
  EXPECT_EQ(commandsSince(mark), (Commands{{14, 1}, {14, 2}, {14, 3}}));
  mark = commandMark();
  runPastNextTick();
  EXPECT_EQ(commandsSince(mark), (Commands{{14, 4}, {14, 5}}));
  mark = commandMark();
  runPastNextTick();
  EXPECT_TRUE(commandsSince(mark).empty());
}

TEST_F(TickTest, F2RestartsTheOneSecondPeriod) {
  startDesk();
  // Always above its target and never rising: each tick shows in its update time only.
  LocoRecord& watched = record(30);
  watched.speedValue = 30000;
  watched.valueRate = 1;
  watched.speedStep = 14;
  const double start = fake.steadyNow();
  runFor(1.5);
  const float firstTick = watched.updateTime;
  EXPECT_NEAR(firstTick, timeOfDayAt(start + 1.0), 0.01);
  fake.pressF2();
  runUntilIdle();
  const double resumed = fake.steadyNow();
  runFor(0.9);  // past the old rhythm's next tick
  EXPECT_EQ(watched.updateTime, firstTick);
  runFor(0.2);
  EXPECT_NEAR(watched.updateTime, timeOfDayAt(resumed + 1.0), 0.01);
}

TEST_F(TickTest, TicksGoOnDuringAnEmergencyHaltAndMaySend) {
  startDesk();
  fake.pressF1();
  runUntilIdle();
  ASSERT_EQ(desk->runningFlag, 0);
  rising(10);
  const size_t mark = commandMark();
  runPastNextTick();
  EXPECT_EQ(commandsSince(mark), (Commands{{14, 10}}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
}

}  // namespace
