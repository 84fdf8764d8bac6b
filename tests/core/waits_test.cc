// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/waits.h"

#include <gtest/gtest.h>

#include <vector>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "support/desk_fixture.h"

namespace {

class WaitsTest : public DeskFixture {
 protected:
  void SetUp() override { start(); }
  double pauseLength(double startTimeOfDay, float seconds) {
    fake.setTimeOfDay(startTimeOfDay);
    const double before = fake.steadyNow();
    EXPECT_FALSE(RunGuarded(*desk, [&] { ClockPause(*desk, seconds); }));
    return fake.steadyNow() - before;
  }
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

TEST_F(WaitsTest, TheIdleMainLoopWakesOnlyForTheTick) {
  const uint64_t before = fake.servicePoints();
  runFor(10.0);
  // One wake-up per tick; each tick runs its handler's own service points, two for each of
  // the 80 records its momentum scan visits. A spinning loop would make tens of thousands.
  EXPECT_LT(fake.servicePoints() - before, 10 * 200u);
  EXPECT_GE(fake.idles(), 10);
}

TEST_F(WaitsTest, TheIdleDeskServesEveryTickAsItFallsDueAndTheRhythmDoesNotDrift) {
  std::vector<double> tickTimes;
  desk->events.bind(EventId::kTick, [&] { tickTimes.push_back(desk->terminal.steadySeconds()); });
  const double firstDue = desk->tick.nextDue;
  runFor(60.5);
  ASSERT_EQ(tickTimes.size(), 60u);
  for (std::size_t k = 0; k < tickTimes.size(); ++k) {
    const double due = firstDue + static_cast<double>(k);
    EXPECT_GE(tickTimes[k], due) << "tick " << k;
    EXPECT_LT(tickTimes[k], due + 0.0005) << "tick " << k;
  }
}

TEST_F(WaitsTest, KeysTypedDuringAWaitAreDispatchedAfterwardsInTypingOrder) {
  fake.atTime(fake.steadyNow() + 0.2, [&] { fake.type("QW"); });
  fake.atTime(fake.steadyNow() + 0.3, [&] { fake.type("E"); });
  pauseLength(36000.0, 0.5f);
  EXPECT_EQ(desk->keyboard.waiting, (std::deque<KeyText>{"Q", "W", "E"}));
  runUntilIdle();
  EXPECT_TRUE(desk->keyboard.waiting.empty());
  EXPECT_EQ(desk->loco.selected, 21);  // E's locomotive: it came last
}

TEST_F(WaitsTest, TheRunningFlagWaitEndsAtOnceWhileRunningAndAtF2WhileHalted) {
  EXPECT_FALSE(RunGuarded(*desk, [&] { RunningFlagWait(*desk); }));
  fake.pressF1();
  runUntilIdle();
  fake.atTime(fake.steadyNow() + 5, [&] { fake.pressF2(); });
  const double before = fake.steadyNow();
  EXPECT_FALSE(RunGuarded(*desk, [&] { RunningFlagWait(*desk); }));
  EXPECT_GE(fake.steadyNow() - before, 5.0);
  EXPECT_EQ(desk->runningFlag, 1);
}

TEST_F(WaitsTest, KeysTypedDuringAHaltAreDroppedEvenWhileAHandlerWaits) {
  fake.pressF1();
  runUntilIdle();
  fake.atTime(fake.steadyNow() + 1, [&] { fake.type("X"); });
  fake.atTime(fake.steadyNow() + 2, [&] { fake.pressF2(); });
  fake.atTime(fake.steadyNow() + 3, [&] { fake.type("Q"); });
  RunGuarded(*desk, [&] { RunningFlagWait(*desk); });
  RunGuarded(*desk, [&] { ClockPause(*desk, 2.0f); });
  EXPECT_EQ(desk->keyboard.waiting, (std::deque<KeyText>{"Q"}));
}

TEST_F(WaitsTest, AKeyTypedRightAfterF1IsDroppedEvenWhenBothAreDetectedTogether) {
  // A route sets its elements with pauses and running-flag waits between them. The operator
  // presses F1 and then X before the desk next looks at the keyboard (it was busy, e.g. in a
  // write to the line): X was typed after the halt and must not act after F2.
  const int16_t stepBefore = desk->loco.records[desk->loco.selected].speedStep;
  fake.atTime(fake.steadyNow() + 0.1, [&] {
    fake.pressF1();
    fake.type("X");
  });
  fake.atTime(fake.steadyNow() + 2, [&] { fake.pressF2(); });
  RunGuarded(*desk, [&] {
    ClockPause(*desk, 0.5f);
    RunningFlagWait(*desk);
  });
  ASSERT_EQ(desk->runningFlag, 1);
  runUntilIdle();
  EXPECT_TRUE(desk->keyboard.waiting.empty());
  EXPECT_EQ(desk->loco.records[desk->loco.selected].speedStep, stepBefore);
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

// F1 must be served inside every wait as soon as it is pressed: a wait that only noticed the
// press and served it after its end would leave the layout running for the rest of the pause.
class HaltInsideAWaitTest : public DeskFixture {
 protected:
  void SetUp() override { start(WithInterface()); }
};

TEST_F(HaltInsideAWaitTest, F1IsServedAtOnceInsideEveryClockWait) {
  struct Case {
    const char* wait;
    std::string keys;
    double f1After;  // seconds after the keys, inside the wait
  };
  const Case cases[] = {
      {"the stop pause of C", "C", 0.25},
      {"a route step pause", "7", 0.1},
      {"the wait for the previous solenoid pulse", "12", 0.07},
  };
  for (const Case& c : cases) {
    runFor(2.0);  // the previous case has settled, its pulses have ended
    const double typedAt = fake.steadyNow();
    fake.type(c.keys);
    fake.atTime(typedAt + c.f1After, [&] { fake.pressF1(); });
    // F2 lets the halted handler finish.
    fake.atTime(typedAt + c.f1After + 1.0, [&] { fake.pressF2(); });
    const size_t mark = fake.writes().size();
    runFor(c.f1After + 2.0);
    double stopAt = -1;
    for (size_t i = mark; i < fake.writes().size(); ++i) {
      if (fake.writes()[i].bytes == std::vector<uint8_t>{97, 97})
        stopAt = fake.writes()[i].steadyTime;
    }
    ASSERT_GE(stopAt, 0) << c.wait;
    EXPECT_LT(stopAt - (typedAt + c.f1After), 0.005) << c.wait;
  }
}
