// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "desk/startup.h"
#include "link/commands.h"
#include "support/loco_fixture.h"

namespace {

using Commands = std::vector<std::vector<uint8_t>>;
using StopAndReverseTest = LocoFixture;

// Checks the C key: a stop command, a pause of just over half a second with the dial cleared, then
// step 15 sent as the reverse command. The record is left at value 1 with target 0, so that later
// scan passes can run it down to step 0 without sending anything. The simulated line, clock and
// keyboard let tests act between the two commands, for example halt with F1 and resume with F2.
TEST_F(StopAndReverseTest, StopsPausesClearsTheDialAndReverses) {
  struct Case {
    char light;
    Commands commands;
  };
  const std::vector<Case> cases = {{kOffLetter, {{0, 5}, {15, 5}}},
                                   {kOnLetter, {{16, 5}, {31, 5}}}};
  for (const Case& c : cases) {
    startDesk();
    typeAndRun("XXXXXXX");
    selected().light = c.light;
    const size_t mark = commandMark();
    std::vector<int> dialAtReverse;
    // With one write since the mark, the stop is out and the reverse is about to go, so this
    // catches the dial between the two.
    fake.beforeWriteAttempt = [&] {
      if (fake.writes().size() == mark + 1) dialAtReverse = dial();
    };
    typeAndRun("C");
    // The hook refers to locals of this loop pass and must not outlive them.
    fake.beforeWriteAttempt = nullptr;
    ASSERT_EQ(commandsSince(mark), c.commands) << c.light;
    const auto& writes = fake.writes();
    EXPECT_GT(writes[mark + 1].steadyTime - writes[mark].steadyTime, 0.5) << c.light;
    EXPECT_EQ(dialAtReverse, dialShowing(0)) << c.light;
    EXPECT_EQ(selected().speedStep, 15);
    EXPECT_EQ(selected().speedValue, 1);
    EXPECT_EQ(selected().targetValue, 0);
  }
}

TEST_F(StopAndReverseTest, TheNextScanPassBringsThePendingStepToZeroWithoutACommand) {
  startDesk();
  typeAndRun("XXXC");
  const size_t mark = commandMark();
  runFor(1.5);
  EXPECT_EQ(selected().speedStep, 0);
  EXPECT_EQ(selected().speedValue, 0);
  EXPECT_TRUE(commandsSince(mark).empty());
}

TEST_F(StopAndReverseTest, WithNoTimeElapsedTheFirstPassGivesTheBaseStepAndTheSecondZero) {
  startDesk();
  fake.setTimeOfDay(100.0);  // a small reading keeps the single-precision clock exact
  typeAndRun("XXXC");
  // The first tick finds the record updated a moment before: the amount rounds to 0.
  selected().updateTime =
      static_cast<float>(fake.timeOfDayNow() + (desk->tick.nextDue - fake.steadyNow()));
  const size_t mark = commandMark();
  runFor(desk->tick.nextDue - fake.steadyNow() + 0.5);
  // No time has passed, so the value stays 1 and the step is 3 + 11 / 1000 = 3; the next pass
  // takes the value to 0 and the step with it.
  EXPECT_EQ(selected().speedStep, 3);
  EXPECT_EQ(selected().speedValue, 1);
  runFor(1.0);
  EXPECT_EQ(selected().speedStep, 0);
  EXPECT_EQ(selected().speedValue, 0);
  EXPECT_TRUE(commandsSince(mark).empty());
}

TEST_F(StopAndReverseTest, AHaltDuringThePauseClearsTheDialButHoldsTheReverseUntilResume) {
  startDesk();
  typeAndRun("XX");
  const size_t mark = commandMark();
  whenFirst([&] { return fake.writes().size() == mark + 1; }, [&] { fake.pressF1(); });
  // Three seconds far outlast the pause, so a reverse that the halt did not hold back would
  // already be on the line by then.
  const double resumeAt = fake.steadyNow() + 3;
  fake.atTime(resumeAt, [&] {
    EXPECT_EQ(dial(), dialShowing(0));
    EXPECT_EQ(selected().speedStep, 0);
    EXPECT_EQ(commandsSince(mark), (Commands{{0, 5}, {97, 97}}));
    fake.pressF2();
  });
  ASSERT_FALSE(typeAndRun("C"));
  EXPECT_EQ(commandsSince(mark), (Commands{{0, 5}, {97, 97}, {96, 96}, {15, 5}}));
  EXPECT_GE(fake.writes().back().steadyTime, resumeAt);
}

TEST_F(StopAndReverseTest, AHaltBeforeTheStopStepSendsNoStopCommand) {
  startDesk();
  typeAndRun("XX");
  const size_t mark = commandMark();
  whenFirst([&] { return selected().speedStep == 0; }, [&] { fake.pressF1(); });
  fake.atTime(fake.steadyNow() + 3, [&] { fake.pressF2(); });
  ASSERT_FALSE(typeAndRun("C"));
  // The stop that the halt forestalled is left out for good, not sent after the resume; the
  // reverse still follows.
  EXPECT_EQ(commandsSince(mark), (Commands{{97, 97}, {96, 96}, {15, 5}}));
}

TEST_F(StopAndReverseTest, ThePauseEndsAcrossMidnight) {
  startDesk();
  // From 86399.8 the pause ends near 0.3 on the new day, so a wait that compared plain readings
  // would see time run backwards.
  nextReadingAt(86399.8);
  const size_t mark = commandMark();
  ASSERT_FALSE(typeAndRun("C"));
  ASSERT_EQ(commandsSince(mark), (Commands{{0, 5}, {15, 5}}));
  const double pause = fake.writes()[mark + 1].steadyTime - fake.writes()[mark].steadyTime;
  EXPECT_GT(pause, 0.5);
  EXPECT_LT(pause, 0.6);
  EXPECT_LT(fake.timeOfDayNow(), 1.0);
}

}  // namespace
