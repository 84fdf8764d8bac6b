// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/lost_line_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "core/console.h"

namespace {

// The middle of the desk as start-up leaves it: cleared before any colour was set, then the
// desk's colours in force.
class LostLineNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.clear();
    console.setColours(0, 7);
    console.placeCursor(21, 1);
  }
  Console console;
  LostLineNotice notice;
};

TEST_F(LostLineNoticeTest, ShowsTwoCentredLinesInReverseVideoBelowTheHaltField) {
  notice.show(console);
  EXPECT_EQ(console.rowText(22, 21, 60), "  Das Interface ist nicht erreichbar.   ");
  EXPECT_EQ(console.rowText(23, 21, 60), "      Das Stellpult wartet darauf.      ");
  for (int row = 21; row <= 24; ++row) {
    for (int column = 20; column <= 61; ++column) {
      const bool inside = row >= 22 && row <= 23 && column >= 21 && column <= 60;
      const Cell expected = inside ? Cell{console.cell(row, column).code, 0, 7} : Cell{};
      EXPECT_EQ(console.cell(row, column), expected) << row << "," << column;
    }
  }
  EXPECT_EQ(console.cursor(), (CursorPosition{21, 1}));
}

TEST_F(LostLineNoticeTest, GoingPutsBackWhatItCoveredAndTheColoursInForceStay) {
  console.setColours(2, 0);
  console.placeCursor(23, 40);
  console.writeText("x");
  console.restoreCursor({21, 1});
  const Console before = console;

  notice.show(console);
  notice.show(console);  // shown again while shown: what lies under it is still the desk's
  EXPECT_TRUE(notice.shown());
  EXPECT_EQ(console.foreground(), 2);
  EXPECT_EQ(console.background(), 0);
  notice.hide(console);
  EXPECT_FALSE(notice.shown());

  for (int row = 1; row <= Console::kRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      EXPECT_EQ(console.cell(row, column), before.cell(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(console.cursor(), before.cursor());
  notice.hide(console);  // gone already: nothing to put back
  EXPECT_EQ(console.cell(23, 40).code, 'x');
}

// The terminal sees only the screen: it tells the notice from the screen, and nothing else for it.
TEST_F(LostLineNoticeTest, IsToldFromTheScreenAlone) {
  EXPECT_FALSE(LostLineNotice::shownOn(console));
  notice.show(console);
  EXPECT_TRUE(LostLineNotice::shownOn(console));
  Console copy = console;
  copy.placeCursor(23, 30);
  copy.writeText("x");
  EXPECT_FALSE(LostLineNotice::shownOn(copy)) << "half a notice is none";
  notice.hide(console);
  EXPECT_FALSE(LostLineNotice::shownOn(console));
}

}  // namespace
