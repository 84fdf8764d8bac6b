// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "core/errors.h"
#include "desk/error_handling.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"

namespace {

// A solenoid left energised when the desk ends burns out: every way out switches it off.
class WayOutTest : public DeskFixture {
 protected:
  void SetUp() override {
    start(WithInterface());
    mark = fake.writes().size();
  }
  size_t mark = 0;
};

TEST_F(WayOutTest, F10SwitchesAnEnergisedSolenoidOffRightAfterItsStop) {
  // Key 1 throws turnout 1; F10 comes before the tick could switch its solenoid off.
  typeAndRun("1");
  fake.pressF10();
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {97, 97}, {32}}));
}

TEST_F(WayOutTest, WithTheSolenoidAlreadyOffF10SendsOnlyItsStop) {
  typeAndRun("1");
  runFor(1.5);  // the tick switches it off
  const size_t afterTick = fake.writes().size();
  ASSERT_EQ(CommandsSince(fake, mark).back(), Bytes{32});
  fake.pressF10();
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_EQ(CommandsSince(fake, afterTick), (std::vector<Bytes>{{97, 97}}));
}

TEST_F(WayOutTest, F10InTheMiddleOfARouteSwitchesTheLastSolenoidOff) {
  fake.type("7");
  // F10 comes in the pause after the route's first step, a tenth of a second after its first
  // command went out, while that command's solenoid is still energised.
  bool pressed = false;
  fake.beforeWriteAttempt = [&] {
    if (std::exchange(pressed, true)) return;
    fake.atTime(fake.steadyNow() + 0.1, [&] { fake.pressF10(); });
  };
  EXPECT_EQ(runUntilIdle(), 0);
  const std::vector<Bytes> commands = CommandsSince(fake, mark);
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[commands.size() - 2], (Bytes{97, 97}));
  EXPECT_EQ(commands.back(), Bytes{32});
}

TEST_F(WayOutTest, AnErrorEndSendsStopAndSwitchesTheSolenoidOffWhileTheLineWorks) {
  typeAndRun("1");
  const auto status =
      RunGuarded(*desk, [&] { RaiseError(error::kOutOfRange, ErrorModule::kLayout, 300); });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {97, 97}, {32}}));
  EXPECT_FALSE(fake.channelIsOpen());
}

TEST_F(WayOutTest, AnErrorEndOnADeadLineEndsWithoutWaitingForIt) {
  typeAndRun("1");
  fake.failWrites(1000);
  const auto status =
      RunGuarded(*desk, [&] { RaiseError(error::kOutOfRange, ErrorModule::kLayout, 300); });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}}));
  // Standard error says what the layout may still be doing.
  EXPECT_EQ(desk->wayOutNotes,
            (std::vector<std::string>{
                "STOP not delivered: fake write timed out",
                "switch-off not delivered: fake write timed out; accessory 1 may still be "
                "energised"}));
}

// F10 between the attempts of a half-sent command, with a solenoid energised: the way out owes
// the line the command's rest, then STOP, then the switch-off, in that order and each whole.
// When the rest's own write fails, the STOP has not begun: the interface must not get a lone
// STOP byte as the switch-off's partner, nor the switch-off without the STOP before it.
TEST_F(WayOutTest, F10AfterPartOfACommandKeepsRestStopAndSwitchOffWholeAndInOrder) {
  struct Case {
    const char* line;
    int failures;       // the attempts from the rest's payment on that time out ...
    size_t bytesTaken;  // ... each after this many bytes went
    std::vector<Bytes> writes;
    int status;
    size_t notes;
  };
  const Case cases[] = {
      {"takes the rest, then times out", 1, 1, {{7}, {5}, {97, 97}, {32}}, 0, 0},
      {"times out, then answers again", 1, 0, {{7}, {5, 97, 97}, {32}}, 0, 0},
      {"stays silent", 1000, 0, {{7}}, 57, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    typeAndRun("1");  // turnout 1's solenoid is energised until the next tick
    const size_t afterTurnout = fake.writes().size();
    fake.failWrites(1, 1);  // the speed command's first byte leaves, the second times out
    int attempt = 0;
    fake.beforeWriteAttempt = [&] {
      ++attempt;
      if (attempt == 2) {  // the recovery's write of the rest: F10 comes, the line stays silent
        fake.pressF10();
        fake.failWrites(1, 0);
      } else if (attempt == 3) {  // the way out pays the rest before its STOP
        fake.failWrites(c.failures, c.bytesTaken);
      }
    };
    EXPECT_EQ(send(SpeedCommand(5, 7, false)), c.status);
    EXPECT_EQ(CommandsSince(fake, afterTurnout), c.writes);
    EXPECT_EQ(desk->wayOutNotes.size(), c.notes);
    fake.beforeWriteAttempt = nullptr;
    fake.failWrites(0);
  }
}

// A solenoid command cut short by the line energises its solenoid once the way out has paid
// its rest: the switch-off must follow the STOP then too.
TEST_F(WayOutTest, F10WhileASolenoidCommandIsHalfSentSwitchesItOffOnceItsRestIsPaid) {
  fake.failWrites(1, 1);  // turnout 1's address byte times out
  int attempt = 0;
  fake.beforeWriteAttempt = [&] {
    if (++attempt == 2) fake.pressF10();  // the recovery's attempt at the rest
  };
  fake.type("1");
  EXPECT_EQ(runUntilIdle(), 0);
  // The recovery stops the layout once the line answers; the way out then sends its own STOP.
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33}, {1}, {97, 97}, {97, 97}, {32}}));
}

// After F2's GO the layout runs; an error end then leaves it unattended unless it stops it.
TEST_F(WayOutTest, AnErrorEndAfterF2StopsTheLayoutBeforeItGoes) {
  fake.pressF2();
  runUntilIdle();
  typeAndRun("x");
  const size_t afterSpeed = fake.writes().size();
  const auto status =
      RunGuarded(*desk, [&] { RaiseError(error::kOverflow, ErrorModule::kCore, 0); });
  EXPECT_EQ(status, 6);
  EXPECT_EQ(CommandsSince(fake, afterSpeed), (std::vector<Bytes>{{97, 97}}));
  EXPECT_TRUE(desk->wayOutNotes.empty());
}

// Before, the prompt was shown and the keys typed in the half second after it were discarded:
// a prompt answered at once had to be answered again.
TEST_F(WayOutTest, TheErrorEndDiscardsEarlierKeysBeforeThePromptAppears) {
  fake.interactive = true;
  fake.type("xyz");
  bool promptShown = false;
  fake.afterPresent = [&] {
    if (text(24, 1, 38) == "Beliebige Taste zum Fortsetzen drücken" && !promptShown) {
      promptShown = true;
      fake.type("k");  // pressed as soon as the prompt is seen
    }
  };
  desk->console.placeCursor(21, 1);
  RunGuarded(*desk, [&] { RaiseError(error::kOverflow, ErrorModule::kCore, 0); });
  EXPECT_TRUE(promptShown);
  EXPECT_EQ(fake.discards(), 1);
  EXPECT_EQ(fake.promptAnswer, KeyText("k"));
  EXPECT_FALSE(fake.keysWaiting());
}

// A terminal smaller than the desk hides part of it: no key may act unseen, but the halt and
// the way out always work.
TEST_F(WayOutTest, OnATooSmallTerminalOnlyTheFunctionKeysAct) {
  fake.wholeDesk = false;
  EXPECT_FALSE(typeAndRun("X1"));
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
  fake.pressF1();
  runUntilIdle();
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));
  fake.pressF2();
  runUntilIdle();
  fake.wholeDesk = true;  // the terminal grew
  EXPECT_FALSE(typeAndRun("X"));
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}, {96, 96}, {1, 5}}));
  fake.wholeDesk = false;
  fake.pressF10();
  EXPECT_EQ(runUntilIdle(), 0);
}

TEST_F(WayOutTest, TheTickRunsOnWhileTheTerminalIsTooSmall) {
  typeAndRun("1");
  fake.wholeDesk = false;
  runFor(1.5);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {32}}));
}

// From the moment a solenoid command starts out until its pulse is timed, the desk passes
// service points; F10 served at any of them must still switch that solenoid off after STOP.
class SolenoidSwitchingWayOutTest : public WayOutTest, public ::testing::WithParamInterface<int> {};

TEST_P(SolenoidSwitchingWayOutTest, F10JustAfterTheSolenoidCommandsWriteStillSwitchesItOff) {
  int servicePointsAfterWrite = -1;
  fake.beforeWriteAttempt = [&] {
    if (servicePointsAfterWrite < 0) servicePointsAfterWrite = 0;
  };
  bool pressed = false;
  fake.atEachServicePoint = [&] {
    if (servicePointsAfterWrite < 0 || pressed) return;
    if (++servicePointsAfterWrite == GetParam()) pressed = (fake.pressF10(), true);
  };
  fake.type("1");
  std::optional<int> status = runUntilIdle();
  // Past the last service point of the key's procedure, F10 comes while the desk is idle.
  if (!pressed) {
    fake.pressF10();
    status = runUntilIdle();
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}, {97, 97}, {32}}));
}

INSTANTIATE_TEST_SUITE_P(EveryServicePointUntilThePulseIsTimed, SolenoidSwitchingWayOutTest,
                         ::testing::Range(1, 7));

}  // namespace
