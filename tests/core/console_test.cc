// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace {

// Drives a text screen of 25 rows and 80 columns, both counted from 1, and reads back its cells,
// row text and cursor. Each test gets a fresh console that is cleared and then set to foreground 0
// on background 7. Cursor column 81 stands for a full row that is not yet left: the next character
// goes to column 1 of the row below. Several tests rest on that waiting state.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.clear();
    console.setColours(0, 7);
  }
  Console console;
};

TEST_F(ConsoleTest, ClearedCellsKeepTheColoursInForceAtTheClear) {
  // SetUp sets the colours after its clear, and that leaves existing cells alone, so this one
  // still equals a default Cell.
  EXPECT_EQ(console.cell(1, 1), Cell{});
  console.clear();
  EXPECT_EQ(console.cell(25, 80), (Cell{32, 0, 7}));
}

TEST_F(ConsoleTest, WriteIntoColumn80WaitsAtTheEndOfTheRow) {
  console.placeCursor(11, 80);
  console.writeChar(186);
  EXPECT_EQ(console.cursor(), (CursorPosition{11, 81}));
  console.writeChar(200);  // goes on at column 1 of the next row without placing the cursor
  EXPECT_EQ(console.cell(12, 1).code, 200);
  EXPECT_EQ(console.cursor(), (CursorPosition{12, 2}));
}

TEST_F(ConsoleTest, WritingTheBottomRowsIntoColumn80NeverScrolls) {
  console.placeCursor(1, 1);
  // A mark in the top row: a scroll would carry it away, so finding it at the end shows that none
  // took place.
  console.writeChar('T');
  for (int row : {24, 25}) {
    console.placeCursor(row, 80);
    console.writeChar(188);
    EXPECT_EQ(console.cell(row, 80).code, 188);
  }
  EXPECT_EQ(console.cell(1, 1).code, 'T');
}

TEST_F(ConsoleTest, LineEndMovesToColumn1OfTheNextRowAndScrollsOnlyFromRow25) {
  console.placeCursor(20, 33);
  console.writeText("x");
  console.endLine();
  EXPECT_EQ(console.cursor(), (CursorPosition{21, 1}));

  console.placeCursor(1, 1);
  console.writeChar('T');
  console.placeCursor(25, 5);
  console.writeChar('B');
  // Ending row 25 moves the rows up by one: 'B' goes from row 25 to 24, and a blank row in the
  // current colours comes in below.
  console.endLine();
  EXPECT_EQ(console.cursor(), (CursorPosition{25, 1}));
  EXPECT_EQ(console.cell(24, 5).code, 'B');
  EXPECT_EQ(console.cell(25, 5), (Cell{32, 0, 7}));
  EXPECT_NE(console.cell(1, 1).code, 'T');
}

TEST_F(ConsoleTest, RestoringTheCursorKeepsTheWaitingState) {
  console.placeCursor(11, 80);
  console.writeChar('a');
  const CursorPosition waiting = console.cursor();
  console.placeCursor(25, 1);
  console.writeText("  96");
  // The saved place is {11, 81}, a column placeCursor refuses, so it has to go back through
  // restoreCursor.
  console.restoreCursor(waiting);
  console.writeChar('b');
  EXPECT_EQ(console.cell(12, 1).code, 'b');
}

TEST_F(ConsoleTest, IntegersHaveASignPlaceAndATrailingBlank) {
  struct Case {
    int value;
    const char* shown;
  };
  for (const Case& c : {Case{5, " 5 "}, Case{10, " 10 "}, Case{0, " 0 "}, Case{-7, "-7 "}}) {
    console.placeCursor(15, 66);
    console.writeText("    ");
    console.placeCursor(15, 66);
    console.writeInteger(c.value);
    // Both columns are included: " 10 " has 4 characters and is read from 66 to 65 + 4 = 69.
    EXPECT_EQ(console.rowText(15, 66, 65 + static_cast<int>(std::string(c.shown).size())), c.shown);
  }
}

TEST_F(ConsoleTest, TextsAreWrittenInCodePage437) {
  console.placeCursor(1, 1);
  console.writeText("drücken Überlauf ä ö ß");
  // Columns count characters, not UTF-8 bytes: 'Ü' is the ninth character and sits in column 9,
  // though its first byte is the tenth.
  EXPECT_EQ(console.cell(1, 3).code, 129);
  EXPECT_EQ(console.cell(1, 9).code, 154);
  EXPECT_EQ(console.cell(1, 18).code, 132);
  EXPECT_EQ(console.cell(1, 20).code, 148);
  EXPECT_EQ(console.cell(1, 22).code, 225);
  EXPECT_EQ(console.rowText(1, 1, 7), "drücken");
}

TEST_F(ConsoleTest, AWriteInColoursOfItsOwnLeavesTheColoursInForce) {
  console.placeCursor(5, 80);
  console.writeChar('7', Colours{2, 0});
  EXPECT_EQ(console.cell(5, 80), (Cell{'7', 2, 0}));
  EXPECT_EQ(console.cursor(), (CursorPosition{5, 81})) << "by the same cursor rules";
  EXPECT_EQ(console.foreground(), 0);
  EXPECT_EQ(console.background(), 7);
  console.writeChar('x');
  EXPECT_EQ(console.cell(6, 1), (Cell{'x', 0, 7}));
}

TEST_F(ConsoleTest, WritesOutsideTheScreenOrTheCodePageRaiseError5) {
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"row 0", [&] { console.placeCursor(0, 1); }},
      {"row 26", [&] { console.placeCursor(26, 1); }},
      {"column 81", [&] { console.placeCursor(1, 81); }},
      {"code 256", [&] { console.writeChar(256); }},
      {"foreground 16", [&] { console.setColours(16, 0); }},
      {"background 8", [&] { console.setColours(0, 8); }},
      {"a write's foreground 16",
       [&] {
         console.writeChar('x', Colours{16, 0});
       }},
      {"a write's background 8",
       [&] {
         console.writeChar('x', Colours{0, 8});
       }},
      {"a write's foreground -1",
       [&] {
         console.writeChar('x', Colours{-1, 7});
       }},
      {"code 256 in colours",
       [&] {
         console.writeChar(256, Colours{0, 7});
       }},
  };
  for (const Case& c : cases) {
    // ADD_FAILURE records the miss without throwing, so the remaining cases still run; an
    // exception of another type would end the test as failed.
    try {
      c.write();
      ADD_FAILURE() << c.what << " raised nothing";
    } catch (const DeskError& e) {
      EXPECT_EQ(e.number(), error::kIllegalFunctionCall) << c.what;
    }
  }
}

}  // namespace
