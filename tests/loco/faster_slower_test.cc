// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/startup.h"
#include "link/commands.h"
#include "support/loco_fixture.h"

namespace {

using Commands = std::vector<std::vector<uint8_t>>;

class FasterSlowerTest : public LocoFixture {
 protected:
  /// Marks every dial cell, so that a test sees which one a key redraws.
  void markDial() {
    for (int position = 1; position <= 14; ++position) {
      desk->console.placeCursor(desk->station.tables.dialRow[position],
                                desk->station.tables.dialColumn[position]);
      desk->console.writeChar('?');
    }
  }
};

TEST_F(FasterSlowerTest, StepsOnceAndRedrawsOneDialPosition) {
  struct Case {
    char key;
    int16_t from;
    char light;
    int16_t to;
    int position;  // the one dial position redrawn
    int cell;
    uint8_t firstByte;
  };
  const std::vector<Case> cases = {
      {'X', 0, '\0', 1, 1, 178, 1},
      {'X', 6, kOnLetter, 7, 7, 178, 23},
      {'X', 13, kOffLetter, 14, 14, 178, 14},
      {'X', 14, kOffLetter, 14, 14, 178, 14},  // at the top: the same step is sent again
      {'x', 2, kOffLetter, 3, 3, 178, 3},
      {'Y', 5, kOffLetter, 4, 5, 176, 4},
      {'Y', 14, kOnLetter, 13, 14, 176, 29},
      {'Y', 1, kOffLetter, 0, 1, 176, 0},
      {'Y', 0, kOffLetter, 0, 1, 176, 0},  // at the bottom: the same step is sent again
      {'y', 9, kOffLetter, 8, 9, 176, 8},
  };
  startDesk();
  for (const Case& c : cases) {
    selected().speedStep = c.from;
    selected().light = c.light;
    markDial();
    const size_t mark = commandMark();
    typeAndRun(std::string(1, c.key));
    const std::string label = std::string(1, c.key) + " from " + std::to_string(c.from);
    EXPECT_EQ(selected().speedStep, c.to) << label;
    for (int position = 1; position <= 14; ++position) {
      EXPECT_EQ(dial()[position - 1], position == c.position ? c.cell : '?')
          << label << ", position " << position;
    }
    EXPECT_EQ(commandsSince(mark), (Commands{{c.firstByte, 5}})) << label;
  }
}

TEST_F(FasterSlowerTest, APendingDirectionChangeCountsAsStandingStill) {
  // After C the locomotive stands reversed; X starts it at step 1 and Y keeps it stopped,
  // instead of both sending full speed (15 + 1 limited to 14, and 15 - 1).
  struct Case {
    char key;
    int16_t to;
    int position;
    int cell;
  };
  const std::vector<Case> cases = {{'X', 1, 1, 178}, {'Y', 0, 1, 176}};
  for (const Case& c : cases) {
    startDesk();
    typeAndRun("C");
    ASSERT_EQ(selected().speedStep, 15);
    const size_t mark = commandMark();
    typeAndRun(std::string(1, c.key));
    EXPECT_EQ(selected().speedStep, c.to) << c.key;
    EXPECT_EQ(dial()[c.position - 1], c.cell) << c.key;
    EXPECT_EQ(commandsSince(mark), (Commands{{static_cast<uint8_t>(c.to), 5}})) << c.key;
    // The change is complete: the momentum scan no longer takes the record up and the step
    // the key sent stays.
    EXPECT_EQ(selected().speedValue, selected().targetValue) << c.key;
    runFor(3);
    EXPECT_EQ(selected().speedStep, c.to) << c.key;
    EXPECT_EQ(commandsSince(mark).size(), 1u) << c.key;
  }
}

TEST_F(FasterSlowerTest, DrawsThenStoresThenWaitsThenSends) {
  startDesk();
  selected().speedStep = 4;
  int servicePoint = 0, drawn = 0, stored = 0, sent = 0;
  atEveryServicePoint([&] {
    ++servicePoint;
    if (!drawn && dial()[4] == 178) drawn = servicePoint;
    if (!stored && selected().speedStep == 5) stored = servicePoint;
    if (!sent && !fake.writes().empty() && fake.writes().back().bytes[0] == 5) sent = servicePoint;
  });
  typeAndRun("X");
  stopObserving();
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, stored);
  EXPECT_LT(stored, sent);
}

TEST_F(FasterSlowerTest, AHaltDuringTheWaitHoldsTheCommandUntilResume) {
  for (char key : {'X', 'Y'}) {
    startDesk();
    selected().speedStep = 5;
    const int16_t expected = key == 'X' ? 6 : 4;
    const int position = key == 'X' ? 6 : 5;
    const int cell = key == 'X' ? 178 : 176;
    markDial();
    const size_t mark = commandMark();
    whenFirst([&] { return dial()[position - 1] == cell; }, [&] { fake.pressF1(); });
    const double resumeAt = fake.steadyNow() + 2;
    fake.atTime(resumeAt, [&] {
      // The picture and the record changed at once; nothing but STOP has gone out.
      EXPECT_EQ(desk->runningFlag, 0) << key;
      EXPECT_EQ(dial()[position - 1], cell) << key;
      EXPECT_EQ(selected().speedStep, expected) << key;
      EXPECT_EQ(commandsSince(mark), (Commands{{97, 97}})) << key;
      fake.pressF2();
    });
    ASSERT_FALSE(typeAndRun(std::string(1, key)));
    EXPECT_EQ(commandsSince(mark),
              (Commands{{97, 97}, {96, 96}, {static_cast<uint8_t>(expected), 5}}))
        << key;
    EXPECT_GE(fake.writes().back().steadyTime, resumeAt) << key;
  }
}

}  // namespace
