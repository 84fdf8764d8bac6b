// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/halt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/halt_field.h"
#include "core/service_point.h"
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

TEST_F(HaltTest, F1AndF2PressedTogetherEndWithStopThenGoAndTheDeskRunning) {
  fake.pressF1();
  fake.pressF2();
  runUntilIdle();
  EXPECT_EQ(lineSinceStartUp(), (std::vector<uint8_t>{97, 97, 96, 96}));
  EXPECT_EQ(desk->runningFlag, 1);
  EXPECT_EQ(text(20, 33, 47), kBlankField);
}

// Pressed faster than a service point comes, the last of F1 and F2 decides. Each event has one
// mark, so an F1 pressed again while F1 and an F2 behind it wait would be lost: the desk would
// send STOP then GO and run, though the operator's last key halts it. F2 again while both wait
// stays uncounted, which ends halted: the safe side.
TEST_F(HaltTest, TheLastOfF1AndF2PressedInOneBurstDecides) {
  struct Case {
    const char* keys;
    std::vector<uint8_t> tail;
    int16_t runningFlag;
  };
  const Case cases[] = {
      {"F1 F2 F1", {97, 97}, 0},    {"F1 F2 F1 F2", {97, 97, 96, 96}, 1}, {"F2 F1 F1", {97, 97}, 0},
      {"F2 F1 F2 F1", {97, 97}, 0}, {"F2 F1 F2", {96, 96, 97, 97}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    fake.pressF2();  // each case begins with the desk running
    runUntilIdle();
    const size_t mark = fake.lineBytes().size();
    for (const char* k = c.keys; *k != '\0'; ++k) {
      if (*k != 'F') continue;
      k[1] == '1' ? fake.pressF1() : fake.pressF2();
    }
    runUntilIdle();
    const std::vector<uint8_t> line = fake.lineBytes();
    EXPECT_EQ(std::vector<uint8_t>(line.begin() + static_cast<long>(mark), line.end()), c.tail);
    EXPECT_EQ(desk->runningFlag, c.runningFlag);
    EXPECT_EQ(text(20, 33, 47), c.runningFlag == 1 ? kBlankField : kHaltMessage);
  }
}

// The second key pressed at each service point of the first one's handler in turn, until the
// handler has none left: each handler runs to its end before the other is served, so the
// command pressed last is the one that goes out last, and the halt field and the running flag
// agree with it. Served inside F1's handler, before its STOP, F2's GO would go out first and
// leave the layout stopped behind a blank field, the running flag 0 and every key dropped.
TEST_F(HaltTest, TheKeyPressedSecondDecidesWhereverItLandsInTheFirstOnesHandler) {
  struct Case {
    const char* name;
    EventId first;
    std::vector<uint8_t> tail;
    int16_t runningFlag;
    const char* field;
  };
  const Case cases[] = {
      {"F2 inside F1", EventId::kF1, {97, 97, 96, 96}, 1, kBlankField},
      {"F1 inside F2", EventId::kF2, {96, 96, 97, 97}, 0, kHaltMessage},
  };
  const auto press = [&](EventId id) { id == EventId::kF1 ? fake.pressF1() : fake.pressF2(); };
  for (const Case& c : cases) {
    const EventId second = c.first == EventId::kF1 ? EventId::kF2 : EventId::kF1;
    int landedInside = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.name) + " at service point " + std::to_string(n));
      ASSERT_LT(n, 1000) << "the handler never ended";
      // The state the first key changes: running before F1, halted before F2.
      fake.press(key::Extended(c.first == EventId::kF1 ? key::kF2 : key::kF1));
      runUntilIdle();
      bool fired = false;
      bool inside = false;
      press(c.first);
      fake.afterServicePoints(n, [&] {
        fired = true;
        inside = desk->events.running(c.first);
        press(second);
      });
      runUntilIdle();
      if (!fired) {
        // The first key's run had fewer service points: the second comes after it.
        run([&] {
          while (!fired) ServeEvents(*desk);
        });
        runUntilIdle();
      }
      const std::vector<uint8_t> line = fake.lineBytes();
      ASSERT_GE(line.size(), 4u);
      EXPECT_EQ(std::vector<uint8_t>(line.end() - 4, line.end()), c.tail);
      EXPECT_EQ(desk->runningFlag, c.runningFlag);
      EXPECT_EQ(text(20, 33, 47), c.field);
      if (inside) {
        ++landedInside;
      } else if (landedInside > 0) {
        break;  // past the handler's last service point
      }
    }
    EXPECT_GE(landedInside, 3) << c.name;
  }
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
  // The F1 press lands at each service point inside F2's handler in turn, until the handler
  // has fewer.
  for (int servicePoint = 1;; ++servicePoint) {
    ASSERT_LE(servicePoint, 1000) << "the resume passes a thousand service points";
    fake.pressF2();
    runUntilIdle();
    const size_t mark = fake.lineBytes().size();
    fake.pressF2();
    int inside = 0;
    fake.atEachServicePoint = [&] {
      if (desk->events.running(EventId::kF2) && ++inside == servicePoint) fake.pressF1();
    };
    runUntilIdle();
    fake.atEachServicePoint = nullptr;
    if (inside < servicePoint) {
      ASSERT_GT(servicePoint, 1) << "F2's handler passes no service point";
      break;
    }
    const std::vector<uint8_t> line = fake.lineBytes();
    EXPECT_EQ(std::vector<uint8_t>(line.begin() + mark, line.end()),
              (std::vector<uint8_t>{96, 96, 97, 97}))
        << "F1 at the resume's service point " << servicePoint;
    EXPECT_EQ(desk->runningFlag, 0) << "F1 at the resume's service point " << servicePoint;
    EXPECT_EQ(text(20, 33, 47), kHaltMessage)
        << "F1 at the resume's service point " << servicePoint;
  }
}

// Keys typed while route 7 runs wait in the buffer behind it. A halt that comes then, whichever
// its cause, drops them: after F2 the route finishes its own steps and nothing else goes out,
// neither route 8 nor turnout 1 nor locomotive 5 starting on the X typed before the halt.
TEST_F(HaltTest, KeysQueuedBehindARouteBeforeAHaltDoNotActAfterF2) {
  struct Case {
    const char* name;
    std::function<void()> halt;  // at the route's second command
  };
  const Case cases[] = {
      {"F1", [&] { fake.pressF1(); }},
      {"handshake time-out", [&] { fake.failWrites(1); }},
      {"lost line",
       [&] {
         fake.loseLine();
         fake.atTime(fake.steadyNow() + 1.0, [&] { fake.restoreLine(); });
       }},
  };
  // What route 7 still has to send after its second step.
  const std::vector<Bytes> routeRest = {{33, 7}, {34, 4}, {33, 3}, {34, 5}, {34, 9}, {34, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t mark = commandMark();
    bool halted = false;
    fake.beforeWriteAttempt = [&] {
      if (halted || fake.writes().size() != mark + 1) return;
      halted = true;
      c.halt();
      fake.atTime(fake.steadyNow() + 3.0, [&] { fake.pressF2(); });
    };
    ASSERT_FALSE(typeAndRun("781x"));
    fake.beforeWriteAttempt = nullptr;
    ASSERT_TRUE(halted);
    const std::vector<Bytes> sent = PositionCommandsSince(fake, mark);
    const auto go = std::find(sent.rbegin(), sent.rend(), Bytes{96, 96});
    ASSERT_NE(go, sent.rend());
    EXPECT_EQ(std::vector<Bytes>(go.base(), sent.end()), routeRest);
    EXPECT_EQ(desk->runningFlag, 1);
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
  // F1 comes while the first byte is echoed; the service point before the second serves it.
  atNextEcho([&] { fake.pressF1(); });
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
        TypedAroundTheHalt{
            "XAfterF1AndF2PressedTogether", {"F1", "F2", "x"}, {97, 97, 96, 96, 1, 5}},
        TypedAroundTheHalt{"XBeforeF1StillWaiting", {"x", "F1", "run", "F2"}, {97, 97, 96, 96}},
        TypedAroundTheHalt{"XAfterF2WhileRunning", {"F2", "x"}, {96, 96, 1, 5}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
