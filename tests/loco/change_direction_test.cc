// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/change_direction.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "desk/error_handling.h"
#include "link/commands.h"
#include "support/line_commands.h"
#include "support/loco_fixture.h"

namespace {

using Commands = std::vector<std::vector<uint8_t>>;
using ChangeDirectionTest = LocoFixture;

// The direction change goes out as step 15, plus 16 when the light is on, which gives 31. The
// record is left with value 1 above target 0, and that is what makes the momentum scan take it up
// and bring step 15 back to 0.
TEST_F(ChangeDirectionTest, SendsTheDirectionChangeAndLeavesTheRecordForTheScan) {
  struct Case {
    int16_t speedValue;
    char light;
    Commands commands;
  };
  const std::vector<Case> cases = {
      {0, kOffLetter, {{15, 80}}},
      {400, kOnLetter, {{31, 80}}},
      // A negative value is first set to 0, which sends the standing step.
      {-200, kOffLetter, {{0, 80}, {15, 80}}},
      {-200, kOnLetter, {{16, 80}, {31, 80}}},
  };
  for (const Case& c : cases) {
    startDesk();
    record(80).speedValue = c.speedValue;
    // Target and step start away from the expected 0 and 15, so the checks below prove that both
    // were written.
    record(80).targetValue = 300;
    record(80).speedStep = 7;
    record(80).light = c.light;
    const size_t mark = commandMark();
    ASSERT_FALSE(RunGuarded(*desk, [&] { ChangeDirection(*desk, 80); }));
    EXPECT_EQ(commandsSince(mark), c.commands) << c.speedValue;
    EXPECT_EQ(record(80).speedStep, 15);
    EXPECT_EQ(record(80).speedValue, 1);
    EXPECT_EQ(record(80).targetValue, 0);
  }
}

TEST_F(ChangeDirectionTest, OutsideOneToEightyEndsTheDeskBeforeAnythingChanges) {
  for (int16_t address : std::initializer_list<int16_t>{0, 81}) {
    startDesk();
    // Index 0 is a real slot in the table, so a write made before the range check would show up in
    // the comparison.
    record(0).speedValue = 50;
    // This copies the whole table, so a change to another address's record is noticed as well.
    const auto before = desk->loco.records;
    const size_t mark = commandMark();
    EXPECT_EQ(RunGuarded(*desk, [&] { ChangeDirection(*desk, address); }), 255);
    EXPECT_EQ(desk->loco.records, before);
    EXPECT_TRUE(WithoutStops(commandsSince(mark)).empty());  // the error end's STOP aside
  }
}

}  // namespace
