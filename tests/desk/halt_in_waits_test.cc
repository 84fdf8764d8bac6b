// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/waits.h"
#include "desk/desk.h"
#include "desk/error_handling.h"
#include "support/desk_fixture.h"

namespace {

// The waits inside the started desk: the keys typed meanwhile, F1's halt and F2.
class WaitsOnTheDeskTest : public DeskFixture {
 protected:
  void SetUp() override { start(); }
  double pauseLength(double startTimeOfDay, float seconds) {
    fake.setTimeOfDay(startTimeOfDay);
    const double before = fake.steadyNow();
    EXPECT_FALSE(RunGuarded(*desk, [&] { ClockPause(*desk, seconds); }));
    return fake.steadyNow() - before;
  }
};

TEST_F(WaitsOnTheDeskTest, KeysTypedDuringAWaitAreDispatchedAfterwardsInTypingOrder) {
  fake.atTime(fake.steadyNow() + 0.2, [&] { fake.type("QW"); });
  fake.atTime(fake.steadyNow() + 0.3, [&] { fake.type("E"); });
  pauseLength(36000.0, 0.5f);
  EXPECT_EQ(desk->keyboard.waiting, (std::deque<KeyText>{"Q", "W", "E"}));
  runUntilIdle();
  EXPECT_TRUE(desk->keyboard.waiting.empty());
  EXPECT_EQ(desk->loco.selected, 21);  // E's locomotive: it came last
}

TEST_F(WaitsOnTheDeskTest, TheRunningFlagWaitEndsAtOnceWhileRunningAndAtF2WhileHalted) {
  EXPECT_FALSE(RunGuarded(*desk, [&] { RunningFlagWait(*desk); }));
  fake.pressF1();
  runUntilIdle();
  fake.atTime(fake.steadyNow() + 5, [&] { fake.pressF2(); });
  const double before = fake.steadyNow();
  EXPECT_FALSE(RunGuarded(*desk, [&] { RunningFlagWait(*desk); }));
  EXPECT_GE(fake.steadyNow() - before, 5.0);
  EXPECT_EQ(desk->runningFlag, 1);
}

TEST_F(WaitsOnTheDeskTest, KeysTypedDuringAHaltAreDroppedEvenWhileAHandlerWaits) {
  fake.pressF1();
  runUntilIdle();
  fake.atTime(fake.steadyNow() + 1, [&] { fake.type("X"); });
  fake.atTime(fake.steadyNow() + 2, [&] { fake.pressF2(); });
  fake.atTime(fake.steadyNow() + 3, [&] { fake.type("Q"); });
  RunGuarded(*desk, [&] { RunningFlagWait(*desk); });
  RunGuarded(*desk, [&] { ClockPause(*desk, 2.0f); });
  EXPECT_EQ(desk->keyboard.waiting, (std::deque<KeyText>{"Q"}));
}

TEST_F(WaitsOnTheDeskTest, AKeyTypedRightAfterF1IsDroppedEvenWhenBothAreDetectedTogether) {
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
