// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/send_command.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "desk/error_handling.h"
#include "support/desk_fixture.h"

namespace {

using SendCommandTest = DeskFixture;

// Slots are four columns wide. Start-up's GO twice fills 1 to 16, and the four bytes sent here end
// at column 32, which monitorColumn then holds.
TEST_F(SendCommandTest, EachByteIsRightAlignedInItsSlotAndBlanksTheNext) {
  start();
  ASSERT_FALSE(send(SpeedCommand(80, 0, false)));
  ASSERT_FALSE(send(Command{{255, 1}, 2}));
  EXPECT_EQ(text(25, 1, 36), "  96  96  96  96   0  80 255   1    ");
  EXPECT_EQ(desk->link.monitorColumn, 32);
}

// Slot 18 is columns 69 to 72, so from 68 the first byte, 23 (speed 7 plus 16 for the true flag),
// lands there and the 5 wraps to columns 1 to 4.
TEST_F(SendCommandTest, TheRingWrapsAfterSlot18AndNeverWritesColumns77To80) {
  start();
  desk->link.monitorColumn = 68;
  ASSERT_FALSE(send(SpeedCommand(5, 7, true)));
  EXPECT_EQ(text(25, 69, 80), "  23        ");
  EXPECT_EQ(text(25, 1, 8), "   5    ");
  EXPECT_EQ(desk->link.monitorColumn, 4);
  // Whole cells are compared because a blank written in the desk's colours would look the same as
  // text.
  for (int column = 77; column <= 80; ++column) EXPECT_EQ(desk->console.cell(25, column), Cell{});
}

TEST_F(SendCommandTest, TheCursorIsWhereItWasAndTheEchoUsesTheColoursInForce) {
  start();
  desk->console.placeCursor(15, 77);
  ASSERT_FALSE(send(Command{{16, 5}, 2}));
  EXPECT_EQ(desk->console.cursor(), (CursorPosition{15, 77}));
  // Start-up's four bytes fill columns 1 to 16, so the 16 is right-aligned in 17 to 20 and its 6
  // stands in column 20.
  EXPECT_EQ(desk->console.cell(25, 20), (Cell{'6', 0, 7}));
}

TEST_F(SendCommandTest, WithTheMonitorOffNothingIsEchoedAndNoHoldIsTaken) {
  start(WithInterface(/*monitor=*/false));
  EXPECT_EQ(text(25, 1, 80), std::string(80, ' '));
  desk->console.placeCursor(3, 3);
  int holdsSeen = -1;
  desk->events.bind(EventId::kF1, [&] { holdsSeen = desk->events.tickHolds(); });
  // F1 at every service point of the send before its write: served at each, the last time
  // after the echo would have been, it finds no hold in force.
  const int writesBefore = fake.writeAttempts();
  // Both values start at -1, so the 0 expected below also proves that the hook and the F1 handler
  // ran.
  int mostHolds = -1;
  fake.atEachServicePoint = [&] {
    if (fake.writeAttempts() != writesBefore) return;
    mostHolds = std::max(mostHolds, desk->events.tickHolds());
    fake.pressF1();
  };
  ASSERT_FALSE(send(StopCommand()));
  fake.atEachServicePoint = nullptr;
  EXPECT_EQ(holdsSeen, 0);
  EXPECT_EQ(mostHolds, 0);
  EXPECT_EQ(desk->console.cursor(), (CursorPosition{3, 3}));
  EXPECT_EQ(fake.lineBytes().back(), 97);
}

TEST_F(SendCommandTest, WithBothSwitchesOffASendChangesNothing) {
  Settings off;
  off.monitorSwitch = false;
  start(off);
  const Console before = desk->console;
  ASSERT_FALSE(send(GoCommand()));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(text(row, 1, 80), before.rowText(row));
  // No count is taken beforehand, so this covers start-up's GO as well.
  EXPECT_EQ(fake.writeAttempts(), 0);
}

TEST_F(SendCommandTest, ATickFallingDueDuringTheEchoRunsOnlyAfterIt) {
  start();
  uint64_t echoedWhenTheTickRan = 0;
  desk->events.bind(EventId::kTick, [&] { echoedWhenTheTickRan = desk->link.bytesEchoed; });
  const uint64_t mark = echoed();
  // The tick falls due while the first byte is echoed, before the service point that follows.
  atNextEcho([&] { fake.advance(1.5); });
  ASSERT_FALSE(send(GoCommand()));
  // Both bytes of the GO must be counted by then; a tick let in between them would read a smaller
  // number.
  EXPECT_EQ(echoedWhenTheTickRan, mark + 2);
}

}  // namespace
