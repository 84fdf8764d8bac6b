// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/screen_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"

namespace {

// Checks that the screen writers use the colours they are given and leave the console's own
// colours alone. The fixture puts 15 on 4 in force, while the tests write in green on black or the
// desk colours, so a mix-up shows in the cells. Further tests cover places off the screen and
// WithCursorKept, which restores the cursor on a normal return but not after a raised error.
constexpr Colours kGreenOnBlack{2, 0};

// The colours in force are some other than the writes', so a write that used them would show.
class ScreenWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.clear();
    screen.setColours(15, 4);
  }
  void expectColoursInForceKept() {
    EXPECT_EQ(screen.foreground(), 15);
    EXPECT_EQ(screen.background(), 4);
  }
  Console screen;
};

TEST_F(ScreenWriterTest, EachWriteIsInItsOwnColoursAndLeavesTheCursorAsTheConsolesRulesDo) {
  struct Case {
    const char* what;
    std::function<void()> write;
    int row, first, last;
    const char* text;
    CursorPosition cursor;
  };
  // Writing "ab" at column 10 leaves the cursor at 12, and a write into column 80 leaves it at 81,
  // still on the same row. The number 5 takes three cells, 66 to 68, so the cursor stands at 69.
  const Case cases[] = {
      {"codes", [&] { WriteCodes(screen, 3, 10, "ab", kGreenOnBlack); }, 3, 10, 11, "ab", {3, 12}},
      {"one code into column 80",
       [&] { WriteCode(screen, 12, 80, 188, kGreenOnBlack); },
       12,
       80,
       80,
       "╝",
       {12, 81}},
      {"a text, then the next row",
       [&] { WriteText(screen, 18, 4, "drücken", kGreenOnBlack, CursorAfter::kNextRow); },
       18,
       4,
       10,
       "drücken",
       {19, 1}},
      {"an integer with its sign's blank and the blank after",
       [&] { WriteInteger(screen, 15, 66, 5, kGreenOnBlack); },
       15,
       66,
       68,
       " 5 ",
       {15, 69}},
      {"a negative integer",
       [&] { WriteInteger(screen, 15, 66, -12, kGreenOnBlack); },
       15,
       66,
       69,
       "-12 ",
       {15, 70}},
  };
  for (const Case& c : cases) {
    // The framework runs this once per test, so the loop calls it again to start each case on a
    // cleared screen.
    SetUp();
    c.write();
    EXPECT_EQ(screen.rowText(c.row, c.first, c.last), c.text) << c.what;
    for (int column = c.first; column <= c.last; ++column) {
      EXPECT_EQ(screen.cell(c.row, column).foreground, 2) << c.what << ", column " << column;
      EXPECT_EQ(screen.cell(c.row, column).background, 0) << c.what << ", column " << column;
    }
    EXPECT_EQ(screen.cell(c.row, c.last + 1).code, ' ') << c.what << ": nothing more written";
    EXPECT_EQ(screen.cursor(), c.cursor) << c.what;
    expectColoursInForceKept();
  }
}

TEST_F(ScreenWriterTest, ReplacingACodeKeepsTheCellsColoursAndTheCursor) {
  WriteText(screen, 25, 1, "  33", kDeskColours);
  screen.placeCursor(7, 7);
  ReplaceCode(screen, 25, 2, '!');
  // Column 2 held a blank in the desk colours; its code changes, but its colours do not become 15
  // on 4.
  EXPECT_EQ(screen.cell(25, 2), (Cell{'!', kDeskForeground, kDeskBackground}));
  EXPECT_EQ(screen.cursor(), (CursorPosition{7, 7}));
  expectColoursInForceKept();
}

TEST_F(ScreenWriterTest, APlaceOffTheScreenRaisesError5) {
  // One row too low, one column too far right, and one row too high for 25 rows of 80.
  const std::function<void()> writes[] = {
      [&] { WriteCode(screen, 26, 1, 'x', kDeskColours); },
      [&] { WriteText(screen, 1, 81, "x", kDeskColours); },
      [&] { ReplaceCode(screen, 0, 1, 'x'); },
  };
  for (const auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "raised nothing";
    } catch (const DeskError& e) {
      EXPECT_EQ(e.number(), error::kIllegalFunctionCall);
    }
  }
}

// The error end writes at the cursor: writes run with the cursor kept do not move it, the
// waiting state at a row's end included, but an error raised by them leaves it where they did.
TEST_F(ScreenWriterTest, WritesWithTheCursorKeptLeaveItWhereItWasUnlessTheyRaise) {
  WriteCode(screen, 9, 80, 'x', kDeskColours);
  WithCursorKept(screen, [&] { WriteText(screen, 25, 1, "  33", kDeskColours); });
  EXPECT_EQ(screen.rowText(25, 1, 4), "  33");
  EXPECT_EQ(screen.cursor(), (CursorPosition{9, 81}));

  try {
    WithCursorKept(screen, [&] {
      WriteText(screen, 25, 5, " 144", kDeskColours);
      RaiseError(error::kIllegalFunctionCall, ErrorModule::kCore, 0);
    });
    ADD_FAILURE() << "raised nothing";
  } catch (const DeskError&) {
    // Four characters from column 5 end in column 8, so the cursor stays at 9 instead of going
    // back to 81 on row 9.
    EXPECT_EQ(screen.cursor(), (CursorPosition{25, 9}));
  }
}

}  // namespace
