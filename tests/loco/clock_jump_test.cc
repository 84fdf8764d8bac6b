// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "desk/desk.h"
#include "support/line_commands.h"
#include "support/loco_fixture.h"

namespace {

using ClockJumpTest = LocoFixture;

// The local time of day jumps an hour back when daylight saving time ends and an hour ahead
// when it begins. The half-second pause of key C and the route step pause must still last their
// time: not an hour longer, and not cut short at the next tick.
TEST_F(ClockJumpTest, PausesLastTheirTimeWhenTheTimeOfDayJumps) {
  struct Case {
    char key;
    double jump;   // seconds added to the time of day 0.05 s into the first pause
    double least;  // gap between the first and the second position command
    double most;
  };
  const std::vector<Case> cases = {
      {'C', -3600.0, 0.5, 0.6},
      {'9', -3600.0, 0.2, 0.3},
      {'C', +3600.0, 0.5, 0.6},
      {'9', +3600.0, 0.2, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << ", jump " << c.jump);
    startDesk();
    const std::size_t mark = commandMark();
    bool jumped = false;
    fake.beforeWriteAttempt = [&] {
      if (jumped || fake.writes().size() != mark) return;
      jumped = true;
      fake.atTime(fake.steadyNow() + 0.05,
                  [&] { fake.setTimeOfDay(fake.timeOfDayNow() + c.jump); });
      desk->tick.nextDue = fake.steadyNow() + 0.1;  // a tick falls due after the jump
    };
    ASSERT_FALSE(typeAndRun(std::string(1, c.key)));
    fake.beforeWriteAttempt = nullptr;
    ASSERT_GE(PositionCommandsSince(fake, mark).size(), 2u);
    std::size_t second = mark + 1;
    while (fake.writes()[second].bytes == Bytes{32}) ++second;  // the tick's switch-off
    const double gap = fake.writes()[second].steadyTime - fake.writes()[mark].steadyTime;
    EXPECT_GE(gap, c.least);
    EXPECT_LT(gap, c.most);
  }
}

}  // namespace
