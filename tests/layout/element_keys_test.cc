// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/element_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desk/desk.h"
#include "desk/error_handling.h"
#include "desk/halt.h"
#include "station/station.h"
#include "station/station_file.h"
#include "support/desk_fixture.h"
#include "support/element_types.h"
#include "support/line_commands.h"
#include "support/source_path.h"

namespace {

struct CellAt {
  int row;
  int column;
  int code;
};

struct Press {
  char key;
  std::vector<CellAt> cells;
  std::vector<Bytes> commands;
};

constexpr int kBlank = 32;
constexpr int kVertical = 186;
constexpr int kHorizontal = 205;
constexpr int kG = 'G';
constexpr int kR = 'R';

class ElementKeysTest : public DeskFixture {
 protected:
  void checkPresses(const std::vector<Press>& presses);
};

// Successive presses of each key on the shipped layout, one row per press; the cells are the
// element's state cells after the press, the commands what the press sent, in order.
const std::vector<Press> kPresses = {
    // Key 1: type-2 turnout at column 20, row 2, accessory 1.
    {'1', {{4, 25, kBlank}, {5, 23, kVertical}}, {{33, 1}}},
    {'1', {{4, 25, kHorizontal}, {5, 23, kBlank}}, {{34, 1}}},
    {'1', {{4, 25, kBlank}, {5, 23, kVertical}}, {{33, 1}}},
    // Key 2: type-3 turnout at column 20, row 5, accessory 2.
    {'2', {{7, 21, kBlank}, {6, 23, kVertical}}, {{33, 2}}},
    {'2', {{7, 21, kHorizontal}, {6, 23, kBlank}}, {{34, 2}}},
    // Key 0: two-address signal at column 65, row 5, accessories 9 and 10; window (7, 68-69).
    {'0', {{7, 68, kR}, {7, 69, kBlank}}, {{33, 9}}},
    {'0', {{7, 68, kG}, {7, 69, kG}}, {{34, 9}, {34, 10}}},
    {'0', {{7, 68, kG}, {7, 69, kBlank}}, {{33, 9}, {34, 9}}},
    {'0', {{7, 68, kR}, {7, 69, kBlank}}, {{33, 9}}},
    // Key 3: three-way turnout at column 46, row 5, accessories 3 and 4; "G" before "R".
    {'3', {{6, 49, kBlank}, {7, 47, kHorizontal}, {8, 49, kBlank}}, {{34, 4}, {34, 3}}},
    {'3', {{6, 49, kBlank}, {7, 47, kBlank}, {8, 49, kVertical}}, {{34, 3}, {33, 4}}},
    {'3', {{6, 49, kVertical}, {7, 47, kBlank}, {8, 49, kBlank}}, {{34, 4}, {33, 3}}},
    {'3', {{6, 49, kBlank}, {7, 47, kHorizontal}, {8, 49, kBlank}}, {{34, 4}, {34, 3}}},
    // Key 4: type-5 signal (two green lamps) at column 35, row 2, accessory 5.
    {'4', {{4, 38, kR}, {4, 39, kBlank}}, {{33, 5}}},
    {'4', {{4, 38, kG}, {4, 39, kG}}, {{34, 5}}},
    // Key 5: type-4 signal (one green lamp) at column 35, row 5, accessory 6.
    {'5', {{7, 38, kR}, {7, 39, kBlank}}, {{33, 6}}},
    {'5', {{7, 38, kG}, {7, 39, kBlank}}, {{34, 6}}},
    // Key 6: type-5 signal at column 35, row 8, accessory 7.
    {'6', {{10, 38, kR}, {10, 39, kBlank}}, {{33, 7}}},
    {'6', {{10, 38, kG}, {10, 39, kG}}, {{34, 7}}},
};

// The same on tests/station/data/every_hand.toml, for the hands that the shipped layout lacks:
// the mirror images of the shipped turnouts, their gaps and branches on the other side.
const std::vector<Press> kOtherHandPresses = {
    // Key 1: turnout-up-from-left at row 5, column 48, accessory 1; junction at (6, 50).
    {'1', {{6, 52, kBlank}, {5, 50, kVertical}}, {{33, 1}}},
    {'1', {{6, 52, kHorizontal}, {5, 50, kBlank}}, {{34, 1}}},
    // Key 2: turnout-down-from-right at row 5, column 40, accessory 2; junction at (6, 42).
    {'2', {{6, 40, kBlank}, {7, 42, kVertical}}, {{33, 2}}},
    {'2', {{6, 40, kHorizontal}, {7, 42, kBlank}}, {{34, 2}}},
    // Key 3: three-way-from-left at row 5, column 10, accessories 3 and 4; junction at (6, 12).
    {'3', {{5, 12, kBlank}, {6, 14, kHorizontal}, {7, 12, kBlank}}, {{34, 4}, {34, 3}}},
    {'3', {{5, 12, kBlank}, {6, 14, kBlank}, {7, 12, kVertical}}, {{34, 3}, {33, 4}}},
    {'3', {{5, 12, kVertical}, {6, 14, kBlank}, {7, 12, kBlank}}, {{34, 4}, {33, 3}}},
    {'3', {{5, 12, kBlank}, {6, 14, kHorizontal}, {7, 12, kBlank}}, {{34, 4}, {34, 3}}},
};

Settings EveryHand() {
  Settings settings = WithInterface();
  LayoutLoad load = LoadLayoutFile(SourcePath("tests/station/data/every_hand.toml"));
  EXPECT_TRUE(load.station);
  if (load.station) settings.station = std::make_shared<const Station>(std::move(*load.station));
  return settings;
}

TEST_F(ElementKeysTest, EachPressStepsTheElementDrawsItsCellsAndSendsItsCommandsInOrder) {
  start(WithInterface());
  checkPresses(kPresses);
}

TEST_F(ElementKeysTest, TheOtherHandsStepDrawAndSendAsTheirSiblings) {
  start(EveryHand());
  checkPresses(kOtherHandPresses);
}

// A turnout of any hand may break the route last set, so it takes the highlight away; a
// three-way turnout or a signal does not. Route 8 of every_hand.toml has its digit at (4, 17).
TEST_F(ElementKeysTest, EveryTwoWayTurnoutClearsTheRouteHighlight) {
  start(EveryHand());
  for (const auto& [key, clears] :
       {std::pair{'1', true}, std::pair{'2', true}, std::pair{'4', true}, std::pair{'5', true},
        std::pair{'3', false}, std::pair{'6', false}}) {
    SCOPED_TRACE(key);
    typeAndRun("8");
    ASSERT_EQ(desk->console.cell(4, 17).foreground, 2) << "route 8 highlighted";
    typeAndRun(std::string(1, key));
    EXPECT_EQ(desk->console.cell(4, 17).foreground, clears ? 0 : 2);
  }
}

void ElementKeysTest::checkPresses(const std::vector<Press>& presses) {
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const Press& press = presses[i];
    SCOPED_TRACE(testing::Message() << "row " << i << ", key " << press.key);
    const std::size_t mark = fake.writes().size();
    ASSERT_FALSE(typeAndRun(std::string(1, press.key)));
    for (const CellAt& cell : press.cells) {
      EXPECT_EQ(code(cell.row, cell.column), cell.code) << cell.row << "," << cell.column;
    }
    EXPECT_EQ(PositionCommandsSince(fake, mark), press.commands);
  }
}

TEST_F(ElementKeysTest, TheMonitorEchoesTheSameBytes) {
  start();
  const uint64_t mark = echoed();
  typeAndRun("0");
  typeAndRun("0");
  EXPECT_EQ(echoedSince(mark), (std::vector<int>{33, 9, 34, 9, 34, 10}));
}

TEST_F(ElementKeysTest, OnlyTurnoutKeysRedrawTheRouteKeyDigits) {
  start();
  struct Case {
    char key;
    bool redraws;
  };
  const Case cases[] = {{'0', false}, {'1', true},  {'2', true}, {'3', false},
                        {'4', false}, {'5', false}, {'6', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (int row : {4, 7, 10}) {
      desk->console.placeCursor(row, 32);
      desk->console.writeChar('x');
    }
    typeAndRun(std::string(1, c.key));
    EXPECT_EQ(text(4, 32, 32), c.redraws ? "7" : "x");
    EXPECT_EQ(text(7, 32, 32), c.redraws ? "8" : "x");
    EXPECT_EQ(text(10, 32, 32), c.redraws ? "9" : "x");
    if (c.redraws) {
      EXPECT_EQ(desk->console.cell(4, 32), (Cell{'7', 0, 7}));
    }
  }
}

TEST_F(ElementKeysTest, TheColonAndElementsWithoutAnActionDoNothing) {
  start(WithInterface());
  desk->station.shownArea().elements[2].elementType = kTypeNoKindHas;
  const Console before = desk->console;
  const auto statesBefore = desk->station.shownArea().elementStates;
  const std::size_t mark = fake.writes().size();
  typeAndRun(":2");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(text(row, 1, 80), before.rowText(row)) << row;
  EXPECT_EQ(desk->station.shownArea().elementStates, statesBefore);
  EXPECT_TRUE(CommandsSince(fake, mark).empty());
}

TEST_F(ElementKeysTest, DuringAHaltTheCellsChangeAtOnceAndTheCommandsFollowAfterF2) {
  start(WithInterface());
  ASSERT_FALSE(RunGuarded(*desk, [&] { EmergencyHalt(*desk); }));
  const std::size_t mark = fake.writes().size();
  bool drawnBeforeResume = false;
  std::vector<Bytes> sentBeforeResume;
  fake.atTime(fake.steadyNow() + 2.5, [&] {
    drawnBeforeResume = text(7, 68, 69) == "G ";
    sentBeforeResume = PositionCommandsSince(fake, mark);
    fake.pressF2();
  });
  // The key itself would be dropped during the halt; this is an action already under way.
  ASSERT_FALSE(RunGuarded(*desk, [&] {
    desk->station.shownArea().elementStates[0] = 2;
    PressElementKey(*desk, '0');  // state 0: "R" then "G" to accessory 9
  }));
  EXPECT_TRUE(drawnBeforeResume);
  EXPECT_TRUE(sentBeforeResume.empty());
  EXPECT_EQ(PositionCommandsSince(fake, mark), (std::vector<Bytes>{{96, 96}, {33, 9}, {34, 9}}));
  EXPECT_EQ(text(7, 68, 69), "G ");
}

TEST_F(ElementKeysTest, AnAddressOutOfRangeEndsTheDeskAfterTheCellsAreDrawn) {
  start(WithInterface());
  desk->station.shownArea().elements[1].firstAddress = 257;
  const std::size_t mark = fake.writes().size();
  EXPECT_EQ(typeAndRun("1"), 255);
  EXPECT_EQ(code(5, 23), kVertical);
  EXPECT_EQ(CommandsSince(fake, mark), (std::vector<Bytes>{{97, 97}}));  // the error end's
}

}  // namespace
