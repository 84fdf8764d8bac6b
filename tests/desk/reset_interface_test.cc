// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/reset_interface.h"

#include <gtest/gtest.h>

#include "desk/startup.h"
#include "link/commands.h"
#include "support/desk_fixture.h"

namespace {

// Checks what F2 does to a running desk: the serial channel is closed and reopened around the GO
// it sends, a key event raised meanwhile waits, the records keep their values and the tick period
// starts anew. Each test starts the desk through the fixture, presses keys on the fake platform
// and compares the results.
class ResetInterfaceTest : public DeskFixture {
 protected:
  // Start-up sends GO twice, which makes four bytes. The desk must have been started with the
  // interface, or the range would begin past the end.
  std::vector<uint8_t> lineSinceStartUp() const {
    std::vector<uint8_t> bytes = fake.lineBytes();
    return {bytes.begin() + 4, bytes.end()};
  }
};

TEST_F(ResetInterfaceTest, EveryF2ReopensTheChannelAroundItsGo) {
  start(WithInterface());
  const size_t logged = fake.channelLog().size();
  fake.pressF2();
  runUntilIdle();
  const std::vector<std::string> expected = {"close", "open com1:2400,n,8,2,cs0000", "close",
                                             "open COM1:2400,N,8,2,cs10000"};
  EXPECT_EQ(std::vector<std::string>(fake.channelLog().begin() + logged, fake.channelLog().end()),
            expected);
}

TEST_F(ResetInterfaceTest, AKeyEventDuringTheResetWaitsUntilTheChannelIsOpenAgain) {
  start(WithInterface());
  bool pressed = false;
  // The reset closes the channel twice; the flag keeps F1 to the first close.
  fake.afterClose = [&] {
    if (!pressed) fake.pressF1();
    pressed = true;
  };
  fake.pressF2();
  EXPECT_FALSE(runUntilIdle());  // a send to the closed channel would end the desk
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{96, 96, 97, 97}));
}

TEST_F(ResetInterfaceTest, DefaultsAreAppliedOnceAndNeverOverwritten) {
  start();
  EXPECT_EQ(desk->loco.records[0], LocoRecord{});
  EXPECT_EQ(desk->layout.accessories[0], AccessoryRecord{});
  for (int address = 1; address <= 80; ++address) {
    ASSERT_EQ(desk->loco.records[address], kDefaultLocoRecord) << address;
  }
  for (int address = 1; address <= 256; ++address) {
    ASSERT_EQ(desk->layout.accessories[address], kDefaultAccessoryRecord) << address;
  }
  desk->loco.records[21].speedStep = 9;
  desk->loco.records[21].light = kOnLetter;
  desk->layout.accessories[256].lastLetter = 'G';
  const auto locos = desk->loco.records;
  const auto accessories = desk->layout.accessories;
  for (int press = 0; press < 3; ++press) {
    fake.pressF2();
    runUntilIdle();
  }
  EXPECT_EQ(desk->loco.records, locos);
  EXPECT_EQ(desk->layout.accessories, accessories);
  EXPECT_EQ(monitorSlots()[4], 96);
  // Start-up leaves column 16 and a GO fills two slots of four columns: 16 + 3 * 8 = 40.
  EXPECT_EQ(desk->link.monitorColumn, 40);  // one GO per press
}

TEST_F(ResetInterfaceTest, F2RestartsTheTickPeriod) {
  start();
  fake.advance(0.6);
  fake.pressF2();
  runUntilIdle();
  const double pressedAt = fake.steadyNow();
  // Had the old period gone on, the next tick would be due about 0.4 s after the press.
  EXPECT_NEAR(desk->tick.nextDue, pressedAt + 1.0, 0.01);
}

}  // namespace
