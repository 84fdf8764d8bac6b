// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/startup.h"

#include <gtest/gtest.h>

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

TEST_F(StartUpTest, FunctionKeysPressedBeforeTheKeyEventsAreOnStayOrdinaryKeys) {
  create();
  fake.pressF1();
  auto status = RunGuarded(*desk, [&] { StartUp(*desk); });
  ASSERT_FALSE(status);
  EXPECT_FALSE(desk->events.occurred(EventId::kF1));
  ASSERT_EQ(desk->keyboard.waiting.size(), 1u);
  EXPECT_EQ(desk->keyboard.waiting.front(), key::Extended(key::kF1));
  runUntilIdle();
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_EQ(text(20, 33, 47), "               ");
}

}  // namespace
