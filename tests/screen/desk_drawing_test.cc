// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/desk_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/desk.h"
#include "screen/desk_picture.h"
#include "station/tables.h"
#include "support/fake_platform.h"

namespace {

// Draws the desk on a fake platform and compares the console with kDeskPicture, and cell by cell
// where colours or single glyphs matter. The fixture clears the screen and sets the desk colours
// first; drawAll then runs frame and diagram, locomotive panel and decoder panel in that order.
// PictureRows cuts the literal at its line ends, so screen row n is entry n - 1, and IsDrawn tells
// which cells the drawing covers.
std::vector<std::string> PictureRows() {
  std::vector<std::string> rows;
  std::string_view rest = kDeskPicture.substr(1);  // the literal opens with a line end
  for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    rows.emplace_back(rest.substr(0, end));
  }
  return rows;
}

// Rows 1 to 12 are drawn across their full width, rows 13 to 24 just in columns 1 to 20 and 61 to
// 80, where the panels stand, and row 25 not at all. So 13,20 is drawn and 13,21 is not.
bool IsDrawn(int row, int column) {
  return row <= 12 || (row <= 24 && (column <= 20 || column >= 61));
}

// Set up as start-up does: a cleared screen in the terminal's colours, then the desk colours.
class DeskDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desk.console.clear();
    desk.console.setColours(0, 7);
  }
  void drawAll() {
    DrawDesk(desk);
    DrawLocomotivePanel(desk);
    DrawDecoderPanel(desk);
  }
  // One cell as UTF-8 text, so box characters of several bytes compare as strings.
  std::string glyph(int row, int column) { return desk.console.rowText(row, column, column); }

  // Declared before the desk, since members are initialised in this order and the desk is built
  // from it.
  FakePlatform fake;
  Desk desk{fake, fake, Settings{}};
};

TEST_F(DeskDrawingTest, ScreenEqualsThePicture) {
  drawAll();
  const std::vector<std::string> picture = PictureRows();
  // Stops the test on a wrong count, as the loop below indexes up to entry 23.
  ASSERT_EQ(picture.size(), 24u);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(desk.console.rowText(row), picture[row - 1]) << "row " << row;
  }
}

TEST_F(DeskDrawingTest, DrawnCellsAreBlackOnLightGreyAndTheRestIsUntouched) {
  drawAll();
  // A default cell is what clearing leaves behind, so light grey blanks written outside the drawn
  // area would fail although they hold no glyph.
  const Cell untouched{};
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& cell = desk.console.cell(row, column);
      if (IsDrawn(row, column)) {
        EXPECT_EQ(cell.foreground, 0) << row << "," << column;
        EXPECT_EQ(cell.background, 7) << row << "," << column;
      } else {
        EXPECT_EQ(cell, untouched) << row << "," << column;
      }
    }
  }
}

TEST_F(DeskDrawingTest, BottomRightCornerOfTheLocomotivePanelDoesNotScroll) {
  // The decoder panel is left out because its writes would move the cursor away from where the
  // corner left it.
  DrawDesk(desk);
  DrawLocomotivePanel(desk);
  EXPECT_EQ(glyph(24, 80), "╝");
  EXPECT_EQ(desk.console.cursor(), (CursorPosition{24, 81})) << "waits at the end of row 24";
  EXPECT_EQ(glyph(1, 1), "╔") << "row 1 still holds the top edge";
  EXPECT_EQ(desk.console.rowText(25), std::string(80, ' '));
}

// The cells that the run-time parts of the desk write into later, and the places where the
// drawing order matters.
TEST_F(DeskDrawingTest, CellsLeftForTheRunningDesk) {
  struct Expected {
    int row, column;
    const char* glyph;
    const char* what;
  };
  const std::vector<Expected> cases = {
      {12, 1, "╚", "bottom edge begun without placing the cursor"},
      {12, 80, "╝", "bottom edge ends in column 80"},
      {11, 80, "║", "side before the bottom edge"},
      {4, 25, " ", "state cell at the end of turnout 1"},
      {5, 23, " ", "branch cell of turnout 1"},
      {7, 21, " ", "state cell at the start of turnout 2"},
      {6, 23, " ", "branch cell of turnout 2"},
      {7, 47, " ", "state cell of the three-way turnout"},
      {6, 49, " ", "vertical track broken above the three-way turnout"},
      {8, 49, " ", "vertical track broken below the three-way turnout"},
      {4, 38, " ", "window of signal 4"},
      {4, 39, " ", "window of signal 4"},
      {7, 38, " ", "window of signal 5"},
      {7, 39, " ", "window of signal 5"},
      {10, 38, " ", "window of signal 6"},
      {10, 39, " ", "window of signal 6"},
      {7, 68, " ", "window of signal 0"},
      {7, 69, " ", "window of signal 0"},
      {4, 32, "7", "route key digit inside the track"},
      {7, 32, "8", "route key digit inside the track"},
      {10, 32, "9", "route key digit inside the track"},
      {11, 36, "6", "key digit 6 on the last row inside the frame"},
      {8, 66, "0", "key digit 0 in the bottom-left cell of its signal"},
      {7, 77, "═", "row 7 track ends at column 77"},
      {7, 78, " ", "blank after the end of row 7"},
      {7, 79, " ", "blank after the end of row 7"},
      {5, 55, " ", "title begins with a blank"},
      {5, 73, "f", "title ends at column 73"},
  };
  drawAll();
  for (const Expected& c : cases) {
    EXPECT_EQ(glyph(c.row, c.column), c.glyph) << c.what << " at " << c.row << "," << c.column;
  }
}

}  // namespace
