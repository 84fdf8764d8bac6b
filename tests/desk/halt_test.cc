// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/halt.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "core/halt_field.h"
#include "core/waits.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "link/commands.h"
#include "link/send_command.h"
#include "support/desk_fixture.h"

namespace {

constexpr const char* kHaltMessage = " n o t h a l t ";
constexpr const char* kBlankField = "               ";

class HaltTest : public DeskFixture {
 protected:
  void SetUp() override { start(WithInterface()); }
  std::vector<uint8_t> lineSinceStartUp() const {
    std::vector<uint8_t> bytes = fake.lineBytes();
    return {bytes.begin() + 4, bytes.end()};  // start-up sent GO twice
  }
};

TEST_F(HaltTest, F1ShowsTheHaltMessageSendsStopAndIgnoresKeys) {
  const uint64_t mark = echoed();
  fake.pressF1();
  runUntilIdle();
  EXPECT_EQ(text(20, 33, 47), kHaltMessage);
  EXPECT_TRUE(ShowsHaltMessage(desk->console));
  EXPECT_EQ(desk->console.cell(20, 33), (Cell{32, 0, 7}));
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{97, 97}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{97, 97}));
}

TEST_F(HaltTest, F1TwiceSendsStopTwice) {
  fake.pressF1();
  runUntilIdle();
  fake.pressF1();
  runUntilIdle();
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{97, 97, 97, 97}));
  EXPECT_EQ(desk->runningFlag, 0);
}

TEST_F(HaltTest, F2AfterF1ClearsTheFieldSendsGoAndChangesNoRecord) {
  desk->loco.records[5].speedStep = 7;
  desk->layout.accessories[3].lastLetter = 'R';
  const auto locos = desk->loco.records;
  const auto accessories = desk->layout.accessories;
  fake.pressF1();
  runUntilIdle();
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(text(20, 33, 47), kBlankField);
  EXPECT_FALSE(ShowsHaltMessage(desk->console));
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{97, 97, 96, 96}));
  EXPECT_EQ(desk->loco.records, locos);
  EXPECT_EQ(desk->layout.accessories, accessories);
}

TEST_F(HaltTest, F2WhileRunningSendsGoAndKeepsRunning) {
  fake.pressF2();
  runUntilIdle();
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{96, 96, 96, 96}));
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_EQ(text(20, 33, 47), kBlankField);
}

TEST_F(HaltTest, F10HaltsAndEndsWithoutAPromptAndClosesTheChannel) {
  fake.interactive = true;
  fake.pressF10();
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_EQ(text(20, 33, 47), kHaltMessage);
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{97, 97}));
  EXPECT_EQ(fake.anyKeyWaits(), 0);
  EXPECT_FALSE(fake.channelIsOpen());
}

TEST_F(HaltTest, F2ServedInsideF1sHandlerRunsToItsEndFirst) {
  fake.pressF1();
  fake.pressF2();
  runUntilIdle();
  // F2 ran at F1's first service point, so F1's STOP and flag come after F2's GO.
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{96, 96, 97, 97}));
  EXPECT_EQ(desk->runningFlag, 0);
  EXPECT_EQ(text(20, 33, 47), kHaltMessage);
}

TEST_F(HaltTest, AKeyPressedAsTheOtherKeysCommandLeavesDecidesTheState) {
  // The desk's state must follow the command that reached the interface last, also when the
  // operator presses F2 right after F1 (or F1 right after F2) and the second key arrives while
  // the first one's command is on its way.
  struct Case {
    const char* name;
    bool halted;
    KeyText first, second;
    std::vector<uint8_t> line;
    int16_t runningFlag;
    const char* field;
  };
  const Case cases[] = {
      {"F2 as STOP leaves",
       false,
       key::Extended(key::kF1),
       key::Extended(key::kF2),
       {97, 97, 96, 96},
       1,
       kBlankField},
      {"F1 as GO leaves",
       true,
       key::Extended(key::kF2),
       key::Extended(key::kF1),
       {96, 96, 97, 97},
       0,
       kHaltMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.halted) {
      fake.pressF1();
      runUntilIdle();
    }
    const std::size_t before = fake.lineBytes().size();
    bool pressed = false;
    fake.beforeWriteAttempt = [&] {
      if (!std::exchange(pressed, true)) fake.press(c.second);
    };
    fake.press(c.first);
    runUntilIdle();
    fake.beforeWriteAttempt = nullptr;
    const std::vector<uint8_t> line = fake.lineBytes();
    EXPECT_EQ(std::vector<uint8_t>(line.begin() + static_cast<long>(before), line.end()), c.line);
    EXPECT_EQ(desk->runningFlag, c.runningFlag);
    EXPECT_EQ(text(20, 33, 47), c.field);
  }
}

// F2 and then F1, pressed so close together that F1 is detected while F2's handler runs: the
// halt pressed last must win. Served inside the resume, F1's STOP would go out before the GO
// and the resume would set the running flag back to 1 with the layout running.
TEST_F(HaltTest, F1PressedRightAfterF2HaltsTheDeskWithStopAfterGo) {
  for (int servicePoint = 1; servicePoint <= 12; ++servicePoint) {
    fake.pressF2();
    runUntilIdle();
    const size_t mark = fake.lineBytes().size();
    fake.pressF2();
    // The F1 press lands at one of the service points of the resume.
    fake.afterServicePoints(servicePoint + 1, [&] { fake.pressF1(); });
    runUntilIdle();
    const std::vector<uint8_t> line = fake.lineBytes();
    EXPECT_EQ(std::vector<uint8_t>(line.begin() + mark, line.end()),
              (std::vector<uint8_t>{96, 96, 97, 97}))
        << "F1 at service point " << servicePoint;
    EXPECT_EQ(desk->runningFlag, 0) << "F1 at service point " << servicePoint;
    EXPECT_EQ(text(20, 33, 47), kHaltMessage) << "F1 at service point " << servicePoint;
  }
}

// F2 (or the tick) served inside F10's handler after its STOP would leave the layout running
// when the desk has gone: the STOP must be the last command on the line.
TEST_F(HaltTest, NothingServedInsideF10UndoesItsStop) {
  fake.pressF10();
  fake.pressF2();
  EXPECT_EQ(runUntilIdle(), 0);
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{97, 97}));
}

TEST_F(HaltTest, F1DuringATwoByteEchoTakesTheSlotsBetweenItsBytes) {
  const uint64_t mark = echoed();
  // Service points of the send: before its first step, before each byte.
  fake.afterServicePoints(3, [&] { fake.pressF1(); });
  ASSERT_FALSE(send(SpeedCommand(5, 7, true)));
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{23, 97, 97, 5}));
  // On the line each command stays whole.
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{97, 97, 23, 5}));
}

TEST_F(HaltTest, F10InsideAWaitEndsTheDeskFromThere) {
  desk->runningFlag = 0;
  fake.atTime(fake.steadyNow() + 3, [&] { fake.pressF10(); });
  EXPECT_EQ(RunGuarded(*desk, [&] { RunningFlagWait(*desk); }), 0);
}

// The halt counts from the F1 press to the F2 press: what is typed in between is dropped, what is
// typed after F2 acts once F2 has run, even when it arrives before F2 is served.
struct TypedAroundTheHalt {
  const char* name;
  std::vector<const char*> presses;  // "F1", "F2", "run" (until idle) or keys to type
  std::vector<uint8_t> line;
};

void PrintTo(const TypedAroundTheHalt& c, std::ostream* os) {
  *os << c.name;
}

class KeysAroundTheHaltTest : public HaltTest,
                              public ::testing::WithParamInterface<TypedAroundTheHalt> {};

TEST_P(KeysAroundTheHaltTest, OnlyKeysTypedOutsideTheHaltAct) {
  for (const std::string press : GetParam().presses) {
    if (press == "F1") {
      fake.pressF1();
    } else if (press == "F2") {
      fake.pressF2();
    } else if (press == "run") {
      runUntilIdle();
    } else {
      fake.type(press);
    }
  }
  runUntilIdle();
  EXPECT_EQ(lineSinceStartUp(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    HaltTest, KeysAroundTheHaltTest,
    ::testing::Values(
        TypedAroundTheHalt{"XRightAfterF2", {"F1", "run", "F2", "x"}, {97, 97, 96, 96, 1, 5}},
        TypedAroundTheHalt{"XBetweenF1AndF2", {"F1", "run", "x", "F2"}, {97, 97, 96, 96}},
        TypedAroundTheHalt{
            "XAfterF2ThenF1", {"F1", "run", "F2", "F1", "x"}, {97, 97, 96, 96, 97, 97}},
        // F2 is served inside F1's handler, whose STOP then goes out last: the desk stays halted.
        TypedAroundTheHalt{"XAfterF1AndF2PressedTogether", {"F1", "F2", "x"}, {96, 96, 97, 97}},
        TypedAroundTheHalt{"XAfterF2WhileRunning", {"F2", "x"}, {96, 96, 1, 5}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
