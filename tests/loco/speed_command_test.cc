// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/speed_command.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "desk/error_handling.h"
#include "link/commands.h"
#include "support/line_commands.h"
#include "support/loco_fixture.h"

namespace {

using SpeedCommandTest = LocoFixture;

// Checks the two bytes a speed command puts on the line and the cases in which none may go out.
// Tests set step and light in a started desk's record, call SendSpeedCommand and compare the line
// or the echo with marks taken before the call. An address or step out of range ends the desk with
// 255 instead.
TEST_F(SpeedCommandTest, SendsTheStepWithTheLightBitAndTheAddress) {
  struct Case {
    int16_t address;
    int16_t step;
    char light;
    std::vector<uint8_t> bytes;
  };
  // The first byte is the step, plus 16 when the light is on, and the second is the address: step
  // 7 lit gives 23, step 15 lit gives 31.
  const std::vector<Case> cases = {
      {5, 7, kOnLetter, {23, 5}}, {5, 7, kOffLetter, {7, 5}},    {80, 15, kOnLetter, {31, 80}},
      {1, 0, '\0', {0, 1}},       {59, 14, kOnLetter, {30, 59}}, {59, 14, kOffLetter, {14, 59}},
      {22, 3, 'e', {3, 22}},  // only the stored upper-case E means on
  };
  startDesk();
  for (const Case& c : cases) {
    record(c.address).speedStep = c.step;
    record(c.address).light = c.light;
    const LocoRecord before = record(c.address);
    const size_t mark = commandMark();
    ASSERT_FALSE(RunGuarded(*desk, [&] { SendSpeedCommand(*desk, c.address); }));
    EXPECT_EQ(commandsSince(mark), (std::vector<std::vector<uint8_t>>{c.bytes})) << c.address;
    EXPECT_EQ(record(c.address), before);
  }
}

TEST_F(SpeedCommandTest, IsEchoedOnTheCommandMonitor) {
  startDesk(Settings{});
  record(5).speedStep = 7;
  record(5).light = kOnLetter;
  const uint64_t mark = echoed();
  ASSERT_FALSE(RunGuarded(*desk, [&] { SendSpeedCommand(*desk, 5); }));
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{23, 5}));
}

TEST_F(SpeedCommandTest, AnAddressOutsideOneToEightyEndsTheDeskBeforeAnythingIsSent) {
  for (int16_t address : std::initializer_list<int16_t>{0, 81, -1, 255}) {
    // The error finishes the desk, so each address gets a newly started one.
    startDesk();
    const size_t mark = commandMark();
    const uint64_t echoMark = echoed();
    EXPECT_EQ(RunGuarded(*desk, [&] { SendSpeedCommand(*desk, address); }), 255) << address;
    // Nothing but the error end's STOP.
    EXPECT_TRUE(WithoutStops(commandsSince(mark)).empty()) << address;
    EXPECT_EQ(echoed() - echoMark, 2u) << address;
  }
}

TEST_F(SpeedCommandTest, AStepOutsideZeroToFifteenNeverReachesTheLine) {
  // A step of 16 would run into the light bit: sent as it stands, 16 reads as step 0 with the
  // light on, and 31 as step 15 with it.
  for (int16_t step : std::initializer_list<int16_t>{16, -1, 31}) {
    startDesk();
    record(5).speedStep = step;
    const size_t mark = commandMark();
    const uint64_t echoMark = echoed();
    EXPECT_EQ(RunGuarded(*desk, [&] { SendSpeedCommand(*desk, 5); }), 255) << step;
    // Nothing but the error end's STOP.
    EXPECT_TRUE(WithoutStops(commandsSince(mark)).empty()) << step;
    EXPECT_EQ(echoed() - echoMark, 2u) << step;
  }
}

}  // namespace
