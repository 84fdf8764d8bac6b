// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/light.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "desk/error_handling.h"
#include "desk/halt.h"
#include "link/commands.h"
#include "support/line_commands.h"
#include "support/loco_fixture.h"

namespace {

using Commands = std::vector<std::vector<uint8_t>>;
using LightTest = LocoFixture;

// Seven presses of X bring the locomotive to step 7. The light adds 16 to the command byte, so V
// sends 23 and the second V, in lower case, sends 7 again. The indicator cell holds code 2 while
// the light is on and a blank, 32, while it is off.
TEST_F(LightTest, VSwitchesTheLightOnAndOffWithTheIndicator) {
  startDesk();
  typeAndRun("XXXXXXX");
  size_t mark = commandMark();
  typeAndRun("V");
  EXPECT_EQ(selected().light, kOnLetter);
  EXPECT_EQ(lightIndicator(), 2);
  EXPECT_EQ(commandsSince(mark), (Commands{{23, 5}}));
  mark = commandMark();
  typeAndRun("v");
  EXPECT_EQ(selected().light, kOffLetter);
  EXPECT_EQ(lightIndicator(), 32);
  EXPECT_EQ(commandsSince(mark), (Commands{{7, 5}}));
}

// Only the first character decides: e or E switches on, a or A switches off. Other text, an empty
// one included, keeps the stored letter, yet the command is still sent. A leading space is not
// skipped, so " E" changes nothing.
TEST_F(LightTest, SetLightTakesTheFirstLetterInEitherCaseAndAlwaysSends) {
  struct Case {
    char before;
    std::string text;
    char after;
  };
  const std::vector<Case> cases = {
      {kOffLetter, "e", kOnLetter},
      {kOffLetter, "Ein", kOnLetter},
      {kOnLetter, "a", kOffLetter},
      {kOnLetter, "Aus", kOffLetter},
      {kOnLetter, "", kOnLetter},
      {kOffLetter, "", kOffLetter},
      {kOnLetter, "x", kOnLetter},
      {kOffLetter, "1", kOffLetter},
      {'\0', " E", '\0'},
      {kOnLetter, "\xC3\xA4", kOnLetter},  // only the first byte counts
  };
  startDesk();
  record(22).speedStep = 3;
  for (const Case& c : cases) {
    // The desk is started once for all cases, so each sets the light it begins with.
    record(22).light = c.before;
    const size_t mark = commandMark();
    ASSERT_FALSE(RunGuarded(*desk, [&] { SetLight(*desk, 22, c.text); }));
    EXPECT_EQ(record(22).light, c.after) << '"' << c.text << '"';
    // Step 3 goes out as 3, or as 19 with the light on. A record whose light was never set holds
    // '\0' and sends like one that is off.
    const uint8_t first = c.after == kOnLetter ? 19 : 3;
    EXPECT_EQ(commandsSince(mark), (Commands{{first, 22}})) << '"' << c.text << '"';
  }
}

TEST_F(LightTest, SetLightOutsideOneToEightyEndsTheDeskBeforeAnythingChanges) {
  for (int16_t address : std::initializer_list<int16_t>{0, 81}) {
    // The previous address ended the desk, so each needs a fresh one.
    startDesk();
    const auto before = desk->loco.records;
    const size_t mark = commandMark();
    EXPECT_EQ(RunGuarded(*desk, [&] { SetLight(*desk, address, "E"); }), 255);
    EXPECT_EQ(desk->loco.records, before);
    EXPECT_TRUE(WithoutStops(commandsSince(mark)).empty());  // the error end's STOP aside
  }
}

TEST_F(LightTest, DuringAHaltVChangesNothingUntilResume) {
  startDesk();
  ASSERT_FALSE(RunGuarded(*desk, [&] { EmergencyHalt(*desk); }));
  const int belowHaltField = code(21, 1);
  // Taken after the halt, so the halt's own STOP is not among the commands compared below.
  const size_t mark = commandMark();
  // This runs while ToggleLight is still waiting. It checks that record, indicator and line are
  // untouched, then presses F2 to let the call go on.
  fake.atTime(fake.steadyNow() + 2, [&] {
    EXPECT_EQ(selected().light, '\0');
    EXPECT_EQ(lightIndicator(), 32);
    EXPECT_TRUE(WithoutStops(commandsSince(mark)).empty());  // the error end's STOP aside
    fake.pressF2();
  });
  ASSERT_FALSE(RunGuarded(*desk, [&] { ToggleLight(*desk); }));
  // GO comes first, then the light command: step 0 plus 16 for address 5.
  EXPECT_EQ(commandsSince(mark), (Commands{{96, 96}, {16, 5}}));
  EXPECT_EQ(selected().light, kOnLetter);
  EXPECT_EQ(lightIndicator(), 2);
  // F2 left the cursor below the halt field; the indicator did not follow it there.
  EXPECT_EQ(code(21, 1), belowHaltField);
}

TEST_F(LightTest, TheLightDuringAPendingDirectionChangeDoesNotReverseAgain) {
  startDesk();
  typeAndRun("XXC");
  ASSERT_EQ(selected().speedStep, 15);
  const size_t mark = commandMark();
  typeAndRun("V");
  // 31 would be a second direction change; the locomotive stands, so it gets step 0.
  EXPECT_EQ(commandsSince(mark), (Commands{{16, 5}}));
  EXPECT_EQ(selected().speedStep, 0);
  // Gives the momentum scan time to run. V has already completed the change, so no second command
  // may follow.
  runFor(3);
  EXPECT_EQ(commandsSince(mark).size(), 1u);
}

}  // namespace
