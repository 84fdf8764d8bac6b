// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "support/desk_fixture.h"

namespace {

using StartUpTest = DeskFixture;

TEST_F(StartUpTest, EchoesTheGoCommandTwiceAndRuns) {
  start();
  EXPECT_EQ(text(25, 1, 20), "  96  96  96  96    ");
  EXPECT_EQ(desk->link.monitorColumn, 16);
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_TRUE(desk->started);
}

TEST_F(StartUpTest, HaltFieldIsALightGreyBarAndTheRestOfRow25KeepsTerminalColours) {
  start();
  for (int column = 33; column <= 47; ++column) {
    EXPECT_EQ(desk->console.cell(20, column), (Cell{32, 0, 7})) << column;
  }
  for (int column = 77; column <= 80; ++column) {
    EXPECT_EQ(desk->console.cell(25, column), Cell{}) << column;
  }
}

TEST_F(StartUpTest, ShippedSettingsNeverTouchTheSerialChannel) {
  start();
  EXPECT_TRUE(fake.channelLog().empty());
  EXPECT_EQ(fake.writeAttempts(), 0);
}

TEST_F(StartUpTest, WithTheInterfaceTheGoCommandGoesOutUnderTheFirstConfiguration) {
  start(WithInterface());
  const std::vector<std::string> expected = {
      "open com1:2400,n,8,2,cs0000", "close", "open COM1:2400,N,8,2,cs10000", "close",
      "open com1:2400,n,8,2,cs0000", "close", "open COM1:2400,N,8,2,cs10000"};
  EXPECT_EQ(fake.channelLog(), expected);
  EXPECT_EQ(fake.lineBytes(), (std::vector<uint8_t>{96, 96, 96, 96}));
}

// F2 pressed before the key events are on does what any extended key does there: nothing.
TEST_F(StartUpTest, F2TypedAheadStaysAnOrdinaryKey) {
  create();
  fake.pressF2();
  auto status = RunGuarded(*desk, [&] { StartUp(*desk); });
  ASSERT_FALSE(status);
  EXPECT_FALSE(desk->events.occurred(EventId::kF2));
  ASSERT_EQ(desk->keyboard.waiting.size(), 1u);
  EXPECT_EQ(desk->keyboard.waiting.front(), key::Extended(key::kF2));
  runUntilIdle();
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_EQ(text(20, 33, 47), "               ");
}

// F1 typed at any moment of the start-up, before its first step too, is the operator's halt:
// STOP follows right after the second GO, and keys typed around it never act. An F2 typed
// ahead after it does not lift it.
TEST_F(StartUpTest, F1TypedAheadAtAnyMomentHaltsRightAfterTheSecondGo) {
  start();
  const uint64_t startUpPoints = fake.servicePoints();
  for (uint64_t n = 0; n <= startUpPoints; ++n) {
    SCOPED_TRACE("F1 at service point " + std::to_string(n) + " of the start-up");
    create();
    const auto typeAroundF1 = [&] {
      fake.type("x");
      fake.pressF1();
      fake.type("x");
      fake.pressF2();
      fake.type("x");
    };
    if (n == 0) {
      typeAroundF1();
    } else {
      fake.afterServicePoints(n, typeAroundF1);
    }
    ASSERT_FALSE(RunGuarded(*desk, [&] { StartUp(*desk); }));
    runUntilIdle();
    EXPECT_EQ(text(25, 1, 28), "  96  96  96  96  97  97    ");
    EXPECT_EQ(desk->runningFlag, 0);
    EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
  }
}

TEST_F(StartUpTest, F1TypedAheadGoesOutOnTheLineAfterTheSecondGo) {
  create(WithInterface());
  fake.pressF1();
  ASSERT_FALSE(RunGuarded(*desk, [&] { StartUp(*desk); }));
  runUntilIdle();
  EXPECT_EQ(fake.lineBytes(), (std::vector<uint8_t>{96, 96, 96, 96, 97, 97}));
}

}  // namespace
