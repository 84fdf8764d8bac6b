// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "desk/desk.h"
#include "support/desk_fixture.h"
#include "support/line_commands.h"

namespace {

// Presses the route keys 7, 8 and 9 on a running desk and compares what reaches the fake
// interface, the clock, the stored element states and the screen. Tests take the write count as a
// mark, type keys, then read the commands sent since that mark. Routes act on the desk's state, so
// a second key in the same test starts from what the first left behind: its states and its
// highlighted digit. The later tests alter a route, the clock or the running state to pin down
// what happens at the edges.
class RoutesTest : public DeskFixture {
 protected:
  void SetUp() override { start(WithInterface()); }
  const Cell& routeKey(int row) const { return desk->console.cell(row, 32); }
};

// The values are character, foreground, background: the highlight is 2 on 0, the plain digit 0 on
// 7.
const Cell kHighlit7{'7', 2, 0};
const Cell kPlain7{'7', 0, 7};

struct ShippedRoute {
  char key;
  // Holds commands, not steps, because one step may send two. Key 7 needs eight commands for six
  // steps, hence 6 x 0.2 = 1.2 seconds below.
  std::vector<Bytes> commands;
  double leastSeconds;  // one 0.2 s pause per step
  int highlitRow;
};

const std::vector<ShippedRoute> kShippedRoutes = {
    {'7', {{34, 1}, {33, 6}, {33, 7}, {34, 4}, {33, 3}, {34, 5}, {34, 9}, {34, 10}}, 1.2, 4},
    {'8', {{34, 2}, {33, 5}, {33, 7}, {34, 4}, {34, 3}, {34, 6}, {33, 9}, {34, 9}}, 1.2, 7},
    {'9', {{33, 5}, {33, 6}, {34, 3}, {33, 4}, {34, 7}, {34, 9}, {34, 10}}, 1.0, 10},
};

// All three keys are pressed on one desk without a restart, so from the second pass on, the row
// check also proves that the previous route's digit went back to plain.
TEST_F(RoutesTest, EachRouteKeySendsItsStepsInOrderWithPausesAndHighlightsOnlyItsDigit) {
  for (const ShippedRoute& route : kShippedRoutes) {
    SCOPED_TRACE(route.key);
    const std::size_t mark = fake.writes().size();
    const double began = fake.steadyNow();
    ASSERT_FALSE(typeAndRun(std::string(1, route.key)));
    EXPECT_EQ(PositionCommandsSince(fake, mark), route.commands);
    EXPECT_GE(fake.steadyNow() - began, route.leastSeconds);
    for (int row : {4, 7, 10}) {
      const bool highlit = row == route.highlitRow;
      EXPECT_EQ(routeKey(row).foreground, highlit ? 2 : 0) << row;
      EXPECT_EQ(routeKey(row).background, highlit ? 0 : 7) << row;
    }
    // The console's own drawing colours must be back at 0 on 7, or text written after the route
    // would take on the highlight.
    EXPECT_EQ(desk->console.foreground(), 0);
    EXPECT_EQ(desk->console.background(), 7);
  }
}

// Route 7 leaves turnout 1 in state 0, so key 1 must move it to state 1 and send 33, 1. Had the
// route only sent its commands without storing states, the press would step on from an outdated
// one.
TEST_F(RoutesTest, TheStepsStoreTheirStatesSoTheNextKeyPressStepsOnFromThem) {
  typeAndRun("7");
  const std::vector<std::pair<int, int>> states = {{0, 2}, {1, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 1}};
  for (auto [element, state] : states)
    EXPECT_EQ(desk->station.shownArea().elementStates[element], state);
  EXPECT_EQ(text(7, 68, 69), "GG");
  const std::size_t mark = fake.writes().size();
  typeAndRun("1");
  EXPECT_EQ(PositionCommandsSince(fake, mark), (std::vector<Bytes>{{33, 1}}));
  EXPECT_EQ(routeKey(4), kPlain7);  // a turnout thrown: the highlight goes at once
}

TEST_F(RoutesTest, ASignalChangedAfterARouteLeavesTheHighlight) {
  typeAndRun("7");
  const std::size_t mark = fake.writes().size();
  typeAndRun("4");
  EXPECT_EQ(PositionCommandsSince(fake, mark), (std::vector<Bytes>{{33, 5}}));
  EXPECT_EQ(text(4, 38, 39), "R ");
  EXPECT_EQ(routeKey(4), kHighlit7);
}

// Route 9 moves signals only, so no step clears the digit of route 7. The hook samples that cell
// before each write attempt, which shows when the change happens and not just that it did.
TEST_F(RoutesTest, ARouteWithoutATurnoutKeepsTheEarlierHighlightUntilItsEnd) {
  typeAndRun("7");
  std::vector<Cell> duringRoute9;
  fake.beforeWriteAttempt = [&] { duringRoute9.push_back(routeKey(4)); };
  typeAndRun("9");
  fake.beforeWriteAttempt = nullptr;
  // Route 9 has seven commands, so at least seven samples are due. With an empty list the loop
  // below would pass without checking a thing.
  ASSERT_GE(duringRoute9.size(), 7u);
  for (const Cell& cell : duringRoute9) EXPECT_EQ(cell, kHighlit7);
  EXPECT_EQ(routeKey(4), kPlain7);
  EXPECT_EQ(routeKey(10), (Cell{'9', 2, 0}));
}

TEST_F(RoutesTest, ARouteAlreadySetIsSentAgainInFull) {
  const std::size_t mark = fake.writes().size();
  typeAndRun("88");
  // This table counts from 0, so index 1 is key 8; the desk's own routes count from 1, where key 8
  // is routes[2].
  const std::vector<Bytes>& once = kShippedRoutes[1].commands;
  std::vector<Bytes> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(PositionCommandsSince(fake, mark), twice);
}

TEST_F(RoutesTest, ARouteOfLengthZeroOnlyHighlightsItsKey) {
  desk->station.shownArea().routes[2].length = 0;
  const auto states = desk->station.shownArea().elementStates;
  const std::size_t mark = fake.writes().size();
  typeAndRun("8");
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
  EXPECT_EQ(desk->station.shownArea().elementStates, states);
  EXPECT_EQ(routeKey(7), (Cell{'8', 2, 0}));
}

TEST_F(RoutesTest, AStepWithoutAnActionIsStoredAndOnlyCostsItsPause) {
  // Turnout 1 has no state 2, route key 8 no action at all.
  Route& route = desk->station.shownArea().routes[1];
  route.length = 3;
  // Steps count from 1 and entry 0 is a filler. The three steps are element 1 to state 2, element
  // 8 to state 1 and element 5 to state 1; only the last has a command, 33, 6.
  route.stepElement = {0, 1, 8, 5};
  route.stepState = {0, 2, 1, 1};
  const std::string turnoutCells = text(4, 25, 25) + text(5, 23, 23);
  const std::size_t mark = fake.writes().size();
  const double began = fake.steadyNow();
  typeAndRun("7");
  EXPECT_EQ(PositionCommandsSince(fake, mark), (std::vector<Bytes>{{33, 6}}));
  // Three steps at 0.2 s each make 0.6 s, although two of them send nothing.
  EXPECT_GE(fake.steadyNow() - began, 0.6);
  EXPECT_EQ(desk->station.shownArea().elementStates[1], 2);
  EXPECT_EQ(text(4, 25, 25) + text(5, 23, 23), turnoutCells);
  // The next press steps the unknown state to straight.
  const std::size_t next = fake.writes().size();
  typeAndRun("1");
  EXPECT_EQ(PositionCommandsSince(fake, next), (std::vector<Bytes>{{34, 1}}));
}

TEST_F(RoutesTest, StepPausesAcrossMidnightStillLastTheirTime) {
  // Half a second before midnight, so the five pauses of route 9, 1.0 s in all, straddle the wrap
  // to 0. The lower bound catches a pause cut short by the wrap, the upper one a pause that waits
  // for a time of day already gone.
  fake.setTimeOfDay(86399.5);
  const std::size_t mark = fake.writes().size();
  const double began = fake.steadyNow();
  typeAndRun("9");
  EXPECT_EQ(PositionCommandsSince(fake, mark), kShippedRoutes[2].commands);
  EXPECT_GE(fake.steadyNow() - began, 1.0);
  EXPECT_LT(fake.steadyNow() - began, 2.0);
}

TEST_F(RoutesTest, AnEmergencyHaltHoldsTheRouteAtItsNextCommandUntilF2) {
  const std::size_t mark = fake.writes().size();
  std::string windowDuringHalt;
  std::vector<Bytes> sentDuringHalt;
  bool halted = false;
  fake.beforeWriteAttempt = [&] {
    // One write since the mark means 34, 1 is out and 33, 6 is about to go. F1 pressed here does
    // not stop that write: STOP (97, 97) follows it, and the route is held from its third command
    // on.
    if (halted || fake.writes().size() != mark + 1) return;  // the route's second command
    halted = true;
    fake.pressF1();
    fake.atTime(fake.steadyNow() + 2.5, [&] {
      windowDuringHalt = text(10, 38, 39);
      sentDuringHalt = PositionCommandsSince(fake, mark);
    });
    fake.atTime(fake.steadyNow() + 3.0, [&] { fake.pressF2(); });
  };
  ASSERT_FALSE(typeAndRun("7"));
  EXPECT_EQ(windowDuringHalt, "R ");  // step 3 drew signal 6 at stop, its command held
  EXPECT_EQ(sentDuringHalt, (std::vector<Bytes>{{34, 1}, {33, 6}, {97, 97}}));
  // The held 33, 7 goes out right after GO (96, 96), and the rest follows in order with nothing
  // lost or repeated.
  EXPECT_EQ(PositionCommandsSince(fake, mark), (std::vector<Bytes>{{34, 1},
                                                                   {33, 6},
                                                                   {97, 97},
                                                                   {96, 96},
                                                                   {33, 7},
                                                                   {34, 4},
                                                                   {33, 3},
                                                                   {34, 5},
                                                                   {34, 9},
                                                                   {34, 10}}));
  EXPECT_EQ(routeKey(4), kHighlit7);
}

TEST_F(RoutesTest, F10InTheMiddleOfARouteEndsTheDeskThere) {
  const std::size_t mark = fake.writes().size();
  fake.beforeWriteAttempt = [&] {
    // Two writes are out, so this is just before 33, 7. That command still completes, then STOP
    // follows and the remaining steps are dropped.
    if (fake.writes().size() == mark + 2) fake.pressF10();  // at the third command
  };
  EXPECT_EQ(typeAndRun("7"), 0);
  EXPECT_EQ(PositionCommandsSince(fake, mark),
            (std::vector<Bytes>{{34, 1}, {33, 6}, {33, 7}, {97, 97}}));
  EXPECT_EQ(text(7, 68, 69), "  ");  // the last step was never reached
  EXPECT_EQ(text(20, 33, 47), " n o t h a l t ");
}

}  // namespace
