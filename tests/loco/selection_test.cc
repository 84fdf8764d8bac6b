// SPDX-License-Identifier: GPL-3.0-or-later
#include "loco/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/service_point.h"
#include "desk/error_handling.h"
#include "desk/startup.h"
#include "link/commands.h"
#include "support/loco_fixture.h"

namespace {

using SelectionTest = LocoFixture;

// Checks what picking a locomotive does to the desk: which key picks which address, and how the
// number, the dial and the light mark on the screen follow the chosen record. Tests start the
// desk, then either type keys or call SelectLocomotive and ShowSelection directly, and read the
// screen back. Showing a selection draws from the record's step and light and sends no command.
TEST_F(SelectionTest, StartUpShowsTheLocomotiveOnKeyQ) {
  startDesk();
  EXPECT_EQ(desk->loco.selected, 5);
  EXPECT_EQ(code(15, 67), '5');
  EXPECT_EQ(text(15, 66, 69), " 5  ");
  EXPECT_EQ(dial(), dialShowing(0));
  EXPECT_EQ(lightIndicator(), 32);
}

TEST_F(SelectionTest, EveryKeySelectsItsAddressInEitherCase) {
  struct Case {
    char key;
    int16_t address;
  };
  constexpr std::array<Case, 10> kCases{{{'Q', 5},
                                         {'W', 10},
                                         {'E', 21},
                                         {'R', 22},
                                         {'T', 59},
                                         {'Z', 14},
                                         {'U', 74},
                                         {'I', 16},
                                         {'O', 39},
                                         {'P', 26}}};
  startDesk();
  for (const Case& c : kCases) {
    for (char key : {c.key, static_cast<char>(c.key - 'A' + 'a')}) {
      // Both cases of a letter pick the same address, so the selection is cleared first; otherwise
      // a lower-case key that did nothing would pass on the upper-case result.
      desk->loco.selected = 0;
      typeAndRun(std::string(1, key));
      EXPECT_EQ(desk->loco.selected, c.address) << key;
      const std::string number = std::to_string(c.address);
      EXPECT_EQ(text(15, 66, 69), (" " + number + " " + (number.size() == 1 ? " " : ""))) << key;
    }
  }
}

TEST_F(SelectionTest, ATwoDigitAddressIsClearedByTheBlankAfterAOneDigitOne) {
  startDesk();
  typeAndRun("W");
  EXPECT_EQ(text(15, 66, 69), " 10 ");
  typeAndRun("Q");
  // The 0 of 10 stood in column 68, where the blank after the 5 now goes; a shorter write would
  // leave 50 on the screen.
  EXPECT_EQ(text(15, 66, 69), " 5  ");
}

TEST_F(SelectionTest, NoOtherCodeChangesTheSelectionOrTheScreen) {
  startDesk();
  typeAndRun("W");
  const std::string selectionKeys = "QWERTZUIOPqwertzuiop";
  // 337 and -175 both become 81, the code of Q, when cut to 8 bits. They must not pick address 5
  // in place of the 10 chosen with W, so the code has to be compared at full width.
  std::vector<int> codes = {-1, -175, 337, 32767, -32768};
  for (int c = 0; c <= 255; ++c) {
    if (selectionKeys.find(static_cast<char>(c)) == std::string::npos) codes.push_back(c);
  }
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(text(row, 1, 80));
  for (int c : codes) {
    ASSERT_FALSE(RunGuarded(*desk, [&] { SelectLocomotive(*desk, static_cast<int16_t>(c)); }));
    EXPECT_EQ(desk->loco.selected, 10) << c;
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(text(row, 1, 80), before[row - 1]) << row;
}

TEST_F(SelectionTest, ShowsTheDialAndTheLightOfTheRecord) {
  struct Case {
    int16_t step;
    char light;
    std::vector<int> dial;
    int indicator;
  };
  const std::vector<Case> cases = {
      {0, '\0', dialShowing(0), 32},
      {1, kOffLetter, dialShowing(1), 32},
      {7, kOnLetter, dialShowing(7), 2},
      {13, kOnLetter, dialShowing(13), 2},
      {14, kOffLetter, dialShowing(14), 32},
      // A pending direction change: the locomotive stands, and no 15th position exists.
      {15, kOnLetter, dialShowing(0), 2},
  };
  startDesk();
  for (const Case& c : cases) {
    selected().speedStep = c.step;
    selected().light = c.light;
    ASSERT_FALSE(RunGuarded(*desk, [&] { ShowSelection(*desk); }));
    EXPECT_EQ(dial(), c.dial) << c.step;
    EXPECT_EQ(lightIndicator(), c.indicator) << c.step;
  }
}

TEST_F(SelectionTest, DrawsTheLightCellsFromTheTopDownThenTheDarkOnesFromTheBottomUp) {
  struct Case {
    int16_t step;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {
      {0, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {5, {14, 13, 12, 11, 10, 9, 8, 7, 6, 1, 2, 3, 4, 5}},
      {14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  startDesk();
  for (const Case& c : cases) {
    // Filling the dial with '?' first makes a redrawn cell visible even when it gets the content
    // it had before.
    for (int position = 1; position <= 14; ++position) {
      desk->console.placeCursor(desk->station.tables.dialRow[position],
                                desk->station.tables.dialColumn[position]);
      desk->console.writeChar('?');
    }
    std::vector<int> order;
    // At a service point the positions are scanned in rising order, so two cells drawn since the
    // last one would be noted as rising. The falling runs in the table therefore also require a
    // service point between one cell and the next.
    atEveryServicePoint([&] {
      const std::vector<int> now = dial();
      for (int position = 1; position <= 14; ++position) {
        if (now[position - 1] != '?' &&
            std::find(order.begin(), order.end(), position) == order.end()) {
          order.push_back(position);
        }
      }
    });
    selected().speedStep = c.step;
    const size_t mark = commandMark();
    ASSERT_FALSE(RunGuarded(*desk, [&] {
      ShowSelection(*desk);
      ServeEvents(*desk);  // one more service point sees the last cell
    }));
    // The observer holds a reference to order, which ends with this pass of the loop, so the
    // observer has to go first.
    stopObserving();
    EXPECT_EQ(order, c.order) << c.step;
    EXPECT_TRUE(commandsSince(mark).empty());
  }
}

}  // namespace
